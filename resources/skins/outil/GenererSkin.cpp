// Builds the common skin from its description, with pictures drawn in "Olive", into a resource
// module folder:
//   generer_skin <description> <folder>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "resources/skins/SkinCommun.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage : %s <description> <dossier du module>\n", argv[0]);
    return 2;
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  try {
    GenererModuleSkin(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
