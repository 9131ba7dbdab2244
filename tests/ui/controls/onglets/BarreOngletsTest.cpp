// The tab bars: layout, clicks, the hover timer and its menus, the display buttons, and the main
// bar against its reference picture.
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/onglets/GroupeEssai.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/onglets/KvControleOngletsEtAffichages.h"
#include "ui/controls/onglets/MinuterieSurvol.h"

namespace {

// A shown form holding the main bar bound to a group of three tabs, display 1.1 current, with the
// main window's settings, on a test clock.
struct TBancBarre {
  TApplication Application;
  THorlogeTest Horloge;
  TGroupeEssai Groupe{Jeu(u"Azur")};
  TCustomForm Forme;
  std::unique_ptr<TKvControleOngletsEtAffichages> BarrePropre = std::make_unique<TKvControleOngletsEtAffichages>(&Forme);
  TKvControleOngletsEtAffichages* Barre = BarrePropre.get();
  std::vector<std::string> Evenements;

  explicit TBancBarre(int ALargeur = 600) {
    // Each case starts clean: away from every window, no tab is hovered until a test says so, and
    // the process's tab timer counts for no tab (the time a menu last closed belongs to the clock
    // of the case that read it).
    QCursor::setPos(2000, 2000);
    if (TUTabTimer* minuterie = TUTabTimer::Instance(false)) minuterie->Arreter();
    Forme.SetBounds(40, 40, ALargeur, 60);
    Barre->SetBounds(0, 0, ALargeur, 10);
    Barre->Chevauchement = -2;
    Barre->SetHauteurOnglet(22);
    Barre->RayonCourbure = 7;
    Barre->MargeTexte = 6;
    Groupe.Affichages[0][0]->Activer(true, false);
    Barre->OnPageActivate = [this](TWinControl*, TObjetAffichage* O) { Evenements.push_back("page " + TJournalEvenements::Nom(O)); };
    Barre->OnAffichageActivate = [this](TWinControl*, TObjetAffichage* O) {
      Evenements.push_back("affichage " + (O != nullptr ? TJournalEvenements::Nom(O) : std::string("-")));
    };
    Barre->SetOnglets(Groupe.Groupe->Onglets());
    Forme.Show();
    Forme.Handle()->activateWindow();
    Application.ProcessMessages();
  }
  TGraphicTab* Tab(int AIndex) const { return Barre->GetGraphicsObjetAffichage(Groupe.Onglets[size_t(AIndex)]); }
  TOnglet* Courant() const { return Groupe.Groupe->Onglets()->OngletCourant(); }
  // The cursor on the tab, the window's notice of it handled.
  void CurseurSur(TGraphicTab* ATab) {
    const TPoint p = ATab->ClientToScreen({8, ATab->Height() / 2});
    QCursor::setPos(p.X, p.Y);
    Application.ProcessMessages();
  }
  void Cliquer(TWinControl* AControle, TPoint APoint = {6, 6}, Qt::MouseButton ABouton = Qt::LeftButton) {
    QTest::mouseClick(AControle->ClientHandle(), ABouton, Qt::NoModifier, QPoint(APoint.X, APoint.Y));
    Application.ProcessMessages();
  }
};

// Notes, from inside the menu loop running when it is handled, the clock's time and the captions of
// the open menu, then closes it.
struct TSondeMenu {
  bool Vu = false;
  int64_t Instant = -1;
  std::vector<std::u16string> Libelles;
  std::function<void()> AvantFermeture;
  // Queued behind what the loop holds already (a menu a tick opens from the loop).
  void Poster() {
    TApplication::PosterAppel([this] {
      TFenetreMenu* fenetre = TFenetreMenu::Courante();
      if (fenetre == nullptr) return;
      Vu = true;
      Instant = THorlogeTest::Active()->Maintenant();
      for (int i = 0; i < fenetre->NombreItems(); ++i) Libelles.push_back(fenetre->Item(i)->Caption());
      if (AvantFermeture) AvantFermeture();
      else fenetre->Perform(WM_KEYDOWN, VK_ESCAPE);
    });
  }
};

// The clock moved, then the loop run with the probe behind what the ticks queued.
void AvancerPuisSonder(TBancBarre& ABanc, int64_t AMillisecondes, TSondeMenu& ASonde) {
  ABanc.Horloge.Avancer(AMillisecondes);
  ASonde.Poster();
  ABanc.Application.ProcessMessages();
}

}  // namespace

