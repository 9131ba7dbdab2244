// The skinned edits, combo boxes and list boxes: the French context menu, the caret at the start
// on focus loss, the decimal key and the range event of numeric edits, the width of a dropped
// list, the light shade of each skin on a list box, and the skinned menu of an edit on a form.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QClipboard>
#include <QTest>

#include "platform/vcl/Application.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/menus/MenusEssai.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Sends one WM_CHAR per UTF-16 unit straight to the control, with no key-down message and no need
// for focus.
void Taper(TWinControl& AControle, const std::u16string& ATexte) {
  for (char16_t c : ATexte) AControle.Perform(WM_CHAR, c);
}

// Packs a position as mouse messages carry it, Y in the high word and X in the low one: Point(10,
// 5) gives 5 * 65536 + 10 = 327690. The mask keeps the sign bits of a negative X out of Y.
LPARAM Point(int X, int Y) { return LPARAM((Y << 16) | (X & 0xFFFF)); }

// The enabled state of the items of a menu, separators left out, by caption.
std::vector<std::pair<std::u16string, bool>> Etats(TMenu& AMenu) {
  std::vector<std::pair<std::u16string, bool>> etats;
  for (int i = 0; i < AMenu.Items()->Count(); ++i) {
    TMenuItem* item = AMenu.Items()->Items(i);
    // Leaving the separators out shifts the indexes, so callers that care about their places must
    // look in the menu itself.
    if (!item->IsLine()) etats.emplace_back(item->Caption(), item->Enabled());
  }
  return etats;
}

// The open menu windows pasted at their places into one picture.
TBitmap CapturerMenusOuverts() {
  // At least one menu must be open, since the first window starts the union of the rectangles.
  const std::vector<TFenetreMenu*> fenetres = TFenetreMenu::Ouvertes();
  TRect tout = fenetres.front()->BoundsRect();
  for (TFenetreMenu* f : fenetres) {
    const TRect r = f->BoundsRect();
    // The union is in screen coordinates and grows in all four directions, because a sub-menu may
    // open to the left of its parent. Windows spanning 100 to 200 and 190 to 300 give a picture
    // 200 wide, with the second drawn at 90.
    tout = Rect(std::min(tout.Left, r.Left), std::min(tout.Top, r.Top), std::max(tout.Right, r.Right), std::max(tout.Bottom, r.Bottom));
  }
  TBitmap image(tout.Width(), tout.Height());
  // White fills the areas that no window covers, so the picture does not depend on what lies
  // behind the menus.
  image.Canvas().Brush.Color = clWhite;
  image.Canvas().FillRect(Rect(0, 0, tout.Width(), tout.Height()));
  // Drawn in the order of the list, so where two windows overlap the later one shows.
  for (TFenetreMenu* f : fenetres) image.Canvas().Draw(f->Left() - tout.Left, f->Top() - tout.Top, f->Capturer());
  return image;
}

}  // namespace

