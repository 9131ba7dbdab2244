#pragma once
// A lower library that reaches up: the include check refuses it.
#include "couches/haut/Haut.h"
