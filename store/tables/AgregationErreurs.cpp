/*
 * Gathers results under one aggregate that the caller passes in again each time; the IInterface
 * overloads look for the source's IResultat and hand over to the others.
 */
#include "store/tables/AgregationErreurs.h"

Ref<IErreur> CreerErreur(const String& AMessage) {
  return Ref<IErreur>(static_cast<IErreur*>(Creer<TErreur>(AMessage)));
}

void AjouterErreurTexte(IResultat* ASource, Ref<IErreur>& AAgregat, const String& ATexte) {
  if (ASource == nullptr) return;
  if (!AAgregat) AAgregat = CreerErreur(ATexte);
  AAgregat->AjouterResultat(Ref<IResultat>(ASource));
}

void AjouterErreurTexte(IInterface* ASource, Ref<IErreur>& AAgregat, const String& ATexte) {
  AjouterErreurTexte(Supports<IResultat>(ASource).get(), AAgregat, ATexte);
}

void AgregerErreur(IResultat* ASource, Ref<IErreur>& AAgregat, std::u16string_view AFormat, TArgs AArgs) {
  if (ASource == nullptr) return;
  // Once the aggregate exists its text stays: later calls add their source and ignore format and
  // arguments.
  if (!AAgregat) AAgregat = CreerErreur(Format(AFormat, AArgs));
  AAgregat->AjouterResultat(Ref<IResultat>(ASource));
}

void AgregerErreur(IInterface* ASource, Ref<IErreur>& AAgregat, std::u16string_view AFormat, TArgs AArgs) {
  AgregerErreur(Supports<IResultat>(ASource).get(), AAgregat, AFormat, AArgs);
}
