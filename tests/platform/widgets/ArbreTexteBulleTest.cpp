// Tree views, rich-text editors, hint windows and the hint manager.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/GestionBulles.h"
#include "platform/vcl/standard/RichEdit.h"
#include "platform/vcl/standard/TreeView.h"
#include "tests/platform/vcl/Harnais.h"

// Exercises tree, rich-text and hint controls through their own members and through simulated
// mouse and key events. The tree test follows node pointers through additions, a refused expansion
// and deletions; the rich-text test sends HTML through the editor and back. In the hint test a
// mouse move starts a pause on the test clock, OnShowHint then chooses the text, window class and
// data, and a key, a click or a second pause ends the hint.
TEST(ArbreTest, NodesAreAddedSelectedExpandedAndDeletedWithTheirChildren) {
  TTreeView arbre;
  arbre.SetBounds(0, 0, 200, 200);
  int donnee = 7;
  TTreeNode* racine = arbre.AddChild(nullptr, u"Racine", &donnee);
  TTreeNode* a = arbre.AddChild(racine, u"A");
  TTreeNode* b = arbre.AddChild(racine, u"B");
  TTreeNode* b1 = arbre.AddChild(b, u"B1");
  arbre.AddChild(nullptr, u"Seconde");
  EXPECT_EQ(arbre.Count(), 2);
  // Count covers only the top nodes, Racine and Seconde; TotalCount adds A, B and B1.
  EXPECT_EQ(arbre.TotalCount(), 5);
  EXPECT_EQ(racine->Data, &donnee);
  EXPECT_EQ(b1->Parent(), b);
  // Levels start at 0 for a top node: Racine 0, B 1, B1 2.
  EXPECT_EQ(b1->Level(), 2);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(racine->Item(0), a);
  std::vector<TTreeNode*> changements;
  arbre.OnChangeNode = [&](TTreeView*, TTreeNode* ANode) { changements.push_back(ANode); };
  arbre.SetSelected(b1);
  EXPECT_TRUE(b1->Selected());
  EXPECT_EQ(changements, std::vector<TTreeNode*>{b1});
  // An expansion refused by OnExpanding does not happen.
  arbre.OnExpanding = [](TTreeView*, TTreeNode* ANode, bool& APermis) { APermis = ANode->Text() != u"A"; };
  racine->Expand(true);
  EXPECT_TRUE(racine->Expanded());
  // Without a child A would have nothing to expand, and the refusal could not be told from that.
  arbre.AddChild(a, u"A1");
  a->Expand();
  EXPECT_FALSE(a->Expanded());
  // Deleting a node deletes its sub-nodes.
  arbre.Delete(b);
  // A1 had made six nodes; B and its child B1 are gone.
  EXPECT_EQ(arbre.TotalCount(), 4);
  EXPECT_EQ(racine->Count(), 1);
  // b1 points to a deleted node by now, so only its address is compared and it must not be
  // dereferenced.
  EXPECT_NE(arbre.Selected(), b1);
  arbre.Clear();
  EXPECT_EQ(arbre.TotalCount(), 0);
  EXPECT_EQ(arbre.Selected(), nullptr);
}

TEST(TexteRicheTest, RichTextKeepsItsHtmlPageSizeAndSendsLinksToOnLinkOnly) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 300, 200);
  TRichEdit editeur(&forme);
  editeur.SetBounds(0, 0, 200, 100);
  editeur.SetBarresInternes(false);
  // 1440 twips are one inch: 96 pixels.
  editeur.SetTaillePage(2880, 1440);
  // 2880 / 1440 * 96 = 192.
  EXPECT_EQ(TRichEdit::TwipsVersPixels(editeur.LargeurPageTwips()), 192);
  editeur.SetTexteRiche(u"<p>Un <b>texte</b> <a href=\"http://exemple.fr/aide\">lien</a></p>");
  EXPECT_EQ(editeur.Text(), u"Un texte lien");
  const std::u16string html = editeur.TexteRiche();
  // Bold comes back as a font-weight style, not as the b tag that was set, so the HTML is not
  // compared literally.
  EXPECT_NE(html.find(u"font-weight"), std::u16string::npos);
  // The HTML read back gives the same text.
  TRichEdit copie;
  copie.SetTexteRiche(html);
  EXPECT_EQ(copie.Text(), u"Un texte lien");
  const int uneLigne = editeur.HauteurTexte();
  EXPECT_GT(uneLigne, 8);
  std::u16string longue;
  for (int i = 0; i < 30; ++i) longue += u"<p>ligne</p>";
  editeur.SetTexteRiche(longue);
  // Thirty paragraphs against a bound of twenty lines leaves room for fonts and spacing that
  // differ between machines.
  EXPECT_GT(editeur.HauteurTexte(), 20 * uneLigne);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  int defilements = 0;
  editeur.OnScroll = [&](TWinControl*) { ++defilements; };
  editeur.SetDefilementY(50);
  EXPECT_EQ(editeur.DefilementY(), 50);
  EXPECT_EQ(defilements, 1);
  // A click on a link reaches OnLink and nothing else.
  std::vector<std::u16string> liens;
  editeur.OnLink = [&](TRichEdit*, const std::u16string& ALien) { liens.push_back(ALien); };
  editeur.SetTexteRiche(u"<p><a href=\"http://exemple.fr/aide\">lien</a></p>");
  // Back to the top from 50, so that the click at (8, 6) falls on the link in the first line.
  editeur.SetDefilementY(0);
  // A Qt scroll area receives its mouse events on the viewport, so the click is sent there and not
  // to the editor itself.
  QWidget* vue = editeur.Editeur()->viewport();
  QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, QPoint(8, 6));
  EXPECT_EQ(liens, std::vector<std::u16string>{u"http://exemple.fr/aide"});
  // The text is unchanged, so the editor did not try to open the link's target in its own page.
  EXPECT_EQ(editeur.Text(), u"lien");
  // Read-only by default; editable when asked.
  EXPECT_TRUE(editeur.Editeur()->isReadOnly());
  editeur.SetReadOnly(false);
  EXPECT_FALSE(editeur.Editeur()->isReadOnly());
}