TEST(BarreOngletsTest, TheMainBarIsFortyHighWithTabsOnTopAndTheBandBelow) {
  TBancBarre banc;
  EXPECT_EQ(banc.Barre->Height(), 40);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(banc.Tab(i)->Top(), 3);
    EXPECT_EQ(banc.Tab(i)->Top() + banc.Tab(i)->Height(), 25);
  }
  // Tabs left to right in collection order, 2 pixels apart.
  EXPECT_EQ(banc.Tab(0)->Left(), 5);
  EXPECT_EQ(banc.Tab(1)->Left(), banc.Tab(0)->Left() + banc.Tab(0)->Width() + 2);
  EXPECT_EQ(banc.Barre->ModeLibelle(), 0);
  EXPECT_EQ(banc.Tab(1)->Texte(), u"Deuxième onglet");
  // The current tab holds the buttons of its two displays, the current one down.
  ASSERT_EQ(banc.Barre->NombreBoutons(), 2);
  EXPECT_TRUE(banc.Barre->Bouton(0)->Down());
  EXPECT_TRUE(banc.Barre->BoutonsPlaces());
  EXPECT_LE(banc.Barre->Bouton(1)->Left() + banc.Barre->Bouton(1)->Width(), banc.Tab(0)->Left() + banc.Tab(0)->Width());
}

TEST(BarreOngletsTest, WhenTheFullCaptionsDoNotFitEveryTabTakesItsShortOne) {
  TBancBarre banc(330);
  EXPECT_EQ(banc.Barre->ModeLibelle(), 1);
  EXPECT_EQ(banc.Tab(0)->Texte(), u"Un");
  EXPECT_EQ(banc.Tab(2)->Texte(), u"Trois");
  // Without a short caption a tab keeps its caption.
  banc.Groupe.Onglets[1]->SetTextes(u"Deuxième onglet");
  banc.Barre->Actualiser(true);
  EXPECT_EQ(banc.Tab(1)->Texte(), u"Deuxième onglet");
  // Wide enough again: the full captions.
  banc.Forme.SetBounds(40, 40, 800, 60);
  banc.Barre->SetBounds(0, 0, 800, 40);
  banc.Barre->Actualiser(true);
  EXPECT_EQ(banc.Barre->ModeLibelle(), 0);
  EXPECT_EQ(banc.Tab(0)->Texte(), u"Premier onglet");
}

TEST(BarreOngletsTest, AClickActivatesATabAndTheCurrentOrADisabledTabIgnoresIt) {
  TBancBarre banc;
  banc.Evenements.clear();
  banc.Cliquer(banc.Tab(1));
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
  // Tab 2 had no current display yet.
  EXPECT_EQ(banc.Evenements, (std::vector<std::string>{"page O2", "affichage -"}));
  EXPECT_EQ(banc.Barre->NombreBoutons(), 2);
  banc.Evenements.clear();
  banc.Cliquer(banc.Tab(1));
  EXPECT_TRUE(banc.Evenements.empty());
  banc.Groupe.Onglets[2]->SetActif(false);
  banc.Barre->Actualiser(false);
  EXPECT_FALSE(banc.Tab(2)->Enabled());
  banc.Evenements.clear();
  banc.Cliquer(banc.Tab(2));
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
  EXPECT_TRUE(banc.Evenements.empty());
}

TEST(BarreOngletsTest, CtrlTabLeftByTheFocusedControlActivatesTheNextTabThatMayBeRoundTheEnd) {
  TBancBarre banc;
  const auto taper = [&](Qt::KeyboardModifiers AModificateurs) {
    QTest::keyClick(banc.Forme.ClientHandle(), Qt::Key_Tab, AModificateurs);
    banc.Application.ProcessMessages();
  };
  banc.Groupe.Onglets[2]->SetActif(false);
  banc.Barre->Actualiser(false);
  banc.Evenements.clear();
  taper(Qt::ControlModifier);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
  EXPECT_EQ(banc.Evenements, (std::vector<std::string>{"page O2", "affichage -"}));
  // The third tab is disabled: round the end to the first, then back past it.
  taper(Qt::ControlModifier);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[0]);
  taper(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
  // A refused activation leaves the tab; Tab alone is no tab bar's.
  banc.Barre->OnQueryPageActivate = [](TWinControl*, TObjetAffichage*, bool& AActiver) { AActiver = false; };
  taper(Qt::ControlModifier);
  taper(Qt::NoModifier);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
}

