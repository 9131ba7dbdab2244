/*
 * Keeps a skin's fonts, pictures and named images, and recolours them from one colour set to
 * another. The first set received becomes the reference: copies of the pictures are taken and no
 * pixel changes. Each later set restores those copies, then recolours from the reference. Images
 * added or reloaded afterwards go uncoloured into the copies and may be recoloured in the live
 * list. Copies and live images are paired by position, so both lists must keep the same order.
 */
#include "ui/controls/skins/KvbsSkinData.h"

#include <stdexcept>

#include "foundation/support/String.h"
#include "ui/controls/skins/BitmapChangeColor.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// The default font colour of the platform (window text).
constexpr TColor KCouleurTexteDefaut = clBlack;

// The marks are sought anywhere in the name, so "ci_" also matches inside a longer one such as
// "merci_1".
bool EstImageAGarder(const std::u16string& ANom) {
  const std::u16string nom = MinusculesSkin(ANom);
  return nom.find(u"mask") != std::u16string::npos || nom.find(u"ci_") != std::u16string::npos;
}

// Recolours the pictures of the lists in order; stops at the first failure.
bool RecolorerListes(TBitmapChangeColor& AChangeur, const std::vector<TListeImages>& AListes) {
  for (const TListeImages& liste : AListes)
    for (size_t i = 0; i < liste.Images.size(); ++i) {
      // Only a list that comes with names can spare a picture; images beyond the end of the names
      // are recoloured.
      if (liste.NomsPack != nullptr && i < liste.NomsPack->size() && EstImageAGarder((*liste.NomsPack)[i])) continue;
      // Pictures handled before a failure stay recoloured; nothing is rolled back.
      if (liste.Images[i] == nullptr || !AChangeur.ChangeImage(*liste.Images[i])) return false;
    }
  return true;
}

std::unique_ptr<TBitmapChangeColor> ChangeurPaire(TColor AColorSrc, TColor AColorDest, bool ASeulement) {
  auto changeur = std::make_unique<TBitmapChangeColor>();
  changeur->ChangeSeulementCouleursDuJeuDeCouleur = ASeulement;
  changeur->AjouterCouleursEnCorrespondance(AColorSrc, AColorDest);
  return changeur;
}

}  // namespace

TKvbsSkinData::TKvbsSkinData() {
  struct TDefinition {
    unsigned Style;
    TColor Couleur;
  };
  // The position is the number GetPolice takes, so a row inserted here renumbers the fonts after
  // it. Number 3 is the only white one.
  const TDefinition polices[KNombrePolices] = {{0, clBlack},      {0, clBlack}, {0, clBlack},       {fsBold, clWhite},
                                               {0, clBlack},      {fsBold, clBlack}, {fsBold, KCouleurTexteDefaut}};
  for (const TDefinition& d : polices) FPolices.push_back(std::make_unique<TFont>(TFont{u"Arial", 8, d.Couleur, d.Style}));
}

TKvbsSkinData::~TKvbsSkinData() = default;

TFont& TKvbsSkinData::GetPolice(int ANumero) {
  if (ANumero < 0 || ANumero >= int(FPolices.size())) throw std::out_of_range("Indice de police hors limites");
  // A slot found empty gets plain black Arial 8, whatever style the constructor had given that
  // number.
  if (!FPolices[size_t(ANumero)]) FPolices[size_t(ANumero)] = std::make_unique<TFont>(TFont{u"Arial", 8, clBlack, 0});
  return *FPolices[size_t(ANumero)];
}

// CouleurLegere2 and the name are not looked at. A set whose seven other shades are all black
// counts as undefined too.
bool TKvbsSkinData::JeuNonDefini(const TJeuxCouleurs& J) {
  return J.CouleurLight == 0 && J.CouleurLegere == 0 && J.CouleurClaire == 0 && J.CouleurMoyen1 == 0 && J.CouleurMoyen2 == 0 &&
         J.CouleurFoncee == 0 && J.CouleurSombre == 0;
}

// The list points into the vector of pictures and borrows its names, so it must be used before
// either is resized.
TListeImages TKvbsSkinData::ListePictures() {
  TListeImages liste{{}, &PictureNames()};
  for (TBitmap& image : Pictures()) liste.Images.push_back(&image);
  return liste;
}

// No names go with this list, so the "mask" and "ci_" exception does not apply to these images.
TListeImages TKvbsSkinData::ListeImagesNommees() {
  TListeImages liste;
  for (auto& [nom, image] : FImages) liste.Images.push_back(image.get());
  return liste;
}

