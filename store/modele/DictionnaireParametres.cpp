/*
 * Stores parameters by name, either as a copy of the caller's object or by taking over an object
 * nobody else owns. In both cases a reference is held first, so a failure while copying or naming
 * releases the object.
 */
#include "store/modele/DictionnaireParametres.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(DictionnaireParametres_RS_ParametreInconnu, u"Ce paramètre n'est pas un paramètre nommé typé");

void TDictionnaireParametres::Ajouter(ICustomParametre* AParametre) {
  if (AParametre == nullptr) return;
  auto* source = dynamic_cast<TCustomParametre*>(AParametre);
  if (source == nullptr) throw EInvalidOperation(DictionnaireParametres_RS_ParametreInconnu);
  // The instance is made from the source's run-time class, so the copy keeps the descendant type
  // that Copier then fills.
  auto* copie = static_cast<TCustomParametre*>(source->ClassType()->CreerInstance(true));
  Ref<ICustomParametre> tenue(static_cast<ICustomParametre*>(copie));
  copie->Copier(AParametre);
  FParametres[copie->GetNom()] = std::move(tenue);
}

void TDictionnaireParametres::AjouterPossede(TCustomParametre* AParametre, const String& ANom) {
  if (AParametre == nullptr) return;
  Ref<ICustomParametre> tenue(static_cast<ICustomParametre*>(AParametre));
  AParametre->LibererQuandPossible();
  tenue->SetNom(ANom);
  FParametres[ANom] = std::move(tenue);
}

Ref<ICustomParametre> TDictionnaireParametres::Chercher(const String& ANom) const {
  auto it = FParametres.find(ANom);
  return it == FParametres.end() ? nullptr : it->second;
}
