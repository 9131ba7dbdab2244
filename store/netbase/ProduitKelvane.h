#pragma once
// The product kinds of the suite, as files and announcements carry them (one byte).
#include "foundation/support/Types.h"

enum TypeProduitKelvane : Byte {
  PKV_NONASSIGNE = 0,
  PKV_MERIDO = 1,
  PKV_QUILLO = 2,
  PKV_TALMIRE = 3,
  PKV_SV = 4,
  PKV_BASEUTILISATEUR = 5,
  PKV_CSTEST = 6,
  PKV_PROTECTION = 7,
  PKV_OUTIL = 8
};

// The application kind that stands for "not identified" in older file headers.
constexpr Byte kGenreApplicationIndefini = 13;
// The country of distribution of older file headers (France).
constexpr Byte kPaysDistributionFrance = 0;
