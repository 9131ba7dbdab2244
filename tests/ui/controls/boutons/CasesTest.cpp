// Check boxes, radio buttons, group boxes, the bulleted title and the two labels.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/ressources/Ressources.h"
#include "platform/vcl/standard/Edit.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "platform/skinpack/SkinPageControl.h"
#include "platform/skinpack/SkinScrollBar.h"
#include "platform/skinpack/SkinScrollBox.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvPuceTitre.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// One TApplication per test, living longer than the controls in the test body. The locale, the
// language module and the keyboard source that some tests install are global instead, so those
// tests put them back themselves.
class Cases : public ::testing::Test {
 protected:
  TApplication Application;
};

void Cliquer(TWinControl& AControle, unsigned ABas = WM_LBUTTONDOWN) {
  AControle.Perform(ABas, MK_LBUTTON, MAKELPARAM(3, 3));
  AControle.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// The pixels of that colour in the columns [AGauche, ADroite) of the picture.
int CompterColonnes(const TBitmap& AImage, int AGauche, int ADroite, TColor ACouleur) {
  int n = 0;
  for (int y = 0; y < AImage.Height(); ++y)
    for (int x = std::max(0, AGauche); x < std::min(AImage.Width(), ADroite); ++x) n += AImage.Pixel(x, y) == ACouleur;
  return n;
}

}  // namespace

