#pragma once
// The product kinds of the suite, and the values older file headers hold for what they lack.
#include "foundation/types/ProduitKelvane.h"


// The application kind that stands for "not identified" in older file headers.
constexpr Byte kGenreApplicationIndefini = 13;
// The country of distribution of older file headers (France).
constexpr Byte kPaysDistributionFrance = 0;
