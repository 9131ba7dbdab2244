/*
 * Turns colour lists into small bitmaps and back, and puts a generated resource module in place
 * for tests that load skins or pictures. Rangee and Couleurs undo each other for a one-row bitmap,
 * except for the reserved byte, which Reserve reads. InstallerModuleRessources generates its
 * folder once, then only reopens it when the common skin can no longer be found.
 */
#include "tests/ui/controls/skins/OutilsTest.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "resources/skins/SkinCommun.h"
#include "ui/controls/skins/JeuxPredefinis.h"

// The name must match exactly, case included. An unknown name throws, so a misspelt set cannot
// pass as another.
TJeuxCouleurs Jeu(const std::u16string& ANom) {
  for (const TJeuxCouleurs& jeu : JeuxCouleursPredefinis())
    if (jeu.Nom == ANom) return jeu;
  throw std::invalid_argument("jeu inconnu");
}

TBitmap Rangee(const std::vector<TColor>& ACouleurs, uint8_t AReserve) {
  TBitmap image(int(ACouleurs.size()), 1);
  TypeCouleurRGB* ligne = image.ScanLine(0);
  for (size_t i = 0; i < ACouleurs.size(); ++i)
    ligne[i] = TypeCouleurRGB{GetBValue(ACouleurs[i]), GetGValue(ACouleurs[i]), GetRValue(ACouleurs[i]), AReserve};
  return image;
}

// Goes row by row from the top. The reserved byte is left out, so comparing two lists compares
// colours only.
std::vector<TColor> Couleurs(const TBitmap& ABitmap) {
  std::vector<TColor> couleurs;
  for (int y = 0; y < ABitmap.Height(); ++y)
    for (int x = 0; x < ABitmap.Width(); ++x) {
      const TypeCouleurRGB p = ABitmap.ScanLine(y)[x];
      couleurs.push_back(RGB(p.Rouge, p.Vert, p.Bleu));
    }
  return couleurs;
}

uint8_t Reserve(const TBitmap& ABitmap, int X, int Y) { return ABitmap.ScanLine(Y)[X].Reserved; }

bool MemesPixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
  return true;
}

void InstallerModuleRessources() {
  static bool genere = false;
  // The folder goes with the test binary.
  static const struct TDossierTemporaire {
    // The process number keeps test binaries running side by side out of each other's folder.
    std::filesystem::path Chemin =
        std::filesystem::temp_directory_path() / ("solvara-skins-module-" + std::to_string(::getpid()));
    ~TDossierTemporaire() {
      // With an error code remove_all does not throw, which matters in a destructor.
      std::error_code erreur;
      std::filesystem::remove_all(Chemin, erreur);
    }
  } temporaire;
  const std::filesystem::path& dossier = temporaire.Chemin;
  if (!genere) {
    std::filesystem::remove_all(dossier);
    GenererModuleSkin(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", dossier.string());
    GenererModuleImages(dossier.string());
    genere = true;
  }
  // Opened again when a test emptied the modules in between.
  if (!TRessources::Instance().ModuleDe("RCDATA", u"SKIN_COMMUN"))
    TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirDossier(dossier.string()));
}
