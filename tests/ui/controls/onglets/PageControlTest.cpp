// The program's page control and tab sheets, painted offscreen without skin and with one.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/vcl/controles/Messages.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvPuceTitre.h"
#include "ui/controls/onglets/KvbsSkinTabs.h"
#include "ui/controls/saisie/KvbsCalendar.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// A page of the control, owned by it.
TKvbsSkinTabSheet* Feuille(TKvbsSkinPageControl* APages) {
  auto feuille = std::make_unique<TKvbsSkinTabSheet>(APages);
  // The pointer is read before the move, which leaves the unique_ptr empty. The control then owns
  // the page, and the pointer stays valid as long as it does.
  TKvbsSkinTabSheet* p = feuille.get();
  APages->Posseder(std::move(feuille));
  return p;
}

// A form holding a page control of four tabs: "Un" active, "Deux" under the mouse, "Trois"
// disabled, "Quatre".
struct TFormeOnglets {
  TFicheKv Fiche;
  TKvbsSkinPageControl* Pages = nullptr;
  explicit TFormeOnglets(IGestionSkin* AGestion = nullptr) {
    Fiche.SetBounds(0, 0, 320, 140);
    // The form gets its skin before the page control is created on it, so the tests cover a
    // control born on a form that already has one.
    if (AGestion != nullptr) AGestion->AppliquerSkin(&Fiche, 1);
    Pages = Enfant<TKvbsSkinPageControl>(&Fiche);
    Pages->SetBounds(10, 10, 300, 120);
    for (const char16_t* titre : {u"Un", u"Deux", u"Trois", u"Quatre"})
      Feuille(Pages)->SetCaption(titre);
    Pages->Pages(2)->SetEnabled(false);
    Pages->SetActivePageIndex(0);
  }
  // Simulates the mouse with a message, 3 pixels inside the tab and in the control's own
  // coordinates, so the real pointer is not needed.
  void Survoler(int AOnglet) {
    const TRect r = Pages->TabRect(AOnglet);
    Pages->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(r.Left + 3, r.Top + 3));
  }
  TBitmap Capturer() {
    // The first picture is thrown away; the one returned is taken after a full capture has already
    // run.
    Fiche.Capturer();
    return Fiche.Capturer();
  }
  // A pixel of the control in the form's picture.
  static TColor Pixel(const TBitmap& AImage, int X, int Y) { return AImage.Pixel(10 + X, 10 + Y); }
};

// The pixels of a tab's caption (those that are neither its fill nor the background).
std::vector<std::pair<TPoint, TColor>> Legende(const TBitmap& AImage, const TRect& R, TColor AFond) {
  std::vector<std::pair<TPoint, TColor>> points;
  // The margins leave out the tab's edges and its notch, which would count as caption. Points are
  // kept relative to the tab, so that two pictures can be compared point by point.
  for (int y = R.Top + 3; y < R.Bottom - 3; ++y)
    for (int x = R.Left + 3; x < R.Right - 4; ++x) {
      const TColor c = TFormeOnglets::Pixel(AImage, x, y);
      if (c != AFond) points.push_back({TPoint{x - R.Left, y - R.Top}, c});
    }
  return points;
}

// The tools' skin manager with skin 1 in "Azur" (AJeu), none when the set is missing.
Ref<IGestionSkin> GestionAzur(TJeuxCouleurs& AJeu) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  // A null result lets each test stop at its own assertion instead of painting with an unset AJeu.
  if (!gestion->ChercherJeuCouleurs(u"Azur", AJeu)) return nullptr;
  // The number 1 is the skin that TFormeOnglets applies to its form; the two must agree.
  gestion->SetJeuCouleurs(1, AJeu);
  return gestion;
}

}  // namespace

