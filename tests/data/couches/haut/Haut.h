#pragma once
// A higher library over the lower one: allowed.
#include <vector>

#include "couches/bas/Bas.h"
