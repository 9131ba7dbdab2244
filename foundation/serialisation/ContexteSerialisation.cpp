/*
 * Resolves names to live objects and interfaces through two separate maps, so one name may stand
 * in both at once. The IContexteSerialisation bodies serve contexts that store nothing: they
 * refuse to store, and their lookups behave as if the name were absent. An absent name is an error
 * for GetObjet but a null result for GetInterface.
 */
#include "foundation/serialisation/ContexteSerialisation.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ContexteSerialisation_RS_NomInconnu_S, u"Objet de contexte de sérialisation inconnu : %s");
RESOURCESTRING(ContexteSerialisation_RS_SansStockage, u"Ce contexte de sérialisation ne garde pas d'objets nommés");

// --- a context without a store

TObject* IContexteSerialisation::GetObjet(const String& ANom) {
  throw EListError(ContexteSerialisation_RS_NomInconnu_S, {ANom});
}

void IContexteSerialisation::SetObjet(const String&, TObject*) {
  throw ENotSupportedException(ContexteSerialisation_RS_SansStockage);
}

void IContexteSerialisation::GetInterface(const String&, Ref<IInterface>& AInterface) { AInterface = nullptr; }

void IContexteSerialisation::SetInterface(const String&, const Ref<IInterface>&) {
  throw ENotSupportedException(ContexteSerialisation_RS_SansStockage);
}

// --- TContexteSerialisation

TObject* TContexteSerialisation::ChercherObjet(const String& ANom) const {
  // A null result means the name is absent, because SetObjet keeps no null pointer in the map.
  const auto it = FObjets.find(ANom);
  return it == FObjets.end() ? nullptr : it->second;
}

TObject* TContexteSerialisation::GetObjet(const String& ANom) {
  const auto it = FObjets.find(ANom);
  if (it == FObjets.end()) throw EListError(ContexteSerialisation_RS_NomInconnu_S, {ANom});
  return it->second;
}

void TContexteSerialisation::SetObjet(const String& ANom, TObject* AObjet) {
  // The map does not own the object: whoever destroys it must remove its name first, or lookups
  // return a dangling pointer.
  if (AObjet == nullptr)
    FObjets.erase(ANom);
  else
    FObjets[ANom] = AObjet;
}

void TContexteSerialisation::GetInterface(const String& ANom, Ref<IInterface>& AInterface) {
  const auto it = FInterfaces.find(ANom);
  AInterface = it == FInterfaces.end() ? nullptr : it->second;
}

void TContexteSerialisation::SetInterface(const String& ANom, const Ref<IInterface>& AInterface) {
  // Erasing the entry also releases the reference the map held.
  if (!AInterface)
    FInterfaces.erase(ANom);
  else
    FInterfaces[ANom] = AInterface;
}
