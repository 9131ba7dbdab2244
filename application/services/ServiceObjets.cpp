/*
 * Adds and removes elements in the list that the storage gives the caller, refusing null and
 * duplicates. With per-thread storage, an object added on one thread is not found from another.
 */
#include "application/services/ServiceObjets.h"

TServiceObjets::TServiceObjets() : TServiceKelvaneAncienneFacon(new TStockageObjetsParThread(this, false), true) {}

bool TServiceObjets::Ajouter(TObject* AObjet) {
  if (AObjet == nullptr || Position(AObjet) >= 0) return false;
  Liste()->Items().push_back(AObjet);
  return true;
}

bool TServiceObjets::Enlever(TObject* AObjet) {
  const int position = Position(AObjet);
  if (position < 0) return false;
  Liste()->Items().erase(Liste()->Items().begin() + position);
  return true;
}

int TServiceObjets::Position(TObject* AObjet) { return Liste()->IndexOf(AObjet); }

TServiceInterfaces::TServiceInterfaces() : TServiceKelvaneAncienneFacon(new TStockageInterfaces(this), true) {}

bool TServiceInterfaces::Ajouter(IInterface* AInterface) {
  if (AInterface == nullptr || Liste()->IndexOf(AInterface) >= 0) return false;
  // The Ref counts as a holder, so the interface stays alive while it is listed.
  Liste()->Items().push_back(Ref<IInterface>(AInterface));
  return true;
}

bool TServiceInterfaces::Enlever(IInterface* AInterface) {
  // Null takes the same path as an absent interface and answers false.
  const int position = AInterface == nullptr ? -1 : Liste()->IndexOf(AInterface);
  if (position < 0) return false;
  // The reference leaves the list before it is released.
  Ref<IInterface> garde = std::move(Liste()->Items()[position]);
  // The release comes at return, when garde goes; a destructor that reaches this list then finds
  // it already consistent.
  Liste()->Items().erase(Liste()->Items().begin() + position);
  return true;
}
