#pragma once
// TKvbsSkinData: a skin of the program: the pack's skin data with its current colour set, named
// pictures that the program's own controls draw, and seven fonts. Changing the colour set
// recolours every pack picture and named picture at once, always from their untouched copies
// (taken at the first colour set, which is the set they are drawn in), so colours never drift.
// Owned by the skin manager; controls only refer to it. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/skinpack/SkinData.h"
#include "ui/controls/skins/JeuxCouleurs.h"

// A list of pictures to recolour together. The pack's picture list comes with its names: a
// picture whose name holds "MASK" or "CI_" (any case) keeps its colours.
struct TListeImages {
  std::vector<TBitmap*> Images;
  const std::vector<std::u16string>* NomsPack = nullptr;
};

class TKvbsSkinData : public TbsSkinData {
 public:
  TKvbsSkinData();
  ~TKvbsSkinData() override;

  static constexpr int KNombrePolices = 7;

  const TJeuxCouleurs& SkinJeuxCouleurs() const { return FJeuCourant; }
  // The first set is only recorded (the pictures are drawn in it); every later one restores the
  // untouched copies and recolours them from the first set.
  void SetSkinJeuxCouleurs(const TJeuxCouleurs& AJeu);
  const TJeuxCouleurs& JeuReference() const { return FJeuReference; }

  // Font ANumero (0 to 6): 0 radio buttons, 1 check boxes, 2 bulleted titles, 3 main title bands,
  // 4 group boxes, 5 secondary title bands, 6 inactive dialog title bands. Out of range raises
  // std::out_of_range.
  TFont& GetPolice(int ANumero);

  // Recolours from ASource to ACible (none: the current set) with one engine for all of them. The
  // result is the conjunction of the recolourings; after a failure the remaining pictures of the
  // lists are left as they are.
  bool ChangerCouleursImages(const std::vector<TListeImages>& AListes, const TJeuxCouleurs& ASource, const TJeuxCouleurs* ACible,
                             bool AChangeSeulementCouleursDuJeuDeCouleur);
  bool ChangerCouleursImages(TBitmap& ABitmap, const TJeuxCouleurs& ASource, const TJeuxCouleurs* ACible,
                             bool AChangeSeulementCouleursDuJeuDeCouleur);
  // The same with one colour pair.
  bool ChangerCouleurImage(const TListeImages& AListe, TColor AColorSrc, TColor AColorDest, bool AChangeSeulementCouleursDuJeuDeCouleur);
  bool ChangerCouleurImage(TBitmap& ABitmap, TColor AColorSrc, TColor AColorDest, bool AChangeSeulementCouleursDuJeuDeCouleur);

  // The skin takes the picture, marked transparent in magenta; with ARecolorer it is recoloured
  // from ASource (none: "Olive") to the current set. Names are not checked for duplicates.
  void AjouterImage(std::unique_ptr<TBitmap> ABitmap, const std::u16string& AName, bool ARecolorer,
                    const TJeuxCouleurs* ASource = nullptr);
  // The first named picture of that name (case ignored), or none.
  TBitmap* ChercherImage(const std::u16string& AName) const;
  int NombreImages() const { return int(FImages.size()); }
  // Reads every named picture again from the resources and recolours it from "Olive".
  void RechargerImages();

  // The pack's pictures and the named pictures, as lists to recolour.
  TListeImages ListePictures();
  TListeImages ListeImagesNommees();

 private:
  using TImagesNommees = std::vector<std::pair<std::u16string, std::unique_ptr<TBitmap>>>;
  static bool JeuNonDefini(const TJeuxCouleurs& AJeu);

  TJeuxCouleurs FJeuCourant;
  TJeuxCouleurs FJeuReference;
  bool FCopiesFaites = false;
  std::vector<TBitmap> FCopiesPictures;
  TImagesNommees FImages;
  TImagesNommees FCopiesImages;
  std::vector<std::unique_ptr<TFont>> FPolices;
};
