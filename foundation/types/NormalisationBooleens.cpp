/*
 * Walks a value along its type descriptor, recursing through record fields and array elements, and
 * rewrites each Boolean byte in place as 0 or 1.
 */
#include "foundation/types/NormalisationBooleens.h"

#include <cstddef>
#include <cstring>

void NormaliserBooleen(void* AValeur) {
  // Read and written as a byte: a bool load of such a byte would already be undefined.
  Byte octet = 0;
  std::memcpy(&octet, AValeur, 1);
  octet = octet != 0 ? 1 : 0;
  std::memcpy(AValeur, &octet, 1);
}

void NormaliserBooleens(PTypeInfo AType, void* AValeur) {
  if (AType == nullptr || AValeur == nullptr) return;
  switch (AType->Kind) {
    case tkEnumeration:
      // Other enumerations share this kind; comparing descriptors leaves their bytes alone.
      if (AType == ::TypeInfo<bool>()) NormaliserBooleen(AValeur);
      return;
    case tkRecord:
      for (const TChampDecl& champ : AType->Champs) NormaliserBooleens(champ.Type(), champ.Adresse(AValeur));
      return;
    case tkArray:
      // Without an element descriptor there is no size to step by.
      if (AType->TypeElement == nullptr) return;
      for (Integer i = 0; i < AType->NbElements; ++i)
        NormaliserBooleens(AType->TypeElement, static_cast<Byte*>(AValeur) + static_cast<std::size_t>(i) * AType->TypeElement->Taille);
      return;
    default:
      return;
  }
}
