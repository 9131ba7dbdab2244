// The smart search: its text rules, the drop-down filled as the user types (QTest keys), its keys,
// its place on the monitors and its timer, the search window ended by Enter or Escape, and the
// window showing two matches against its reference picture.
#include <gtest/gtest.h>

#include <QTest>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/platform/vcl/DeuxEcrans.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/recherche/FicheSmartSearch.h"
#include "ui/lists/recherche/RechercheTexte.h"

namespace {

// Positions in this list matter: the tests expect result numbers, row order and object pointers
// that follow from them. Adding or moving an entry also changes the counts checked below, such as
// "6 résultats /6".
const std::vector<std::u16string> KTextes = {u"DUPONT Jean", u"Jean Dupond", u"Jean Martin", u"ELEVE Paul", u"ÉLÈVE Anne", u"Durand Léa"};

std::vector<TItemRecherche> Items() {
  std::vector<TItemRecherche> items;
  // The object is the position plus one, so the first item's pointer is not null and can be told
  // from "no object". "Jean Dupond", at position 1, carries 2. These pointers are only compared,
  // not followed.
  for (size_t i = 0; i < KTextes.size(); ++i) items.push_back({KTextes[i], reinterpret_cast<void*>(i + 1)});
  return items;
}

// Keeps the order of Resultats(), so comparing with it checks the order of the matches as well as
// their presence.
std::vector<std::u16string> Textes(const TKvSkinListBoxForm& AFenetre) {
  std::vector<std::u16string> textes;
  for (const TItemRecherche& item : AFenetre.Resultats()) textes.push_back(item.Texte);
  return textes;
}

// A form holding a smart search edit over the items, shown and focused.
struct TFormeRecherche {
  // Needs a TApplication, which the tests declare just before it. The form is shown before the
  // edit takes the focus, and Qt's pending events are run, so that keys typed right after
  // construction reach a focused edit.
  TFormeRecherche() {
    fiche.SetBounds(100, 100, 300, 60);
    edit = new TKvbsSkinSmartSearch(&fiche);
    // The form takes ownership here; the member edit is a borrowed pointer, valid as long as
    // fiche.
    fiche.Posseder(std::unique_ptr<TWinControl>(edit));
    edit->SetBounds(10, 10, 200, 20);
    edit->Items = Items();
    fiche.Show();
    edit->SetFocus();
    QApplication::processEvents();
  }
  // The keys go to the edit's Qt widget and so follow the path of real typing. The pending
  // messages are then handled, so that a caller can check the drop-down at once.
  void Taper(const char* ATexte) {
    QTest::keyClicks(edit->ClientHandle(), ATexte);
    TApplication::Instance()->ProcessMessages();
  }
  // Sends the key message straight to the given control whatever has the focus, so a test can
  // choose whether the edit or the list receives it.
  void Touche(TWinControl& AControle, uint16_t ATouche) {
    AControle.Perform(WM_KEYDOWN, ATouche);
    TApplication::Instance()->ProcessMessages();
  }
  TKvSkinListBoxForm& Liste() { return *edit->DropDown(); }
  TCustomForm fiche;
  TKvbsSkinSmartSearch* edit = nullptr;
};

}  // namespace

TEST(RechercheTexte, EveryWordAnywhereAsciiWithoutCaseAccentsAsTheyAre) {
  // Trouves holds positions in KTextes, in ascending order.
  struct Cas {
    const char16_t* Requete;
    std::vector<int> Trouves;
  };
  // The quotes make the difference between two of the cases. Unquoted, "t j" is two words: "DUPONT
  // Jean" and "Jean Martin" hold both a T and a J, giving 0 and 2. Quoted, T, blank and J must
  // follow one another, which only "DUPONT Jean" offers, at the joint of its two names.
  const Cas cas[] = {
      {u"jean dup", {0, 1}},      // both words, either order, parts of longer words
      {u"DUP jean", {0, 1}},
      {u"eleve", {3}},            // "ELEVE" found without case; "ÉLÈVE" is another word
      {u"élève", {}},             // an accented letter only in its own case
      {u"ÉLÈVE", {4}},
      {u"  jean   martin ", {2}}, // blanks make no words
      {u"\"t j\"", {0}},          // a quoted word keeps its blank
      {u"t j", {0, 2}},
      {u"léa", {5}},               // é only as é
      {u"Léa", {5}},
      {u"", {0, 1, 2, 3, 4, 5}},
  };
  TIndexRecherche index;
  // One filled index serves all the queries, so a query must not depend on the one before it.
  index.Assigner(KTextes);
  for (const Cas& c : cas) EXPECT_EQ(index.Filtrer(c.Requete), c.Trouves) << std::string(c.Requete, c.Requete + 3);
}

