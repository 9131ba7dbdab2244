/*
 * Adds and removes components in the extension dictionary under their GUIDs, and tells one
 * replaceable observer of each change once it is made.
 */
#include "controleur/demarrage/Publications.h"

namespace {
// Built on first use, so a publication made during static initialisation already finds it
// constructed.
TObservateurPublications& Observateur() {
  static TObservateurPublications observateur;
  return observateur;
}
}  // namespace

TObservateurPublications DefinirObservateurPublications(TObservateurPublications AObservateur) {
  TObservateurPublications ancien = std::move(Observateur());
  Observateur() = std::move(AObservateur);
  return ancien;
}

void Publier(std::initializer_list<TGUID> AGuids, IInterface* AInterface) {
  if (AInterface == nullptr) return;
  for (const TGUID& guid : AGuids) {
    TSingletonDictionnaireExtensions::AjouterExtension(guid, AInterface);
    if (Observateur()) Observateur()(true, guid);
  }
}

void Retirer(const TGUID& AGuid) {
  TSingletonDictionnaireExtensions::SupprimerExtension(AGuid);
  if (Observateur()) Observateur()(false, AGuid);
}