namespace {

// Hint data that adds one to the test's counter when destroyed, which shows when the manager
// releases it. The counter must outlive the data.
struct TDonneesTest : THintData {
  explicit TDonneesTest(int* ACompteur) : Compteur(ACompteur) {}
  ~TDonneesTest() override { ++*Compteur; }
  int* Compteur;
};

class TBulleTest : public THintWindow {
 public:
  static inline int Creees = 0;
  TBulleTest() { ++Creees; }
  // Keys do not end this one.
  bool IsHintMsg(const TMessage& AMessage) const override { return AMessage.Msg != WM_KEYDOWN && THintWindow::IsHintMsg(AMessage); }
};

}  // namespace

TEST(BulleTest, TheManagerShowsTheWindowClassAndDataChosenByOnShowHintAfterThePause) {
  TApplication application;
  THorlogeTest horloge;
  TCustomForm forme;
  forme.SetBounds(0, 0, 200, 100);
  TWinControl bouton(&forme);
  bouton.SetBounds(10, 10, 80, 30);
  bouton.SetHint(u"Enregistre le fichier");
  TWinControl sansBulle(&forme);
  sansBulle.SetBounds(100, 10, 80, 30);
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  TGestionBulles bulles;
  int liberees = 0;
  TWinControl* controleVu = nullptr;
  bulles.OnShowHint = [&](std::u16string& ATexte, bool&, THintInfo& AInfo) {
    controleVu = AInfo.HintControl;
    ATexte = u"« " + ATexte + u" »";
    // A function that makes the window, not a window: the manager calls it and takes ownership of
    // the result.
    AInfo.HintWindowClass = [] { return std::make_unique<TBulleTest>(); };
    AInfo.HintData = std::make_unique<TDonneesTest>(&liberees);
  };
  QTest::mouseMove(bouton.ClientHandle(), QPoint(5, 5));
  // The pause is 500 ms: nothing shows at 499, and one more millisecond brings the hint.
  horloge.Avancer(499);
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
  horloge.Avancer(1);
  ASSERT_NE(bulles.FenetreCourante(), nullptr);
  // Borrowed from the manager, and not used once the hint has ended below.
  THintWindow* fenetre = bulles.FenetreCourante();
  EXPECT_EQ(controleVu, &bouton);
  EXPECT_TRUE(fenetre->Visible());
  EXPECT_EQ(fenetre->Caption(), u"« Enregistre le fichier »");
  EXPECT_NE(dynamic_cast<TBulleTest*>(fenetre), nullptr);
  EXPECT_NE(dynamic_cast<const TDonneesTest*>(fenetre->HintData()), nullptr);
  EXPECT_GT(fenetre->Width(), 20);
  // Keys leave this hint shown; a click ends it.
  QTest::keyClick(forme.ClientHandle(), Qt::Key_A);
  EXPECT_NE(bulles.FenetreCourante(), nullptr);
  // The point (150, 80) lies below both controls, so the click hits neither of them.
  QTest::mouseClick(forme.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
  // The default window ends on a key, and after the hide pause; the window ended before goes
  // with its data at the next hint.
  bulles.OnShowHint = nullptr;
  // Called directly, ActivateHint shows the hint at once, without the pause that follows a mouse
  // move.
  bulles.ActivateHint(&bouton, {20, 20});
  EXPECT_EQ(liberees, 1);
  ASSERT_NE(bulles.FenetreCourante(), nullptr);
  EXPECT_EQ(bulles.FenetreCourante()->Caption(), u"Enregistre le fichier");
  QTest::keyClick(forme.ClientHandle(), Qt::Key_A);
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
  bulles.ActivateHint(&bouton, {20, 20});
  // The second pause runs from the moment the hint is shown and has ended by 2500 ms.
  horloge.Avancer(2500);
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
  // A control without hint shows nothing; a refusal shows nothing.
  bulles.ActivateHint(&sansBulle, {120, 20});
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
  bulles.OnShowHint = [](std::u16string&, bool& APeut, THintInfo&) { APeut = false; };
  bulles.ActivateHint(&bouton, {20, 20});
  EXPECT_EQ(bulles.FenetreCourante(), nullptr);
}

TEST(BulleTest, AHintWindowSizesItselfToItsTextWithinTheWidthAsked) {
  THintWindow fenetre;
  const TRect uneLigne = fenetre.CalcHintRect(300, u"Court", nullptr);
  const TRect etroite = fenetre.CalcHintRect(60, u"Un texte bien plus long que soixante pixels", nullptr);
  EXPECT_LT(uneLigne.Width(), 60);
  // The 8 pixels here and in the height check are leeway around the text, as the rectangle need
  // not fit it exactly.
  EXPECT_LE(etroite.Width(), 60 + 8);
  // More than two lines high, so the long text was wrapped at the width asked and not cut.
  EXPECT_GT(etroite.Height(), 2 * uneLigne.Height() - 8);
  fenetre.ActivateHint(Bounds(30, 40, uneLigne.Width(), uneLigne.Height()), u"Court");
  EXPECT_TRUE(fenetre.Visible());
  EXPECT_EQ(fenetre.BoundsRect(), Bounds(30, 40, uneLigne.Width(), uneLigne.Height()));
  // A hint must not take the activation from the window the user is working in.
  EXPECT_TRUE(fenetre.Handle()->testAttribute(Qt::WA_ShowWithoutActivating));
}