TEST_F(Cases, RightToLeftBoxesCirclesBulletsAndTheCapsLockSignAreMirroredOnlyWhenTheLocaleReadsRightToLeft) {
  // QLocale::setDefault acts on the whole process, so the present default is kept here and put
  // back at the end for the tests that follow.
  const QLocale avant;
  // A 10 × 10 blue warning sign from a language module, so that its place shows.
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / ("cases-rtl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier / "RCDATA");
  TBitmap signe(10, 10);
  signe.Canvas().Brush = TBrush{clBlue, TBrushStyle::bsSolid};
  signe.Canvas().FillRect(Rect(0, 0, 10, 10));
  signe.LibererCanvas();
  const TOctets png = signe.SaveToPng();
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete when the folder is opened as a module below. Its name has no extension.
  std::ofstream(dossier / "RCDATA" / "AttentionPetit", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier(dossier.string()));
  TWinControl parent;
  TKvLabelVerrMaj verrMaj(&parent, true);
  // If the sign of the module was not picked up, the counts of blue pixels below would mean
  // nothing, so the test stops here.
  ASSERT_EQ(verrMaj.Icone().Width(), 10);
  const int largeurAvertissement = TKvRetaillageObjet::LargeurTexteSelonPolice(verrMaj.Font, TexteAvertissement);
  verrMaj.SetBounds(0, 0, 10 + largeurAvertissement + 2,
                    std::max(10, TKvRetaillageObjet::HauteurTexteSelonPolice(verrMaj.Font, u"W")));
  TKvCustomCheckBox caseACocher(&parent);
  TKvCustomRadioButton radio(&parent);
  TKvSkinPuceTitre titre(&parent);
  titre.SetBounds(0, 0, 200, 5);
  titre.SetCaption(u"Réseau");
  const TColor gris = JeuCouleursPredefini(KPremierJeuCouleursPredefini).CouleurMoyen1;
  // Mirroring needs both conditions: an Arabic locale with a left-to-right control, and a
  // right-to-left control under a French locale, each meet only one of them and stay unmirrored.
  const struct {
    QLocale::Language Langue;
    TBiDiMode Mode;
    bool Miroir;
  } cas[] = {{QLocale::Arabic, TBiDiMode::bdRightToLeft, true},
             {QLocale::Arabic, TBiDiMode::bdLeftToRight, false},
             {QLocale::French, TBiDiMode::bdRightToLeft, false}};
  for (const auto& k : cas) {
    QLocale::setDefault(QLocale(k.Langue));
    for (TKvCustomCBRB* c : {static_cast<TKvCustomCBRB*>(&caseACocher), static_cast<TKvCustomCBRB*>(&radio)}) {
      // With automatic sizing the width would follow the caption; at a fixed 120 the two strips of
      // 13 columns, 0 to 13 and 107 to 120, lie far apart.
      c->SetAutoSize(false);
      c->SetCaption(u"Oui");
      c->SetBounds(0, 0, 120, 17);
      c->SetChecked(true);
      c->BiDiMode = k.Mode;
      const TBitmap image = c->Capturer();
      const int w = c->Width(), texte = TKvRetaillageObjet::LargeurTexteSelonPolice(c->Font, u"Oui");
      // The box (circle) in its 13 columns at one side, none at the other.
      const int cadreDroite = CompterColonnes(image, w - 13, w, c->CouleurCadre());
      const int cadreGauche = CompterColonnes(image, 0, 13, c->CouleurCadre());
      EXPECT_EQ(cadreDroite > 0, k.Miroir) << int(k.Langue);
      EXPECT_EQ(cadreGauche > 0, !k.Miroir) << int(k.Langue);
      // The caption right-aligned against the box, else just after it.
      const int legendeGauche = k.Miroir ? w - 11 - 6 - texte : 11 + 6;
      EXPECT_GT(CompterColonnes(image, legendeGauche, legendeGauche + texte, c->Font.Color), 0) << int(k.Langue);
      // The far side, without the strip of the box, must hold no caption pixel: columns 13 to 60
      // when mirrored, 60 to 107 otherwise. This fails if only the box moves and the caption stays
      // in place.
      EXPECT_EQ(CompterColonnes(image, k.Miroir ? 13 : w - 60, k.Miroir ? 60 : w - 13, c->Font.Color), 0) << int(k.Langue);
    }
    // The bulleted title: the 8-pixel dot at the right and the rule from the left edge.
    titre.BiDiMode = k.Mode;
    titre.Repaint();
    const TBitmap image = titre.Capturer();
    const int w = titre.Width(), h = titre.Height();
    // The dot's centre lies half a text height above the bottom: with a title 17 high and a text
    // of 14, that is row 10.
    const int e = h - TKvRetaillageObjet::HauteurTexteSelonPolice(titre.Font, u"W") / 2;
    EXPECT_EQ(image.Pixel(k.Miroir ? w - 10 : 4, e), gris) << "the dot's centre " << int(k.Langue);
    EXPECT_EQ(image.Pixel(k.Miroir ? 0 : w - 1, h - 4), gris) << "the rule " << int(k.Langue);
    EXPECT_NE(image.Pixel(k.Miroir ? w - 1 : 0, h - 4), gris) << int(k.Langue);
    // The Caps Lock warning: the sign in its 12 columns at one side, the red text beside it.
    verrMaj.BiDiMode = k.Mode;
    verrMaj.Repaint();
    const TBitmap avertissement = verrMaj.Capturer();
    const int l = verrMaj.Width();
    // The sign is 10 × 10, so exactly 100 blue pixels mean that it lies whole within the 12
    // columns.
    EXPECT_EQ(CompterColonnes(avertissement, l - 12, l, clBlue) == 100, k.Miroir) << int(k.Langue);
    EXPECT_EQ(CompterColonnes(avertissement, 0, 12, clBlue) == 100, !k.Miroir) << int(k.Langue);
    EXPECT_EQ(CompterColonnes(avertissement, k.Miroir ? l - 12 : 0, k.Miroir ? l : 12, clRed), 0) << int(k.Langue);
    EXPECT_GT(CompterColonnes(avertissement, k.Miroir ? 0 : 12, k.Miroir ? 12 : l, clRed), 0) << int(k.Langue);
  }
  QLocale::setDefault(avant);
  TRessources::Instance().SetModuleLangue(nullptr);
  std::filesystem::remove_all(dossier);
}

TEST_F(Cases, AnEmptyAutoSizedCheckBoxIs13WideAndARadioButton23) {
  TWinControl parent;
  TKvCustomCheckBox caseACocher(&parent);
  TKvCustomRadioButton radio(&parent);
  EXPECT_EQ(caseACocher.Width(), 93) << "until sized";
  for (TKvCustomCBRB* c : {static_cast<TKvCustomCBRB*>(&caseACocher), static_cast<TKvCustomCBRB*>(&radio)}) c->Redimensionner();
  EXPECT_EQ(caseACocher.Width(), 13);
  EXPECT_EQ(radio.Width(), 23);
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(caseACocher.Font, u"W");
  // With a text of 14 pixels this gives 20. The 11 counts only for small fonts: a text of 8 gives
  // max(10, 11) + 4 = 15, still enough for the box.
  EXPECT_EQ(caseACocher.Height(), std::max(th + 2, 11) + 4);
  caseACocher.SetCaption(u"Droits");
  // The empty box is a case of its own: this sum would give 25 for no text, not 13.
  EXPECT_EQ(caseACocher.Width(), TKvRetaillageObjet::LargeurTexteSelonPolice(caseACocher.Font, u"Droits") + 11 + 14);
}

TEST_F(Cases, AGrayedBoxHatchesItsMarkRectangleAndACheckedOneFillsIt) {
  TWinControl parent;
  TKvCustomCheckBox c(&parent);
  c.SetBounds(0, 0, 60, 17);
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(c.Font, u"W");
  // First row of the box, which is 11 pixels high: (14 + 6 − 11) / 2 = 4 for a text of 14, rounded
  // down. The box takes columns 1 to 11; its mark is the 7 × 7 square two pixels further in,
  // columns 3 to 9 and, in this example, rows 6 to 12.
  const int t = (th + 6 - 11) / 2;
  const TColor marque = c.CouleurMarque();
  c.SetState(TCheckBoxState::cbChecked);
  TBitmap image = c.Capturer();
  for (int y = t + 2; y < t + 9; ++y)
    for (int x = 3; x < 10; ++x) EXPECT_EQ(image.Pixel(x, y), marque) << x << "," << y;
  EXPECT_EQ(image.Pixel(2, t + 1), clWhite) << "inside the box, outside the mark";
  EXPECT_EQ(image.Pixel(1, t), c.CouleurCadre());
  c.SetState(TCheckBoxState::cbGrayed);
  image = c.Capturer();
  int marques = 0, autres = 0;
  // Each of the 49 pixels goes into one of the two counters: the condition chooses the variable
  // that is incremented. Both must end above 0, which a filled or an empty square would fail.
  for (int y = t + 2; y < t + 9; ++y)
    for (int x = 3; x < 10; ++x) (image.Pixel(x, y) == marque ? marques : autres)++;
  EXPECT_GT(marques, 0);
  EXPECT_GT(autres, 0) << "hatched, not filled";
  EXPECT_EQ(image.Pixel(10, t + 2), clWhite) << "nothing right of the mark";
}

TEST_F(Cases, ClicksAdvanceTheStateAndSetCheckedWithTheCurrentValueFiresNothingUnlessGrayed) {
  TWinControl parent;
  TKvCustomCheckBox c(&parent);
  int evenements = 0;
  c.OnClick = [&](TWinControl*) { ++evenements; };
  c.SetChecked(false);
  EXPECT_EQ(evenements, 0);
  c.SetState(TCheckBoxState::cbUnchecked);
  EXPECT_EQ(evenements, 1) << "SetState always fires";
  c.AllowGrayed = true;
  // With AllowGrayed a click goes from unchecked to grayed, then to checked, then back to
  // unchecked. Three clicks on top of the one event from SetState make the 4 below.
  const TCheckBoxState suite[] = {TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked};
  for (TCheckBoxState attendu : suite) {
    Cliquer(c);
    EXPECT_EQ(c.State(), attendu);
  }
  EXPECT_EQ(evenements, 4);
  c.SetState(TCheckBoxState::cbGrayed);
  // The value asked for differs from grayed, so the state changes and an event fires: the fifth
  // came from SetState, the sixth comes from this call.
  c.SetChecked(false);
  EXPECT_EQ(c.State(), TCheckBoxState::cbUnchecked) << "a grayed box takes the value";
  EXPECT_EQ(evenements, 6);
  c.SetCheckedSansEvenement(true);
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(evenements, 6);
  // A double click toggles twice: the second press counts as a click.
  c.AllowGrayed = false;
  // Starting from checked, the first press and release uncheck the box (event 7), and the
  // double-click message with its release checks it again (event 8).
  c.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  c.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  c.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  c.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(c.Checked());
  EXPECT_EQ(evenements, 8);
  // Disabled: no toggle.
  c.SetEnabled(false);
  Cliquer(c);
  EXPECT_TRUE(c.Checked());
}

TEST_F(Cases, CheckingWithoutEventFiresNoClickButStillUnchecksTheGroupAndKeepsTheHandler) {
  TWinControl parent;
  TKvCustomRadioButton a(&parent), b(&parent);
  TKvCustomCheckBox boite(&parent);
  int clics = 0;
  for (TKvCustomCBRB* c : std::initializer_list<TKvCustomCBRB*>{&a, &b, &boite}) c->OnClick = [&](TWinControl*) { ++clics; };
  // a has to be checked first, so that checking b has something to uncheck; the event of this
  // click is then taken out of the count.
  Cliquer(a);
  clics = 0;
  CocherSansEvenement(b, true);
  CocherSansEvenement(boite, true);
  EXPECT_TRUE(EstCoche(b));
  EXPECT_FALSE(EstCoche(a));
  EXPECT_TRUE(EstCoche(boite));
  EXPECT_EQ(clics, 0);
  CocherSansEvenement(boite, false);
  EXPECT_FALSE(EstCoche(boite));
  EXPECT_EQ(clics, 0);
  Cliquer(boite);
  EXPECT_EQ(clics, 1) << "the handler is back";
}

TEST_F(Cases, RadioButtonsOfOneGroupeIndexOnOneParentExcludeEachOther) {
  TWinControl parent, autreParent;
  TKvCustomRadioButton a(&parent), b(&parent), autreGroupe(&parent), ailleurs(&autreParent);
  autreGroupe.GroupeIndex = 1;
  int clicsA = 0;
  a.OnClick = [&](TWinControl*) { ++clicsA; };
  for (TKvCustomRadioButton* r : {&a, &autreGroupe, &ailleurs}) Cliquer(*r);
  EXPECT_TRUE(a.Checked());
  EXPECT_TRUE(autreGroupe.Checked()) << "another GroupeIndex";
  EXPECT_TRUE(ailleurs.Checked()) << "another parent";
  Cliquer(b);
  EXPECT_TRUE(b.Checked());
  EXPECT_FALSE(a.Checked());
  EXPECT_EQ(clicsA, 1) << "unchecking fires nothing";
  EXPECT_TRUE(autreGroupe.Checked());
  EXPECT_TRUE(ailleurs.Checked());
  Cliquer(b);
  EXPECT_TRUE(b.Checked()) << "a checked radio button stays checked";
  // Space and Enter never click a radio button.
  a.Perform(WM_KEYUP, VK_SPACE);
  EXPECT_FALSE(a.Checked());
}

TEST_F(Cases, FocusFromAPlainRadioButtonSelectsButFromASkinnedOneDoesNot) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 100);
  TKvCustomRadioButton plain(&forme), cible(&forme);
  TKvSkinRadioButton habille(&forme);
  plain.SetBounds(0, 0, 80, 17);
  cible.SetBounds(0, 20, 80, 17);
  habille.SetBounds(0, 40, 80, 17);
  EXPECT_EQ(plain.NomClasseFenetre(), "TKvCustomRadioButton");
  EXPECT_EQ(habille.NomClasseFenetre(), "TKvSkinRadioButton");
  // WM_SETFOCUS carries the control that loses the focus. Three of them are tried: a skinned radio
  // button, the target itself and a plain radio button; only the last one makes the target select
  // itself.
  cible.Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(&habille));
  EXPECT_FALSE(cible.Checked());
  cible.Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(&cible));
  EXPECT_FALSE(cible.Checked());
  cible.Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(&plain));
  EXPECT_TRUE(cible.Checked());
  // Through the window layer: the focus leaving a plain radio button names it.
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  habille.SetFocus();
  QCoreApplication::processEvents();
  plain.SetFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(plain.Checked()) << "focus came from a skinned one";
  // The messages sent above left the target checked, so it is cleared silently; otherwise the last
  // check would pass without the focus doing anything.
  cible.SetCheckedSansEvenement(false);
  cible.SetFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(cible.Checked());
}