TEST(RechercheTexte, OccurrencesAreMarkedAndStatusTextsCount) {
  // The result has one flag per character. In "ABAB JEAN AB" the two adjoining AB mark positions 0
  // to 3, JEAN marks 5 to 8 and the last AB marks 10 and 11; the blanks at 4 and 9 stay unmarked.
  // Text and words are both given in capitals.
  const std::vector<bool> trouves = CaracteresTrouves(u"ABAB JEAN AB", {u"AB", u"JEAN"});
  const std::vector<bool> attendu = {true, true, true, true, false, true, true, true, true, false, true, true};
  EXPECT_EQ(trouves, attendu);
  // None, one and several have their own wording, and all three end with a blank, which the
  // comparisons include.
  EXPECT_EQ(TexteStatutRecherche(0), u"Aucun résultat ");
  EXPECT_EQ(TexteStatutRecherche(1), u"1 résultat ");
  EXPECT_EQ(TexteStatutRecherche(12), u"12 résultats ");
  EXPECT_EQ(MajusculesAscii(u"élève eleve"), u"éLèVE ELEVE");
}

TEST(KvbsSkinSmartSearch, TypingFiltersOnceTwoCharactersAreTyped) {
  TApplication application;
  TFormeRecherche forme;
  std::vector<std::u16string> demandes;
  // Records the text handed to the event at each call, so the last one can be compared with what
  // was typed.
  forme.edit->OnUpdateValueNeeded = [&](TKvbsSkinSmartSearch*, const std::u16string& ATexte) { demandes.push_back(ATexte); };
  forme.Taper("d");
  EXPECT_FALSE(forme.Liste().Visible());
  forme.Taper("u");
  EXPECT_TRUE(forme.Liste().Visible());
  // "du" is found in "Durand" as well as in both Dupont and Dupond, and the matches keep the order
  // of the items.
  EXPECT_EQ(Textes(forme.Liste()), (std::vector<std::u16string>{u"DUPONT Jean", u"Jean Dupond", u"Durand Léa"}));
  EXPECT_EQ(forme.Liste().Statut()->Text(), u"3 résultats ");
  // The request kept by the window is in capitals, while the event further down receives the text
  // as typed, "du jeanx".
  EXPECT_EQ(forme.Liste().Requete, u"DU");
  // Typed after "du", this makes "du jean", 7 characters, hence the caret position below. "Durand
  // Léa" has no "jean" and drops out.
  forme.Taper(" jean");
  EXPECT_EQ(Textes(forme.Liste()), (std::vector<std::u16string>{u"DUPONT Jean", u"Jean Dupond"}));
  EXPECT_EQ(forme.edit->SelStart(), 7);  // the caret stays where typing left it
  // No item holds "jeanx", so the window hides, but its status text is still brought up to date.
  forme.Taper("x");
  EXPECT_FALSE(forme.Liste().Visible());
  EXPECT_EQ(forme.Liste().Statut()->Text(), u"Aucun résultat ");
  EXPECT_EQ(demandes.back(), u"du jeanx");
  // Set by the program: no search.
  forme.edit->AffecterTexte(u"jean");
  // Lets any search still pending run first; otherwise the window could be found hidden merely
  // because nothing had been handled yet.
  application.ProcessMessages();
  EXPECT_FALSE(forme.Liste().Visible());
}

