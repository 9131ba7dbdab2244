#include <gtest/gtest.h>

#include <memory>

#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/OptionsImprimable.h"
#include "reports/impression/OptionsRapport.h"
#include "tests/reports/impression/Harnais.h"
#include "tests/reports/impression/Relecture.h"

namespace {

// A logo of 48 x 24 pixels: a blue disc on a transparent ground beside an olive square.
TBitmap Logo() {
  TBitmap logo(48, 24);
  logo.SetAlphaFormat(true);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = x - 12, dy = y - 12;
      TypeCouleurRGB& p = logo.ScanLine(y)[x];
      if (dx * dx + dy * dy <= 100) p = TypeCouleurRGB{200, 60, 20, 255};
      else if (x >= 28 && x < 46 && y >= 3 && y < 21) p = TypeCouleurRGB{0, 128, 128, 255};
      else p = TypeCouleurRGB{0, 0, 0, 0};
    }
  return logo;
}

// The top of a printed page on a 600-pixel-per-inch device, 6 cm x 3 cm: the header band with the
// logo, the establishment and the page number, the printable's title fitted to its line, and one
// framed block with a text at its left and one at its right. Drawn from options read back from
// their tree.
TEST(PageReference, HeaderTitleAndFramedBlockAt600PixelsPerInch) {
  TOptionsRapport ecrit;
  ecrit.AvecLogo = true;
  ecrit.LogoIdent = 3;
  ecrit.MargesPage = TMarges(0.3L, 0.2L, 0.3L, 0.2L);
  ecrit.PolicePied = TPoliceImpression(7, 5, u"Arial");
  TOptionsRapport rapport;
  RelireParXml(ecrit, rapport);
  rapport.EnteteGauche = u"IUT de Lorient - Département informatique";
  TOptionsImprimable ecritImprimable;
  ecritImprimable.RenduTitre.Police = TPoliceImpression(16, 6, u"Arial");
  ecritImprimable.Police = TPoliceImpression(9, 4, u"Arial");
  TOptionsImprimable imprimable;
  RelireParXml(ecritImprimable, imprimable);
  imprimable.Titre = u"Semaine 12 - Licence 3 Informatique";

  TSurfaceEssai surface(1417, 709, 600);
  DefinirConvertisseurImp(std::make_unique<TConvertisseurUnitesImp>(ghcSpecifique, ContexteDe(surface.Image)));
  TCanvas& canvas = surface.Canvas;
  const int gauche = rapport.MargesPage.GaucheEnPixels();
  const int droite = surface.Image.width() - rapport.MargesPage.DroiteEnPixels();
  int haut = rapport.MargesPage.HautEnPixels();

  // Header band: logo at the left, establishment and page number on one line, a rule below.
  ASSERT_TRUE(rapport.EnTetePagePresente());
  const int bande = rapport.TaillesEnteteEtPied.HautEnPixels();
  const TBitmap logo = Logo();
  TDessinImp::DessinerImageSurCanvas(canvas, Rect(gauche, haut, gauche + bande * 2, haut + bande), &logo, false, clNone);
  TDessinImp::FixerPolice(canvas.Font, rapport.PoliceEntete.Nom, rapport.PoliceEntete.TailleSouhaitee);
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(canvas, Rect(gauche + bande * 2 + 20, haut, droite, haut + bande),
                                                u"Page 1", rapport.EnteteGauche,
                                                rapport.PoliceEntete.TailleMinEnPixels(), taCenterImp);
  haut += bande;
  TDessinImp::TracerTrait(canvas, gauche, haut, droite, haut);

  // Title, fitted to its line.
  haut += imprimable.RenduTitre.MargeTitre.VerticalEnPixels();
  const int ligneTitre = imprimable.RenduTitre.Police.TailleSouhaiteeEnPixels() * 3 / 2;
  TDessinImp::FixerPolice(canvas.Font, imprimable.RenduTitre.Police.Nom, imprimable.RenduTitre.Police.TailleSouhaitee);
  canvas.Font.Style = imprimable.RenduTitre.StylePolice;
  TDessinImp::EcrireTexteAjuste(canvas, Rect(gauche, haut, droite, haut + ligneTitre), imprimable.Titre,
                                imprimable.RenduTitre.Police.TailleMinEnPixels(), imprimable.RenduTitre.Alignement,
                                taCenterImp, true);
  haut += ligneTitre + imprimable.RenduTitre.MargeSousTitre.VerticalEnPixels();

  // One framed block, its texts inside the text margins.
  const TRect bloc = Rect(gauche, haut, droite, haut + imprimable.GouttieresBlocs.VerticalEnPixels());
  canvas.Pen.Width = 3;
  TDessinImp::EncadrerRect(canvas, bloc, impTraitCadre);
  canvas.Font.Style = 0;
  TDessinImp::FixerPolice(canvas.Font, imprimable.Police.Nom, imprimable.Police.TailleSouhaitee);
  const TMarges& marges = imprimable.MargesTexte;
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(
      canvas,
      Rect(bloc.Left + marges.GaucheEnPixels(), bloc.Top + marges.HautEnPixels(), bloc.Right - marges.DroiteEnPixels(),
           bloc.Bottom - marges.BasEnPixels()),
      u"Salle B 012", u"Lundi 8 h 00 - Algorithmique et structures de données", imprimable.Police.TailleMinEnPixels(),
      taCenterImp);
  DefinirConvertisseurImp(nullptr);

  EXPECT_EQ(ComparerAReference(surface.Terminer(), "entete-titre-bloc-600.png"), "");
}

}  // namespace
