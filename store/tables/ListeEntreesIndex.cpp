/*
 * Rounds a key's length up to a kept prefix size (5 bytes give 8) and rebuilds the list, empty,
 * with entries of that layout.
 */
#include "store/tables/ListeEntreesIndex.h"

std::size_t TListeEntreesIndex::OctetsGardes(std::size_t AOctets) {
  if (AOctets == 0) return 0;
  if (AOctets <= 4) return 4;
  if (AOctets <= 8) return 8;
  return KTaillePrefixeCle;
}

void TListeEntreesIndex::ChoisirOctetsCle(std::size_t AOctets) {
  switch (OctetsGardes(AOctets)) {
    case 0: FListe.emplace<3>(); break;
    case 4: FListe.emplace<2>(); break;
    case 8: FListe.emplace<1>(); break;
    default: FListe.emplace<0>(); break;
  }
}