// Up and Left, Down and Right move the keyboard and the choice to the previous or next radio button
// of the group (same parent, same GroupeIndex), round the ends, past one disabled.
TEST_F(Cases, ArrowsMoveTheKeyboardAndTheChoiceWithinARadioGroup) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 120);
  TKvSkinRadioButton a(&forme), b(&forme), c(&forme), autre(&forme);
  autre.GroupeIndex = 1;
  int y = 0;
  for (TKvSkinRadioButton* r : {&a, &b, &c, &autre}) {
    r->SetBounds(0, y, 120, 17);
    y += 20;
  }
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  a.SetChecked(true);
  // With c disabled the walk goes round a and b only: Down from b passes c and wraps to a, Up from
  // a wraps past c to b.
  c.SetEnabled(false);
  a.SetFocus();
  QCoreApplication::processEvents();
  const struct {
    Qt::Key Touche;
    TKvSkinRadioButton* Attendu;
  } cas[] = {{Qt::Key_Down, &b}, {Qt::Key_Down, &a}, {Qt::Key_Up, &b}, {Qt::Key_Left, &a}, {Qt::Key_Right, &b}};
  TKvSkinRadioButton* courant = &a;
  for (const auto& [touche, attendu] : cas) {
    // The key goes to the button that had the focus after the previous step, hence courant is
    // moved along at the end of each turn.
    QTest::keyClick(courant->ClientHandle(), touche);
    QCoreApplication::processEvents();
    EXPECT_TRUE(attendu->Focused()) << "key " << touche;
    for (TKvSkinRadioButton* r : {&a, &b, &c}) EXPECT_EQ(r->Checked(), r == attendu) << "key " << touche;
    courant = attendu;
  }
  EXPECT_FALSE(autre.Checked()) << "another group";
}

