// Writes the French language module of the program from its own resource strings, and the
// language file that names it:
//   GenerateurModuleRessources <module file> [<language file>]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "application/traduction/CarteRessources.h"
#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/ResourceString.h"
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
  std::vector<std::pair<String, String>> chaines;
  for (const TResourceString* rs : ListeChainesRessources()) chaines.emplace_back(rs->Nom(), rs->Original());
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
