// The skinned push button: its width from its caption, alignment groups, toggle groups, the mouse,
// the dialog keys of its form (Enter, Escape, accelerators) and its look without a "button" entry.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/Application.h"
#include "platform/vcl/actions/Action.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/standard/Memo.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Each test gets its own TApplication, built before the test body and destroyed after it, so the
// forms and buttons that a test declares locally are gone before the application is.
class Bouton : public ::testing::Test {
 protected:
  TApplication Application;
};

std::u16string Texte(size_t ALongueur) { return std::u16string(ALongueur, u'x'); }

// A square of 4 × 4 pixels of one colour.
TBitmap Carre(TColor ACouleur) {
  TBitmap carre(4, 4);
  carre.Canvas().Brush.Color = ACouleur;
  carre.Canvas().FillRect(Rect(0, 0, 4, 4));
  carre.LibererCanvas();
  return carre;
}

// The messages go straight to the button through Perform, without the window layer. The release
// point is separate from the press point, so that a test can let go outside the button.
void Cliquer(TKvbsSkinButton& ABouton, int X = 5, int Y = 5, int XRelache = 5, int YRelache = 5) {
  ABouton.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  ABouton.Perform(WM_LBUTTONUP, 0, MAKELPARAM(XRelache, YRelache));
}

}  // namespace

TEST_F(Bouton, TheCaptionGivesTheWidthPlus30UpTo25CharactersPlus60BeyondNeverUnder75) {
  TWinControl parent;
  TKvbsSkinButton bouton(&parent);
  EXPECT_EQ(bouton.BoundsRect(), Rect(0, 0, 75, 26));
  // 25 is the last length that gets 30 pixels more, 26 the first that gets 60. A caption of 25
  // letters measuring 150 pixels would give 180, one of 26 letters measuring 156 would give 216.
  const struct {
    size_t Longueur;
    int Ajout;
  } cas[] = {{25, 30}, {26, 60}, {40, 60}};
  for (const auto& c : cas) {
    bouton.SetCaption(Texte(c.Longueur));
    const int attendu = std::max(75, TKvRetaillageObjet::LargeurTexteSelonPolice(bouton.Font, Texte(c.Longueur)) + c.Ajout);
    EXPECT_EQ(bouton.Width(), attendu) << c.Longueur;
  }
  bouton.SetCaption(u"Ok");
  EXPECT_EQ(bouton.Width(), 75);
  // Without CharteGraphique the width stays.
  bouton.SetCharteGraphique(false);
  bouton.SetCaption(Texte(40));
  EXPECT_EQ(bouton.Width(), 75);
}

TEST_F(Bouton, ARightJustifiedGrowthKeepsTheRightEdgeAndPushesOnlyTheLeftNeighboursOfItsGroup) {
  TWinControl parent;
  parent.SetBounds(0, 0, 600, 100);
  TKvbsSkinButton gauche(&parent), milieu(&parent), droite(&parent), autre(&parent);
  // The three grouped buttons touch one another, at 200 to 275, 275 to 350 and 350 to 425, so
  // growth of the middle one must move a neighbour or overlap it. The fourth stands just left of
  // them, at 120 to 195, with no group index set.
  gauche.SetBounds(200, 0, 75, 26);
  milieu.SetBounds(275, 0, 75, 26);
  droite.SetBounds(350, 0, 75, 26);
  autre.SetBounds(120, 0, 75, 26);
  for (TKvbsSkinButton* b : {&gauche, &milieu, &droite}) b->SetGroupeAlignementIndex(1);
  milieu.SetCaption(Texte(30));
  const int largeur = milieu.Width();
  ASSERT_GT(largeur, 75);
  // With a width of 240 the middle button would start at 110 and its left neighbour, still 75
  // wide, at 35.
  EXPECT_EQ(milieu.Left() + largeur, 350) << "right edge kept";
  EXPECT_EQ(gauche.Left() + gauche.Width(), milieu.Left()) << "left neighbour pushed to touch it";
  EXPECT_EQ(droite.Left(), 350) << "right neighbour stays";
  EXPECT_EQ(autre.Left(), 120) << "another group stays";
  // Left-justified: the left edge stays and the right neighbours follow.
  milieu.SetGroupeAlignement(TLeftRight::taLeftJustify);
  // Set on one button, the justification is read back from another of the same group.
  EXPECT_EQ(gauche.GroupeAlignement(), TLeftRight::taLeftJustify);
  const int debut = milieu.Left();
  milieu.SetCaption(Texte(45));
  EXPECT_EQ(milieu.Left(), debut);
  EXPECT_EQ(droite.Left(), milieu.Left() + milieu.Width());
}