// A press on a box, a page, a scrolled area, a scroll bar or a label in them leaves the keyboard in
// the field that has it; only a press on a page's tab gives it to the page control.
TEST_F(Cases, APressOnABoxAPageOrALabelInThemLeavesTheKeyboardWhereItWas) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 540, 200);
  TEdit champ(&forme);
  champ.SetBounds(4, 4, 100, 21);
  TKvSkinGroupBox boite(&forme);
  boite.SetBounds(4, 30, 160, 150);
  boite.SetCaption(u"Boîte");
  TPanel panneau(&boite);
  panneau.SetBounds(0, 0, 120, 60);
  TLabel libelleBoite(&panneau);
  libelleBoite.SetBounds(4, 4, 60, 14);
  TbsSkinPageControl pages(&forme);
  pages.SetBounds(180, 30, 170, 150);
  TbsSkinTabSheet page(&pages);
  page.SetCaption(u"Page");
  pages.SetActivePageIndex(0);
  TLabel libellePage(&page);
  libellePage.SetBounds(4, 4, 60, 14);
  TbsSkinScrollBox defilement(&forme);
  defilement.SetBounds(370, 30, 160, 150);
  TLabel libelleDefilement(&defilement);
  libelleDefilement.SetBounds(4, 4, 60, 14);
  TbsSkinScrollBar barre(&defilement, TScrollBarKind::sbVertical);
  barre.SetBounds(130, 0, 17, 120);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  const auto presser = [&](const TWinControl& AControle, TPoint AClient) {
    const TPoint ecran = AControle.ClientToScreen(AClient);
    // The point goes from the control to the screen and then to the form's window, by subtracting
    // the position of the form. The click enters at the window, so Qt itself finds the widget
    // under it, a step that a message sent to the control would skip.
    QTest::mouseClick(forme.Handle()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(ecran.X - forme.Left(), ecran.Y - forme.Top()));
    QCoreApplication::processEvents();
  };
  champ.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(champ.Focused());
  // The points are chosen to miss the children: (140, 100) lies right of and below the 120 × 60
  // panel, (120, 90) and (100, 100) are clear of the labels, which end at x = 64, and the latter
  // is also left of the scroll bar at 130.
  const struct {
    const char* Nom;
    const TWinControl* Controle;
    TPoint Point;
  } cas[] = {{"group box", &boite, {140, 100}},        {"label in a panel in a group box", &libelleBoite, {5, 5}},
             {"page", &page, {120, 90}},               {"label on a page", &libellePage, {5, 5}},
             {"scroll box", &defilement, {100, 100}}, {"label in a scroll box", &libelleDefilement, {5, 5}},
             {"scroll bar", &barre, {8, 60}}};
  for (const auto& c : cas) {
    presser(*c.Controle, c.Point);
    EXPECT_TRUE(champ.Focused()) << c.Nom;
  }
  const TRect onglet = pages.TabRect(0);
  presser(pages, {(onglet.Left + onglet.Right) / 2, (onglet.Top + onglet.Bottom) / 2});
  EXPECT_TRUE(pages.Focused()) << "a press on a tab";
  presser(champ, {5, 5});
  EXPECT_TRUE(champ.Focused()) << "a press on a field";
}

