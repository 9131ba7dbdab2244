#pragma once
// TAction_MiseAJourSV: the update command of the controller's assistance menu, the suite's update
// action run only once the main window's administrator check passed (none given: always). Main
// thread only.
#include "admin/principale/CommandesAssistance.h"
#include "internet/majclient/ecrans/ActionMiseAJour.h"

class TAction_MiseAJourSV : public TAction_MiseAJour {
 public:
  explicit TAction_MiseAJourSV(IVerifierLoginAdministrateurPourCommande* AVerificateur);

 private:
  IVerifierLoginAdministrateurPourCommande* FVerificateur;
};
