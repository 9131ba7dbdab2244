/*
 * Replays notification calls received as commands on the local notification handler. Interfaces
 * have to be declared first; each is kept with its method count, and an incoming command is
 * checked against that list before it is invoked. Refusals and failures of the call come back
 * through the error reference, whereas declaring an interface that is not invocable throws.
 */
#include "store/netbase/NetDonneeNotification.h"

#include <algorithm>

#include "foundation/invocation/InterfaceInvocableBase.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"
#include "store/netbase/CommandeNotification.h"

RESOURCESTRING(NetDonneeNotification_RS_PasUneNotification, u"La commande n'est pas une notification");
RESOURCESTRING(NetDonneeNotification_RS_InterfaceNonDeclaree_S, u"Notification refusée : l'interface %s n'est pas une notification déclarée");
RESOURCESTRING(NetDonneeNotification_RS_MethodeInconnue_SD, u"Notification refusée : l'interface %s n'a pas de méthode %d");
RESOURCESTRING(NetDonneeNotification_RS_NonInvocable_S, u"L'interface %s n'est pas déclarée invocable");

void TNetDonneeNotification::DeclarerInterfaceNotification(const TGUID& AGuid) {
  const TDeclarationInterfaceInvocable* declaration = TRegistreInterfacesInvocables::Chercher(AGuid);
  if (declaration == nullptr) throw EInvalidOperation(NetDonneeNotification_RS_NonInvocable_S, {AGuid.ToString()});
  // Declaring the same interface twice is harmless: the first entry, with its method count, is
  // kept.
  if (EstInterfaceDeclaree(AGuid)) return;
  FInterfaces.emplace_back(AGuid, declaration->NombreMethodes);
}

bool TNetDonneeNotification::EstInterfaceDeclaree(const TGUID& AGuid) const {
  for (const auto& [guid, nombre] : FInterfaces)
    if (guid == AGuid) return true;
  return false;
}

void TNetDonneeNotification::AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {
  // A null command and a command of another class both end up as null here, so one test refuses
  // both.
  auto* commande = dynamic_cast<TCommandeNotification*>(ACommande != nullptr ? ACommande->Commande() : nullptr);
  if (commande == nullptr) {
    AErreur = CreerErreur(NetDonneeNotification_RS_PasUneNotification.Texte());
    return;
  }
  const auto declaree = std::find_if(FInterfaces.begin(), FInterfaces.end(),
                                     [&](const auto& AInterface) { return AInterface.first == commande->Guid(); });
  if (declaree == FInterfaces.end()) {
    AErreur = CreerErreur(Format(NetDonneeNotification_RS_InterfaceNonDeclaree_S.Texte(), {commande->Guid().ToString()}));
    return;
  }
  // Methods 0 to 2 are those of IInterface: never called from the wire.
  if (commande->NumeroMethode() < 3 || commande->NumeroMethode() >= declaree->second) {
    // The upper bound is exclusive: with a method count of 5, numbers 3 and 4 are accepted, while
    // 2 and 5 are refused.
    AErreur = CreerErreur(Format(NetDonneeNotification_RS_MethodeInconnue_SD.Texte(),
                                 {commande->Guid().ToString(), commande->NumeroMethode()}));
    return;
  }
  // Without a handler, a valid notification is dropped and no error is set; the checks above still
  // report invalid ones.
  if (!FGestionnaire) return;
  try {
    TBytes resultat;
    // The call's result is discarded, as a notification sends nothing back to its origin.
    FGestionnaire->InvoquerViaProxy(commande->Guid(), commande->NumeroMethode(), resultat, nullptr, commande->Parametres(),
                                    nullptr);
  } catch (const Exception& e) {
    AErreur = CreerErreur(e.Message());
  }
}
