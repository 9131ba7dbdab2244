// The scroll strips, tool buttons and copy of the skinned list panel.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "ui/lists/skinliste/GestionExportCSVMultiListes.h"

// Drives the scroll strip of a skinned list through scroll codes, level settings and button
// clicks, and reads the effect from the grid's top row, the bar, the buttons or the clipboard. The
// strip passes a scroll code to the grid or drops it according to the state of its bar. A copy
// click goes to the owner's handler if there is one, else to the exporter shared by several lists,
// else it copies the list's own lines. The clipboard and the SansExportCSV switch outlive a test,
// hence the marker text and the reset.
TEST(AscenseurListe, ABarWhoseRowsAllFitIsDisabledAndSendsNothing) {
  TSkinListeEssai e(3);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  TbsSkinScrollBar& barre = p.AscenseurV().Ascenseur();
  EXPECT_LE(barre.Max(), barre.PageSize());
  EXPECT_FALSE(barre.Enabled());
  for (unsigned code : {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN}) {
    p.AscenseurV().Defiler(code);
    EXPECT_EQ(p.Liste().GetTopRow(), 1) << code;
  }
}

// Whether a code is sent depends on the bar's position, not on the grid's top row. With the thumb
// at its maximum even a page up is dropped, and a line up alone gets through.
TEST(AscenseurListe, AtTheEndOfTheRangeOnlyTheLineUpIsSent) {
  TSkinListeEssai e(60);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  TbsSkinScrollBar& barre = p.AscenseurV().Ascenseur();
  EXPECT_TRUE(barre.Enabled());
  p.AscenseurV().Defiler(SB_LINEDOWN);
  EXPECT_EQ(p.Liste().GetTopRow(), 2);
  EXPECT_EQ(barre.Position(), 1 + 25) << "the thumb follows the grid";
  barre.SetPosition(barre.MaxPosition());
  const int fin = 40;
  p.Liste().SetTopRow(fin);
  // Set again because the thumb follows the grid, and the change of top row may have moved it off
  // the maximum that the loop needs.
  barre.SetPosition(barre.MaxPosition());
  for (unsigned code : {SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN}) {
    p.AscenseurV().Defiler(code);
    EXPECT_EQ(p.Liste().GetTopRow(), fin) << code;
  }
  // Comes last, since it scrolls the grid and so ends the situation the loop relies on.
  p.AscenseurV().Defiler(SB_LINEUP);
  EXPECT_LT(p.Liste().GetTopRow(), fin);
}

TEST(AscenseurListe, LevelsOutOfRangeAndANoAccumulationLevelWithoutItsButtonAreRefused) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  p.SetNombreNiveaux(3);
  EXPECT_EQ(p.NombreNiveaux(), 3);
  EXPECT_EQ(p.NiveauCourant(), 1);
  // 6 and -1 are refused and 3 is the count already set, so the count stays at 3 throughout.
  for (int v : {6, -1, 3}) {
    p.SetNombreNiveaux(v);
    EXPECT_EQ(p.NombreNiveaux(), 3) << v;
  }
  // Buttons are indexed from the highest level down: with 3 levels, index 0 carries 3 and index 2
  // carries 1. The click on index 0 further down therefore selects level 3.
  EXPECT_EQ(p.AscenseurV().BoutonNiveau(0)->Caption(), u"3");
  EXPECT_EQ(p.AscenseurV().BoutonNiveau(2)->Caption(), u"1");
  p.SetNiveauCourant(0);
  EXPECT_EQ(p.NiveauCourant(), 1) << "no no-accumulation button";
  p.SetNiveauCourant(4);
  EXPECT_EQ(p.NiveauCourant(), 1);
  // Level 0 means no accumulation and is accepted only once this button exists.
  p.SetAvecBoutonSansCumul(true);
  p.SetNiveauCourant(0);
  EXPECT_EQ(p.NiveauCourant(), 0);
  // A click on a level button sets the level, then tells the owner.
  int clics = 0;
  p.OnBoutonNiveauClick = [&](TWinControl*) { ++clics; };
  p.AscenseurV().BoutonNiveau(0)->Click();
  EXPECT_EQ(p.NiveauCourant(), 3);
  EXPECT_EQ(clics, 1);
  // No levels: the no-accumulation button goes too.
  p.SetNombreNiveaux(0);
  EXPECT_FALSE(p.AvecBoutonSansCumul());
  // With no levels the request is ignored, so the button cannot come back before levels do.
  p.SetAvecBoutonSansCumul(true);
  EXPECT_FALSE(p.AvecBoutonSansCumul());
}

TEST(AscenseurListe, AToolButtonSetTwiceIsOneButtonAndTheStripLaysThemOut) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  const auto nombre = [&] { return p.AscenseurV().TousLesBoutons().size(); };
  // Counted relative to the start, because the strip already holds buttons such as the copy one.
  const std::size_t avant = nombre();
  p.SetAvecBouton(blCle, true);
  p.SetAvecBouton(blCle, true);
  EXPECT_EQ(nombre(), avant + 1);
  EXPECT_TRUE(p.AvecBouton(blCle));
  // Added after the key and laid out below it. In a strip 20 wide, a is 18 and the tops are 1, 23
  // and 45: a button's height plus 4 from one to the next.
  p.SetAvecBouton(blCrayon, true);
  // Key at the top, the pencil 5 pixels below it, the copy button after.
  const int a = p.AscenseurV().Width() - 2;
  EXPECT_EQ(p.AscenseurV().Bouton(blCle)->BoundsRect(), Bounds(1, 1, a, a));
  EXPECT_EQ(p.AscenseurV().Bouton(blCrayon)->Top(), a + 5);
  EXPECT_EQ(p.AscenseurV().Bouton(blExportCSV)->Top(), a + 5 + a + 4);
  p.SetAvecBouton(blCle, false);
  EXPECT_EQ(p.AscenseurV().Bouton(blCle), nullptr);
  // The module switch keeps the copy button away.
  SansExportCSV = true;
  // The copy button was on the strip until now; asking for it while the switch is set must leave
  // it reported as absent.
  p.SetAvecBouton(blExportCSV, true);
  EXPECT_FALSE(p.AvecBouton(blExportCSV));
  // The switch is global, and the copy tests that follow click this button.
  SansExportCSV = false;
}