// Cutting and deleting need a selection and a writable edit, copying needs just the selection, and
// pasting needs a writable edit and text in the clipboard. Selecting everything is disabled once
// all six characters are selected.
TEST(KvbsSkinEdit, TheContextMenuEnablesItsItemsFromTheEditsState) {
  TApplication application;
  struct Cas {
    const char* Nom;
    bool LectureSeule;
    int Debut;
    int Longueur;
    const char16_t* PressePapiers;
    bool Couper, Copier, Coller, Supprimer, Tout;
  };
  const Cas cas[] = {
      {"partial selection", false, 1, 2, u"x", true, true, true, true, true},
      {"read-only", true, 1, 2, u"x", false, true, false, false, true},
      {"nothing selected", false, 2, 0, u"x", false, false, true, false, true},
      {"all selected, empty clipboard", false, 0, 6, u"", true, true, false, true, false},
  };
  for (const Cas& c : cas) {
    QGuiApplication::clipboard()->setText(QString::fromUtf16(c.PressePapiers));
    TKvbsSkinEdit edit;
    edit.SetText(u"abcdef");
    edit.ReadOnly = c.LectureSeule;
    edit.SetSelStart(c.Debut);
    edit.SetSelLength(c.Longueur);
    TKvSkinPopupMenu* menu = edit.CreerMenuContexte();
    // Undo is expected to follow CanUndo, whatever it returns here, while the other states are
    // fixed by the case.
    const std::vector<std::pair<std::u16string, bool>> attendu = {
        {u"Annuler", edit.CanUndo()}, {u"Couper", c.Couper}, {u"Copier", c.Copier}, {u"Coller", c.Coller},
        {u"Supprimer", c.Supprimer}, {u"Sélectionner tout", c.Tout}};
    EXPECT_EQ(Etats(*menu), attendu) << c.Nom;
    // Etats skips the separators, so their places are checked here: after undo, and before the
    // last item.
    EXPECT_EQ(menu->Items()->Items(1)->Caption(), u"-");
    EXPECT_EQ(menu->Items()->Items(6)->Caption(), u"-");
  }
}

TEST(KvbsSkinEdit, TheRightButtonOpensTheBuiltMenuAndItsItemsAct) {
  TApplication application;
  TKvbsSkinEdit edit;
  edit.SetBounds(0, 0, 120, 17);
  edit.SetText(u"abcdef");
  TMenu* ouvert = nullptr;
  // Posted before the click, so that it runs while the menu is open and can drive it with keys.
  TApplication::PosterAppel([&] {
    if (TFenetreMenu* f = TFenetreMenu::Courante()) {
      ouvert = &f->Menu();
      // "Sélectionner tout", the last item.
      QTest::keyClick(f->ClientHandle(), Qt::Key_Up);
      QTest::keyClick(f->ClientHandle(), Qt::Key_Return);
    }
  });
  edit.Perform(WM_RBUTTONUP, 0, Point(10, 5));
  // Had no menu opened, the posted call would run here at the latest, while the local variables it
  // refers to still exist.
  application.ProcessMessages();
  ASSERT_NE(ouvert, nullptr);
  EXPECT_NE(dynamic_cast<TKvSkinPopupMenu*>(ouvert), nullptr);
  EXPECT_EQ(edit.SelStart(), 0);
  EXPECT_EQ(edit.SelLength(), 6);
}

TEST(KvbsSkinEdit, LeavingTheFieldBringsTheCaretToTheStart) {
  TKvbsSkinEdit edit;
  TKvbsSkinNumericEdit numerique;
  numerique.ValueType = TValueType::vtInteger;
  // Both edits go through their common base class, so the plain and the numeric one must behave
  // alike.
  for (TbsSkinCustomEdit* e : std::initializer_list<TbsSkinCustomEdit*>{&edit, &numerique}) {
    e->SetText(u"123456");
    e->SetSelStart(6);
    // The message is sent directly, so the edits need neither a window nor the real focus.
    e->Perform(WM_KILLFOCUS);
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 0);
  }
  EXPECT_EQ(edit.Height(), 17);
}

TEST(KvbsSkinNumericEdit, AFullStopEntersTheLocalesDecimalSeparator) {
  struct Cas {
    QLocale Locale;
    const char16_t* Attendu;
  };
  const Cas cas[] = {{QLocale(QLocale::French, QLocale::France), u"1,5"}, {QLocale(QLocale::English, QLocale::UnitedStates), u"1.5"}};
  for (const Cas& c : cas) {
    // Declared before the edit, so the locale is in force from the edit's construction until after
    // its destruction, and ends with each turn of the loop.
    TLocaleForcee locale(c.Locale);
    TKvbsSkinNumericEdit edit;
    edit.ValueType = TValueType::vtFloat;
    // Starts from an empty field, so that the result holds nothing but the typed characters.
    edit.SetText(u"");
    Taper(edit, u"1.5");
    EXPECT_EQ(edit.Text(), c.Attendu);
  }
}

