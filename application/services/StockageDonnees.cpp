/*
 * Frees the object list's contents when it owns them, and searches both lists linearly for the
 * first match.
 */
#include "application/services/StockageDonnees.h"

TListeObjets::~TListeObjets() {
  if (FOwnsObjects)
    for (TObject* objet : FItems) delete objet;
}

int TListeObjets::IndexOf(TObject* AObjet) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AObjet) return static_cast<int>(i);
  return -1;
}

int TInterfaceList::IndexOf(IInterface* AInterface) const {
  // Both sides go through Identite, so raw pointer values are not compared.
  const Ref<IInterface> identite = Identite(AInterface);
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (Identite(FItems[i].get()) == identite) return static_cast<int>(i);
  return -1;
}
