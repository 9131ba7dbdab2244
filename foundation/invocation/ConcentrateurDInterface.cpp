/*
 * Turns a registered interface declaration into a stub whose calls come back to the concentrator,
 * and replays captured frames on a real target through that same declaration. The second class
 * fills a service description from such a declaration. Initialiser must have succeeded before
 * AppelerMethode, which uses the declaration directly.
 */
#include "foundation/invocation/ConcentrateurDInterface.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(InfoServiceInvocable_RS_PasDeRtti_S, u"L'interface %s n'a pas de RTTI.");

TConcentrateurDInterface::~TConcentrateurDInterface() {
  if (FStub != nullptr && FDeclaration != nullptr) FDeclaration->DetruireStub(FStub);
  FStub = nullptr;
}

void TConcentrateurDInterface::Initialiser(Ref<IInfoServiceInvocable> AInfoService) {
  // A null service is treated like an undeclared one, with "?" as its name in the message.
  const TDeclarationInterfaceInvocable* declaration =
      AInfoService ? TRegistreInterfacesInvocables::Chercher(AInfoService->GetGuidService()) : nullptr;
  if (declaration == nullptr)
    throw Exception(InfoServiceInvocable_RS_PasDeRtti_S,
                    {AInfoService ? AInfoService->GetNomService() : String(u"?")});
  // The old stub goes back to the declaration that made it, so this comes before FDeclaration
  // changes. A failed lookup has already raised by now, leaving the earlier service and stub in
  // place.
  if (FStub != nullptr) FDeclaration->DetruireStub(FStub);
  FInfoService = std::move(AInfoService);
  FDeclaration = declaration;
  FStub = FDeclaration->CreerStub(this);
}

Ref<IInterface> TConcentrateurDInterface::GetInterfaceConcentree() { return Ref<IInterface>(FStub); }

bool TConcentrateurDInterface::ChercherInterface(const TGUID& AIid, void** AObj) {
  if (TObjetInterfacable::ChercherInterface(AIid, AObj)) return true;
  if (FStub != nullptr && FInfoService && AIid == FInfoService->GetGuidService()) {
    *AObj = FStub;
    // The caller receives a raw pointer that it must release, so it is counted here.
    FStub->_AddRef();
    return true;
  }
  return false;
}

void TConcentrateurDInterface::AppelerMethode(IInterface* ACible, int AIndiceMethode, const TTrameAppel& ATrame) const {
  FDeclaration->RejouerMethode(ACible, AIndiceMethode, ATrame);
}

TInfoServiceInvocableAuto::TInfoServiceInvocableAuto(const TGUID& AGuid) {
  const TDeclarationInterfaceInvocable* declaration = TRegistreInterfacesInvocables::Chercher(AGuid);
  if (declaration == nullptr) throw Exception(InfoServiceInvocable_RS_PasDeRtti_S, {AGuid.ToString()});
  Construire(*declaration);
}

void TInfoServiceInvocableAuto::Construire(const TDeclarationInterfaceInvocable& ADeclaration) {
  SetGuidService(ADeclaration.Guid);
  SetNomService(ADeclaration.Nom);
  // Emptying first makes every entry new; otherwise a second Construire would keep the parameters
  // of the previous description.
  DefinirNombreMethodes(0);
  DefinirNombreMethodes(ADeclaration.NombreMethodes);
  static const char16_t* const kMethodesIInterface[] = {u"QueryInterface", u"_AddRef", u"_Release"};
  static const Integer kTaillesPile[] = {12, 4, 4};
  // Indices 0 to 2 belong to IInterface, so the service's own methods start at 3. The declared
  // count must include these three, as a missing index gives a null pointer.
  for (int i = 0; i < 3; ++i) {
    GetInfoMethodeDIndice(i)->FNom = kMethodesIInterface[i];
    GetInfoMethodeDIndice(i)->FTaillePile = kTaillesPile[i];
  }
  ADeclaration.DecrireMethodes(*this);
}
