// What the skinned list panel does with its grid's events and messages: the events passed on
// (with the panel as sender, the editing ones with the grid) and their answers without handler,
// the context menu, drags over any part of the panel taken as drags over the panel, the grid's
// double buffering and repaint, the strips' refusal to scroll during an edit, and the search.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Glissement.h"
#include "platform/vcl/controles/MenuContextuel.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/recherche/FicheSmartSearch.h"

namespace {

using T = TypeToucheDeValidation;

// The grid's event fields are called directly, as the grid would call them, with no handler set on
// the panel. The answers are therefore the panel's own: yes to the four requests and to ending a
// creation, no to creating, -1 from the parser and empty texts for the hints.
TEST(KvSkinListeRelais, WithoutHandlersTheGridGetsThePanelsDefaultAnswers) {
  TSkinListeEssai e;
  TQuilloStringList& l = e.Panneau->Liste();
  const TListCoord cellule{0, 2};
  // The loop goes over pointers to the event fields, so the four requests, which share one
  // signature, get the same check.
  for (auto* requete : {&l.SurRequeteSelection, &l.SurRequeteSuppression, &l.SurRequeteModification, &l.SurRequeteCreation})
    EXPECT_TRUE((*requete)(&l, cellule));
  EXPECT_FALSE(l.SurCreation(&l));
  EXPECT_EQ(l.SurParseur(&l, u"A3"), -1);
  EXPECT_EQ(l.OnQuilloHint(&l, 0, 2), u"");
  EXPECT_EQ(l.SurAccederInfoFantome(&l, 0, 2), u"");
  EXPECT_TRUE(l.SurTerminerCreation(&l));
  // The grid's own move: Enter goes one row down, an arrow to the left one column back.
  struct TCas {
    T Touche;
    TListCoord Decalage;
  };
  for (const TCas& c : {TCas{T::tvRetour, {0, 1}}, TCas{T::tvFlecheGauche, {-1, 0}}, TCas{T::tvAucune, {0, 0}}}) {
    // Starts from a value no case expects, so the answer has to be written even when it is no move
    // at all: tvAucune must turn {7, 7} into {0, 0}.
    TListCoord decalage{7, 7};
    l.SurContinuerEdition(&l, cellule, c.Touche, decalage);
    EXPECT_EQ(decalage, c.Decalage) << int(c.Touche);
  }
}

TEST(KvSkinListeRelais, TheGridsEventsReachThePanelsHandlersWithThePanelAsSender) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  TQuilloStringList& l = p.Liste();
  std::vector<std::pair<std::string, TWinControl*>> vus;
  // Builds a recorder for an event that returns nothing. The trailing auto&&... swallows whatever
  // arguments follow the sender, so one lambda fits all these signatures; the sender is stored as
  // TWinControl*, which lets the panel and the grid be compared in one list.
  const auto noter = [&vus](const char* ANom) {
    return [&vus, ANom](TWinControl* ASender, auto&&...) { vus.emplace_back(ANom, ASender); };
  };
  p.OnClick = noter("OnClick");
  p.OnDblClick = noter("OnDblClick");
  p.OnMouseDown = noter("OnMouseDown");
  p.OnMouseUp = noter("OnMouseUp");
  p.OnMouseMove = noter("OnMouseMove");
  p.OnMouseLeave = noter("OnMouseLeave");
  p.OnKeyDown = noter("OnKeyDown");
  // Connected only to show that it stays silent: the grid's OnKeyUp is called below, yet the
  // expected list has no such entry.
  p.OnKeyUp = noter("OnKeyUp");
  p.OnDrawCell = noter("OnDrawCell");
  p.OnSelectCell = noter("OnSelectCell");
  p.OnPreTopLeftChanged = noter("OnPreTopLeftChanged");
  p.OnColumnMoved = noter("OnColumnMoved");
  p.OnRowMoved = noter("OnRowMoved");
  p.SurTailleColonneChangee = noter("SurTailleColonneChangee");
  p.OnRowHeightsChanged = noter("OnRowHeightsChanged");
  p.SurSelection = noter("SurSelection");
  p.SurModification = noter("SurModification");
  p.SurSuppression = noter("SurSuppression");
  p.SurDeplacement = noter("SurDeplacement");
  p.SurSauverPointeurs = noter("SurSauverPointeurs");
  p.SurRestaurerPointeurs = noter("SurRestaurerPointeurs");
  p.SurAccederAuPremier = noter("SurAccederAuPremier");
  p.SurAvancer = noter("SurAvancer");
  p.SurTerminerEdition = noter("SurTerminerEdition");
  p.SurContinuerEdition = noter("SurContinuerEdition");
  // Events with an answer need their own lambda. Each one answers differently from the panel's
  // default (false here, where the default is true), so the checks below prove that the handler's
  // answer came back to the grid.
  p.SurRequeteSelection = [&](TWinControl* ASender, TListCoord) {
    vus.emplace_back("SurRequeteSelection", ASender);
    return false;
  };
  p.SurCreation = [&](TWinControl* ASender) {
    vus.emplace_back("SurCreation", ASender);
    return true;
  };
  p.SurParseur = [&](TWinControl* ASender, const std::u16string& AChaine) {
    vus.emplace_back("SurParseur", ASender);
    return int(AChaine.size());
  };
  p.SurTerminerCreation = [&](TWinControl* ASender) {
    vus.emplace_back("SurTerminerCreation", ASender);
    return false;
  };
  p.OnQuilloHint = [&](TWinControl* ASender, int, int) {
    vus.emplace_back("OnQuilloHint", ASender);
    return std::u16string(u"bulle");
  };