TEST(KvbsSkinSmartSearch, WithoutResolvePositionEveryItemShowsAndTheStatusMayBeChanged) {
  TApplication application;
  TFormeRecherche forme;
  // "zz" is in none of the items, so the six rows shown below prove that the typed text no longer
  // filters.
  forme.edit->ResolvePosition = false;
  // The handler gets the finished status text by reference and appends to it. Building the digit
  // from u'0' works for counts 0 to 9 only; with six items it adds "/6".
  forme.edit->OnStatusBarInfo = [](TKvbsSkinSmartSearch*, int ANombre, std::u16string& ATexte) { ATexte += u"/" + std::u16string(1, char16_t(u'0' + ANombre)); };
  forme.Taper("zz");
  EXPECT_TRUE(forme.Liste().Visible());
  EXPECT_EQ(forme.Liste().Resultats().size(), KTextes.size());
  EXPECT_EQ(forme.Liste().Statut()->Text(), u"6 résultats /6");
}

TEST(KvbsSkinSmartSearch, DropDownSizesHaveTheirMinimums) {
  TApplication application;
  TKvbsSkinSmartSearch edit;
  struct Cas {
    int Nombre, Hauteur, NombreApres, HauteurApres;
  };
  // The first pair is below both minimums, so 2 rows of 10 become 4 rows of 16; the second, 6 rows
  // of 20, is kept as given.
  for (const Cas c : {Cas{2, 10, 4, 16}, Cas{6, 20, 6, 20}}) {
    edit.SetDropDownCount(c.Nombre);
    edit.SetDropDownItemHeight(c.Hauteur);
    EXPECT_EQ(edit.DropDownCount(), c.NombreApres);
    EXPECT_EQ(edit.DropDownItemHeight(), c.HauteurApres);
    // The rows take 4 × 16 = 64 in the first case and 6 × 20 = 120 in the second. The wanted
    // bounds are worked out without the window being shown.
    EXPECT_EQ(edit.DropDown()->BornesVoulues().Height(), c.NombreApres * c.HauteurApres + edit.DropDown()->Statut()->Height() + 4);
  }
}

TEST(KvbsSkinSmartSearch, KeysMoveIntoTheListBackToTheEditAndChoose) {
  TApplication application;
  TFormeRecherche forme;
  std::vector<std::u16string> survols;
  int choix = 0;
  // Collects the texts the list moves onto, to check both their order and that a key which moves
  // nothing reports nothing.
  forme.edit->OnDropDownChange = [&](TKvbsSkinSmartSearch*, const std::u16string& ATexte, void*, void* APrevisualiseur) {
    EXPECT_EQ(APrevisualiseur, nullptr);
    survols.push_back(ATexte);
  };
  forme.edit->OnItemSelected = [&](TWinControl*) { ++choix; };
  forme.Taper("jean");
  TListeSmartSearch& liste = *forme.Liste().ListBox();
  // The first Down enters the list and selects row 0. "jean" left three rows: "DUPONT Jean", "Jean
  // Dupond" and "Jean Martin".
  forme.Touche(*forme.edit, VK_DOWN);
  EXPECT_EQ(liste.ItemIndex(), 0);
  EXPECT_TRUE(forme.Liste().EnNavigation());
  // The edit keeps the keyboard and hands the list its keys.
  forme.Touche(*forme.edit, VK_DOWN);
  // The same key sent to the list itself has the same effect as through the edit: the row goes
  // from 0 to 1, then 2, and the third Down leaves it at 2.
  forme.Touche(liste, VK_DOWN);
  forme.Touche(*forme.edit, VK_DOWN);  // the last stays
  EXPECT_EQ(liste.ItemIndex(), 2);
  // Three entries for four Down keys: the one pressed on the last row changed nothing and so
  // raised no event.
  EXPECT_EQ(survols, (std::vector<std::u16string>{u"DUPONT Jean", u"Jean Dupond", u"Jean Martin"}));
  // Two Up keys go from row 2 to row 0, where the window is still open; only the next one leaves
  // the list.
  forme.Touche(liste, VK_UP);
  forme.Touche(liste, VK_UP);
  EXPECT_TRUE(forme.Liste().Visible());
  // Up on the first item: back to the edit, the window hidden.
  forme.Touche(*forme.edit, VK_UP);
  EXPECT_FALSE(forme.Liste().Visible());
  EXPECT_FALSE(forme.Liste().EnNavigation());
  EXPECT_TRUE(forme.edit->Focused());
  EXPECT_EQ(choix, 0);
  // Down again, then Enter chooses.
  forme.Touche(*forme.edit, VK_DOWN);
  // The Down before this one reopened the list on row 0, as "jean" equals no item; this one moves
  // to row 1. Enter therefore chooses "Jean Dupond", whose object is 2.
  forme.Touche(*forme.edit, VK_DOWN);
  forme.Touche(*forme.edit, VK_RETURN);
  EXPECT_FALSE(forme.Liste().Visible());
  EXPECT_EQ(choix, 1);
  EXPECT_EQ(forme.edit->Text(), u"Jean Dupond");
  EXPECT_EQ(forme.edit->TexteSelectionne, u"Jean Dupond");
  EXPECT_EQ(forme.edit->ObjetSelectionne, reinterpret_cast<void*>(2));
  EXPECT_EQ(forme.edit->SelStart(), int(forme.edit->Text().size()));
  // Choosing set the text without a search.
  application.ProcessMessages();
  EXPECT_FALSE(forme.Liste().Visible());
}

