// Writes the named pictures, drawn in "Olive" on magenta, into a resource module folder:
//   generer_images <folder>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "resources/images/ImagesNommees.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage : %s <dossier du module>\n", argv[0]);
    return 2;
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  try {
    GenererModuleImages(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
