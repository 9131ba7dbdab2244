#pragma once
// What the main window offers its "Assistance" menu, which a library above this one builds: the
// administrator check of the commands (the window's VerifierDroitsAdministration, the view shown
// again after an unlock) and the maker of the menu, which start-up registers. Main thread only.
#include <functional>
#include <memory>

#include "foundation/support/Types.h"

class TFormServeurLicences;

class IVerifierLoginAdministrateurPourCommande {
 public:
  // ASuperviseur: only the supervisor passes; else AIdentServeurDonnees the Ident of a data server
  // whose administrator is enough (0: a potential administrator).
  virtual bool VerifierLoginAdministrateur(bool ASuperviseur, Cardinal AIdentServeurDonnees) = 0;

 protected:
  virtual ~IVerifierLoginAdministrateurPourCommande() = default;
};

// The assistance menu as the window keeps it: made when the window is created, freed before its
// menu.
class IMenuAssistanceFenetre {
 public:
  virtual ~IMenuAssistanceFenetre() = default;
};

// Makes the assistance menu of the window and fills its "Assistance" item; none registered leaves
// the item empty.
using TFabriqueMenuAssistance = std::function<std::unique_ptr<IMenuAssistanceFenetre>(TFormServeurLicences& AFenetre)>;
void DefinirFabriqueMenuAssistance(TFabriqueMenuAssistance AFabrique);
const TFabriqueMenuAssistance& FabriqueMenuAssistance();