TEST(KvbsSkinSmartSearch, TheWindowFollowsTheEditOnItsMonitorAndHidesWhenTheFocusLeaves) {
  TApplication application;
  // The screens and the test clock are declared before the form, so they are destroyed after it.
  TAvecDeuxEcrans ecrans;
  THorlogeTest horloge;
  TFormeRecherche forme;
  forme.edit->SetDropDownCount(5);
  forme.edit->SetDropDownItemHeight(20);
  // The height for five rows of 20: 100, plus the status bar, plus 4. It is used for all the
  // places below.
  const int hauteur = 5 * 20 + forme.Liste().Statut()->Height() + 4;
  struct Cas {
    const char* Nom;
    int X, Y, Largeur;  // the form's place (its centre picks the monitor): the edit at (+10, +10), 200 × 20
    TRect Attendu;
  };
  // In the first case the edit starts at (110, 110) and ends at 130; the window starts at 109 and
  // 129, one pixel to the left and overlapping the edit by one row. Placed above an edit whose top
  // is 710, its bottom is 711, the same overlap. On the right, the edit at 870 would put the
  // window from 869 to 1069, so it is moved back to end at 1000.
  const Cas cas[] = {
      {"below", 100, 100, 300, Bounds(109, 129, 200, hauteur)},
      {"above near the work area's bottom", 100, 700, 300, Bounds(109, 710 - hauteur + 1, 200, hauteur)},
      {"kept inside the right edge", 860, 100, 100, Bounds(1000 - 200, 129, 200, hauteur)},
      {"on the second monitor", 1500, 550, 300, Bounds(1509, 560 - hauteur + 1, 200, hauteur)},
  };
  for (const Cas& c : cas) {
    // Only the wanted bounds are asked for, so the list need not be open while the form is moved
    // about.
    forme.fiche.SetBounds(c.X, c.Y, c.Largeur, 60);
    EXPECT_EQ(forme.Liste().BornesVoulues(), c.Attendu) << c.Nom;
  }
  forme.fiche.SetBounds(100, 100, 300, 60);
  forme.Taper("jean");
  ASSERT_TRUE(forme.Liste().Visible());
  // The edit moves: the next tick follows it.
  forme.fiche.SetBounds(150, 120, 300, 60);
  horloge.Avancer(50);
  // With the form at (150, 120) the edit is at (160, 130), and the same one-pixel overlaps give
  // 159 and 149.
  EXPECT_EQ(forme.Liste().BoundsRect(), Bounds(159, 149, 200, hauteur));
  // Too little room: no more than the larger space around the edit.
  EXPECT_EQ(forme.Liste().BornesVoulues().Height(), hauteur);
  TCustomForm autre;
  autre.SetBounds(400, 400, 50, 50);
  autre.Show();
  autre.SetFocus();
  QApplication::processEvents();
  // Makes sure the focus has really left; without this, the window hiding on the next tick would
  // prove nothing about focus.
  ASSERT_FALSE(forme.edit->Focused());
  horloge.Avancer(50);
  EXPECT_FALSE(forme.Liste().Visible());
}

