#pragma once
// The generated user-base file, shared with the end-to-end tests.
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
