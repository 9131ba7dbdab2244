#pragma once
// Pictures read by name from the program's resource modules (the language module first), with an
// optional colour-blind variant ("Daltonien" + name) for the pictures registered as having one,
// and text written in the middle of a picture.
#include <memory>
#include <string>

#include "platform/vcl/graphique/Bitmap.h"

// The kind of picture asked for, which says where it is read: a bitmap under "BITMAP", an icon
// under "ICON", a PNG under "RCDATA", a JPEG under "JPEG"; any other kind stays empty.
enum class TClasseGraphique { Bitmap, Icone, Png, Jpeg, Autre };

// Never fails: a missing or unreadable resource gives a 2 × 2 picture (an empty one for Autre).
TBitmap ChargerImageRessource(TClasseGraphique AClassGraphic, const std::u16string& ANomRessource);

// The colour-blind switch of the process; off, and nothing in the program turns it on.
extern bool ModeDaltonien;
void EnregistrerImageDaltonien(TClasseGraphique AClassGraphic, const std::u16string& ANom);
// Case ignored; false while nothing was registered.
bool ImageDaltonienEnregistree(TClasseGraphique AClassGraphic, const std::u16string& ANom);

// The PNG laid on ATransparentColor in a bitmap of its size, marked transparent in that colour.
void InitTransparentBitmap(const TBitmap& APng, TBitmap& ABitmap, TColor ATransparentColor);

// Writes ATexte centred on the picture. A picture that is not a bitmap is first laid on magenta,
// which stays its transparent colour.
void EcrireTexteSurImage(TBitmap& AGraphic, TClasseGraphique AClassGraphic, const std::u16string& ATexte,
                         const std::u16string& AFontName, unsigned AFontStyle, TColor AFontColor, unsigned AFontSize);

// A treatment that makes a new picture (the caller owns it).
class TTraitementImage {
 public:
  virtual ~TTraitementImage() = default;
  virtual std::unique_ptr<TBitmap> Traitement() = 0;
};

// A resource picture with a text written on it.
class TTraitementImageEcriture : public TTraitementImage {
 public:
  TTraitementImageEcriture(TClasseGraphique AClassGraphic, std::u16string ANomRessource, std::u16string ATexte,
                           std::u16string AFontName, unsigned AFontSize, TColor AFontColor, unsigned AFontStyle);
  std::unique_ptr<TBitmap> Traitement() override;

 private:
  TClasseGraphique FClassGraphic;
  std::u16string FNomRessource;
  std::u16string FTexte;
  std::u16string FFontName;
  unsigned FFontSize;
  TColor FFontColor;
  unsigned FFontStyle;
};