TEST(KvbsSkinSmartSearch, EscapeClosesAndDownReopensOnTheItemEqualToTheText) {
  TApplication application;
  TFormeRecherche forme;
  forme.Taper("jean");
  forme.Touche(*forme.edit, VK_ESCAPE);
  EXPECT_FALSE(forme.Liste().Visible());
  // Set by the program, this text starts no search and the window stays closed. A new search for
  // "Jean Martin" would leave one row, at index 0; the index 2 expected below shows that Down
  // reopened a longer list with the equal item selected.
  forme.edit->AffecterTexte(u"Jean Martin");
  forme.Touche(*forme.edit, VK_DOWN);
  EXPECT_TRUE(forme.Liste().Visible());
  EXPECT_EQ(forme.Liste().ListBox()->ItemIndex(), 2);
  forme.Touche(*forme.Liste().ListBox(), VK_ESCAPE);
  EXPECT_FALSE(forme.Liste().Visible());
  // Escape pressed in the list leaves the caret at the end of "Jean Martin", 11 characters long.
  EXPECT_EQ(forme.edit->SelStart(), 11);
}

// The search window shown.
TFicheSmartSearch* FicheOuverte() {
  // Gives the first search window among the open forms, or null when there is none, which the
  // callers test before using it.
  for (TCustomForm* forme : TCustomForm::Formes())
    if (auto* fiche = dynamic_cast<TFicheSmartSearch*>(forme)) return fiche;
  return nullptr;
}

TEST(KvbsSkinSmartSearch, AClickOnAnItemChoosesIt) {
  TApplication application;
  TFormeRecherche forme;
  forme.Taper("jean");
  TListeSmartSearch& liste = *forme.Liste().ListBox();
  const TRect r = liste.ItemRect(1);
  // A row without height would place the point below outside the row, and the click would test
  // nothing.
  ASSERT_GT(r.Height(), 0);
  // A mouse message carries y in the high word and x in the low word. The point lies 2 down and 5
  // across inside row 1.
  const LPARAM point = LPARAM(((r.Top + 2) << 16) | (r.Left + 5));
  liste.Perform(WM_LBUTTONDOWN, 0, point);
  liste.Perform(WM_LBUTTONUP, 0, point);
  EXPECT_EQ(forme.edit->TexteSelectionne, u"Jean Dupond");
  EXPECT_FALSE(forme.Liste().Visible());
}

