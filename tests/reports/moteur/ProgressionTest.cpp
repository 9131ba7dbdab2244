/*
 * Runs a report of thirty lines against a fake wait window, first to the end and then with an
 * interruption. Each printed line moves the window on by one through TImprimableProgressant. The
 * interruption comes out of GenererPages as an exception, and the report must then hold no pages
 * and no documents.
 */
#include <gtest/gtest.h>

#include "reports/impression/ExceptionsImpression.h"
#include "tests/commun/ProgressionEssai.h"
#include "tests/reports/moteur/ImprimablesEssai.h"

namespace {

// Moves the wait window on by one at each line.
class TImprimableProgressant : public TImprimableLignes {
 public:
  using TImprimableLignes::TImprimableLignes;
  bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) override {
    Rapport().Progresser(1);
    return TImprimableLignes::ImprimerBloc(ABloc, APageVierge);
  }
};

TEST(Rapport, ReportsToItsWaitWindowAndStopsWhenTheUserAsks) {
  TRapportEssai essai;
  Ref<TProgressionEssai> progression(Creer<TProgressionEssai>());
  essai.Rapport.SetProgression(Ref<IProgression>(progression.get()));
  essai.Rapport.CreerImprimable<TImprimableProgressant>(std::vector<String>(30, u"ligne"));
  essai.Rapport.TitreInfoProgression(u"Impression");
  EXPECT_EQ(progression->Texte, u"Impression");
  // Any value but 0 would do here: the later check on Max shows that GenererPages itself sets it
  // to 0.
  progression->Max = 99;
  essai.Rapport.GenererPages();
  EXPECT_EQ(progression->Max, 0u);
  EXPECT_EQ(progression->Valeurs.front(), 0u);
  EXPECT_EQ(progression->GetValeur(), 30u);
  essai.Rapport.LibererPages();

  progression->Pas = 0;
  // Twenty steps are fewer than the thirty lines, so the interruption falls in the middle of the
  // layout.
  progression->PasAvantInterruption = 20;
  essai.Rapport.Options().Orientation = poLandscape;
  try {
    essai.Rapport.GenererPages();
    FAIL() << "interrupted";
  } catch (const EExceptionImpressionInterruption& e) {
    EXPECT_EQ(e.Message(), u"Interruption impression utilisateur");
  }
  EXPECT_EQ(essai.Rapport.NumeroDernierePage(), 0);
  EXPECT_EQ(essai.Cible->ListeDocuments().Count(), 0);
  EXPECT_EQ(ConvertisseurImpCourant(), nullptr);
  EXPECT_EQ(essai.Rapport.Options().Orientation, poLandscape);
}

}  // namespace