  uint16_t cle = 'A';
  bool peut = true;
  TListCoord decalage;
  // The calls follow the order of the expected list, which is compared entry by entry. A call
  // added or moved here needs the same change there.
  l.OnClick(&l);
  l.OnDblClick(&l);
  l.OnMouseDown(&l, TMouseButton::mbLeft, TShiftState(0), 1, 2);
  l.OnMouseUp(&l, TMouseButton::mbLeft, TShiftState(0), 1, 2);
  l.OnMouseMove(&l, TShiftState(0), 1, 2);
  l.OnMouseLeave(&l);
  l.OnKeyDown(&l, cle, TShiftState(0));
  l.OnKeyUp(&l, cle, TShiftState(0));
  l.OnDrawCell(&l, 0, 2, Rect(0, 0, 5, 5), TListQuilloDrawState(0));
  l.OnSelectCell(&l, 0, 2, peut);
  l.OnPreTopLeftChanged(&l, {0, 1}, {0, 2});
  l.OnColumnMoved(&l, 1, 2);
  l.OnRowMoved(&l, 1, 2);
  l.SurTailleColonneChangee(&l, 1);
  l.OnRowHeightsChanged(&l);
  l.SurSelection(&l);
  l.SurModification(&l);
  l.SurSuppression(&l);
  l.SurDeplacement(&l, TMouseButton::mbLeft, TShiftState(0), 1, 2);
  l.SurSauverPointeurs(&l);
  l.SurRestaurerPointeurs(&l);
  l.SurAccederAuPremier(&l, {0, 1});
  l.SurAvancer(&l, {0, 2});
  l.SurTerminerEdition(&l);
  l.SurContinuerEdition(&l, {0, 2}, T::tvRetour, decalage);
  EXPECT_FALSE(l.SurRequeteSelection(&l, {0, 2}));
  EXPECT_TRUE(l.SurCreation(&l));
  // The handler returns the length of the text, so 3 shows that "abc" arrived whole and that the
  // result was passed back.
  EXPECT_EQ(l.SurParseur(&l, u"abc"), 3);
  EXPECT_FALSE(l.SurTerminerCreation(&l));
  EXPECT_EQ(l.OnQuilloHint(&l, 0, 2), u"bulle");

