// Entry of the SOLVARA network controller.
#include <cstdio>

#include "application/demarrage/Programme.h"
#include "application/traduction/ChangementDeLangue.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

int main(int argc, char** argv) {
  // The program does not run without a valid language module.
  try {
    VerifierModuleDeRessources();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", Utf8Encode(e.Message()).c_str());
    return 1;
  }
  if (argc > 1 && ModeExecution(Utf8Decode(argv[1])) != ME_Controleur) {
    std::fprintf(stderr, "%s: mode not available in this build\n", argv[1]);
    return 1;
  }
  return ExecuterControleur();
}