// The bar is a Tab stop that a click does not focus; focused, Left and Right activate the
// neighbour tabs, Down opens the current tab's menu, whose item activates its display.
TEST(BarreOngletsTest, TheFocusedBarTakesTheArrowsAndDownOpensTheCurrentTabsMenu) {
  TBancBarre banc;
  banc.Cliquer(banc.Tab(1));
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[1]);
  EXPECT_FALSE(banc.Barre->Focused());
  ASSERT_EQ(banc.Forme.FindNextControl(nullptr, true, true), banc.Barre);
  banc.Barre->SetFocus();
  const auto taper = [&](Qt::Key ACle) {
    QTest::keyClick(banc.Barre->ClientHandle(), ACle);
    banc.Application.ProcessMessages();
  };
  taper(Qt::Key_Right);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[2]);
  taper(Qt::Key_Left);
  taper(Qt::Key_Left);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[0]);
  banc.Evenements.clear();
  TSondeMenu sonde;
  sonde.AvantFermeture = [] {
    TFenetreMenu* fenetre = TFenetreMenu::Courante();
    fenetre->Perform(WM_KEYDOWN, VK_DOWN);
    fenetre->Perform(WM_KEYDOWN, VK_DOWN);
    fenetre->Perform(WM_KEYDOWN, VK_RETURN);
  };
  sonde.Poster();
  taper(Qt::Key_Down);
  ASSERT_TRUE(sonde.Vu);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[0]);
  EXPECT_EQ(banc.Groupe.Onglets[0]->GetAffichages()->AffichageCourant(), banc.Groupe.Affichages[0][1]);
  EXPECT_EQ(banc.Evenements, (std::vector<std::string>{"page O1", "affichage A1.2"}));
}

TEST(BarreOngletsTest, ARefusedActivationLeavesTabAndDisplayAndPressesTheCurrentButtonAgain) {
  TBancBarre banc;
  std::vector<std::string> demandes;
  banc.Barre->OnQueryPageActivate = [&](TWinControl*, TObjetAffichage* O, bool& AActiver) {
    demandes.push_back(TJournalEvenements::Nom(O));
    AActiver = false;
  };
  banc.Evenements.clear();
  TKvFlatBoutonImageOptim* second = banc.Barre->Bouton(1);
  banc.Cliquer(second, {4, 4});
  EXPECT_EQ(demandes, std::vector<std::string>{"A1.2"});
  EXPECT_EQ(banc.Groupe.Onglets[0]->GetAffichages()->AffichageCourant(), banc.Groupe.Affichages[0][0]);
  EXPECT_TRUE(banc.Barre->Bouton(0)->Down());
  EXPECT_FALSE(second->Down());
  banc.Cliquer(banc.Tab(2));
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[0]);
  EXPECT_TRUE(banc.Evenements.empty());
  // Granted: the display becomes current and is announced.
  banc.Barre->OnQueryPageActivate = nullptr;
  banc.Cliquer(banc.Barre->Bouton(1), {4, 4});
  EXPECT_EQ(banc.Groupe.Onglets[0]->GetAffichages()->AffichageCourant(), banc.Groupe.Affichages[0][1]);
  EXPECT_EQ(banc.Evenements, std::vector<std::string>{"affichage A1.2"});
}

TEST(BarreOngletsTest, DisablingTheBarClearsTheCurrentTabAndItsButtons) {
  TBancBarre banc;
  banc.Barre->SetEnabled(false);
  EXPECT_EQ(banc.Courant(), nullptr);
  EXPECT_EQ(banc.Barre->NombreBoutons(), 0);
  EXPECT_FALSE(banc.Tab(0)->Enabled());
  // Binding again while enabled, without a valid current tab: one is chosen without events.
  banc.Barre->SetEnabled(true);
  TJournalEvenements journal(banc.Groupe);
  banc.Barre->SetOnglets(banc.Groupe.Groupe->Onglets());
  EXPECT_NE(banc.Courant(), nullptr);
  EXPECT_TRUE(journal.Entrees.empty());
}