  // The key release of the grid is not the panel's; the editing events keep the grid as sender.
  TWinControl* const panneau = &p;
  const std::vector<std::pair<std::string, TWinControl*>> attendus = {
      {"OnClick", panneau}, {"OnDblClick", panneau}, {"OnMouseDown", panneau}, {"OnMouseUp", panneau},
      {"OnMouseMove", panneau}, {"OnMouseLeave", panneau}, {"OnKeyDown", panneau}, {"OnDrawCell", panneau},
      {"OnSelectCell", panneau}, {"OnPreTopLeftChanged", panneau}, {"OnColumnMoved", panneau}, {"OnRowMoved", panneau},
      {"SurTailleColonneChangee", panneau}, {"OnRowHeightsChanged", panneau}, {"SurSelection", panneau},
      {"SurModification", panneau}, {"SurSuppression", panneau}, {"SurDeplacement", panneau},
      {"SurSauverPointeurs", panneau}, {"SurRestaurerPointeurs", panneau}, {"SurAccederAuPremier", panneau},
      {"SurAvancer", panneau}, {"SurTerminerEdition", &l}, {"SurContinuerEdition", &l}, {"SurRequeteSelection", panneau},
      {"SurCreation", panneau}, {"SurParseur", panneau}, {"SurTerminerCreation", &l}, {"OnQuilloHint", panneau}};
  // Comparing whole lists also catches an event passed on twice, one too many, or one with the
  // wrong sender.
  EXPECT_EQ(vus, attendus);
}

// A context menu that records where and for whom it opened.
struct TMenuNote : TMenuContextuel {
  // Does not call the base method, so no menu is shown and the call returns at once.
  // PopupComponent has to be set before Popup for the record to name the right control.
  void Popup(int X, int Y) override { Ouvertures.push_back({PopupComponent, {X, Y}}); }
  std::vector<std::pair<TWinControl*, TPoint>> Ouvertures;
};

TEST(KvSkinListeRelais, TheContextMenuOpensFromTheKeyboardOrOverASelectedRowAndTheFormsOnlyOverTheGrid) {
  enum TOu { Clavier, LigneChoisie, AutreLigne, Bande, HorsPanneau };
  struct TCas {
    const char* Nom;
    TOu Ou;
    // The inputs are whether the panel has a menu of its own and what its OnContextPopup answers.
    // The expectations are which of the two menus opens and the message's result, 0 only where
    // nobody handled it.
    bool MenuPanneau;
    bool PopupGere;
    bool PanneauOuvert;
    bool FicheOuverte;
    LRESULT Resultat;
  };
  // Row 2 is selected and row 3 is not. With a menu on the panel, a click on row 3 opens neither
  // menu, and the form's does not step in. Without one, the form's menu opens over the grid even
  // on the unselected row, but not over the strip.
  const TCas cas[] = {
      {"keyboard", Clavier, true, false, true, false, 1},
      {"selected row", LigneChoisie, true, false, true, false, 1},
      {"another row: handled, nothing opens", AutreLigne, true, false, false, false, 1},
      {"the popup event handled it", LigneChoisie, true, true, false, false, 1},
      {"outside the panel: the standard handling", HorsPanneau, true, false, true, false, 1},
      {"no menu, over the grid: the form's", AutreLigne, false, false, false, true, 1},
      {"no menu, over the strip: nothing", Bande, false, false, false, false, 0},
  };
  for (const TCas& c : cas) {
    // A new panel for each case, so that no selection, menu or handler is carried over from the
    // one before.
    TSkinListeEssai e;
    TKvSkinListe& p = *e.Panneau;
    TQuilloStringList& l = p.Liste();
    e.Montrer();
    TMenuNote menu, menuFiche;
    if (c.MenuPanneau) p.PopupMenu = &menu;
    e.Fiche.PopupMenu = &menuFiche;
    p.OnContextPopup = [&](TWinControl*, TPoint, bool& AGere) { AGere = c.PopupGere; };
    l.AffecterSelection({2});
    // CellRect is in the grid's coordinates while the message carries screen ones, so the middle
    // of the cell is converted.
    const auto centre = [&](int ARow) {
      const TRect r = l.CellRect(1, ARow);
      return l.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    };
    // A position of (-1, -1) is how WM_CONTEXTMENU says that the keyboard asked for the menu, so
    // the Clavier case leaves it as it is.
    TPoint ecran{-1, -1};
    switch (c.Ou) {
      case Clavier: break;
      case LigneChoisie: ecran = centre(2); break;
      case AutreLigne: ecran = centre(3); break;
      case Bande: ecran = p.AscenseurV().ClientToScreen({5, p.AscenseurV().Height() - 5}); break;
      case HorsPanneau: ecran = p.ClientToScreen({-5, -5}); break;
    }
    const LRESULT resultat = p.Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(&p), MAKELPARAM(ecran.X, ecran.Y));
    EXPECT_EQ(resultat, c.Resultat) << c.Nom;
    using TOuvertures = std::vector<std::pair<TWinControl*, TPoint>>;
    // The keyboard message gives no usable place, so the menu is expected at the point the grid
    // supplies; the other cases open it where the pointer is.
    const TPoint ou = c.Ou == Clavier ? l.PointMenuClavier() : ecran;
    // The menu must be opened for the panel, not for the grid that lies under the point.
    EXPECT_EQ(menu.Ouvertures, (c.PanneauOuvert ? TOuvertures{{&p, ou}} : TOuvertures{})) << c.Nom;
    EXPECT_EQ(menuFiche.Ouvertures.size(), c.FicheOuverte ? 1u : 0u) << c.Nom;
  }
}