TEST(AscenseurListe, CopyingAnEmptyGridPutsItsTitleRowsOnTheClipboard) {
  TSkinListeEssai e(0, 3);
  TKvSkinListe& p = *e.Panneau;
  p.Liste().SetQuilloOptions(AvecMultiSelec | AvecCreation);
  // Four rows first, so that an ordinary row remains when three become fixed; the call with zeros
  // then leaves just the fixed ones.
  p.Liste().SetRowCount(4);
  p.Liste().SetFixedRows(3);
  p.InitialiserNbLignes(0, 0, 0);
  ASSERT_EQ(p.Liste().RowCount(), 3);
  // A marker text, so that a click that copies nothing cannot pass.
  TClipboard::SetAsText(u"avant");
  p.AscenseurV().Bouton(blExportCSV)->Click();
  // The creation row (the last fixed one) is left out.
  EXPECT_EQ(TClipboard::AsText(), u"A\tB\tC\r\nA\tB\tC\r\n");
  // An owner's copy replaces it.
  bool remplacee = false;
  p.SurCopierListe = [&](TWinControl*) { remplacee = true; };
  p.AscenseurV().Bouton(blExportCSV)->Click();
  EXPECT_TRUE(remplacee);
}

namespace {

// A screen of two lists copied as one: the lines of both, read when asked, with the separator
// it is given.
class TExportDeuxListes : public TObjetInterfacable, public IGestionExportCSVMultiListes {
  // Holds plain pointers to the two lists and does not own them, so they must stay alive as long
  // as a text may be asked for. The lines are captured at each request, so the text follows the
  // lists' current content.
  DECLARE_CLASS(TExportDeuxListes, TObjetInterfacable)
  INTERFACES(TExportDeuxListes, TObjetInterfacable, IGestionExportCSVMultiListes)

 public:
  TExportDeuxListes(TKvSkinListe* APremiere, TKvSkinListe* ASeconde)
      : TObjetInterfacable(true), FListes{APremiere, ASeconde} {}
  std::u16string TexteExportCSV(char16_t ASeparateur) override {
    std::u16string texte;
    for (TKvSkinListe* l : FListes) {
      // A fresh vector for each list keeps the first list's lines from being added twice. Each
      // line ends with a line break, the last one included.
      std::vector<std::u16string> lignes;
      int colonnes = 0;
      CaptureTexteListe(l->Liste(), ASeparateur, l, lignes, nullptr, colonnes, nullptr, nullptr);
      for (const std::u16string& ligne : lignes) texte += ligne + u"\r\n";
    }
    return texte;
  }

 protected:
  // Protected, so outside code can neither delete the object nor put it on the stack; a Ref holds
  // it instead.
  ~TExportDeuxListes() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TKvSkinListe* FListes[2];
};

}  // namespace

TEST(AscenseurListe, TheCopyButtonOfEitherListOfAScreenCopiesTheScreensTextAndNotItsOwnLines) {
  TSkinListeEssai e1(1, 2), e2(2, 1);
  Ref<IGestionExportCSVMultiListes> export_(Creer<TExportDeuxListes>(e1.Panneau, e2.Panneau));
  // One row of two columns from the first list, then two rows of one column from the second, each
  // under its own title row. The order is that of the exporter, whichever list is clicked.
  const std::u16string lesDeux = u"A\tB\r\nA1\tB1\r\nA\r\nA1\r\nA2\r\n";
  for (TSkinListeEssai* e : {&e1, &e2}) {
    e->Panneau->GestionExportCSVMultiListes = export_;
    // Written again on each pass, otherwise the second list could pass on the text left by the
    // first.
    TClipboard::SetAsText(u"avant");
    e->Panneau->AscenseurV().Bouton(blExportCSV)->Click();
    EXPECT_EQ(TClipboard::AsText(), lesDeux);
  }
  // Without it the list copies its own lines; an owner's copy still replaces both.
  e2.Panneau->GestionExportCSVMultiListes = nullptr;
  e2.Panneau->AscenseurV().Bouton(blExportCSV)->Click();
  EXPECT_EQ(TClipboard::AsText(), u"A\r\nA1\r\nA2\r\n");
  bool remplacee = false;
  e1.Panneau->SurCopierListe = [&](TWinControl*) { remplacee = true; };
  e1.Panneau->AscenseurV().Bouton(blExportCSV)->Click();
  EXPECT_TRUE(remplacee);
  // The clipboard still holds the second list's text: the handler ran in place of both the shared
  // exporter, which this list still has, and the list's own copy.
  EXPECT_EQ(TClipboard::AsText(), u"A\r\nA1\r\nA2\r\n");
}