TEST(BarreOngletsTest, RestingOnATabOpensItsMenuAtTheSixteenthTick) {
  TBancBarre banc;
  ASSERT_TRUE(ApplicationActive());
  banc.Groupe.Affichages[1][0]->SetTextes(u"");
  banc.CurseurSur(banc.Tab(1));
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(banc.Tab(1)->Survole());
  const int64_t debut = banc.Horloge.Maintenant();
  TSondeMenu sonde;
  AvancerPuisSonder(banc, 1500, sonde);
  EXPECT_FALSE(sonde.Vu);
  AvancerPuisSonder(banc, 100, sonde);
  ASSERT_TRUE(sonde.Vu);
  EXPECT_EQ(sonde.Instant - debut, 1600);
  EXPECT_EQ(sonde.Libelles, (std::vector<std::u16string>{u"A2.1 Oubli de la description !", u"Affichage 2.2"}));
  banc.Application.ProcessMessages();
  // Another tab right after: its menu opens at the first tick.
  banc.CurseurSur(banc.Tab(2));
  banc.Tab(2)->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(banc.Tab(1)->Survole());
  const int64_t second = banc.Horloge.Maintenant();
  TSondeMenu sonde2;
  AvancerPuisSonder(banc, 100, sonde2);
  ASSERT_TRUE(sonde2.Vu);
  EXPECT_EQ(sonde2.Instant - second, 100);
  EXPECT_EQ(sonde2.Libelles, (std::vector<std::u16string>{u"Affichage 3.1", u"Affichage 3.2"}));
  banc.Application.ProcessMessages();
  // Leaving the tab stops the count.
  QCursor::setPos(2000, 2000);
  banc.Tab(2)->Perform(CM_MOUSEENTER);
  banc.Tab(2)->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(banc.Tab(2)->Survole());
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet(), nullptr);
  TSondeMenu sonde3;
  AvancerPuisSonder(banc, 2000, sonde3);
  EXPECT_FALSE(sonde3.Vu);
  banc.Application.ProcessMessages();
}

TEST(BarreOngletsTest, AMenuClosedUnderTheCursorStaysClosedUntilTheTabIsLeft) {
  TBancBarre banc;
  banc.CurseurSur(banc.Tab(1));
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  TSondeMenu sonde;
  AvancerPuisSonder(banc, 1600, sonde);
  ASSERT_TRUE(sonde.Vu);
  banc.Application.ProcessMessages();
  ASSERT_FALSE(MenuVisible());
  // Closed by Escape, the cursor still on the tab: the windowing system reports the entry again.
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(banc.Tab(1)->Survole());
  for (int64_t pas : {100, 100, 2000}) {
    TSondeMenu rien;
    AvancerPuisSonder(banc, pas, rien);
    EXPECT_FALSE(rien.Vu) << "the menu opened again " << pas << " ms later";
    banc.Application.ProcessMessages();
  }
  // Left, then entered again: the rest counts from 0 and opens it.
  QCursor::setPos(2000, 2000);
  banc.Tab(1)->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(banc.Tab(1)->Survole());
  banc.CurseurSur(banc.Tab(1));
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  TSondeMenu avant, apres;
  AvancerPuisSonder(banc, 1500, avant);
  EXPECT_FALSE(avant.Vu);
  AvancerPuisSonder(banc, 100, apres);
  EXPECT_TRUE(apres.Vu);
  banc.Application.ProcessMessages();
}

TEST(BarreOngletsTest, ARightClickOpensTheMenuAtOnceAndAMenuItemActivatesItsDisplay) {
  TBancBarre banc;
  banc.Evenements.clear();
  TSondeMenu sonde;
  sonde.AvantFermeture = [] {
    TFenetreMenu* fenetre = TFenetreMenu::Courante();
    fenetre->Perform(WM_KEYDOWN, VK_DOWN);
    fenetre->Perform(WM_KEYDOWN, VK_DOWN);
    fenetre->Perform(WM_KEYDOWN, VK_RETURN);
  };
  sonde.Poster();
  banc.Cliquer(banc.Tab(2), {6, 6}, Qt::RightButton);
  banc.Application.ProcessMessages();
  ASSERT_TRUE(sonde.Vu);
  EXPECT_EQ(sonde.Instant, 0);
  EXPECT_EQ(banc.Courant(), banc.Groupe.Onglets[2]);
  EXPECT_EQ(banc.Groupe.Onglets[2]->GetAffichages()->AffichageCourant(), banc.Groupe.Affichages[2][1]);
  EXPECT_EQ(banc.Evenements, (std::vector<std::string>{"page O3", "affichage A3.2"}));
  EXPECT_TRUE(banc.Barre->Bouton(1)->Down());
}

TEST(BarreOngletsTest, AMenuOpenWhileTheCursorGoesElsewhereClosesAtTheNextTick) {
  TBancBarre banc;
  banc.CurseurSur(banc.Tab(1));
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  bool ouvertApresTick = false;
  TSondeMenu sonde;
  sonde.AvantFermeture = [&] {
    // On its tab the menu stays; elsewhere the tick closes it.
    banc.Horloge.Avancer(100);
    banc.Application.ProcessMessages();
    ouvertApresTick = MenuVisible();
    QCursor::setPos(2000, 2000);
    banc.Horloge.Avancer(100);
  };
  AvancerPuisSonder(banc, 1600, sonde);
  ASSERT_TRUE(sonde.Vu);
  EXPECT_TRUE(ouvertApresTick);
  EXPECT_FALSE(MenuVisible());
}

