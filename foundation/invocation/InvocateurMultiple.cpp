/*
 * Replays one call made on a synthesised interface on each subscriber in turn, unless delivery is
 * suspended. The concentrator receives the call as a method index and a frame and hands both to
 * its multicast object, which runs them through that same concentrator once per subscriber. The
 * manager builds these multicast objects from the registry of declared interfaces and keeps them
 * by GUID.
 */
#include "foundation/invocation/InvocateurMultiple.h"

#include <algorithm>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/ThreadPrincipal.h"

RESOURCESTRING(InvocateurMultiple_RS_PasDeRtti_S, u"L'interface %s n'a pas de RTTI.");

void TConcentrateurInvocateurMultiple::Invoquer(int AIndiceMethode, TTrameAppel& ATrame) {
  FMulticast->InvoquerAbonnes(AIndiceMethode, ATrame);
}

TObjInvocateurMultipleInterface::TObjInvocateurMultipleInterface(Ref<IInfoServiceInvocable> AInfoService)
    : TObjetInterfacable(true), FInfoService(std::move(AInfoService)) {
  FConcentrateur = CreerPossede<TConcentrateurInvocateurMultiple>(this);
  // The synthesised interface shares this object's count; queries stay the concentrator's own.
  FConcentrateur->AffecterConteneur(AsIInterface(), false);
  FConcentrateur->Initialiser(FInfoService);
}

TObjInvocateurMultipleInterface::~TObjInvocateurMultipleInterface() {
  // The concentrator holds an uncounted pointer back to this object, so it goes while the other
  // members still exist.
  FConcentrateur.reset();
  FAbonnes.clear();
}

void TObjInvocateurMultipleInterface::AjouterAbonneInterface(IInterface* AAbonne) {
  VERIFIER_THREAD_PRINCIPAL();
  if (AAbonne == nullptr) return;
  for (const Ref<IInterface>& a : FAbonnes)
    if (a.get() == AAbonne) return;
  FAbonnes.emplace_back(AAbonne);
}

void TObjInvocateurMultipleInterface::RetirerAbonneInterface(IInterface* AAbonne) {
  VERIFIER_THREAD_PRINCIPAL();
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(), [&](const Ref<IInterface>& a) { return a.get() == AAbonne; });
  if (it != FAbonnes.end()) FAbonnes.erase(it);
}

void TObjInvocateurMultipleInterface::InvoquerAbonnes(int AIndiceMethode, TTrameAppel& ATrame) {
  VERIFIER_THREAD_PRINCIPAL();
  // A subscriber that drops the last other reference cannot destroy this object mid-call.
  Ref<IInterface> garde(AsIInterface());
  if (FSuspension != 0) return;
  // A subscriber may subscribe or unsubscribe during its own call. The copy keeps the iteration
  // valid, and its references keep a subscriber removed midway alive; that one is still called.
  const std::vector<Ref<IInterface>> instantane = FAbonnes;
  for (const Ref<IInterface>& abonne : instantane) FConcentrateur->AppelerMethode(abonne.get(), AIndiceMethode, ATrame);
}

Ref<IInterface> TGestionnaireInvocateursMultiples::GetInvocateurParInfoService(Ref<IInfoServiceInvocable> AInfoService) {
  const TGUID guid = AInfoService->GetGuidService();
  auto it = FDictParGuid.find(guid);
  if (it != FDictParGuid.end()) return it->second;
  const TDeclarationInterfaceInvocable* declaration = TRegistreInterfacesInvocables::Chercher(guid);
  if (declaration == nullptr) throw Exception(InvocateurMultiple_RS_PasDeRtti_S, {AInfoService->GetNomService()});
  Ref<IInterface> cree(declaration->CreerInvocateurMultiple(AInfoService));
  // Descriptions without a GUID would all share one key and receive each other's multicast, so
  // theirs is not kept here.
  if (!guid.IsEmpty()) FDictParGuid.emplace(guid, cree);
  return cree;
}