TEST(KvbsSkinPageControlTest, WithoutSkinTheTabsAreFlatWithTheFixedColoursAndANotch) {
  TFormeOnglets forme;
  forme.Survoler(1);
  ASSERT_EQ(forme.Pages->HotTab(), 1);
  // The pass without focus comes first, before the form is shown. The second keeps the same form
  // and hovered tab, and only adds the focus.
  for (bool focus : {false, true}) {
    if (focus) {
      forme.Fiche.Show();
      forme.Pages->SetFocus();
      // Showing and focusing take effect through events, so these are processed before the focus
      // is checked.
      QCoreApplication::processEvents();
      ASSERT_TRUE(forme.Pages->Focused());
    }
    const TBitmap image = forme.Capturer();
    const struct {
      int Onglet;
      TColor Remplissage;
    } cas[] = {{0, focus ? KCouleurOngletActifFocus : KCouleurOngletActif},
               {1, KCouleurOngletSurvole},
               {2, clBtnFace},
               {3, clBtnFace}};
    for (const auto& c : cas) {
      const TRect r = forme.Pages->TabRect(c.Onglet);
      EXPECT_EQ(TFormeOnglets::Pixel(image, r.Left + 1, r.Top + 1), c.Remplissage) << c.Onglet << " " << focus;
      // The notch: the last KvRayonCourbure pixels of every tab show the background.
      EXPECT_EQ(TFormeOnglets::Pixel(image, r.Right - 1, r.Top + 4), clBtnFace) << c.Onglet;
      // With a radius of 2 the notch covers the columns Right - 2 and Right - 1, so Right - 3 is
      // the last one that still has the fill.
      EXPECT_EQ(TFormeOnglets::Pixel(image, r.Right - 3, r.Top + 4), c.Remplissage) << c.Onglet;
    }
    // The dotted frame of the focused active tab.
    const TRect actif = forme.Pages->TabRect(0);
    EXPECT_EQ(TFormeOnglets::Pixel(image, actif.Left + 2, actif.Top + 2) == clBlack, focus);
    // The active tab covers the page frame below it; the others leave it.
    const TRect autre = forme.Pages->TabRect(3);
    // Bottom is the first row below the tab. Under an inactive tab it shows the page frame, whose
    // colour serves as the reference.
    const TColor cadre = TFormeOnglets::Pixel(image, autre.Left + 5, autre.Bottom);
    EXPECT_EQ(TFormeOnglets::Pixel(image, actif.Left + 5, actif.Bottom), cas[0].Remplissage);
    EXPECT_EQ(TFormeOnglets::Pixel(image, actif.Left + 5, actif.Bottom + 1), cas[0].Remplissage);
    // If the frame had the background's or the active tab's colour, the two checks above would
    // pass without proving that the tab covers it.
    EXPECT_NE(cadre, clBtnFace);
    EXPECT_NE(cadre, cas[0].Remplissage);
  }
}

TEST(KvbsSkinPageControlTest, ADisabledPagesCaptionIsInTheDisabledColourAndRegularWeight) {
  TFormeOnglets forme;
  const TRect r = forme.Pages->TabRect(2);
  // Page 2 is not the active one, so its fill is clBtnFace whether it is enabled or not, and the
  // same background colour suits both pictures.
  const auto desactivee = Legende(forme.Capturer(), r, clBtnFace);
  forme.Pages->Pages(2)->SetEnabled(true);
  const auto activee = Legende(forme.Capturer(), r, clBtnFace);
  ASSERT_FALSE(activee.empty());
  ASSERT_EQ(desactivee.size(), activee.size()) << "the same weight";
  // Even without a skin the disabled colour comes from a predefined set, not from a system colour.
  const TColor grise = JeuCouleursPredefini(jpSouris).CouleurFoncee;
  for (size_t i = 0; i < activee.size(); ++i) {
    // Same points in the same order: between the two states only the colour may change, not the
    // shape or the place of the letters.
    EXPECT_EQ(desactivee[i].first.X, activee[i].first.X);
    EXPECT_EQ(desactivee[i].first.Y, activee[i].first.Y);
    EXPECT_EQ(desactivee[i].second, grise);
    EXPECT_EQ(activee[i].second, clBlack);
  }
  // An active tab is bold: the same caption has more pixels there.
  forme.Pages->SetActivePageIndex(2);
  // Activation can change the tab's size with its bold caption, so the rectangle is read again,
  // and the fill to ignore is now the active one.
  const TRect ra = forme.Pages->TabRect(2);
  EXPECT_GT(Legende(forme.Capturer(), ra, KCouleurOngletActif).size(), activee.size());
}