TEST_F(Cases, DisablingAGroupBoxGreysItsCaptionAndDisablesItsDescendantsUnlessGestionActivationIsOff) {
  for (const bool gestion : {true, false}) {
    TWinControl parent;
    TKvCustomGroupBox boite(&parent);
    boite.SetBounds(0, 0, 200, 100);
    boite.SetCaption(u"Réseau");
    boite.GestionActivation = gestion;
    TWinControl enfant(&boite);
    TWinControl petitEnfant(&enfant);
    boite.SetEnabled(false);
    // EnabledPropre is the flag of the control itself: with GestionActivation off the child keeps
    // its own flag at true although its parent is disabled.
    EXPECT_FALSE(boite.EnabledPropre());
    EXPECT_EQ(enfant.EnabledPropre(), !gestion) << gestion;
    EXPECT_EQ(petitEnfant.EnabledPropre(), !gestion) << gestion;
    const TBitmap image = boite.Capturer();
    bool gris = false;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x) gris = gris || image.Pixel(x, y) == boite.CouleurLegendeInactive();
    EXPECT_TRUE(gris) << "caption in the disabled colour";
  }
}

TEST_F(Cases, TheBorderWidthHasAFloorAndTheCaptionBandFollowsTheFontButNeverUnderTheCheckBox) {
  TWinControl parent;
  TKvCustomGroupBox boite(&parent);
  boite.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(boite.BorderWidth(), 10);
  boite.SetBorderWidth(1);
  EXPECT_EQ(boite.BorderWidth(), 3) << "round(8 x 0.3) + 1";
  boite.SetBorderWidth(10);
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(boite.Font, u"W");
  EXPECT_EQ(boite.ClientDansFenetre().Top, 10 + th);
  TKvCustomCheckBoxGroupBox avecCase(&parent);
  avecCase.SetBounds(0, 0, 200, 100);
  TFont petite = avecCase.Font;
  // Small enough for the text to be lower than the 11 pixels of the check box; the ASSERT below
  // makes sure of it, as otherwise the band would simply follow the font.
  petite.Size = 4;
  avecCase.SetFont(petite);
  avecCase.InvalidateNC();
  ASSERT_LT(TKvRetaillageObjet::HauteurTexteSelonPolice(petite, u"W"), 11);
  EXPECT_EQ(avecCase.ClientDansFenetre().Top - avecCase.BorderWidth(), 11);
}