TEST(KvSkinListeRelais, ADragOverAnyPartOfThePanelIsADragOverThePanel) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  TWinControl source(&e.Fiche);
  source.SetBounds(320, 10, 30, 30);
  e.Montrer();
  std::vector<std::pair<TWinControl*, TPoint>> survols, depots;
  p.OnDragOver = [&](TWinControl* ASender, TWinControl* ASource, int X, int Y, TDragState, bool& AAccept) {
    EXPECT_EQ(ASender, &p);
    survols.push_back({ASource, {X, Y}});
    // Accepts by panel coordinates: the grid point at x 50 is taken, the strip on the right, past
    // 200, is refused. The results of Survoler below thus show that the panel's answer reaches the
    // drag.
    AAccept = X < 200;
  };
  p.OnDragDrop = [&](TWinControl*, TWinControl* ASource, int X, int Y) { depots.push_back({ASource, {X, Y}}); };
  TWinControl* fin = nullptr;
  int fins = 0;
  p.OnEndDrag = [&](TWinControl*, TWinControl* ACible, int, int) {
    ++fins;
    fin = ACible;
  };
  // Over the grid, over the right strip's scroll bar, then dropped on the grid.
  const TPoint grille = p.ClientToScreen({50, 60});
  const TPoint bande = p.AscenseurV().Ascenseur().ClientToScreen({3, 20});
  // The same screen point as the panel sees it, which is what its handler must receive in place of
  // the scroll bar's own (3, 20).
  const TPoint dansBande = p.ScreenToClient(bande);
  {
    TGlissement g(&source);
    EXPECT_TRUE(g.Survoler(grille));
    EXPECT_FALSE(g.Survoler(bande));
    EXPECT_TRUE(g.Deposer(grille));
    // The drag's target remains the grid, although the panel's handlers answered for it.
    EXPECT_EQ(g.Cible(), &p.Liste());
  }
  // At least three, since a drag may also report entering and leaving the controls it crosses; the
  // checks therefore look at the first, the last and one in between.
  ASSERT_GE(survols.size(), 3u);
  EXPECT_EQ(survols[0], (std::pair<TWinControl*, TPoint>{&source, {50, 60}}));
  EXPECT_EQ(survols.back().second, (TPoint{50, 60}));
  EXPECT_NE(std::find(survols.begin(), survols.end(), std::pair<TWinControl*, TPoint>{&source, dansBande}), survols.end());
  EXPECT_EQ(depots, (std::vector<std::pair<TWinControl*, TPoint>>{{&source, {50, 60}}}));
  // This drag started from another control, so its end is not the panel's to report.
  EXPECT_EQ(fins, 0);

  // Dragged from the grid: the source is the panel, and the grid's end of drag is the panel's.
  survols.clear();
  {
    TGlissement g(&p.Liste());
    g.Survoler(grille);
    // Dropped on a control without drag handlers: nothing accepts it, so the end of the drag comes
    // with a null target.
    g.Deposer(source.ClientToScreen({5, 5}));
  }
  ASSERT_FALSE(survols.empty());
  EXPECT_EQ(survols[0].first, &p);
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(fin, nullptr);
}

