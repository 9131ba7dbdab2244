#pragma once
// Cutting a settings text into its entries.
#include "foundation/support/Types.h"

struct TMethodesConversionChaine {
  // The text before the first separator; ATexte keeps what follows it (empty when the separator
  // does not occur). An empty separator gives the whole text and leaves it unchanged.
  static String DecodeTexte(String& ATexte, const String& ASeparateur);
};
