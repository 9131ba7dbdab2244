#pragma once
// TBitmapChangeColor: recolours bitmaps pixel by pixel. Declared pairs (source colour -> target
// colour) map exactly; every other colour keeps its place on two piecewise-linear curves (HSV
// value and saturation, built from the pairs at the first ChangeImage) and takes the target hue.
// Each colour is converted once per engine: the pairs and every computed colour live in one
// association, which an engine shares between all the images of one recolouring.
// Magenta (the transparent colour), white, black and (by default) greys keep their value.
#include "foundation/objets/ObjetInterfacable.h"
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"
#include "ui/controls/skins/DroitesParMorceaux.h"
#include "ui/controls/skins/JeuxCouleurs.h"

class TAssociationCardinalCardinal;

class TBitmapChangeColor {
 public:
  TBitmapChangeColor();
  ~TBitmapChangeColor();
  TBitmapChangeColor(const TBitmapChangeColor&) = delete;
  TBitmapChangeColor& operator=(const TBitmapChangeColor&) = delete;

  // A later pair of the same source replaces the earlier one; a black target is kept too.
  void AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest);
  // False for an empty bitmap (untouched) or when the walk failed (pixels changed before stay).
  bool ChangeImage(TBitmap& ABitmap);

  bool Transparent = true;
  bool IgnoreNiveauxGris = true;
  bool ChangeSeulementCouleursDuJeuDeCouleur = false;
  TColor TransparentColor() const;
  void SetTransparentColor(TColor AColor);
  double Teinte() const { return FTeinte; }

 private:
  bool InitialiserCourbes();
  // The new colour of one pixel, written back in place.
  void ChangeCouleur(TypeCouleurRGB& APixel);
  // What becomes of a colour: its new colour, or KInchange.
  uint32_t Resultat(TColor AColor);

  // A small direct-mapped memo in front of the association, so that the colours met again do
  // not search it: the colour (with a validity bit) and its result.
  struct TMemo {
    uint32_t Cle = 0;
    uint32_t Resultat = 0;
  };
  static constexpr size_t KTailleMemo = 1024;
  std::vector<TMemo> FMemo;

  TypeCouleurRGB FTransparentColor{0xFF, 0x00, 0xFF, 0};
  double FTeinte = 0;
  TDroitesParMorceaux FCourbeValeur;
  TDroitesParMorceaux FCourbeSaturation;
  TPossede<TAssociationCardinalCardinal> FAssociationCouleurs;
};

// The engine that recolours from the set ASource to ACible: the seven shade pairs from the darkest
// down (CouleurLegere2 takes no part), greys recoloured only when ACible's darkest shade is a grey.
std::unique_ptr<TBitmapChangeColor> CreerChangeurJeux(const TJeuxCouleurs& ASource, const TJeuxCouleurs& ACible,
                                                      bool AChangeSeulementCouleursDuJeuDeCouleur);