TEST_F(Bouton, GroupButtonsClickOnPressTakeNoFocusAndReleaseEachOtherUnlessAllowAllUp) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 100);
  TKvbsSkinButton a(&forme), b(&forme), c(&forme);
  int clics = 0;
  for (TKvbsSkinButton* x : {&a, &b, &c}) {
    // The group index is enough to make the button refuse the focus, as CanFocused shows below
    // without any call to SetCanFocused.
    x->SetGroupIndex(1);
    x->OnClick = [&](TWinControl*) { ++clics; };
  }
  EXPECT_FALSE(a.CanFocused());
  forme.Show();
  a.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(clics, 1) << "clicked on the press";
  EXPECT_FALSE(a.Focused());
  a.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(a.Down());
  Cliquer(b);
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down()) << "released by its group";
  // AllowAllUp: the others stay down, and a button already down comes up on its click.
  for (TKvbsSkinButton* x : {&a, &b, &c}) x->AllowAllUp = true;
  Cliquer(c);
  EXPECT_TRUE(b.Down());
  EXPECT_TRUE(c.Down());
  Cliquer(c);
  EXPECT_FALSE(c.Down());
}

TEST_F(Bouton, AClickReleasedOutsideDoesNothingAndAButtonThatMayNotFocusLeavesTheModalResult) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 100);
  TKvbsSkinButton bouton(&forme);
  bouton.ModalResult = mrYes;
  int clics = 0;
  bouton.OnClick = [&](TWinControl*) { ++clics; };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  // Pressed at x = 5 and released at x = 200, beyond the right edge of the button: neither the
  // down state nor the pressed look may remain.
  Cliquer(bouton, 5, 5, 200, 5);
  EXPECT_EQ(clics, 0);
  EXPECT_FALSE(bouton.Down());
  EXPECT_FALSE(bouton.AspectEnfonce());
  Cliquer(bouton);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(forme.ModalResult(), mrYes);
  // Cleared first, because the mrYes of the previous click would hide whether the next one writes
  // to the form.
  forme.SetModalResult(mrNone);
  bouton.SetCanFocused(false);
  Cliquer(bouton);
  EXPECT_EQ(clics, 2);
  EXPECT_EQ(forme.ModalResult(), mrNone);
}

TEST_F(Bouton, APressActsOnTheButtonOfAWindowThatIsNotActive) {
  TCustomForm forme, autre;
  forme.SetBounds(0, 0, 300, 100);
  autre.SetBounds(320, 0, 200, 100);
  TKvbsSkinButton bouton(&forme);
  int clics = 0;
  bouton.OnClick = [&](TWinControl*) { ++clics; };
  forme.Show();
  autre.Show();
  autre.Handle()->activateWindow();
  // Activation is asynchronous in Qt, so the test waits for it; the check that follows makes sure
  // that the press really meets an inactive window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(autre.Handle()));
  ASSERT_FALSE(forme.Handle()->isActiveWindow());
  Cliquer(bouton);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(forme.ActiveControl(), &bouton) << "the button gets the focus when its window is activated";
}

namespace {

// A form shown on the offscreen platform with an edit-like control and three buttons.
struct TFormeBoutons {
  TCustomForm Forme;
  // Declared after Forme and built with its address: members are built in this order and destroyed
  // in reverse, so the controls are gone before their form.
  TWinControl Champ{&Forme};
  TKvbsSkinButton Valider{&Forme}, Annuler{&Forme}, Autre{&Forme};
  std::vector<std::u16string> Clics;
  TFormeBoutons() {
    Forme.SetBounds(0, 0, 400, 120);
    Champ.SetBounds(0, 0, 100, 20);
    Valider.SetBounds(10, 40, 75, 26);
    Annuler.SetBounds(100, 40, 75, 26);
    Autre.SetBounds(200, 40, 75, 26);
    Valider.SetCaption(u"&Valider");
    Annuler.SetCaption(u"&Annuler");
    Autre.SetCaption(u"A&utre");
    Valider.SetDefault(true);
    Annuler.Cancel = true;
    // The handlers keep this, so the struct must stay where it was built, neither copied nor
    // moved. The cast holds because only these three buttons get the handler. The captions are
    // recorded with their ampersand.
    for (TKvbsSkinButton* b : {&Valider, &Annuler, &Autre}) b->OnClick = [this](TWinControl* S) { Clics.push_back(static_cast<TKvbsSkinButton*>(S)->Caption()); };
    Forme.Show();
    // EXPECT and not ASSERT: a fatal assertion returns from the function in a way that a
    // constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  void Focaliser(TWinControl& AControle) {
    AControle.SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(AControle.Focused());
  }
  void Touche(Qt::Key ACle, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier) {
    // Sent to the window and not to a control, so that Qt hands the key to whatever has the focus;
    // Focaliser therefore has to come first.
    QTest::keyClick(Forme.Handle()->windowHandle(), ACle, AModificateurs);
  }
};

}  // namespace

