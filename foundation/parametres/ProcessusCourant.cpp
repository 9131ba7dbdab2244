/*
 * Tells where the running executable is and how many arguments it received, reading both from
 * Linux's /proc/self. A forced path or count, once set, takes precedence over what the system
 * reports.
 */
#include "foundation/parametres/ProcessusCourant.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/support/String.h"

namespace {
String& CheminForce() {
  static String chemin;
  return chemin;
}
Integer& NombreForce() {
  // Negative means not forced, because 0 is a valid number of arguments.
  static Integer nombre = -1;
  return nombre;
}
}  // namespace

String CheminExecutable() {
  if (!CheminForce().empty()) return CheminForce();
  std::error_code erreur;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", erreur);
  return erreur ? String() : Utf8Decode(p.string());
}

String DossierExecutable() {
  String chemin = CheminExecutable();
  std::size_t sep = chemin.rfind(u'/');
  return sep == String::npos ? String(u"./") : chemin.substr(0, sep + 1);
}

String NomExecutableSansExtension() {
  String chemin = CheminExecutable();
  std::size_t sep = chemin.rfind(u'/');
  String nom = sep == String::npos ? chemin : chemin.substr(sep + 1);
  std::size_t point = nom.rfind(u'.');
  // A name that starts with its only dot, such as ".serveur", is kept whole.
  if (point != String::npos && point > 0) nom.resize(point);
  return nom;
}

Integer NombreArgumentsLigneCommande() {
  if (NombreForce() >= 0) return NombreForce();
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Integer zeros = 0;
  for (char c : contenu)
    if (c == '\0') ++zeros;
  // Each argument ends with a zero byte, the program's name included: "srv\0-d\0" has two, hence
  // 1. An unreadable file gives 0.
  return zeros > 0 ? zeros - 1 : 0;
}

void DefinirCheminExecutable(const String& AChemin) { CheminForce() = AChemin; }
void DefinirNombreArgumentsLigneCommande(Integer ANombre) { NombreForce() = ANombre; }