TEST(KvSkinListeRelais, TheEraseSetsTheGridsDoubleBufferingUnlessAGhostShowsAndCtl3dRepaintsIt) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  TQuilloStringList& l = p.Liste();
  e.Montrer();
  // Gives the erase message a canvas to paint on, as large as the panel.
  TBitmap fond(p.Width(), p.Height());
  struct TCas {
    bool Avec;
    bool Fantome;
    bool Attendu;
  };
  for (const TCas& c : {TCas{true, false, true}, TCas{false, false, false}, TCas{true, true, false}}) {
    p.AvecDoubleBuffer = c.Avec;
    if (c.Fantome) l.Fantome() = std::make_unique<TFantome>();
    // Set to the opposite of what is expected, so the message has to write the value in each case,
    // false included.
    l.DoubleBuffered = !c.Attendu;
    p.Perform(WM_ERASEBKGND, WParamCanvas(&fond.Canvas()));
    EXPECT_EQ(l.DoubleBuffered, c.Attendu) << c.Avec << c.Fantome;
    // Takes the ghost away, so that the next case and the repaint check start without one.
    l.Fantome().reset();
  }
  // Once every paint asked is done, only the message brings the grid's paint.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  int premiers = 0;
  // Painting the rows sends the owner's cursor to the first one, so this event serves as a paint
  // counter. It must still be 0 after an idle pass, or the count after the message would prove
  // nothing.
  p.SurAccederAuPremier = [&](TWinControl*, TListCoord) { ++premiers; };
  QApplication::processEvents();
  EXPECT_EQ(premiers, 0);
  p.Perform(CM_CTL3DCHANGED);
  QApplication::processEvents();
  EXPECT_GT(premiers, 0);
}

TEST(KvSkinListeRelais, TheStripsDoNotScrollWhileACellIsEditedInPlace) {
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  TQuilloStringList& l = p.Liste();
  e.Montrer();
  TbsSkinScrollBar& barre = p.AscenseurV().Ascenseur();
  // The panel is expected to have set this itself. It is asserted before use because calling an
  // empty function would throw.
  ASSERT_TRUE(barre.PeutDefiler);
  EXPECT_TRUE(barre.PeutDefiler(&barre));
  l.SetQuilloOptions(AvecModification);
  // Starts at true, so the check after the loop also fails if the editing procedure never ran. The
  // two positions could not show that, as both would still be -1.
  bool pendant = true;
  int positionAvant = -1, positionApres = -1;
  // Takes the place of the column's editing and runs while BoucleModification is under way, the
  // only moment when the refusal can be seen. The static_cast is unchecked: column 1 has to be a
  // TInfoColonneCallbacks.
  static_cast<TInfoColonneCallbacks*>(l.Colonne(1))->ProcedureEdition = [&](TQuilloStringList*, int, int, T& ATouche, bool& AContinuer) {
    pendant = barre.PeutDefiler(&barre);
    positionAvant = barre.Position();
    const TRect bas = barre.DownButtonRect();
    const LPARAM point = MAKELPARAM((bas.Left + bas.Right) / 2, (bas.Top + bas.Bottom) / 2);
    // A full click in the middle of the down button, to show that the scroll bar really consults
    // the answer and does not move.
    barre.Perform(WM_LBUTTONDOWN, MK_LBUTTON, point);
    barre.Perform(WM_LBUTTONUP, 0, point);
    positionApres = barre.Position();
    // No key and no wish to go on end the editing loop, so that BoucleModification returns to the
    // test.
    ATouche = T::tvAucune;
    AContinuer = false;
  };
  l.BoucleModification({0, 2});
  EXPECT_FALSE(pendant);
  EXPECT_EQ(positionApres, positionAvant);
  // The refusal lasts only as long as the edit.
  EXPECT_TRUE(barre.PeutDefiler(&barre));
}

