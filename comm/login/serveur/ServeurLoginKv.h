#pragma once
// The login manager plugged into the controller's server object: TServeurLoginKv serves the
// manager's view of the server (IServeurLogin) from IServeur (records of the connected clients,
// written back with or without notification) and sends the notifications to a parent connection
// through a single-connection interlocutor (identifier 8) of the server's communicating object.
// InstallerGestionnaireLoginControleur builds the manager with the server's blacklist and the
// controller's four identifiers, declares the login orders and publishes it. Main thread.
#include <memory>

#include "comm/login/GestionnaireLoginServeur.h"
#include "comm/serveur/Serveur.h"

class TServeurLoginKv : public IServeurLogin {
 public:
  explicit TServeurLoginKv(Ref<IServeur> AServeur) : FServeur(std::move(AServeur)) {}
  virtual ~TServeurLoginKv() = default;

  bool LireClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) override;
  void ModifierClientConnecte(const TypeClientIP& AClient, bool ANotifier) override;
  void EnvoyerAuParent(Integer AIdentConnexionParent, std::unique_ptr<TOrdreReseau> AOrdre) override;
  // Through the server's TCP endpoint (a relayed connection holds its relay).
  Integer Suspendre(Integer AIdentConnexion) override;
  void Reprendre(Integer AIdentSuspendu) override;

 private:
  Ref<IServeur> FServeur;
};

// The server view and the manager, in the order they must be freed (manager first).
struct TLoginControleur {
  std::unique_ptr<TServeurLoginKv> Serveur;
  std::unique_ptr<TGestionnaireLoginServeur> Gestionnaire;
  ~TLoginControleur();
};

std::unique_ptr<TLoginControleur> InstallerGestionnaireLoginControleur(Ref<IServeur> AServeur, const TSourceTablesLogin& ATables);