TEST_F(Cases, ACheckBoxGroupBoxTogglesOncePerClickAndOncePerDoubleClickOnItsCaption) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 200);
  TKvCustomCheckBoxGroupBox boite(&forme);
  boite.SetBounds(20, 20, 200, 120);
  boite.SetCaption(u"Accès");
  int clics = 0;
  boite.SetOnCBClick([&](TWinControl*) { ++clics; });
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  // Non-client messages carry screen coordinates in Win32, hence the conversion. The check box
  // sits in the caption band, outside the client area, and the group box answers HTBORDER there.
  const TPoint sur = boite.CaseACocher().ClientToScreen({4, boite.CaseACocher().Height() / 2});
  const LPARAM point = MAKELPARAM(sur.X, sur.Y);
  EXPECT_EQ(boite.Perform(WM_NCHITTEST, 0, point), HTBORDER);
  boite.Perform(WM_NCLBUTTONDOWN, HTBORDER, point);
  boite.Perform(WM_NCLBUTTONUP, HTBORDER, point);
  EXPECT_TRUE(boite.CBChecked());
  EXPECT_EQ(clics, 1);
  // A double click: press, release, double click, release.
  boite.Perform(WM_NCLBUTTONDOWN, HTBORDER, point);
  boite.Perform(WM_NCLBUTTONUP, HTBORDER, point);
  // The first press and release have just unchecked the box and brought the count to 2; the
  // double-click message must change nothing more. The plain check box above takes that message as
  // a second click.
  boite.Perform(WM_NCLBUTTONDBLCLK, HTBORDER, point);
  boite.Perform(WM_NCLBUTTONUP, HTBORDER, point);
  EXPECT_FALSE(boite.CBChecked());
  EXPECT_EQ(clics, 2);
  // Through Qt on the window.
  QTest::mouseClick(forme.Handle()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(sur.X - forme.Left(), sur.Y - forme.Top()));
  EXPECT_TRUE(boite.CBChecked());
  boite.SetCBChecked(true);
  EXPECT_EQ(clics, 3) << "unchanged value: nothing";
  boite.SetCBState(TCheckBoxState::cbChecked);
  EXPECT_EQ(clics, 4) << "SetCBState always fires";
}