TEST(KvbsSkinSmartSearch, AnItemIsHighlightedWhereItMatchesAndMayBeDrawnByItsOwner) {
  TApplication application;
  TFormeRecherche forme;
  forme.Taper("jean");
  TKvSkinListBoxForm& fenetre = forme.Liste();
  // Draws row 0 into a new 200 × 20 picture, so its pixels can be read without depending on the
  // screen.
  auto dessiner = [&](bool ASelection) {
    TBitmap image(200, 20);
    fenetre.DessinerItem(image.Canvas(), 0, Rect(0, 0, 200, 20), ASelection);
    return image;
  };
  // Returns the first and last columns holding the colour in at least one pixel, or -1 and -1 when
  // it is absent. Columns in between may lack it.
  auto colonnes = [](const TBitmap& AImage, TColor ACouleur) {
    int premiere = -1, derniere = -1;
    for (int x = 0; x < AImage.Width(); ++x)
      for (int y = 0; y < AImage.Height(); ++y)
        if (AImage.Pixel(x, y) == ACouleur) {
          if (premiere < 0) premiere = x;
          derniere = x;
        }
    return std::make_pair(premiere, derniere);
  };
  // "DUPONT Jean": the box behind "Jean" only, at the end of the text.
  const auto [debut, fin] = colonnes(dessiner(false), clHighlight);
  // A one-pixel picture is enough to measure text, provided it has the font the list paints with;
  // another font would shift the expected columns.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = fenetre.ListBox()->PolicePeinture();
  // The text starts at x = 2, so the box begins after the width of "DUPONT ". Its last column is
  // inclusive, hence the -1 below.
  EXPECT_EQ(debut, 2 + mesure.Canvas().TextWidth(u"DUPONT "));
  EXPECT_EQ(fin, 2 + mesure.Canvas().TextWidth(u"DUPONT Jean") - 1);
  // Selected: the row in the highlight colour.
  EXPECT_EQ(dessiner(true).Pixel(199, 1), clHighlight);
  // A picture from the owner at the text's start, the text moved past it; or nothing more drawn.
  const TBitmap pastille = [] {
    TBitmap p(10, 10);
    p.Canvas().Brush.Color = clLime;
    p.Canvas().FillRect(Rect(0, 0, 10, 10));
    return p;
  }();
  // Captured by reference, so that the one handler serves for both halves of the check when this
  // changes.
  bool parDefaut = true;
  forme.edit->OnDropDownDrawItem = [&](TKvbsSkinSmartSearch*, TCanvas&, int, const std::u16string&, void* AObjet, const TRect&, bool,
                                      const TBitmap*& AImage, bool& ADefaut) {
    EXPECT_EQ(AObjet, reinterpret_cast<void*>(1));
    // Only the address is handed over, so the picture must outlive the drawing; pastille lasts
    // until the end of the test.
    AImage = &pastille;
    ADefaut = parDefaut;
  };
  const auto [gauche, droite] = colonnes(dessiner(false), clLime);
  EXPECT_GE(gauche, 2);
  EXPECT_LT(droite, 2 + 20);
  // The picture has a place 20 wide starting at 2, and the text follows 2 further on, at 24; the
  // box is shifted by the same amount.
  EXPECT_EQ(colonnes(dessiner(false), clHighlight).first, 2 + 20 + 2 + mesure.Canvas().TextWidth(u"DUPONT "));
  parDefaut = false;
  // The handler still supplies the picture, yet neither it nor the highlight appears: a false
  // ADefaut stops both.
  const TBitmap vide = dessiner(false);
  EXPECT_EQ(colonnes(vide, clLime).first, -1);
  EXPECT_EQ(colonnes(vide, clHighlight).first, -1);
}

class FenetreRecherche : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    FGestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs jeu;
    FGestion->ChercherJeuCouleurs(u"Azur", jeu);
    FGestion->SetJeuCouleurs(1, jeu);
    // The search window needs a skin manager published under this identifier; the last step, once
    // the colour set is in place.
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, FGestion.get());
  }
  // Runs before FGestion is released, so the manager is withdrawn from the dictionary while it
  // still exists, and the next test starts without it.
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid); }
  Ref<IGestionSkin> FGestion;
};

