#pragma once
// TServeurLoginTcp: the login manager's view of a TCP server (IServeurLogin) until the server
// object serves it: records read from and written to the server's connected-client table, and
// notifications sent asynchronously to a parent connection through a single-connection
// interlocutor (identifier 8) of the communicating object. Main thread.
#include "comm/interlocuteurs/CommuniquantReseau.h"
#include "comm/login/GestionnaireLoginServeur.h"

class TCommunicationTcpServeur;

class TServeurLoginTcp : public IServeurLogin {
 public:
  // Not owned; ACommuniquant sends the notifications (none when null).
  TServeurLoginTcp(TCommunicationTcpServeur& ATcp, Ref<ICommuniquantReseau> ACommuniquant)
      : FTcp(ATcp), FCommuniquant(std::move(ACommuniquant)) {}
  virtual ~TServeurLoginTcp() = default;

  bool LireClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) override;
  void ModifierClientConnecte(const TypeClientIP& AClient, bool ANotifier) override;
  void EnvoyerAuParent(Integer AIdentConnexionParent, std::unique_ptr<TOrdreReseau> AOrdre) override;

 private:
  TCommunicationTcpServeur& FTcp;
  Ref<ICommuniquantReseau> FCommuniquant;
};
