/*
 * Maps GUIDs to published components through one table that holds a counted reference on each. The
 * static methods reach it through GetDictionnaireExtensions, which creates the table on the first
 * call from the main thread and registers its finalisation. Off that thread the getter yields
 * null, which Dictionnaire turns into an exception. A lookup asks the stored interface for the
 * GUID again, so what the caller receives is the component's own answer with its own reference.
 */
#include "foundation/objets/DictionnaireExtensions.h"

#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/ThreadPrincipal.h"

RESOURCESTRING(DictionnaireExtensions_RS_ExtensionIntrouvable_S, u"Extension non recensée %s");
RESOURCESTRING(DictionnaireExtensions_RS_Doublons, u"Doublons non autorisés");
RESOURCESTRING(DictionnaireExtensions_RS_HorsThreadPrincipal,
               u"Le dictionnaire des extensions n'est utilisable que depuis le thread principal");

void TDictionnaireExtensions::AjouterExtension(const TGUID& AGuid, IInterface* AInterface) {
  VERIFIER_THREAD_PRINCIPAL();
  // A GUID published with a null interface still occupies its key: publishing it again raises,
  // although lookups report it absent.
  if (FExtensions.count(AGuid) != 0) throw EListError(DictionnaireExtensions_RS_Doublons);
  FExtensions.emplace(AGuid, Ref<IInterface>(AInterface));
}

void TDictionnaireExtensions::AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AInterface) {
  for (const TGUID& g : AGuids) AjouterExtension(g, AInterface);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  VERIFIER_THREAD_PRINCIPAL();
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return;
  // Matching is by interface pointer, not by object identity. If A and B store one pointer and C
  // another, removing A also erases B and keeps C. The keys are gathered first because erasing
  // inside the range loop would invalidate its iterator.
  IInterface* cible = it->second.get();
  std::vector<TGUID> cles;
  cles.reserve(FExtensions.size());
  for (const auto& [guid, interface] : FExtensions)
    if (interface.get() == cible) cles.push_back(guid);
  for (const TGUID& g : cles) FExtensions.erase(g);
}

bool TDictionnaireExtensions::TryGetNonType(const TGUID& AGuid, Ref<IInterface>& AInterface) const {
  VERIFIER_THREAD_PRINCIPAL();
  // Cleared first, so every false return leaves the caller with none.
  AInterface = nullptr;
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end() || !it->second) return false;
  void* p = nullptr;
  if (it->second->QueryInterface(AGuid, &p) != S_OK || p == nullptr) return false;
  // QueryInterface has already added the reference; building a plain Ref here would add a second
  // one that nobody releases.
  AInterface = Ref<IInterface>::Adopt(static_cast<IInterface*>(p));
  return true;
}

Ref<IInterface> TDictionnaireExtensions::GetNonType(const TGUID& AGuid) const {
  Ref<IInterface> r;
  if (!TryGetNonType(AGuid, r)) throw Exception(DictionnaireExtensions_RS_ExtensionIntrouvable_S, {AGuid.ToString()});
  return r;
}

namespace {
TDictionnaireExtensions* gDictionnaire = nullptr;
}

TDictionnaireExtensions* TSingletonDictionnaireExtensions::GetDictionnaireExtensions() {
  // Tested before the global is touched: creation stays on one thread and needs no lock.
  if (!EstThreadPrincipal()) return nullptr;
  if (gDictionnaire == nullptr) {
    gDictionnaire = new TDictionnaireExtensions;
    EnregistrerPourFinalisation(&TSingletonDictionnaireExtensions::Finaliser);
  }
  return gDictionnaire;
}

void TSingletonDictionnaireExtensions::Finaliser() {
  // The global is cleared before the delete, because releasing the components can run code that
  // calls the locator; it must not find the table being destroyed.
  TDictionnaireExtensions* d = gDictionnaire;
  gDictionnaire = nullptr;
  delete d;
}

TDictionnaireExtensions& TSingletonDictionnaireExtensions::Dictionnaire() {
  TDictionnaireExtensions* d = GetDictionnaireExtensions();
  if (d == nullptr) throw EInvalidOperation(DictionnaireExtensions_RS_HorsThreadPrincipal);
  return *d;
}

void TSingletonDictionnaireExtensions::AjouterExtension(const TGUID& AGuid, IInterface* AInterface) {
  Dictionnaire().AjouterExtension(AGuid, AInterface);
}

void TSingletonDictionnaireExtensions::AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AInterface) {
  Dictionnaire().AjouterExtensions(AGuids, AInterface);
}

void TSingletonDictionnaireExtensions::SupprimerExtension(const TGUID& AGuid) {
  Dictionnaire().SupprimerExtension(AGuid);
}