TEST_F(Cases, WithoutSkinTheBulletIsAnEightPixelDotAndTheTitleAtLeastElevenHigh) {
  TWinControl parent;
  TKvSkinPuceTitre titre(&parent);
  titre.SetBounds(0, 0, 200, 5);
  titre.SetCaption(u"Réseau");
  titre.Repaint();
  const TBitmap image = titre.Capturer();
  EXPECT_EQ(titre.LargeurPuce(), 8);
  EXPECT_EQ(titre.HauteurPuce(), 8);
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(titre.Font, u"W");
  // The height of 5 given above is replaced: a text of 14 gives 17, and even a tiny font gives 8 +
  // 3 = 11 because of the dot.
  EXPECT_EQ(titre.Height(), std::max(th, 8) + 3);
  EXPECT_GE(titre.Height(), 11);
  const TColor gris = JeuCouleursPredefini(KPremierJeuCouleursPredefini).CouleurMoyen1;
  const int e = titre.Height() - th / 2;
  EXPECT_EQ(image.Pixel(4, e), gris) << "the dot's centre";
  // The rule runs to the right edge, 3 pixels above the bottom.
  EXPECT_EQ(image.Pixel(titre.Width() - 1, titre.Height() - 4), gris);
  EXPECT_NE(image.Pixel(titre.Width() - 1, titre.Height() - 3), gris);
  titre.SetVertAutoSize(false);
  titre.SetBounds(0, 0, 200, 40);
  titre.Repaint();
  EXPECT_EQ(titre.Height(), 40);
}

namespace {

// A keyboard source that answers for Caps Lock alone and reports other keys as neither down nor
// locked. It holds references, so the test can change the two flags after the source was handed
// over, and the flags must outlive it.
class TClavierEssai : public ISourceEtatClavier {
 public:
  explicit TClavierEssai(bool& AVerrou, bool& AEnfonce) : FVerrou(AVerrou), FEnfonce(AEnfonce) {}
  bool Enfoncee(uint16_t AVk) const override { return AVk == VK_CAPITAL && FEnfonce; }
  bool Verrouillee(uint16_t AVk) const override { return AVk == VK_CAPITAL && FVerrou; }

