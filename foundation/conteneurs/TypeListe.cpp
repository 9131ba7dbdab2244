/*
 * Builds dynamic arrays from argument lists or a span, copying the values in order, duplicates
 * included, so each result owns its items.
 */
#include "foundation/conteneurs/TypeListe.h"

TCardinalDynArray TableauCardinaux(std::initializer_list<Cardinal> AValeurs) { return TCardinalDynArray(AValeurs); }
TCardinalDynArray TableauCardinaux(std::span<const Cardinal> AValeurs) {
  return TCardinalDynArray(AValeurs.begin(), AValeurs.end());
}
TStringDynArray TableauChaines(std::initializer_list<String> AValeurs) { return TStringDynArray(AValeurs); }
TBytes TableauOctets(std::initializer_list<Byte> AValeurs) { return TBytes(AValeurs); }
