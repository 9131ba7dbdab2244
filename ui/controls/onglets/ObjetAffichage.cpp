/*
 * Keeps the tree of display objects and moves the current object of each level. No parent is
 * stored: it is found through the owner of the object's collection, so the walks to the root, the
 * visible index and the activation chain all depend on the link that Ajouter sets. Activer builds
 * its chain from these links and from the current object of each level, asks every object that has
 * a handler for its consent, and only then changes the collections.
 */
#include "ui/controls/onglets/ObjetAffichage.h"

#include <algorithm>

#include "foundation/support/String.h"

TCollectionAffichage::TCollectionAffichage(TObject* AOwner) : FOwner(AOwner) {}

TCollectionAffichage::~TCollectionAffichage() {
  FObjetAffichageCourant = nullptr;
  // In order, each object unhooked first so that nothing reaches a collection going away.
  for (auto& objet : FList) objet->FCollection = nullptr;
  FList.clear();
}

// Compares upper-cased IDs, so "Abc" is refused when "ABC" is there. On success the collection
// owns the object, which must not already belong to another one: nothing here removes it from
// there.
int TCollectionAffichage::Ajouter(TObjetAffichage* AObjetAffichage) {
  if (AObjetAffichage == nullptr) return -1;
  const String cle = UpperCase(AObjetAffichage->ID());
  for (const auto& objet : FList)
    if (objet.get() == AObjetAffichage || UpperCase(objet->ID()) == cle) return -1;
  FList.emplace_back(AObjetAffichage);
  AObjetAffichage->FCollection = this;
  return Nombre() - 1;
}

TObjetAffichage* TCollectionAffichage::GetItemFromIndex(unsigned AIndex) const {
  return AIndex < FList.size() ? FList[AIndex].get() : nullptr;
}

TObjetAffichage* TCollectionAffichage::GetItemFromID(const String& AID) const {
  const String cle = UpperCase(AID);
  for (const auto& objet : FList)
    if (UpperCase(objet->ID()) == cle) return objet.get();
  return nullptr;
}

int TCollectionAffichage::IndexOf(const TObjetAffichage* AObjetAffichage) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AObjetAffichage) return int(i);
  return -1;
}

int TCollectionAffichage::NombreVisibles() const {
  return int(std::count_if(FList.begin(), FList.end(), [](const auto& o) { return o->Visible; }));
}

TObjetAffichage::TObjetAffichage(const String& AID) : FID(AID) { SetLibelles(nullptr, nullptr, nullptr); }

// The ID is set first because Ajouter compares it. After a refusal Collection() is null and the
// object still belongs to the caller. A derived constructor has not run yet when the object joins
// the list.
TObjetAffichage::TObjetAffichage(TCollectionAffichage* ACollection, const String& AID) : TObjetAffichage(AID) {
  if (ACollection != nullptr) ACollection->Ajouter(this);
}

TObjetAffichage::~TObjetAffichage() = default;

String TObjetAffichage::Libelle() const { return FLibelle.Lire(); }
String TObjetAffichage::LibelleCourt() const { return FLibelleCourt.Lire(); }
String TObjetAffichage::Description() const { return FDescription.Lire(); }

// The strings are kept by pointer and read at each call, so they must outlive the object. Texts
// given earlier are cleared.
void TObjetAffichage::SetLibelles(const TResourceString* ALibelle, const TResourceString* ALibelleCourt,
                                  const TResourceString* ADescription) {
  FLibelle = {ALibelle, String()};
  FLibelleCourt = {ALibelleCourt, String()};
  FDescription = {ADescription, String()};
}

// The resource pointers are reset because Lire prefers them to the given text.
void TObjetAffichage::SetTextes(const String& ALibelle, const String& ALibelleCourt, const String& ADescription) {
  FLibelle = {nullptr, ALibelle};
  FLibelleCourt = {nullptr, ALibelleCourt};
  FDescription = {nullptr, ADescription};
}

int TObjetAffichage::IndexDansCollection() const { return FCollection != nullptr ? FCollection->IndexOf(this) : -1; }

// With a shown, a hidden and a shown object, the last answers 2 - 1 = 1. A hidden object answers
// the place it would take if shown.
int TObjetAffichage::IndexVisible() const {
  const int index = IndexDansCollection();
  if (index < 0) return -1;
  int invisibles = 0;
  for (int i = 0; i < index; ++i)
    if (!FCollection->GetItemFromIndex(unsigned(i))->Visible) ++invisibles;
  return index - invisibles;
}

bool TObjetAffichage::EstCourant() const { return FCollection != nullptr && FCollection->ObjetAffichageCourant() == this; }

TObjetAffichage* TObjetAffichage::GetParent() const {
  return FCollection != nullptr ? dynamic_cast<TObjetAffichage*>(FCollection->Owner()) : nullptr;
}

TObjetAffichage* TObjetAffichage::GetRacine() {
  TObjetAffichage* racine = this;
  while (TObjetAffichage* parent = racine->GetParent()) racine = parent;
  return racine;
}

// The loop keeps parent as the direct parent of objet and stops when parent is the root. From a
// display in a tab of a group, it moves up once and answers the tab.
TObjetAffichage* TObjetAffichage::GetAncetreSousRacine() {
  TObjetAffichage* parent = GetParent();
  if (parent == nullptr) return nullptr;
  TObjetAffichage* objet = this;
  while (parent->GetParent() != nullptr) {
    objet = parent;
    parent = parent->GetParent();
  }
  return objet;
}

// Top-down, the object before its current child. The children keep their current object, so a
// later activation finds the same descendants again.
void TObjetAffichage::Desactiver(bool AFromUserInterface) {
  if (OnDesactivation) OnDesactivation(this, AFromUserInterface);
  if (FEnfants != nullptr && FEnfants->ObjetAffichageCourant() != nullptr)
    FEnfants->ObjetAffichageCourant()->Desactiver(AFromUserInterface);
}

// For a tab activated with its parents, the chain is the group, the tab, then the tab's current
// display. It holds plain pointers, so the handlers must not free any of these objects.
bool TObjetAffichage::Activer(bool AAvecParents, bool AFromUserInterface) {
  std::vector<TObjetAffichage*> chaine;
  if (AAvecParents)
    for (TObjetAffichage* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) chaine.insert(chaine.begin(), parent);
  chaine.push_back(this);
  // The current descendants; a cycle (an object current below itself) would not end.
  for (TObjetAffichage* objet = this; objet->FEnfants != nullptr && objet->FEnfants->ObjetAffichageCourant() != nullptr;) {
    objet = objet->FEnfants->ObjetAffichageCourant();
    if (std::find(chaine.begin(), chaine.end(), objet) != chaine.end()) break;
    chaine.push_back(objet);
  }
  for (TObjetAffichage* objet : chaine) {
    if (!objet->OnAvantActivation) continue;
    bool activer = true;
    objet->OnAvantActivation(objet, AFromUserInterface, activer);
    // Leaves before the second loop, so no collection has changed; the objects further down are
    // not asked.
    if (!activer) return false;
  }
  for (TObjetAffichage* objet : chaine) {
    TCollectionAffichage* collection = objet->FCollection;
    // An object outside any collection is consulted above but gets no activation event.
    if (collection == nullptr) continue;
    // Runs before the store, so the handlers still see the old object as current. Activating the
    // object already current sends it both events.
    if (TObjetAffichage* courant = collection->ObjetAffichageCourant()) courant->Desactiver(AFromUserInterface);
    collection->SetObjetAffichageCourant(objet);
    if (objet->OnActivation) objet->OnActivation(objet, AFromUserInterface, objet == this);
  }
  return true;
}
