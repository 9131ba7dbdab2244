#pragma once
// Selection lists over a real user base in a temporary folder (the manager published, the
// supervisor connected), with the offscreen forms of SelectionEssai.h.
#include "tests/ui/lists/selection/SelectionEssai.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiServeurDonnees.h"

class BaseSelectionEssai : public essai::GestionEssai {
 protected:
  void SetUp() override {
    essai::GestionEssai::SetUp();
    Publier();
    Ouvrir();
  }
  TXiServeurDonnees& Serveurs() { return *Base().XiServeursDonnees(); }
  TXiAffectationUtilisateur& Affectations() { return *Base().XiAffectations(); }
};
