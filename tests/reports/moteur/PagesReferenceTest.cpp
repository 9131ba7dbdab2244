#include <gtest/gtest.h>

#include "foundation/support/DateTime.h"
#include "tests/reports/impression/Harnais.h"
#include "tests/reports/moteur/ImprimablesEssai.h"

namespace {

TDateTime DateFixe() { return EncodeDate(2026, 3, 9) + EncodeTime(14, 5, 0, 0); }

// A grid of framed cells, six a line, each with its number.
class TImprimableGrille : public TImprimableLignes {
 public:
  using TImprimableLignes::TImprimableLignes;
  bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) override {
    TImprimableLignes::ImprimerBloc(ABloc, APageVierge);
    TDessinImp::EncadrerRect(*ABloc.Canvas(), ABloc.Rect(), impTraitCadre);
    return true;
  }
};

// Three pages through the A4 image target at 96 pixels per inch, cut by four: the header with
// date, page and base, the footer's two lines and the maker's notice, the numbers "Page 1/3"
// reserved at the top of each page, one printable of text lines over two pages and a second one
// of framed cells on the third.
TEST(PagesReference, ThreePagesWithHeaderFooterNumbersAndRepetitionsForCutting) {
  TRapportEssai essai;
  essai.Cible->OptionsImage().RenduImage.FormatDocument = impA4;
  essai.Rapport.SetHorloge(DateFixe);
  essai.Rapport.SetMentionCopyright(u"\u00A9 Kelvane 2026");
  TOptionsRapport& o = essai.Rapport.Options();
  o.MargesPage = TMarges(1.0L, 1.0L, 1.0L, 1.0L);
  o.AvecDate = o.AvecPage = o.AvecBase = true;
  o.NomBase = u"Lycée Jean Moulin 2026";
  o.AvecEtab = true;
  o.EnteteGauche = u"Emplois du temps";
  o.PoliceEntete = TPoliceImpression(9, 5);
  o.TaillesEnteteEtPied = TMargesHautEtBas(0.5L, 0.5L);
  o.AvecPied = true;
  o.Pied = {u"Document de travail", u"Ne pas diffuser"};
  o.PolicePied = TPoliceImpression(7, 5);
  o.AvecCopyright = true;
  o.MargePiedPage = TMargeVerticale(0.1L);
  o.NbRepetitionsPourMassicotage = 4;

  std::vector<String> lignes;
  for (int i = 1; i <= 34; ++i) lignes.push_back(u"Cours " + IntToStr(i) + u" - salle B" + IntToStr(100 + i));
  TImprimableLignes& texte = essai.Lignes(lignes, 0xF0E0D0);
  texte.ReserverNumero = true;
  TImprimableGrille& grille = essai.Rapport.CreerImprimable<TImprimableGrille>(
      std::vector<String>{u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}, 0xC0FFC0);
  grille.Options().GouttieresBlocs = TGouttieres(0.1L, 0.1L);
  grille.Taille = TypeTailleImp{50, 40};
  grille.OptionsBloc = 0;
  grille.ReserverNumero = true;

  essai.Rapport.LancerApercu();
  ASSERT_EQ(essai.Rapport.NumeroDernierePage(), 3);
  for (Integer n = 1; n <= 3; ++n) {
    const QImage page = RendrePage(essai.Rapport, n);
    EXPECT_EQ(page.size(), QSize(794, 1123));
    EXPECT_EQ(ComparerPageAReference(page, "rapport-page" + std::to_string(n) + ".png"), "") << n;
  }
  essai.Rapport.LibererApercu();
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
}

}  // namespace