TEST(KvbsSkinPageControlTest, TheScrollerShowsAtTheRightEndWhileTabsOverflow) {
  TFicheKv fiche;
  fiche.SetBounds(0, 0, 200, 100);
  auto* pages = Enfant<TKvbsSkinPageControl>(&fiche);
  pages->SetBounds(0, 0, 160, 80);
  // The test owns these sheets itself, unlike those made by Feuille, so that destroying one takes
  // its tab away.
  std::vector<std::unique_ptr<TKvbsSkinTabSheet>> feuilles;
  for (int i = 0; i < 8; ++i) {
    feuilles.push_back(std::make_unique<TKvbsSkinTabSheet>(pages));
    feuilles.back()->SetCaption(u"Feuille " + std::u16string(1, char16_t(u'1' + i)));
  }
  pages->SetActivePageIndex(0);
  fiche.Capturer();
  ASSERT_NE(pages->Defileur(), nullptr);
  // The scroller sits in a panel of its own; it is the panel that must touch the right and top
  // edges and take the control's colour.
  const TWinControl* panneau = pages->Defileur()->Parent();
  EXPECT_EQ(panneau->Left() + panneau->Width(), pages->Width());
  EXPECT_EQ(panneau->Top(), 0);
  EXPECT_EQ(panneau->Color(), pages->Color());
  while (pages->HiddenTabCount() > 0) feuilles.pop_back();
  EXPECT_EQ(pages->Defileur(), nullptr);
  // At least two tabs are left, so the scroller went away because they fit and not because none
  // remained.
  EXPECT_GE(feuilles.size(), 2u);
}

TEST(KvbsSkinPageControlTest, LoadingPutsTheRadiusBackAndSheetsKeepTheirMinimumBorder) {
  TFicheKv fiche;
  auto* pages = Enfant<TKvbsSkinPageControl>(&fiche);
  // Any value other than 2 would do: Loaded() must overwrite it.
  pages->KvRayonCourbure = 5;
  pages->Loaded();
  EXPECT_EQ(pages->KvRayonCourbure, 2);
  auto* feuille = Feuille(pages);
  EXPECT_EQ(feuille->BorderWidth(), 5);
  const struct {
    int Demande, Attendu;
  } cas[] = {{0, 3}, {1, 3}, {3, 3}, {7, 7}};  // round(2 × 0.3) + border 2
  // 2 × 0.3 = 0.6 rounds to 1, and 1 + 2 gives a minimum of 3. So 0 and 1 are raised to 3, while 3
  // and 7 are kept as asked.
  for (const auto& c : cas) {
    feuille->SetBorderWidth(c.Demande);
    EXPECT_EQ(feuille->BorderWidth(), c.Attendu) << c.Demande;
  }
  auto* cachee = Feuille(pages);
  auto* troisieme = Feuille(pages);
  cachee->SetTabVisible(false);
  // The index counts visible pages only: with the second hidden, 1 is the third page, and 2 is
  // past the end and gives null.
  EXPECT_EQ(pages->FeuilleVisible(0), feuille);
  EXPECT_EQ(pages->FeuilleVisible(1), troisieme);
  EXPECT_EQ(pages->FeuilleVisible(2), nullptr);
}

TEST(KvbsSkinPageControlTest, ASkinGivesTheShadesOfItsSetToTabsAndPageArea) {
  TJeuxCouleurs jeu;
  Ref<IGestionSkin> gestion = GestionAzur(jeu);
  ASSERT_NE(gestion, nullptr);
  TFormeOnglets forme(gestion.get());
  forme.Survoler(1);
  const TBitmap image = forme.Capturer();
  EXPECT_EQ(forme.Pages->Color(), jeu.CouleurLight);
  const struct {
    int Onglet;
    TColor Remplissage;
  } cas[] = {{0, jeu.CouleurFoncee}, {1, jeu.CouleurMoyen1}, {2, jeu.CouleurMoyen1}};
  for (const auto& c : cas) {
    const TRect r = forme.Pages->TabRect(c.Onglet);
    EXPECT_EQ(TFormeOnglets::Pixel(image, r.Left + 1, r.Top + 1), c.Remplissage) << c.Onglet;
    EXPECT_EQ(TFormeOnglets::Pixel(image, r.Right - 1, r.Top + 4), jeu.CouleurLight) << c.Onglet;
  }
  const TRect zone = forme.Pages->DisplayRect();
  // The outline is the last column inside the display area; 20 rows down keeps the point clear of
  // the corner.
  EXPECT_EQ(TFormeOnglets::Pixel(image, zone.Right - 1, zone.Top + 20), jeu.CouleurFoncee) << "the outline";
}