void TKvbsSkinData::SetSkinJeuxCouleurs(const TJeuxCouleurs& AJeu) {
  if (JeuNonDefini(FJeuCourant)) {
    FJeuCourant = AJeu;
    FJeuReference = AJeu;
    FCopiesPictures = Pictures();
    FCopiesImages.clear();
    // A copy of the bitmap itself, since recolouring changes the live pixels in place.
    for (const auto& [nom, image] : FImages) FCopiesImages.emplace_back(nom, std::make_unique<TBitmap>(*image));
    FCopiesFaites = true;
    return;
  }
  FJeuCourant = FJeuReference;
  std::vector<TBitmap>& pictures = Pictures();
  for (size_t i = 0; i < pictures.size() && i < FCopiesPictures.size(); ++i) pictures[i] = FCopiesPictures[i];
  for (size_t i = 0; i < FImages.size() && i < FCopiesImages.size(); ++i) {
    FImages[i].first = FCopiesImages[i].first;
    *FImages[i].second = *FCopiesImages[i].second;
  }
  // FJeuCourant holds the reference here and serves as the source. Going from "Olive" to "Caramel"
  // and then to "Iris", the second change starts from "Olive" again, so shades merged by "Caramel"
  // are not lost for "Iris".
  ChangerCouleursImages({ListePictures(), ListeImagesNommees()}, FJeuCourant, &AJeu, false);
  FJeuCourant = AJeu;
  PrevenirModification();
}

bool TKvbsSkinData::ChangerCouleursImages(const std::vector<TListeImages>& AListes, const TJeuxCouleurs& ASource,
                                          const TJeuxCouleurs* ACible, bool AChangeSeulementCouleursDuJeuDeCouleur) {
  // A null target stands for the skin's current set.
  auto changeur = CreerChangeurJeux(ASource, ACible ? *ACible : FJeuCourant, AChangeSeulementCouleursDuJeuDeCouleur);
  return RecolorerListes(*changeur, AListes);
}

bool TKvbsSkinData::ChangerCouleursImages(TBitmap& ABitmap, const TJeuxCouleurs& ASource, const TJeuxCouleurs* ACible,
                                          bool AChangeSeulementCouleursDuJeuDeCouleur) {
  return CreerChangeurJeux(ASource, ACible ? *ACible : FJeuCourant, AChangeSeulementCouleursDuJeuDeCouleur)->ChangeImage(ABitmap);
}

bool TKvbsSkinData::ChangerCouleurImage(const TListeImages& AListe, TColor AColorSrc, TColor AColorDest,
                                        bool AChangeSeulementCouleursDuJeuDeCouleur) {
  return RecolorerListes(*ChangeurPaire(AColorSrc, AColorDest, AChangeSeulementCouleursDuJeuDeCouleur), {AListe});
}

bool TKvbsSkinData::ChangerCouleurImage(TBitmap& ABitmap, TColor AColorSrc, TColor AColorDest, bool AChangeSeulementCouleursDuJeuDeCouleur) {
  return ChangeurPaire(AColorSrc, AColorDest, AChangeSeulementCouleursDuJeuDeCouleur)->ChangeImage(ABitmap);
}

void TKvbsSkinData::AjouterImage(std::unique_ptr<TBitmap> ABitmap, const std::u16string& AName, bool ARecolorer,
                                 const TJeuxCouleurs* ASource) {
  if (!ABitmap) return;
  ABitmap->Transparent = true;
  ABitmap->TransparentColor = clFuchsia;
  // Copied before the recolouring below; otherwise the next change of set would start from pixels
  // already converted.
  if (FCopiesFaites) FCopiesImages.emplace_back(AName, std::make_unique<TBitmap>(*ABitmap));
  if (ARecolorer) ChangerCouleursImages(*ABitmap, ASource ? *ASource : JeuCouleursPredefini(KJeuCouleursReference), nullptr, false);
  FImages.emplace_back(AName, std::move(ABitmap));
}

TBitmap* TKvbsSkinData::ChercherImage(const std::u16string& AName) const {
  // The first match wins, so a later image added under the same name is not found here. The skin
  // keeps ownership of the result.
  for (const auto& [nom, image] : FImages)
    if (AnsiCompareText(nom, AName) == 0) return image.get();
  return nullptr;
}

void TKvbsSkinData::RechargerImages() {
  std::vector<std::u16string> noms;
  for (const auto& [nom, image] : FImages) noms.push_back(nom);
  auto remplacer = [](TImagesNommees& AImages, const std::u16string& ANom, const TBitmap& AImage) -> TBitmap* {
    for (auto& [nom, image] : AImages)
      if (AnsiCompareText(nom, ANom) == 0) {
        *image = AImage;
        return image.get();
      }
    return nullptr;
  };
  for (const std::u16string& nom : noms) {
    TBitmap charge = ChargerImageRessource(TClasseGraphique::Bitmap, nom);
    charge.Transparent = true;
    charge.TransparentColor = clFuchsia;
    // The copy takes the picture as loaded, and only the live image is then brought from the
    // reference set to the current one.
    if (FCopiesFaites) remplacer(FCopiesImages, nom, charge);
    if (TBitmap* image = remplacer(FImages, nom, charge)) ChangerCouleursImages(*image, JeuCouleursPredefini(KJeuCouleursReference), nullptr, false);
  }
}
