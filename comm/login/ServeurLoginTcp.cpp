/*
 * Bridges the login manager to a TCP server: client records are copied out of the connected-client
 * table, changed by the caller and written back, and orders go to a parent connection without
 * waiting for a reply.
 */
#include "comm/login/ServeurLoginTcp.h"

#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/ordres/OrdreReseau.h"

namespace {
// The interlocutor of the login notifications.
constexpr Integer InterlocuteurNotificationsLogin = 8;
}  // namespace

bool TServeurLoginTcp::LireClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) {
  const TypeClientIP* c = FTcp.TableClientConnecte().TrouverDIdent(AIdentConnexion);
  if (c == nullptr) return false;
  // A copy, so changes reach the table only through ModifierClientConnecte.
  AClient = *c;
  return true;
}

void TServeurLoginTcp::ModifierClientConnecte(const TypeClientIP& AClient, bool ANotifier) {
  FTcp.ModifierClientConnecteAvecNotifications(AClient.IdentConnexion, AClient, ANotifier);
}

void TServeurLoginTcp::EnvoyerAuParent(Integer AIdentConnexionParent, std::unique_ptr<TOrdreReseau> AOrdre) {
  // Without a communicating object the order is destroyed here, unsent.
  if (!FCommuniquant) return;
  AOrdre->SetInterlocuteur(
      CreerInterlocuteurClientUnique(InterlocuteurNotificationsLogin, AIdentConnexionParent, ProtocoleTcp, FCommuniquant));
  AOrdre->SetReponseAttendue(false);
  AOrdre->Envoyer(0);
}
