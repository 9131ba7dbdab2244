#pragma once
// A library that reaches into the executable's folder: refused whatever it links.
#include "controleur/demarrage/Programme.h"
