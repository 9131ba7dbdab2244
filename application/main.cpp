// Entry of the SOLVARA network controller.
#include <cstdio>
#include <iostream>

#include "application/outils/ModesOutils.h"
#include "application/traduction/ChangementDeLangue.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "web/installation/AdministrationWebExecutable.h"

namespace {
constexpr const char16_t* kNomProduit = u"SOLVARA - Contrôleur réseau";
constexpr const char16_t* kVersion = u"12.0.2";
}  // namespace

int main(int argc, char** argv) {
  // The tools of the executable: the administration tool and the hosted installation.
  if (const TypeModeOutil mode = ModeOutil(argc, argv); mode != TypeModeOutil::Aucun)
    return LancerModeOutil(mode, argc, argv, std::cin, std::cout, std::cerr, ActiverAdministrationWebPourExecutable);
  // The program does not run without a valid language module.
  try {
    VerifierModuleDeRessources();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", Utf8Encode(e.Message()).c_str());
    return 1;
  }
  // The start-up sequence is not built yet: say what this is and stop.
  std::printf("%s %s\n", Utf8Encode(kNomProduit).c_str(), Utf8Encode(kVersion).c_str());
  return 0;
}
