/*
 * Keeps a table of flat squares and draws the one whose name is asked for: a fill, a white right
 * half for a half day, then a grey outline. The name list is built from the same table, so a new
 * row is both listed and drawable without further change.
 */
#include "resources/images/FondsLettres.h"

#include <stdexcept>
#include <string_view>

#include "platform/vcl/graphique/Canvas.h"

namespace {

// Packs red into the low byte and blue into the third, the order of a TColor: Rvb(255, 128, 0)
// gives 0x0080FF.
constexpr TColor Rvb(int ARouge, int AVert, int ABleu) { return TColor(ARouge | (AVert << 8) | (ABleu << 16)); }

constexpr TColor KContour = Rvb(64, 64, 64);

struct TFond {
  std::u16string_view Nom;
  int Cote;
  TColor Couleur;
  // The right half stays white (a half day).
  bool Demi;
};

constexpr TFond KFonds[] = {
    {u"CarreBlanc16", 16, clWhite, false},
    {u"CarreOrange16", 16, Rvb(255, 128, 0), false},
    {u"CarreMarron16", 16, Rvb(128, 64, 0), false},
    {u"CarreBlanc12", 12, clWhite, false},
    {u"CarreOrange12", 12, Rvb(255, 128, 0), false},
    {u"CarreMarron12", 12, Rvb(128, 64, 0), false},
    {u"DiagFicheCoursBlanc", 16, clWhite, false},
    {u"DiagFicheCoursMarron", 16, Rvb(128, 64, 0), false},
    {u"DiagFicheCoursBleuClair", 16, Rvb(166, 202, 240), false},
    {u"DiagFicheCoursRose", 16, Rvb(192, 64, 128), false},
    {u"DiagFicheCoursJaune", 16, Rvb(255, 230, 0), false},
    {u"DiagFicheCoursMauve", 16, Rvb(200, 160, 230), false},
    {u"DiagFicheCoursMauveDemi", 16, Rvb(200, 160, 230), true},
    {u"AbsProfMotifVert", 16, Rvb(0, 150, 0), false},
    {u"AbsProfMotifPersonnel", 16, Rvb(40, 80, 190), false},
};

}  // namespace

const std::vector<std::u16string>& NomsFondsLettres() {
  static const std::vector<std::u16string> noms = [] {
    std::vector<std::u16string> tous;
    for (const TFond& f : KFonds) tous.emplace_back(f.Nom);
    return tous;
  }();
  return noms;
}

TBitmap DessinerFondLettre(const std::u16string& ANom) {
  for (const TFond& f : KFonds) {
    if (f.Nom != ANom) continue;
    TBitmap image(f.Cote, f.Cote);
    TCanvas& c = image.Canvas();
    c.Brush.Color = f.Couleur;
    c.FillRect(Rect(0, 0, f.Cote, f.Cote));
    if (f.Demi) {
      c.Brush.Color = clWhite;
      // Painted over the full fill: with a side of 16, white covers columns 8 to 15.
      c.FillRect(Rect(f.Cote / 2, 0, f.Cote, f.Cote));
    }
    c.Pen.Color = KContour;
    c.Pen.Width = 1;
    // Drawn last so that no fill covers it; Cote - 1 keeps the line inside the picture, at 15 for
    // a side of 16.
    c.Polyline({{0, 0}, {f.Cote - 1, 0}, {f.Cote - 1, f.Cote - 1}, {0, f.Cote - 1}, {0, 0}});
    image.LibererCanvas();
    return image;
  }
  throw std::invalid_argument("fond de lettre inconnu");
}
