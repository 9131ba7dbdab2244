#pragma once
// The built program installed in a folder of the test's own (hard links, or copies across file
// systems, of the program, its language file and module; a link to its pictures), so that an
// option file the test writes beside it concerns that test alone, and such an option file.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

// The program's path in ADossier.
inline std::filesystem::path InstallerProgrammeAPart(const std::filesystem::path& ADossier) {
  std::filesystem::create_directories(ADossier);
  const std::filesystem::path construit(CONTROLEUR_SV);
  const std::filesystem::path programme = ADossier / construit.filename();
  for (const std::string suffixe : {"", ".lng", ".fr.ressources"}) {
    std::error_code erreur;
    std::filesystem::create_hard_link(construit.string() + suffixe, programme.string() + suffixe, erreur);
    if (erreur) std::filesystem::copy_file(construit.string() + suffixe, programme.string() + suffixe);
  }
  std::filesystem::create_directory_symlink(construit.string() + ".images", programme.string() + ".images");
  return programme;
}

// The option file of the set ANomOptions ("Options CommunProduits") beside AProgramme, holding
// AElements, written 0644 by the test's account.
inline void EcrireFichierOptions(const std::filesystem::path& AProgramme, const std::string& ANomOptions,
                                 const std::string& AElements) {
  const std::filesystem::path fichier =
      AProgramme.parent_path() / (ANomOptions + "_" + AProgramme.stem().string() + "_POD.xml");
  std::ofstream(fichier) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options>" << AElements << "</Options>";
  std::filesystem::permissions(fichier, std::filesystem::perms(0644));
}

}  // namespace e2e
