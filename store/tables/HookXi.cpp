/*
 * Ties hooks to their table and lets a collection of article numbers follow it. The wrapper turns
 * the table's events into calls on the collection. A set and its wrapper each free the other, so
 * whichever is destroyed first cuts the link between them.
 */
#include "store/tables/HookXi.h"

#include "store/tables/CustomXi.h"

THookXi::THookXi(TCustomXi* ATable, bool AEnregistrer) : FTable(ATable) {
  if (AEnregistrer && ATable != nullptr) ATable->AjouterHook(this);
}

THookXi::~THookXi() {
  if (FTable != nullptr) FTable->RetirerHook(this);
}

TWrapperCollection::TWrapperCollection(TCustomXi* ATable, TCollection_Transactionnelle_Cardinal* ACollection)
    : THookXi(ATable), FCollection(ACollection) {}

TWrapperCollection::~TWrapperCollection() {
  // Without this, the set's destructor, run by the delete below, would free this wrapper again.
  if (auto* ensemble = dynamic_cast<TEnsembleNumerosArticles*>(FCollection)) ensemble->FWrapper = nullptr;
  delete FCollection;
}

void TWrapperCollection::ApresSuppression(Cardinal N) {
  if (FCollection != nullptr) FCollection->RetirerValeur(N);
}

void TWrapperCollection::AvantVidage() {
  if (FCollection != nullptr) FCollection->Clear();
}

void TWrapperCollection::Resynchroniser() {
  if (FCollection == nullptr || Table() == nullptr) return;
  for (Cardinal n : FCollection->Items())
    if (!Table()->Existe(n)) FCollection->RetirerValeur(n);
}

std::unique_ptr<TObject> TWrapperCollection::SauverEtat() {
  // The collection holds its own saved state, so null is returned and RestaurerEtat and
  // ValiderEtat ignore their argument.
  if (FCollection != nullptr) FCollection->InitTrans();
  return nullptr;
}

void TWrapperCollection::RestaurerEtat(TObject*) {
  if (FCollection != nullptr) FCollection->Rollback();
}

void TWrapperCollection::ValiderEtat(TObject*) {
  if (FCollection != nullptr) FCollection->Commit();
}

TEnsembleNumerosArticles* TEnsembleNumerosArticles::Creer(TCustomXi* ATable) {
  auto* ensemble = new TEnsembleNumerosArticles;
  ensemble->FWrapper = ::Creer<TWrapperCollection>(ATable, ensemble);
  return ensemble;
}

TEnsembleNumerosArticles::~TEnsembleNumerosArticles() {
  if (TWrapperCollection* wrapper = std::exchange(FWrapper, nullptr)) {
    // Must come before Free, or the wrapper's destructor would delete this set a second time.
    wrapper->Detacher();
    wrapper->Free();
  }
}

bool TEnsembleNumerosArticles::Add(Cardinal AVal) {
  // Opening the level first lets InitTrans run before the value goes in, so Rollback can take it
  // out.
  if (FWrapper != nullptr && FWrapper->Table() != nullptr) FWrapper->Table()->OuvrirNiveauEnAttente();
  return TEnsemble_Transactionnel::Add(AVal);
}

bool TEnsembleNumerosArticles::Remove(Cardinal AVal) {
  if (FWrapper != nullptr && FWrapper->Table() != nullptr) FWrapper->Table()->OuvrirNiveauEnAttente();
  return TEnsemble_Transactionnel::Remove(AVal);
}

void TEnsembleNumerosArticles::Clear() {
  if (FWrapper != nullptr && FWrapper->Table() != nullptr) FWrapper->Table()->OuvrirNiveauEnAttente();
  TEnsemble_Transactionnel::Clear();
}
