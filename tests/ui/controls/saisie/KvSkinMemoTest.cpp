// The skinned memo and the scroll bar beside it: the bar hidden while every line shows, its range
// and page once they do not, dragging it scrolls the memo, text set by code and the wheel (one
// line per notch) bring it in step; its French context menu, enabled by its state.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/KvSkinMemo.h"

namespace {

class MemoSkinne : public ::testing::Test {
 protected:
  void SetUp() override {
    Fenetre.SetBounds(0, 0, 300, 200);
    Memo.SetBounds(10, 10, 200, 0);
    // Five lines shown: the client height is five times that of "Wq".
    TBitmap surface(1, 1);
    surface.Canvas().Font = Memo.Font;
    Hauteur = surface.Canvas().TextHeight(u"Wq");
    Memo.SetBounds(10, 10, 200, 5 * Hauteur + 2 + Hauteur / 2);
    Memo.SetWordWrap(false);
    Barre.SetBounds(212, 10, 16, Memo.Height());
    Fenetre.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fenetre.Handle()));
    Memo.SetVScrollBar(&Barre);
  }
  static std::u16string Lignes(int N) {
    std::u16string texte;
    for (int i = 0; i < N; ++i) texte += (i ? u"\n" : u"") + std::u16string(u"ligne ") + char16_t(u'0' + i % 10);
    return texte;
  }
  TApplication Application;
  TCustomForm Fenetre;
  // The bar outlives the memo, as the form that owns both frees the memo first.
  TbsSkinScrollBar Barre{&Fenetre};
  TKvSkinMemo Memo{&Fenetre};
  int Hauteur = 0;
};

}  // namespace

TEST_F(MemoSkinne, TheBarHidesWhileEveryLineShowsAndTakesTheLinesBeyond) {
  ASSERT_EQ(Memo.LignesParPage(), 5);
  const struct {
    int Lignes;
    bool Visible;
    int Max, Page;
  } cas[] = {{5, false, 0, 0}, {6, true, 6, 6}, {12, true, 12, 6}, {2, false, 0, 0}};
  for (const auto& c : cas) {
    // Text set by code brings the bar in step at once.
    Memo.SetText(Lignes(c.Lignes));
    EXPECT_EQ(Barre.Visible(), c.Visible) << c.Lignes;
    EXPECT_EQ(Barre.Min(), 0) << c.Lignes;
    EXPECT_EQ(Barre.Max(), c.Max) << c.Lignes;
    EXPECT_EQ(Barre.PageSize(), c.Page) << c.Lignes;
  }
}

TEST_F(MemoSkinne, DraggingTheBarScrollsTheMemoAndEachWheelNotchMovesOneLine) {
  Memo.SetText(Lignes(20));
  Barre.SetPosition(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo.PremiereLigneVisible(), 3);
  // Towards the user (negative delta): one line down per notch, whatever the system's setting.
  Memo.Molette(-120);
  EXPECT_EQ(Memo.PremiereLigneVisible(), 4);
  EXPECT_EQ(Barre.Position(), 4);
  Memo.Molette(-120);
  Memo.Molette(120);
  EXPECT_EQ(Memo.PremiereLigneVisible(), 4);
  // A real wheel event on the editor does the same.
  QWheelEvent roue(QPointF(5, 5), QPointF(15, 15), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Memo.Editeur()->viewport(), &roue);
  EXPECT_EQ(Memo.PremiereLigneVisible(), 5);
  EXPECT_EQ(Barre.Position(), 5);
}

namespace {

// The captions of a menu's items, separators included, with whether each is enabled.
std::vector<std::pair<std::u16string, bool>> ItemsMemo(TMenu& AMenu) {
  std::vector<std::pair<std::u16string, bool>> items;
  for (int i = 0; i < AMenu.Items()->Count(); ++i)
    items.emplace_back(AMenu.Items()->Items(i)->Caption(), AMenu.Items()->Items(i)->Enabled());
  return items;
}

}  // namespace

TEST_F(MemoSkinne, TheContextMenuEnablesItsItemsFromTheMemosState) {
  const struct {
    const char* Nom;
    bool LectureSeule;
    int Debut, Longueur;
    const char16_t* PressePapiers;
    bool Couper, Copier, Coller, Supprimer, Tout;
  } cas[] = {
      {"partial selection", false, 2, 5, u"x", true, true, true, true, true},
      {"read-only", true, 2, 5, u"x", false, true, false, false, true},
      {"nothing selected", false, 3, 0, u"x", false, false, true, false, true},
      // Across the line break: the whole text is selected.
      {"all selected, empty clipboard", false, 0, 7, u"", true, true, false, true, false},
  };
  for (const auto& c : cas) {
    QGuiApplication::clipboard()->setText(QString::fromUtf16(c.PressePapiers));
    Memo.SetReadOnly(false);
    Memo.SetText(u"abc\ndef");
    Memo.SetReadOnly(c.LectureSeule);
    Memo.SetSelStart(c.Debut);
    Memo.SetSelLength(c.Longueur);
    TKvSkinPopupMenu* menu = Memo.CreerMenuContexte();
    const std::vector<std::pair<std::u16string, bool>> attendu = {
        {u"Annuler", Memo.CanUndo()}, {u"-", true}, {u"Couper", c.Couper}, {u"Copier", c.Copier}, {u"Coller", c.Coller},
        {u"Supprimer", c.Supprimer}, {u"-", true}, {u"Sélectionner tout", c.Tout}};
    EXPECT_EQ(ItemsMemo(*menu), attendu) << c.Nom;
  }
  Memo.SetReadOnly(false);
}

TEST_F(MemoSkinne, TheRightButtonOpensTheSkinnedMenuAfterOnPopupAndItsItemsAct) {
  Memo.SetText(u"abc\ndef");
  TKvSkinPopupMenu* donne = nullptr;
  Memo.OnPopup = [&](TKvSkinPopupMenu* AMenu) { donne = AMenu; };
  TMenu* ouvert = nullptr;
  TApplication::PosterAppel([&] {
    if (TFenetreMenu* f = TFenetreMenu::Courante()) {
      ouvert = &f->Menu();
      // "Sélectionner tout", the last item.
      QTest::keyClick(f->ClientHandle(), Qt::Key_Up);
      QTest::keyClick(f->ClientHandle(), Qt::Key_Return);
    }
  });
  // A real request of the editor: its own menu never opens, the memo's does.
  QWidget* vue = Memo.Editeur()->viewport();
  QContextMenuEvent demande(QContextMenuEvent::Mouse, QPoint(5, 5), vue->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(vue, &demande);
  Application.ProcessMessages();
  ASSERT_NE(ouvert, nullptr);
  EXPECT_EQ(ouvert, donne);
  EXPECT_NE(dynamic_cast<TKvSkinPopupMenu*>(ouvert), nullptr);
  EXPECT_EQ(Memo.SelText(), u"abc\ndef");
}