TEST(BarreOngletsTest, FreeingTheHoveredTabMakesTheTimerForgetIt) {
  TBancBarre banc;
  banc.CurseurSur(banc.Tab(2));
  banc.Tab(2)->Perform(CM_MOUSEENTER);
  banc.Horloge.Avancer(300);
  ASSERT_EQ(TUTabTimer::Instance(false)->Onglet(), banc.Tab(2));
  banc.Groupe.Onglets[2]->Visible = false;
  banc.Barre->Actualiser(false);
  EXPECT_EQ(banc.Tab(2), nullptr);
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet(), nullptr);
  TSondeMenu sonde;
  AvancerPuisSonder(banc, 3000, sonde);
  EXPECT_FALSE(sonde.Vu);
  // The same with a new binding and with the bar's end.
  banc.CurseurSur(banc.Tab(1));
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  banc.Barre->SetOnglets(banc.Groupe.Groupe->Onglets());
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet(), nullptr);
  banc.Tab(1)->Perform(CM_MOUSEENTER);
  banc.BarrePropre.reset();
  banc.Horloge.Avancer(3000);
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet(), nullptr);
  banc.Application.ProcessMessages();
}

TEST(BarreOngletsTest, TheMainBarInAzurMatchesItsReferencePicture) {
  TBancBarre banc;
  banc.Forme.Capturer();
  const TBitmap image = banc.Forme.Capturer();
  EXPECT_EQ(ComparerAReference(image, "onglets-barre-principale-azur.png"), "");
}

TEST(BarreOngletsTest, TabsArePackedLeftRightOrInAColumnInCollectionOrder) {
  TApplication application;
  QCursor::setPos(2000, 2000);
  TGroupeEssai groupe;
  struct TCas {
    const char* Nom;
    TLeftRight Alignement;
    TOrientationGraphicTab Orientation;
  };
  for (const TCas& c : {TCas{"gauche", TLeftRight::taLeftJustify, TOrientationGraphicTab::OGT_Horizontal},
                        TCas{"droite", TLeftRight::taRightJustify, TOrientationGraphicTab::OGT_Horizontal},
                        TCas{"colonne", TLeftRight::taLeftJustify, TOrientationGraphicTab::OGT_Vertical}}) {
    SCOPED_TRACE(c.Nom);
    TCustomForm forme;
    forme.SetBounds(0, 0, 500, 400);
    TKvControleCollectionAffichage barre(&forme);
    barre.Alignement = c.Alignement;
    barre.Orientation = c.Orientation;
    barre.SetBounds(0, 0, 500, c.Orientation == TOrientationGraphicTab::OGT_Vertical ? 400 : 23);
    barre.SetObjetsAffichage(groupe.Groupe->Onglets());
    ASSERT_EQ(barre.NombreOnglets(), 3);
    // The list runs in reverse collection order.
    EXPECT_EQ(barre.Onglet(0)->ObjetAffichage(), groupe.Onglets[2]);
    const TGraphicTab* t[3] = {barre.GetGraphicsObjetAffichage(groupe.Onglets[0]), barre.GetGraphicsObjetAffichage(groupe.Onglets[1]),
                               barre.GetGraphicsObjetAffichage(groupe.Onglets[2])};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i]->Width() >= 40 && t[i]->Height() >= 20, true);
    switch (c.Orientation == TOrientationGraphicTab::OGT_Vertical ? 2 : c.Alignement == TLeftRight::taLeftJustify ? 0 : 1) {
      case 0:
        EXPECT_EQ(t[0]->Left(), 5);
        // Overlapping by Chevauchement (5).
        EXPECT_EQ(t[1]->Left(), t[0]->Left() + t[0]->Width() - 5);
        EXPECT_EQ(t[2]->Left(), t[1]->Left() + t[1]->Width() - 5);
        break;
      case 1:
        EXPECT_EQ(t[2]->Left() + t[2]->Width(), 495);
        EXPECT_EQ(t[1]->Left() + t[1]->Width(), t[2]->Left() + 5);
        EXPECT_EQ(t[0]->Left() + t[0]->Width(), t[1]->Left() + 5);
        break;
      default:
        EXPECT_EQ(t[0]->Top(), 5);
        EXPECT_EQ(t[1]->Top(), t[0]->Top() + t[0]->Height() - 5);
        EXPECT_EQ(t[0]->Width(), 500);
        break;
    }
    // Without a valid current object, binding chose one silently; it is the last one visited.
    EXPECT_EQ(groupe.Groupe->Onglets()->OngletCourant(), groupe.Onglets[0]);
    groupe.Groupe->Onglets()->SetOngletCourant(nullptr);
  }
}
