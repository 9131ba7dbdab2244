#pragma once
// The live user base of the registered file manager, and the context in which the administration
// services call the user-base services.
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "userbase/base/BaseXiUTI.h"

// The live base; raises when no manager is registered or no base is instantiated.
TBaseXiUTI* BaseUTIVivante();
// While it lives, the calls of the user-base services run as the built-in supervisor with no
// connection (the administration console acts for the controller's administrator); the former
// context comes back at its end. Nothing when no connected-user context is published.
class TContexteAdministration {
 public:
  TContexteAdministration();
  ~TContexteAdministration();
  TContexteAdministration(const TContexteAdministration&) = delete;
  TContexteAdministration& operator=(const TContexteAdministration&) = delete;

 private:
  Ref<IGestionUtilisateurConnecte> FUtilisateur;
  TypeContexteUtilisateurConnecte FAncien;
};
