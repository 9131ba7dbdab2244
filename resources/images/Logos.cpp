/*
 * Draws gradient pictures bearing a title and an application name, and saves them as JPEG files.
 * One constant table supplies the names to list, the text to draw and the flags that choose size
 * and strip. EcrireLogos walks the names; for each, DessinerLogo finds the table row and draws the
 * picture, which is then encoded and written.
 */
#include "resources/images/Logos.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/vcl/graphique/Canvas.h"

namespace {

struct TLogo {
  const char16_t* Nom;
  // What the logo names under the product.
  const char16_t* Application;
  // Selects the 320 × 110 format with 24 and 11 point text instead of 400 × 240 with 36 and 16.
  bool APropos;
  // Adds a 40-pixel strip at the bottom: 400 × 240 becomes 400 × 280.
  bool Bandeau;
};

const TLogo KLogos[] = {
    {u"AccueilSVMonoposte", u"Monoposte", false, false},
    {u"AccueilSVClient", u"Client", false, false},
    {u"AccueilSVClientAvecBandeau", u"Client", false, true},
    {u"AccueilSVServeur", u"Serveur", false, false},
    {u"AccueilSVNet", u"Publication web", false, false},
    {u"AccueilSVControleur", u"Contrôleur", false, false},
    {u"AccueilSVServiceWeb", u"Service web", false, false},
    {u"APropos_SVMonoposte", u"Monoposte", true, false},
    {u"APropos_SVClient", u"Client", true, false},
    {u"APropos_SVServeur", u"Serveur", true, false},
    {u"APropos_SVNet", u"Publication web", true, false},
    {u"APropos_SVControleur", u"Contrôleur", true, false},
    {u"APropos_SVServiceWeb", u"Service web", true, false},
};

const TLogo& Logo(const std::u16string& ANom) {
  for (const TLogo& l : KLogos)
    if (ANom == l.Nom) return l;
  throw std::invalid_argument("Logo inconnu : " + std::string(ANom.begin(), ANom.end()));
}

// A text centred across the picture, its top at ATop.
void Centrer(TCanvas& ACanvas, int ALargeur, int ATop, const std::u16string& ATexte) {
  // A 150-pixel text on a 400-pixel picture starts at (400 - 150) / 2 = 125.
  ACanvas.TextOut((ALargeur - ACanvas.TextWidth(ATexte)) / 2, ATop, ATexte);
}

}  // namespace

const std::vector<std::u16string>& NomsLogos() {
  static const std::vector<std::u16string> noms = [] {
    std::vector<std::u16string> liste;
    for (const TLogo& l : KLogos) liste.emplace_back(l.Nom);
    return liste;
  }();
  return noms;
}

TBitmap DessinerLogo(const std::u16string& ANom) {
  const TLogo& logo = Logo(ANom);
  const int largeur = logo.APropos ? 320 : 400, hauteur = logo.APropos ? 110 : 240;
  const int bandeau = logo.Bandeau ? 40 : 0;
  TBitmap image(largeur, hauteur + bandeau);
  TCanvas& canvas = image.Canvas();
  // A dark blue-grey gradient, the product's name and the application's.
  GradientFill(canvas, Rect(0, 0, largeur, hauteur), 0x6B4A2E, 0x3A2A1C);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Name = u"Arial";
  canvas.Font.Color = clWhite;
  canvas.Font.Style = fsBold;
  canvas.Font.Size = logo.APropos ? 24 : 36;
  // Heights are measured with the current font, so size and style must be set before each
  // measurement, and again before each drawing.
  const int titre = canvas.TextHeight(u"SOLVARA");
  canvas.Font.Size = logo.APropos ? 11 : 16;
  canvas.Font.Style = 0;
  const int sousTitre = canvas.TextHeight(logo.Application);
  // Centres title, 6-pixel gap and subtitle as one block: heights of 54 and 24 on 240 put the
  // title at 78 and the subtitle at 78 + 54 + 6 = 138.
  const int haut = (hauteur - titre - sousTitre - 6) / 2;
  canvas.Font.Size = logo.APropos ? 24 : 36;
  canvas.Font.Style = fsBold;
  Centrer(canvas, largeur, haut, u"SOLVARA");
  canvas.Font.Size = logo.APropos ? 11 : 16;
  canvas.Font.Style = 0;
  canvas.Font.Color = 0xE0C8A8;
  Centrer(canvas, largeur, haut + titre + 6, logo.Application);
  // The gradient stops at hauteur; filling the strip below it needs a solid brush again after the
  // clear one used for the text.
  if (bandeau > 0) {
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = 0xE8E0D8;
    canvas.FillRect(Rect(0, hauteur, largeur, hauteur + bandeau));
  }
  image.LibererCanvas();
  return image;
}

void EcrireLogos(const std::string& ADossier) {
  const std::filesystem::path dossier = std::filesystem::path(ADossier) / "JPEG";
  std::filesystem::create_directories(dossier);
  for (const std::u16string& nom : NomsLogos()) {
    const TOctets jpeg = EncoderJpeg(DessinerLogo(nom));
    // The table's names are plain ASCII, which allows this character-by-character narrowing.
    std::ofstream fichier(dossier / std::string(nom.begin(), nom.end()), std::ios::binary | std::ios::trunc);
    fichier.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    if (!fichier) throw std::runtime_error("Logo non écrit dans " + dossier.string());
  }
}