TEST_F(Bouton, EnterClicksTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
  TFormeBoutons f;
  f.Focaliser(f.Champ);
  f.Touche(Qt::Key_Return);
  EXPECT_EQ(f.Clics, (std::vector<std::u16string>{u"&Valider"}));
  f.Focaliser(f.Autre);
  EXPECT_FALSE(f.Valider.DefautActif());
  f.Touche(Qt::Key_Return);
  EXPECT_EQ(f.Clics.back(), u"A&utre");
  EXPECT_EQ(f.Clics.size(), 2u) << "one click only";
  f.Focaliser(f.Champ);
  EXPECT_TRUE(f.Valider.DefautActif()) << "back to Default when a control that is no button takes the focus";
}

TEST_F(Bouton, EnterInAMemoMakesANewLineAndClicksNothing) {
  TFormeBoutons f;
  TMemo memo(&f.Forme);
  memo.SetBounds(0, 80, 100, 30);
  memo.SetFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(memo.Interieur(), Qt::Key_A);
  QTest::keyClick(memo.Interieur(), Qt::Key_Return);
  QTest::keyClick(memo.Interieur(), Qt::Key_B);
  // Valider is the default button here, so an Enter passed on by the memo would have been
  // recorded.
  EXPECT_TRUE(f.Clics.empty());
  EXPECT_EQ(memo.Text(), u"a\nb");
}

TEST_F(Bouton, EscapeClicksTheCancelButtonButNotWithShiftAndAltLetterClicksByAccelerator) {
  TFormeBoutons f;
  f.Focaliser(f.Champ);
  f.Touche(Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_TRUE(f.Clics.empty());
  f.Touche(Qt::Key_Escape);
  EXPECT_EQ(f.Clics, (std::vector<std::u16string>{u"&Annuler"}));
  f.Touche(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(f.Clics.back(), u"A&utre");
  EXPECT_TRUE(f.Autre.Focused());
}

TEST_F(Bouton, SpaceDownPressesAndSpaceUpClicks) {
  TFormeBoutons f;
  f.Focaliser(f.Autre);
  QTest::keyPress(f.Forme.Handle()->windowHandle(), Qt::Key_Space);
  EXPECT_TRUE(f.Autre.Down());
  EXPECT_TRUE(f.Clics.empty());
  QTest::keyRelease(f.Forme.Handle()->windowHandle(), Qt::Key_Space);
  EXPECT_FALSE(f.Autre.Down());
  EXPECT_EQ(f.Clics, (std::vector<std::u16string>{u"A&utre"}));
}

TEST_F(Bouton, WithoutAButtonEntryTheLooksAreFramedInNavyAndTheDisabledCaptionIsButtonShadow) {
  // Declared before the form and the button, so it outlives the button that points to it.
  TKvbsSkinData skin;  // no "button" entry
  TCustomForm parent;
  parent.SetBounds(0, 0, 200, 60);
  TWinControl champ(&parent);
  champ.SetBounds(150, 0, 20, 20);
  TKvbsSkinButton bouton(&parent);
  bouton.SetSkinData(&skin);
  bouton.SetCaption(u"WWWW");
  // Comes after SetCaption, which sets the width from the text; the other order could lose the 75
  // × 26 that the pixel checks rely on.
  bouton.SetBounds(40, 20, 75, 26);
  parent.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Handle()));
  // The focus is moved off the button and the mouse is declared gone, so that the first picture
  // shows the look at rest.
  champ.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(bouton.Focused());
  bouton.Perform(CM_MOUSELEAVE);
  const TColor navy = 0x800000;
  {
    const TBitmap image = bouton.Capturer();
    EXPECT_EQ(image.Pixel(0, 0), clBtnShadow);
    EXPECT_EQ(image.Pixel(3, 3), clBtnFace);
  }
  bouton.Perform(CM_MOUSEENTER);
  {
    const TBitmap image = bouton.Capturer();
    EXPECT_EQ(image.Pixel(0, 0), navy);
    EXPECT_EQ(image.Pixel(3, 3), TColor(0xD2BDB6)) << "hot";
  }
  bouton.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  {
    const TBitmap image = bouton.Capturer();
    EXPECT_EQ(image.Pixel(0, 0), navy);
    EXPECT_EQ(image.Pixel(3, 3), TColor(0xB59385)) << "pressed";
  }
  // Released at x = 500, outside, so that the pressed state ends without a click before the button
  // is disabled.
  bouton.Perform(WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
  bouton.Perform(CM_MOUSELEAVE);
  bouton.SetEnabled(false);
  const TBitmap image = bouton.Capturer();
  bool ombre = false, noir = false;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 2; x < image.Width() - 2; ++x) {
      ombre = ombre || image.Pixel(x, y) == clBtnShadow;
      noir = noir || image.Pixel(x, y) == clBlack;
    }
  EXPECT_TRUE(ombre);
  EXPECT_FALSE(noir) << "no caption pixel in the enabled colour";
}