 private:
  bool& FVerrou;
  bool& FEnfonce;
};

}  // namespace

TEST_F(Cases, WithCapsLockOnTheWarningShowsInRedWithin500Milliseconds) {
  bool verrou = false, enfonce = false;
  SetSourceEtatClavier(std::make_unique<TClavierEssai>(verrou, enfonce));
  // Time is moved by Avancer, so the test waits for nothing. The inner block destroys the form and
  // its labels before the clock goes and before the keyboard source is removed.
  THorlogeTest horloge;
  {
    TCustomForm forme;
    forme.SetBounds(0, 0, 300, 60);
    TKvLabelVerrMaj label(&forme);
    forme.Show();
    EXPECT_FALSE(label.Visible());
    verrou = true;
    // The label looks at the key on a tick every 500 ms: at 499 nothing has been seen yet, and one
    // more makes the tick.
    horloge.Avancer(499);
    EXPECT_FALSE(label.Visible());
    horloge.Avancer(1);
    EXPECT_TRUE(label.Visible());
    label.Repaint();
    const TBitmap image = label.Capturer();
    bool rouge = false;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = label.Icone().Width(); x < image.Width(); ++x) rouge = rouge || image.Pixel(x, y) == clRed;
    EXPECT_TRUE(rouge);
    EXPECT_EQ(label.Width(),
              label.Icone().Width() + TKvRetaillageObjet::LargeurTexteSelonPolice(label.Font, TexteAvertissement) + 2);
    // Held down at a tick: hidden.
    enfonce = true;
    horloge.Avancer(500);
    EXPECT_FALSE(label.Visible());
    TKvLabelVerrMaj conception(&forme, true);
    EXPECT_EQ(conception.Minuterie(), nullptr);
  }
  // The source refers to two variables of this test, so it must be gone before they are.
  SetSourceEtatClavier(nullptr);
}

TEST_F(Cases, AMissingWarningPictureLeavesTheLabelBuiltWithThePlaceholder) {
  // Whatever another test of the binary installed before.
  TRessources::Instance().Vider();
  TWinControl parent;
  TKvLabelVerrMaj label(&parent, true);
  // The placeholder is at most 2 pixels wide, which tells it from a real sign such as the 10-pixel
  // one used above.
  EXPECT_LE(label.Icone().Width(), 2) << "no resource module here";
}

TEST_F(Cases, MarginsLargerThanALabelDrawNothingAndSmallerOnesMoveTheText) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 60);
  TKvLabel label(&forme);
  label.SetBounds(0, 0, 60, 20);
  label.SetColor(clWhite);
  label.SetCaption(u"WWWWWWWW");
  const auto pixelsNoirs = [&](int ADebutX) {
    const TBitmap image = label.Capturer();
    // One number holds two counts: each coloured pixel left of ADebutX adds 1, each from there on
    // adds 1000. With 3 on the left and 5 on the right the result is 5003, and % 1000 gives back
    // the 3. This works because the 20 columns left of the margin have at most 20 × 20 = 400
    // pixels, below 1000.
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += x < ADebutX && image.Pixel(x, y) != clWhite ? 1 : 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = ADebutX; x < image.Width(); ++x) n += image.Pixel(x, y) != clWhite ? 1000 : 0;
    return n;
  };
  EXPECT_GE(pixelsNoirs(0), 1000);
  label.Marges().SetMarge(TKvMarges::Left, 20);
  EXPECT_GE(pixelsNoirs(20), 1000);
  EXPECT_EQ(pixelsNoirs(20) % 1000, 0) << "nothing left of the margin";
  label.Marges().SetMarge(TKvMarges::Left, 70);
  EXPECT_EQ(pixelsNoirs(0), 0);
  // Put back to 0, so that the top margin alone, 30 on a height of 20, is what empties the label.
  label.Marges().SetMarge(TKvMarges::Left, 0);
  label.Marges().SetMarge(TKvMarges::Top, 30);
  EXPECT_EQ(pixelsNoirs(0), 0);
}