TEST(KvbsSkinPageControlTest, AFormWithThePageControlAndACalendarMatchesItsReferencesWithoutSkinAndInAzur) {
  TJeuxCouleurs jeu;
  Ref<IGestionSkin> gestion = GestionAzur(jeu);
  ASSERT_NE(gestion, nullptr);
  for (const auto& [skin, reference] : {std::pair{false, "onglets-pages-sans-skin.png"}, std::pair{true, "onglets-pages-azur.png"}}) {
    TFormeOnglets forme(skin ? gestion.get() : nullptr);
    // The form and control are made taller than in the other tests, to leave room for the
    // calendar.
    forme.Fiche.SetBounds(0, 0, 320, 360);
    forme.Pages->SetBounds(10, 10, 300, 340);
    // On the active page, a calendar of a past month (no today ring) with the week-end forbidden.
    auto* calendrier = Enfant<TKvbsSkinMonthCalendar>(forme.Pages->Pages(0));
    calendrier->SetBounds(20, 20, 230, 200);
    calendrier->SetDate(EncodeDate(2020, 3, 11));
    calendrier->SetJoursInterdits(JourSemaine(Sat) | JourSemaine(Sun));
    // The calendar is given the skin's data directly, whereas the page control gets its skin by
    // way of the form.
    if (skin) calendrier->SetSkinData(gestion->GetSkinData(1));
    forme.Fiche.Show();
    forme.Pages->SetFocus();
    QCoreApplication::processEvents();
    // The hover comes after the events have been processed, so that those of the window being
    // shown cannot undo it before the picture is taken.
    forme.Survoler(1);
    // An empty text means that the picture matches its reference; otherwise the text appears in
    // the failure message.
    EXPECT_EQ(ComparerAReference(forme.Capturer(), reference), "");
  }
}

TEST(KvbsSkinPageControlTest, TransparentControlsOnAPageShowThePageAreaBehindThem) {
  TJeuxCouleurs jeu;
  Ref<IGestionSkin> gestion = GestionAzur(jeu);
  ASSERT_NE(gestion, nullptr);
  TFormeOnglets forme(gestion.get());
  TbsSkinCustomTabSheet* page = forme.Pages->Pages(0);
  auto* caseACocher = Enfant<TKvCustomCheckBox>(page);
  caseACocher->SetCaption(u"Publier");
  caseACocher->SetBounds(40, 8, 120, 20);
  caseACocher->SetTransparent(true);
  auto* titre = Enfant<TKvCustomPuceTitre>(page);
  titre->SetCaption(u"Titre");
  // Without its line the title leaves its right end bare, which is where the background is
  // sampled.
  titre->SetLargeurTrait(0);
  titre->SetBounds(40, 40, 120, 20);
  titre->SetTransparent(true);
  forme.Fiche.Show();
  QCoreApplication::processEvents();
  // The page around the controls, in the form's picture, is the page area's fill as well.
  const TBitmap tout = forme.Capturer();
  // Subtracting the two screen origins gives the page's place in the form's picture, wherever the
  // window is. The point at 20 is left of the controls, which start at 40.
  const TPoint o = page->ClientToScreen({0, 0}), f = forme.Fiche.ClientToScreen({0, 0});
  EXPECT_EQ(tout.Pixel(o.X - f.X + 20, o.Y - f.Y + 10), forme.Pages->Color());
  for (TWinControl* c : {static_cast<TWinControl*>(caseACocher), static_cast<TWinControl*>(titre)}) {
    // The control is captured alone, so a background of the right colour in its picture was
    // painted by the control itself.
    const TBitmap image = c->Capturer();
    // The right end, past the caption: only the background.
    for (const TPoint p : {TPoint{c->Width() - 3, 2}, TPoint{c->Width() - 10, c->Height() - 8}})
      EXPECT_EQ(image.Pixel(p.X, p.Y), forme.Pages->Color()) << p.X << "," << p.Y;
  }
}
