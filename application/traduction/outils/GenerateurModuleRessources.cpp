// Writes the French language module of the program from its own resource strings (it links what
// the program links; every string must have its identifier, and one text), and the language file
// that names it:
//   GenerateurModuleRessources <module file> [<language file>]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "application/traduction/CarteRessources.h"
#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/String.h"

namespace {

bool Ecrire(const std::filesystem::path& AFichier, const std::string& AContenu) {
  std::filesystem::path temporaire = AFichier;
  temporaire += ".tmp";
  {
    std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
    f.write(AContenu.data(), static_cast<std::streamsize>(AContenu.size()));
    if (!f) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporaire, AFichier, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <module> [<fichier .lng>]\n", argv[0]);
    return 2;
  }
  std::vector<String> erreurs;
  const std::vector<std::pair<String, String>> chaines = ChainesDuProgramme(erreurs);
  if (!erreurs.empty()) {
    for (const String& e : erreurs) std::fprintf(stderr, "%s\n", Utf8Encode(e).c_str());
    return 1;
  }
  const std::string module = TModuleDeRessources::Composer(
      {{"CHAINES", ComposerChaines(chaines)}, {"DRC", AnsiEncode(TexteCarteRessources(), CP_ANSI)}});
  const std::filesystem::path cheminModule(argv[1]);
  if (!Ecrire(cheminModule, module)) {
    std::fprintf(stderr, "%s : écriture impossible\n", argv[1]);
    return 1;
  }
  if (argc == 3 && !Ecrire(argv[2], "Defaut=" + cheminModule.filename().string() + "\r\n")) {
    std::fprintf(stderr, "%s : écriture impossible\n", argv[2]);
    return 1;
  }
  return 0;
}
