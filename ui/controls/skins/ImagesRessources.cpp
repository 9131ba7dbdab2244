/*
 * Loads a picture from the program's resources by kind and name, and can write a centred text on
 * it. The kind picks the resource type, then the name gives way to its colour-blind variant if the
 * process switch is on and that kind and name were registered. Registration must therefore come
 * before the load that is to use it. The text treatment chains the steps: load, draw, hand over a
 * new bitmap.
 */
#include "ui/controls/skins/ImagesRessources.h"

#include <set>

#include "foundation/support/String.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/ressources/Ressources.h"

// Read at each load, so a change affects later loads only; pictures already made stay as they are.
bool ModeDaltonien = false;

namespace {

const char* GenreRessource(TClasseGraphique AClasse) {
  switch (AClasse) {
    case TClasseGraphique::Bitmap: return "BITMAP";
    case TClasseGraphique::Icone: return "ICON";
    case TClasseGraphique::Png: return "RCDATA";
    case TClasseGraphique::Jpeg: return "JPEG";
    default: return nullptr;
  }
}

// Serves as the prefix of the registry keys, so a bitmap and an icon of the same name are
// registered separately.
const char16_t* NomClasse(TClasseGraphique AClasse) {
  switch (AClasse) {
    case TClasseGraphique::Bitmap: return u"TBitmap";
    case TClasseGraphique::Icone: return u"TIcon";
    case TClasseGraphique::Png: return u"TKvPngImage";
    case TClasseGraphique::Jpeg: return u"TJPEGImage";
    default: return u"TGraphic";
  }
}

struct TOrdreSansCasse {
  bool operator()(const std::u16string& A, const std::u16string& B) const { return AnsiCompareText(A, B) < 0; }
};

// The keys "<class>-#<name>" of the pictures that have a colour-blind variant; made at the first
// registration.
std::unique_ptr<std::set<std::u16string, TOrdreSansCasse>>& RegistreDaltonien() {
  // Starts null, so a lookup made before the first registration has to test the pointer.
  static std::unique_ptr<std::set<std::u16string, TOrdreSansCasse>> registre;
  return registre;
}

// For a PNG named "Logo" the key is "TKvPngImage-#Logo".
std::u16string CleDaltonien(TClasseGraphique AClasse, const std::u16string& ANom) {
  return std::u16string(NomClasse(AClasse)) + u"-#" + ANom;
}

}  // namespace

void EnregistrerImageDaltonien(TClasseGraphique AClassGraphic, const std::u16string& ANom) {
  auto& registre = RegistreDaltonien();
  if (!registre) registre = std::make_unique<std::set<std::u16string, TOrdreSansCasse>>();
  registre->insert(CleDaltonien(AClassGraphic, ANom));
}

bool ImageDaltonienEnregistree(TClasseGraphique AClassGraphic, const std::u16string& ANom) {
  const auto& registre = RegistreDaltonien();
  return registre && registre->count(CleDaltonien(AClassGraphic, ANom)) != 0;
}

TBitmap ChargerImageRessource(TClasseGraphique AClassGraphic, const std::u16string& ANomRessource) {
  // The registry is asked with the plain name and only the read uses the prefixed one: "Logo" is
  // looked up, "DaltonienLogo" is loaded.
  const std::u16string nom = ModeDaltonien && ImageDaltonienEnregistree(AClassGraphic, ANomRessource)
                                 ? u"Daltonien" + ANomRessource
                                 : ANomRessource;
  const char* genre = GenreRessource(AClassGraphic);
  // A kind without a resource type leaves before the read, which is why it gives an empty picture
  // and not the 2 × 2 one.
  if (genre == nullptr) return TBitmap();
  try {
    return TRessources::Instance().LireImage(genre, nom);
  } catch (const std::exception&) {
    return TBitmap(2, 2);
  }
}

void InitTransparentBitmap(const TBitmap& APng, TBitmap& ABitmap, TColor ATransparentColor) {
  ABitmap.SetSize(APng.Width(), APng.Height());
  if (ABitmap.Empty()) return;
  TCanvas& canvas = ABitmap.Canvas();
  const TBrush brosse = canvas.Brush;
  canvas.Brush = TBrush{ATransparentColor, TBrushStyle::bsSolid};
  canvas.FillRect(Rect(0, 0, ABitmap.Width(), ABitmap.Height()));
  // Drawn after the fill, so the colour shows through wherever the PNG is transparent.
  canvas.Draw(0, 0, APng);
  canvas.Brush = brosse;
  ABitmap.LibererCanvas();
  ABitmap.Transparent = true;
  ABitmap.TransparentColor = ATransparentColor;
}

void EcrireTexteSurImage(TBitmap& AGraphic, TClasseGraphique AClassGraphic, const std::u16string& ATexte,
                         const std::u16string& AFontName, unsigned AFontStyle, TColor AFontColor, unsigned AFontSize) {
  if (AGraphic.Empty()) return;
  // A bitmap is written on in place; the other kinds go through a working copy that replaces the
  // picture at the end.
  const bool estBitmap = AClassGraphic == TClasseGraphique::Bitmap;
  TBitmap travail;
  if (!estBitmap) InitTransparentBitmap(AGraphic, travail, clFuchsia);
  TBitmap& cible = estBitmap ? AGraphic : travail;
  TCanvas& canvas = cible.Canvas();
  canvas.Font = TFont{AFontName, int(AFontSize), AFontColor, AFontStyle};
  // With a clear brush the text leaves the picture visible between its letters.
  canvas.Brush.Style = TBrushStyle::bsClear;
  const int w = canvas.TextWidth(ATexte), h = canvas.TextHeight(ATexte);
  // For a picture 100 wide and a text 31 wide, x is 50 - 15 = 35. A text 120 wide starts at 50 -
  // 60 = -10 and is cut on both sides.
  canvas.TextOut(cible.Width() / 2 - w / 2, cible.Height() / 2 - h / 2, ATexte);
  cible.LibererCanvas();
  if (!estBitmap) {
    AGraphic = travail;
    AGraphic.Transparent = AClassGraphic == TClasseGraphique::Png;
    AGraphic.TransparentColor = clFuchsia;
  }
}

TTraitementImageEcriture::TTraitementImageEcriture(TClasseGraphique AClassGraphic, std::u16string ANomRessource, std::u16string ATexte,
                                                   std::u16string AFontName, unsigned AFontSize, TColor AFontColor, unsigned AFontStyle)
    : FClassGraphic(AClassGraphic),
      FNomRessource(std::move(ANomRessource)),
      FTexte(std::move(ATexte)),
      FFontName(std::move(AFontName)),
      FFontSize(AFontSize),
      FFontColor(AFontColor),
      FFontStyle(AFontStyle) {}

std::unique_ptr<TBitmap> TTraitementImageEcriture::Traitement() {
  auto image = std::make_unique<TBitmap>(ChargerImageRessource(FClassGraphic, FNomRessource));
  // Style, colour and size come in another order than in the constructor; style and size are both
  // unsigned, so the compiler would not catch a swap.
  EcrireTexteSurImage(*image, FClassGraphic, FTexte, FFontName, FFontStyle, FFontColor, FFontSize);
  return image;
}