// On leaving, "12" within 1 to 10 raises the event once and then becomes "10"; "0" becomes "1". A
// value within bounds changes nothing and raises nothing.
TEST(KvbsSkinNumericEdit, LeavingWithAValueOutOfBoundsTellsOnceBeforeTheCorrection) {
  struct Cas {
    const char16_t* Texte;
    double Min, Max;
    int Appels;
    const char16_t* Apres;
  };
  const Cas cas[] = {
      {u"12", 1, 10, 1, u"10"},
      {u"5", 1, 10, 0, u"5"},
      {u"0", 1, 10, 1, u"1"},
      {u"-", 1, 10, 0, u"7"},   // unparsable: the last valid value (7), within bounds
      {u"12", 0, 0, 0, u"12"},  // equal bounds: no bounds
  };
  for (const Cas& c : cas) {
    TKvbsSkinNumericEdit edit;
    // Wide bounds let 7 in as the last valid value before the bounds of the case replace them; the
    // "-" case falls back on it.
    edit.MinValue = -100;
    edit.MaxValue = 100;
    edit.SetValue(7);
    edit.MinValue = c.Min;
    edit.MaxValue = c.Max;
    int appels = 0;
    std::u16string texteVu;
    edit.OnAutoCorrectionMinMax = [&](TWinControl* ASender) {
      ++appels;
      // The text is read during the event, which shows that the handler still sees what was typed
      // and not the corrected value.
      texteVu = static_cast<TKvbsSkinNumericEdit*>(ASender)->Text();
    };
    edit.SetText(c.Texte);
    edit.Perform(WM_KILLFOCUS);
    // The count covers both SetText and the loss of focus, so setting the text must not raise the
    // event either.
    EXPECT_EQ(appels, c.Appels) << std::string(c.Texte, c.Texte + 1);
    if (c.Appels > 0) {
      EXPECT_EQ(texteVu, c.Texte);
    }
    EXPECT_EQ(edit.Text(), c.Apres);
  }
}

TEST(KvbsSkinComboBox, TheDroppedListIsAsWideAsItsLongestItemWithinThreeCombos) {
  TApplication application;
  TKvbsSkinComboBox mesure;
  TBitmap surface(1, 1);
  // Measured with the font the list paints with, so the expected widths follow the fonts of the
  // machine.
  surface.Canvas().Font = mesure.PopupList()->PolicePeinture();
  const std::u16string moyen(12, u'M'), long_(60, u'M');
  const int lMoyen = surface.Canvas().TextWidth(moyen), lLong = surface.Canvas().TextWidth(long_);
  // These checks keep the cases meaningful: the medium item must be wider than a combo of 100 yet
  // stay under the cap of 300 even with the bar, and the long one must exceed the cap.
  ASSERT_GT(lMoyen + 20, 100);
  ASSERT_LT(lMoyen + 20 + 17, 300);
  ASSERT_GT(lLong + 20, 300);
  struct Cas {
    const char* Nom;
    int Largeur;
    std::vector<std::u16string> Items;
    int DropDownCount;
    int Liste;  // ListWidth given to the pack
    int Affichee;
  };
  // The width is the longest item plus 20, plus 17 for the bar when the items outnumber
  // DropDownCount, as with 3 items for 2 rows. It is capped at three combo widths, here 300. When
  // the combo is already wide enough, ListWidth is 0 and the list takes the combo's width.
  const Cas cas[] = {
      {"longest item + 20", 100, {u"a", moyen}, 8, lMoyen + 20, lMoyen + 20},
      {"plus the scroll bar", 100, {u"a", moyen, u"b"}, 2, lMoyen + 20 + 17, lMoyen + 20 + 17},
      {"capped", 100, {long_}, 8, 300, 300},
      {"combo wide enough", lMoyen + 20, {moyen}, 8, 0, lMoyen + 20},
  };
  for (const Cas& c : cas) {
    TKvbsSkinComboBox combo;
    combo.SetBounds(0, 0, c.Largeur, 17);
    combo.SetItems(c.Items);
    combo.DropDownCount = c.DropDownCount;
    combo.DropDown();
    EXPECT_EQ(combo.ListWidth, c.Liste) << c.Nom;
    EXPECT_EQ(combo.PopupList()->Width(), c.Affichee) << c.Nom;
    combo.CloseUp(false);
  }
  TKvbsSkinComboBox fixe;
  fixe.SetBounds(0, 0, 100, 17);
  fixe.SetItems({long_});
  fixe.AutoListSize = false;
  fixe.DropDown();
  // With AutoListSize off the list keeps the combo's 100 pixels, although its item is far wider.
  EXPECT_EQ(fixe.PopupList()->Width(), 100);
}

