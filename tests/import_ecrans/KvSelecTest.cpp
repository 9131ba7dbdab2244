// The selection pop-up on real forms, offscreen, with simulated input.
#include <QTest>

#include "import/ecrans/KvSelec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Messages.h"
#include "tests/import_ecrans/EcransEssai.h"
#include "tests/platform/vcl/DeuxEcrans.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// The tests pass this list by address, so it sits at namespace scope and outlives the pop-ups.
// Choices are row indexes into it: 2 is person, and {0, 3} is inetOrgPerson with top.
const std::vector<String> KClasses{u"inetOrgPerson", u"organizationalUnit", u"person", u"top"};

// A click on data row ALigne of the pop-up's list.
void CliquerLigne(TKvSelec& AFiche, int ALigne) {
  TQuilloStringList& grille = AFiche.Liste().ListeChoix().Liste();
  const TRect r = AFiche.Liste().RectCellule(ALigne, 0);
  // The point is in the grid's client coordinates: 5 pixels inside the left edge of column 0, at
  // mid-height of the row.
  QTest::mouseClick(grille.ClientHandle(), Qt::LeftButton, {}, QPoint(r.Left + 5, r.Top + r.Height() / 2));
}

TEST_F(EcransImport, WithNothingSelectedValiderIsDisabledAndValidatingReturnsTheRows) {
  TApplication application;
  auto fiche = TKvSelec::Creer(u"Sélection des Classes", Rect(100, 100, 110, 120));
  // Both flags start at the opposite of what is expected, so the test fails if the posted call
  // does not run.
  bool valideAvant = true, valideApres = false;
  // Selectionner returns once the pop-up is closed, so the clicks are posted beforehand and run
  // while it is open.
  TApplication::PosterAppel([&] {
    valideAvant = fiche->BoutonValider->Enabled();
    CliquerLigne(*fiche, 2);
    // The pending messages are handled here so that the button is read after the click has had its
    // effect.
    application.ProcessMessages();
    valideApres = fiche->BoutonValider->Enabled();
    fiche->BoutonValider->ExecuterClic();
  });
  const std::vector<int> choix = fiche->Selectionner(Ref<TContenuSelec>(Creer<TContenuSelecStrings>(&KClasses)),
                                                     static_cast<int>(KClasses.size()), KvSelecMultiple, 0, {});
  EXPECT_FALSE(valideAvant);
  EXPECT_TRUE(valideApres);
  EXPECT_EQ(choix, (std::vector<int>{2}));
  EXPECT_EQ(fiche->Caption(), u"Sélection des Classes");
}

TEST_F(EcransImport, AClickOutsideThePopUpClosesItWithAnEmptySelection) {
  TApplication application;
  TFicheKv autre;
  autre.SetBounds(600, 400, 200, 100);
  autre.Show();
  auto fiche = TKvSelec::Creer(u"Choix", Rect(100, 100, 110, 120));
  bool montre = false;
  TApplication::PosterAppel([&] {
    montre = fiche->Visible();
    QTest::mouseClick(autre.ClientHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    // A simulated click goes straight to the widget without the window system, so the other window
    // is activated explicitly.
    autre.Handle()->activateWindow();
  });
  // Rows 0 and 3 are selected on opening: an empty result then shows that closing drops the
  // selection, not that there was none.
  const std::vector<int> choix = fiche->Selectionner(Ref<TContenuSelec>(Creer<TContenuSelecStrings>(&KClasses)),
                                                     static_cast<int>(KClasses.size()), KvSelecMultiple, 0, {0, 3});
  EXPECT_TRUE(montre);
  EXPECT_TRUE(choix.empty());
  EXPECT_FALSE(fiche->Visible());
}

TEST_F(EcransImport, ThePopUpStaysOnTheWorkAreaOfItsAnchorsMonitor) {
  TApplication application;
  // The simulated monitors must stay in place for the whole loop, since each pop-up is placed when
  // it opens.
  TAvecDeuxEcrans ecrans;
  const struct {
    const char* Cas;
    TRect Ancre;
    int DroiteMax, BasMax;
  } cas[] = {
      {"near the right edge of the first monitor", Rect(980, 100, 990, 120), 1000, 760},
      {"near the bottom of the second monitor", Rect(1200, 580, 1210, 590), 2000, 600},
  };
  for (const auto& c : cas) {
    auto fiche = TKvSelec::Creer(u"Choix", c.Ancre);
    TRect place{};
    TApplication::PosterAppel([&] {
      // The bounds are taken while the pop-up is open; the close button then lets Selectionner
      // return.
      place = fiche->BoundsRect();
      fiche->BoutonFermer->ExecuterClic();
    });
    fiche->Selectionner(Ref<TContenuSelec>(Creer<TContenuSelecStrings>(&KClasses)), static_cast<int>(KClasses.size()),
                        KvSelecMultiple, 0, {1});
    EXPECT_LE(place.Right, c.DroiteMax) << c.Cas;
    EXPECT_LE(place.Bottom, c.BasMax) << c.Cas;
    // place starts as an empty rectangle, which would pass both limits above; a width over zero
    // proves that the posted call filled it.
    EXPECT_GT(place.Width(), 0) << c.Cas;
    // True for the first case alone (990). Unmoved, the pop-up would start at 990 + 5 = 995, so a
    // smaller left edge shows it was shifted.
    if (c.Ancre.Right > 900 && c.Ancre.Right < 1000) {
      EXPECT_LT(place.Left, c.Ancre.Right + 5) << c.Cas;
    }
    // True for the second case alone (590): the top must be above 590 + 5 = 595, the place it
    // would have without the shift.
    if (c.Ancre.Bottom > 500) {
      EXPECT_LT(place.Top, c.Ancre.Bottom + 5) << c.Cas;
    }
  }
}

}  // namespace
