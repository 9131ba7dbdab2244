// Entry of the SOLVARA network controller.
#include <cstdio>
#include <iostream>

#include "application/outils/ModesOutils.h"
#include "application/traduction/ChangementDeLangue.h"
#include "controleur/comm/ComposantsServeurControleur.h"
#include "controleur/demarrage/Programme.h"
#include "controleur/interface/ComposantsInterfaceControleur.h"
#include "controleur/internet/ComposantsInternetControleur.h"
#include "controleur/web/ComposantsWebControleur.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "web/installation/AdministrationWebExecutable.h"

int main(int argc, char** argv) {
  EnregistrerFenetresOutilsControleur();
  // The tools of the executable: the administration tool and the hosted installation, with the
  // option files applied as in the controller's run (a tool has an argument: nothing is asked).
  if (const TypeModeOutil mode = ModeOutil(argc, argv); mode != TypeModeOutil::Aucun) {
    ChargerOptionsProgramme();
    return LancerModeOutil(mode, argc, argv, std::cin, std::cout, std::cerr, ActiverAdministrationWebPourExecutable,
                           SignalerPresenceAppAdminPourExecutable);
  }
  // The program does not run without a valid language module.
  try {
    VerifierModuleDeRessources();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", Utf8Encode(e.Message()).c_str());
    return 1;
  }
  EnregistrerComposantsWebControleur();
  EnregistrerComposantsServeurControleur(std::cin);
  EnregistrerComposantsInternetControleur();
  EnregistrerComposantsInterfaceControleur();
  return ExecuterControleur();
}