TEST(KvbsSkinComboBox, DropsAWhiteListKeepsArrowsAndCharactersAndEmpties) {
  TApplication application;
  TKvbsSkinComboBox combo;
  combo.SetBounds(0, 0, 120, 17);
  combo.SetItems({u"un", u"deux"});
  combo.SetItemIndex(1);
  // 0x81 joins DLGC_WANTARROWS (0x01) and DLGC_WANTCHARS (0x80), so a dialog leaves those keys to
  // the combo.
  EXPECT_EQ(combo.Perform(WM_GETDLGCODE), 0x81);
  combo.DropDown();
  ASSERT_NE(dynamic_cast<TKvbsPopupListBox*>(combo.PopupList()), nullptr);
  const TBitmap liste = combo.PopupList()->Capturer();
  // Sampled near the right edge to read the background and not an item's text.
  EXPECT_EQ(liste.Pixel(liste.Width() - 5, liste.Height() / 2 - 6), clWhite);
  combo.CloseUp(false);
  combo.Vider();
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_TRUE(combo.Items().empty());
  // Emptying a combo that is already empty must leave it unchanged.
  combo.Vider();
  EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST(KvbsSkinListBox, TakesTheLightShadeOfEachSkinAndTellsWithTheSkinAsSender) {
  TKvbsSkinData azur, souris;
  azur.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  souris.SetSkinJeuxCouleurs(Jeu(u"Souris"));
  TKvbsSkinListBox liste;
  TKvbsSkinScrollBox boite;
  std::vector<TKvbsSkinData*> envois;
  liste.OnPostInitSkinData = [&](TKvbsSkinData* ASender) { envois.push_back(ASender); };
  // Coming back to the first skin shows that the shade is taken again on each change.
  for (TKvbsSkinData* skin : {&azur, &souris, &azur}) {
    liste.SetKvSkinData(skin);
    boite.SetKvSkinData(skin);
    EXPECT_EQ(liste.Color(), skin->SkinJeuxCouleurs().CouleurLight);
    EXPECT_EQ(boite.Color(), skin->SkinJeuxCouleurs().CouleurLight);
  }
  // One call per skin set, in order; the scroll box adds none, as the handler is on the list
  // alone.
  EXPECT_EQ(envois, (std::vector<TKvbsSkinData*>{&azur, &souris, &azur}));
  // Under a new colour set, the same skin applied again gives the new shade.
  azur.SetSkinJeuxCouleurs(Jeu(u"Olive"));
  liste.SetKvSkinData(&azur);
  EXPECT_EQ(liste.Color(), Jeu(u"Olive").CouleurLight);
  // The fourth call comes from setting the skin the list already had, so an equal pointer must not
  // be skipped.
  EXPECT_EQ(envois.size(), 4u);
}

TEST(KvbsSkinEdit, ASkinnedMenuOpenedRightToLeftFromAnEditOnAFormMatchesItsReference) {
  TApplication application;
  TLocaleForcee locale(QLocale(QLocale::Arabic, QLocale::Egypt));
  TKvbsSkinData skin;
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  TFicheKv fiche;
  fiche.SetBounds(0, 0, 300, 120);
  auto* edit = Enfant<TKvbsSkinEdit>(&fiche);
  edit->SetBounds(10, 10, 200, 17);
  fiche.SetKvSkinData(&skin);
  fiche.Show();
  TKvSkinPopupMenu menu;
  menu.BiDiMode = TBiDiMode::bdRightToLeft;
  menu.UseSystemFont = false;
  RemplirMenuDeReference(menu);
  edit->PopupMenu = &menu;
  // Starts as a non-empty text, so a menu that never opens fails the comparison below instead of
  // passing as a match.
  std::string ecart = "not open";
  TApplication::PosterAppel([&] {
    TFenetreMenu* f = TFenetreMenu::Courante();
    if (f == nullptr) return;
    // The sub-menu, last item, opened.
    QTest::keyClick(f->ClientHandle(), Qt::Key_Up);
    QTest::keyClick(f->ClientHandle(), Qt::Key_Right);
    // Captured while both windows are open, since the picture joins the menu and its sub-menu.
    ecart = ComparerAReference(CapturerMenusOuverts(), "saisie-menu-edit-droite-gauche.png");
    // Escape closes the sub-menu, then the menu.
    QTest::keyClick(TFenetreMenu::Courante()->ClientHandle(), Qt::Key_Escape);
    // The current window is asked for again, because the first Escape has closed the sub-menu and
    // left its parent current.
    QTest::keyClick(TFenetreMenu::Courante()->ClientHandle(), Qt::Key_Escape);
  });
  edit->Perform(WM_RBUTTONUP, 0, Point(20, 5));
  // Read right after Perform, with no message processing between, so the posted call must have run
  // while the menu was open.
  EXPECT_EQ(ecart, "");
  EXPECT_EQ(menu.PopupComponent, edit);
  EXPECT_EQ(menu.BarWidth, 10);
}

TEST(KvbsSkinEdit, TheMenuKeyOpensTheBuiltMenuUnderTheFieldUnlessThePopupEventTakesIt) {
  TApplication application;
  struct TCas {
    const char* Nom;
    bool Clavier;
    bool Gere;
    bool Ouvert;
  };
  const TCas cas[] = {
      {"menu key", true, false, true}, {"right button", false, false, true}, {"popup event handled it", false, true, false}};
  for (const TCas& c : cas) {
    TKvbsSkinEdit edit;
    edit.SetBounds(30, 40, 120, 17);
    edit.SetText(u"abcdef");
    // Setting AGere to true tells the edit that the request is dealt with, and the built menu must
    // then stay closed.
    edit.OnContextPopup = [&](TWinControl*, TPoint, bool& AGere) { AGere = c.Gere; };
    // The edit needs a shown window here, to receive a real key and to convert its corner to
    // screen coordinates.
    edit.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.Handle()));
    TMenu* ouvert = nullptr;
    TPoint coin{-1, -1};
    TApplication::PosterAppel([&] {
      if (TFenetreMenu* f = TFenetreMenu::Courante()) {
        ouvert = &f->Menu();
        coin = {f->Left(), f->Top()};
        // The corner is noted before Escape closes the menu.
        QTest::keyClick(f->ClientHandle(), Qt::Key_Escape);
      }
    });
    if (c.Clavier) QTest::keyClick(edit.ClientHandle(), Qt::Key_Menu);
    else edit.Perform(WM_RBUTTONUP, 0, Point(10, 5));
    application.ProcessMessages();
    EXPECT_EQ(ouvert != nullptr, c.Ouvert) << c.Nom;
    if (c.Ouvert) { EXPECT_NE(dynamic_cast<TKvSkinPopupMenu*>(ouvert), nullptr) << c.Nom; }
    // Opened by the key, the menu has no mouse position to use, so its corner must be at the left
    // edge of the field, just below its client area.
    if (c.Clavier) { EXPECT_EQ(coin, edit.ClientToScreen({0, edit.ClientRect().Height()})) << c.Nom; }
  }
}