// Registers a skin manager in the shared extension dictionary for each search test. FGestion holds
// a reference until after TearDown has removed the entry, so the dictionary does not outlive the
// object it names.
class KvSkinListeRecherche : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    FGestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, FGestion.get());
  }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid); }
  Ref<IGestionSkin> FGestion;
};

// Finds the search window among the existing forms by its type, since Rechercher creates it and
// hands nothing back. Returns null when there is none.
TFicheSmartSearch* FicheOuverte() {
  for (TCustomForm* forme : TCustomForm::Formes())
    if (auto* fiche = dynamic_cast<TFicheSmartSearch*>(forme)) return fiche;
  return nullptr;
}

TEST_F(KvSkinListeRecherche, TheRowChosenInTheSearchWindowBecomesTheTopOneAndIsSelectedAlone) {
  TApplication application;
  TSkinListeEssai e;
  TKvSkinListe& p = *e.Panneau;
  TQuilloStringList& l = p.Liste();
  e.Montrer();
  // Two other rows are selected beforehand, so that the final count of one shows they were
  // dropped.
  l.AffecterSelection({1, 2});
  std::vector<std::u16string> proposes;
  std::u16string invite;
  // Posted before Rechercher because that call returns only once the window is closed: the lambda
  // runs from the window's own message loop and plays the user. The locals taken by reference are
  // still alive then.
  TApplication::PosterAppel([&] {
    TFicheSmartSearch* fiche = FicheOuverte();
    if (fiche == nullptr) return;
    TKvbsSkinSmartSearch* vue = fiche->SmartSearch();
    // Read before the click and the typing, while the field still shows its prompt.
    invite = vue->Text();
    QTest::mouseClick(vue->ClientHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(vue->ClientHandle(), "c7");
    // Lets the search triggered by the typing run before its results are read. The lower case "c7"
    // is meant to find the cell "C7".
    application.ProcessMessages();
    for (const TItemRecherche& item : vue->DropDown()->Resultats()) proposes.push_back(item.Texte);
    // Down moves to the results, Return in the list picks the row, and the last Return, sent to
    // the field, confirms it and lets Rechercher finish.
    vue->Perform(WM_KEYDOWN, VK_DOWN);
    vue->DropDown()->ListBox()->Perform(WM_KEYDOWN, VK_RETURN);
    QTest::keyClick(vue->ClientHandle(), Qt::Key_Return);
  });
  p.Rechercher();
  EXPECT_EQ(invite, u"<Rechercher dans la liste>");
  // Rows are offered as the grid draws them, cells joined by a space.
  EXPECT_EQ(proposes, std::vector<std::u16string>{u"A7 B7 C7 D7"});
  // Row 0 holds the titles, so the row drawn as "A7 B7 C7 D7" is row 7. It is expected at the top,
  // not merely in view.
  EXPECT_EQ(l.GetTopRow(), 7);
  EXPECT_EQ(l.GetNbLignesSelectionnees(), 1);
  EXPECT_TRUE(l.LigneSelectionnee(7));
}

}  // namespace