// A doubled ampersand stands for the character itself and is skipped as a pair: in "a&&b&c" the
// accelerator is c, in "&&Oui" there is none. An ampersand at the end has no letter after it, and
// case does not matter.
TEST_F(Bouton, AcceleratorsAreTheCharacterAfterASingleAmpersand) {
  const struct {
    const char16_t* Legende;
    char16_t Caractere;
    bool Attendu;
  } cas[] = {{u"&Oui", u'o', true}, {u"&Oui", u'O', true}, {u"N&on", u'o', true}, {u"&&Oui", u'O', false},
             {u"Oui", u'O', false}, {u"a&&b&c", u'c', true}, {u"fin&", u'f', false}};
  // c refers into the array, so the difference of the addresses is the index of the case: a
  // failure with "&&Oui" prints 3.
  for (const auto& c : cas) EXPECT_EQ(EstAccelerateur(c.Legende, c.Caractere), c.Attendu) << int(&c - cas);
}

TEST_F(Bouton, ALinkedActionGivesItsCaptionStateAndHintFollowsTheirChangesAndRunsOnClickUntilItEnds) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 100);
  TKvbsSkinButton bouton(&forme);
  TActionList liste;
  TImageList images(4, 4);
  images.Add(Carre(clRed));
  liste.Images = &images;
  // The list owns the action; the raw pointer serves until Retirer takes the action out and reset
  // destroys it.
  TCustomAction* action = liste.Ajouter(std::make_unique<TAction>());
  action->SetCaption(u"&Enregistrer les paramètres du contrôleur");
  action->SetHint(u"Enregistre");
  action->SetImageIndex(0);
  int executions = 0;
  action->OnExecute = [&](TCustomAction*) { ++executions; };
  bouton.SetAction(action);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  EXPECT_EQ(bouton.Caption(), u"&Enregistrer les paramètres du contrôleur");
  EXPECT_EQ(bouton.Width(), bouton.LargeurIdeale());
  EXPECT_EQ(bouton.Hint(), u"Enregistre");
  EXPECT_EQ(bouton.Glyph().Pixel(1, 1), clRed);
  Cliquer(bouton);
  EXPECT_EQ(executions, 1);

  // Its changes follow; disabled, it runs no more.
  action->SetCaption(u"Ok");
  action->SetHint(u"Valide");
  action->SetEnabled(false);
  EXPECT_EQ(bouton.Caption(), u"Ok");
  EXPECT_EQ(bouton.Width(), 75);
  EXPECT_EQ(bouton.Hint(), u"Valide");
  EXPECT_FALSE(bouton.Enabled());
  bouton.ExecuterClic();
  EXPECT_EQ(executions, 1);
  action->SetEnabled(true);
  action->SetVisible(false);
  EXPECT_TRUE(bouton.Enabled());
  EXPECT_FALSE(bouton.Visible());
  action->SetVisible(true);

  // An OnClick of the button's own comes first.
  int clics = 0;
  bouton.OnClick = [&](TWinControl*) { ++clics; };
  bouton.ExecuterClic();
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(executions, 1);
  // Without this the handler would run instead of the action, and the clicks that follow would
  // prove nothing about the link.
  bouton.OnClick = nullptr;

  // The action's end ends the link: the button keeps what it had and its click runs nothing.
  liste.Retirer(action).reset();
  EXPECT_EQ(bouton.Action(), nullptr);
  EXPECT_EQ(bouton.Caption(), u"Ok");
  bouton.ExecuterClic();
  EXPECT_EQ(executions, 1);

  // Unlinked, a change of the action reaches the button no more; a glyph of its own stays.
  TCustomAction* autre = liste.Ajouter(std::make_unique<TAction>());
  autre->SetImageIndex(0);
  // Set before the link, so the button already has a glyph of its own and the red picture of index
  // 0 does not replace it.
  bouton.SetGlyph(Carre(clBlue));
  bouton.SetAction(autre);
  EXPECT_EQ(bouton.Glyph().Pixel(1, 1), clBlue);
  autre->SetCaption(u"Lié");
  bouton.SetAction(nullptr);
  autre->SetCaption(u"Autre");
  EXPECT_EQ(bouton.Caption(), u"Lié");
}