TEST_F(FenetreRecherche, EnterReturnsTheChosenItemAndEscapeAnEmptyResult) {
  TApplication application;
  TSmartSearchSettings reglages;
  InitialiserParametresRecherche(reglages);
  EXPECT_EQ(reglages.FCaption, u"Outil de recherche");
  EXPECT_EQ(reglages.FInitText, u"<Taper ici les mots de votre recherche >");
  reglages.FDropDownCount = 1;
  struct Cas {
    bool Valider;
    int Resultat;
    TItemRecherche Attendu;
  };
  for (const Cas& c : {Cas{true, mrOk, {u"Jean Martin", reinterpret_cast<void*>(3)}}, Cas{false, mrCancel, {}}}) {
    TKvbsSkinSmartSearch* vue = nullptr;
    std::u16string invite;
    // RechercherDansListe returns only once its window is closed, so the user's actions are posted
    // beforehand and run from inside that call. The captured locals are still alive then.
    TApplication::PosterAppel([&] {
      auto* fiche = FicheOuverte();
      if (fiche == nullptr) return;
      vue = fiche->SmartSearch();
      // Copied before the click, which empties the prompt.
      invite = vue->Text();
      // The first press empties the prompt.
      QTest::mouseClick(vue->ClientHandle(), Qt::LeftButton, {}, QPoint(5, 5));
      QTest::keyClicks(vue->ClientHandle(), "mart");
      application.ProcessMessages();
      vue->Perform(WM_KEYDOWN, VK_DOWN);
      vue->DropDown()->ListBox()->Perform(WM_KEYDOWN, VK_RETURN);
      // "mart" leaves only "Jean Martin", already chosen by the Enter sent to the list. This
      // second key, on the edit, ends the window: Enter returns the item, Escape gives it up
      // although it was chosen.
      QTest::keyClick(vue->ClientHandle(), c.Valider ? Qt::Key_Return : Qt::Key_Escape);
    });
    // Starts with a text and a pointer no case expects, so a result left untouched fails. On
    // Escape the call has to empty it.
    TItemRecherche resultat{u"avant", &resultat};
    EXPECT_EQ(RechercherDansListe(Items(), Bounds(50, 60, 400, 80), resultat, reglages), c.Resultat);
    EXPECT_EQ(resultat, c.Attendu);
    EXPECT_EQ(invite, u"<Taper ici les mots de votre recherche >");
    // Tells only that the posted actions found the window. It is not followed, as the window has
    // been closed by now.
    ASSERT_NE(vue, nullptr);
  }
}

TEST_F(FenetreRecherche, WithoutSkinManagerTheSearchRaises) {
  TApplication application;
  // Undoes the publication made by SetUp; TearDown then withdraws the same identifier a second
  // time.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid);
  TSmartSearchSettings reglages;
  TItemRecherche resultat;
  EXPECT_ANY_THROW(RechercherDansListe(Items(), Bounds(0, 0, 300, 60), resultat, reglages));
}

TEST_F(FenetreRecherche, TheWindowShowingTwoMatchesUnderItsEditMatchesItsReference) {
  TApplication application;
  // Keeps this value if the posted call does not reach the comparison, so the last check fails
  // with a readable reason.
  std::string ecart = "not shown";
  TSmartSearchSettings reglages;
  InitialiserParametresRecherche(reglages);
  TApplication::PosterAppel([&] {
    auto* fiche = FicheOuverte();
    if (fiche == nullptr) return;
    TKvbsSkinSmartSearch* vue = fiche->SmartSearch();
    // Clears the prompt without starting a search, so that only the typed "jean du" does; it
    // matches the first two items.
    vue->AffecterTexte(u"");
    QTest::keyClicks(vue->ClientHandle(), "jean du");
    application.ProcessMessages();
    TKvSkinListBoxForm* liste = vue->DropDown();
    // The window and its drop-down pasted at their places.
    const TRect f = fiche->BoundsRect(), l = liste->BoundsRect();
    // The picture starts at the window's top left corner and reaches the farther right and bottom
    // edges of the two, so a drop-down longer than the window is not cut there.
    TBitmap image(std::max(f.Right, l.Right) - f.Left, std::max(f.Bottom, l.Bottom) - f.Top);
    image.Canvas().Brush.Color = clWhite;
    image.Canvas().FillRect(Rect(0, 0, image.Width(), image.Height()));
    image.Canvas().Draw(0, 0, fiche->Capturer());
    if (liste->Visible()) image.Canvas().Draw(l.Left - f.Left, l.Top - f.Top, liste->Capturer());
    ecart = ComparerAReference(image, "recherche-fenetre-deux-resultats.png");
    // Ends the window; without it the call below would not return.
    fiche->SetModalResult(mrCancel);
  });
  TItemRecherche resultat;
  RechercherDansListe(Items(), Bounds(50, 60, 400, 80), resultat, reglages);
  EXPECT_EQ(ecart, "");
}
