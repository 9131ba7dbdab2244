/*
 * Reads a skin description, builds the skin from it with the "Olive" shades and saves it into a
 * resource module folder.
 */
#include "resources/skins/SkinCommun.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/skinpack/DescriptionSkin.h"
#include "resources/images/ImagesNommees.h"

const char16_t* const NomSkinCommun = u"SKIN_COMMUN";

void ConstruireSkinCommun(TbsSkinData& ASkin, const std::string& ADescription) { ConstruireSkin(ASkin, ADescription, JeuOlive()); }

void GenererModuleSkin(const std::string& AFichierDescription, const std::string& ADossier) {
  std::ifstream fichier(AFichierDescription, std::ios::binary);
  if (!fichier) throw ESkinInvalide("Description de skin illisible : " + AFichierDescription);
  const std::string description((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  TbsSkinData skin;
  // Built before the folder is created, so an exception raised here leaves the disk untouched.
  ConstruireSkinCommun(skin, description);
  const std::filesystem::path dossier = std::filesystem::path(ADossier) / "RCDATA";
  std::filesystem::create_directories(dossier);
  // Must stay the same text as NomSkinCommun, which is spelled there in UTF-16.
  skin.SaveToFile((dossier / "SKIN_COMMUN").string());
}
