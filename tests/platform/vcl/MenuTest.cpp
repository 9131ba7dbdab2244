// Menus in our own windows: measured and drawn by their items' handlers, driven by keys; actions.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/actions/Action.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// The key goes straight to the window's widget and has been handled on return, so the callers can
// look at the menu on the next line.
void Touche(TFenetreMenu* AFenetre, Qt::Key ACle) { QTest::keyClick(AFenetre->ClientHandle(), ACle); }

}  // namespace

TEST(MenuTest, APopupMenuMeasuresAndDrawsThroughItsHandlersAndDownDownEnterClicksTheSecondItem) {
  TApplication application;
  TPopupMenu menu;
  std::vector<int> clics;
  std::vector<std::pair<int, bool>> dessins;
  int mesures = 0;
  const TColor couleurs[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value: the handlers run long after this round of the loop has
    // ended.
    TMenuItem* item = menu.Items()->Ajouter(u"Item " + std::u16string(1, char16_t(u'1' + i)), [&clics, i](TMenuItem*) { clics.push_back(i); });
    item->OnMeasureItem = [&mesures](TMenuItem*, TCanvas&, int& AWidth, int& AHeight) {
      ++mesures;
      AWidth = 100;
      AHeight = 30;
    };
    item->OnDrawItem = [&dessins, i, c = couleurs[i]](TMenuItem*, TCanvas& ACanvas, const TRect& ARect, bool ASelected) {
      dessins.emplace_back(i, ASelected);
      ACanvas.Brush.Color = ASelected ? clYellow : c;
      ACanvas.FillRect(ARect);
    };
  }
  bool visiblePendant = false, courantePendant = false;
  TRect bornes;
  TColor pixels[4] = {};
  TColor selectionApresDeuxBas = 0;
  // Popup returns only when the menu has closed, so whatever looks at the open menu or types in it
  // has to be posted beforehand; the menu's own loop then runs it. The results go into locals that
  // are checked after Popup.
  TApplication::PosterAppel([&] {
    visiblePendant = MenuVisible();
    TFenetreMenu* fenetre = TFenetreMenu::Courante();
    courantePendant = fenetre != nullptr;
    if (fenetre == nullptr) return;
    bornes = fenetre->BoundsRect();
    TBitmap image = fenetre->Capturer();
    // Inside the 2-pixel border: the three items as their handler painted them.
    pixels[0] = image.Pixel(50, 2 + 15);
    pixels[1] = image.Pixel(50, 2 + 45);
    pixels[2] = image.Pixel(50, 2 + 75);
    pixels[3] = image.Pixel(0, 0);
    Touche(fenetre, Qt::Key_Down);
    Touche(fenetre, Qt::Key_Down);
    // Nothing is selected at first: one Down reaches the first item and the next the second, whose
    // middle must now have the selected colour.
    selectionApresDeuxBas = fenetre->Capturer().Pixel(50, 2 + 45);
    // Enter closes the menu, which lets Popup return.
    Touche(fenetre, Qt::Key_Return);
  });
  menu.Popup(40, 50);
  EXPECT_TRUE(visiblePendant);
  ASSERT_TRUE(courantePendant);
  // One measure for each of the three items, although the window was captured twice: painting
  // doesn't measure again.
  EXPECT_EQ(mesures, 3);
  // The handlers' 100 by 30 gives 100 + 2 × 2 = 104 wide and 3 × 30 + 2 × 2 = 94 high, at the
  // point given to Popup.
  EXPECT_EQ(bornes, Bounds(40, 50, 104, 94));
  EXPECT_EQ(pixels[0], clRed);
  EXPECT_EQ(pixels[1], clLime);
  EXPECT_EQ(pixels[2], clBlue);
  EXPECT_EQ(pixels[3], clWhite);  // the light edge of the 3-D border
  EXPECT_EQ(selectionApresDeuxBas, clYellow);
  EXPECT_NE(std::find(dessins.begin(), dessins.end(), std::make_pair(1, true)), dessins.end());
  EXPECT_FALSE(MenuVisible());
  EXPECT_EQ(TFenetreMenu::Courante(), nullptr);
  // The command comes from the loop once the menu has closed.
  EXPECT_TRUE(clics.empty());
  application.ProcessMessages();
  EXPECT_EQ(clics, std::vector<int>{1});
}

TEST(MenuTest, SeparatorsAreSkippedSubMenusOpenAndCloseAndEscapeChoosesNothing) {
  TApplication application;
  TPopupMenu menu;
  int clics = 0;
  menu.Items()->Ajouter(u"&Ouvrir", [&](TMenuItem*) { ++clics; });
  menu.Items()->Ajouter(u"-");
  TMenuItem* plus = menu.Items()->Ajouter(u"Plus");
  // Adding 10 instead of 1 keeps a click on the sub-item apart from one on the first item.
  TMenuItem* sous = plus->Ajouter(u"Sous-item", [&](TMenuItem*) { clics += 10; });
  TMenuItem* cache = menu.Items()->Ajouter(u"Caché");
  // A hidden item takes no place in the window: four items remain, and the one after it has index
  // 3 there.
  cache->SetVisible(false);
  TMenuItem* colonne = menu.Items()->Ajouter(u"Colonne 2");
  colonne->Break = TMenuBreak::mbBarBreak;
  int nombre = 0, niveaux = 0, niveauxApresGauche = 0, selection = -1;
  TRect rectColonne, rectPremier;
  TMenuItem* selectionSous = nullptr;
  bool sansBordure = false, masque = false;
  TApplication::PosterAppel([&] {
    TFenetreMenu* fenetre = TFenetreMenu::Courante();
    nombre = fenetre->NombreItems();
    rectPremier = fenetre->ItemRect(0);
    rectColonne = fenetre->ItemRect(3);
    // Without its border the window keeps its size and its items get the room; an empty region
    // hides it all.
    const TRect avant = fenetre->BoundsRect();
    fenetre->SetBordure(false);
    sansBordure = fenetre->BoundsRect() == avant && fenetre->ClientRect() == Rect(0, 0, avant.Width(), avant.Height());
    const TRegion vide;
    fenetre->SetWindowRgn(&vide);
    const TBitmap image = fenetre->Capturer();
    // An alpha of 0 near two opposite corners shows that the empty region masks the window.
    masque = image.ScanLine(1)[1].Reserved == 0 && image.ScanLine(image.Height() - 2)[image.Width() - 2].Reserved == 0;
    fenetre->SetWindowRgn(nullptr);
    Touche(fenetre, Qt::Key_Down);
    // From item 0 the selection passes over index 1, the separator, and stops at index 2, the item
    // with the sub-menu.
    Touche(fenetre, Qt::Key_Down);  // over the separator
    selection = fenetre->ItemIndex();
    // Right opens the sub-menu as a second window, which becomes the current one with its first
    // item selected.
    Touche(fenetre, Qt::Key_Right);
    niveaux = int(TFenetreMenu::Ouvertes().size());
    selectionSous = TFenetreMenu::Courante()->Item(TFenetreMenu::Courante()->ItemIndex());
    // Left has to go to the sub-menu's window, not to the first one; it closes that level and
    // leaves the first open for the Escape below.
    Touche(TFenetreMenu::Courante(), Qt::Key_Left);
    niveauxApresGauche = int(TFenetreMenu::Ouvertes().size());
    Touche(fenetre, Qt::Key_Escape);
  });
  menu.Popup(10, 10);
  // A chosen item would run its handler in this round, so the count is read only after it.
  application.ProcessMessages();
  EXPECT_EQ(nombre, 4);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(niveaux, 2);
  EXPECT_EQ(selectionSous, sous);
  EXPECT_EQ(niveauxApresGauche, 1);
  EXPECT_EQ(clics, 0);
  EXPECT_TRUE(sansBordure);
  EXPECT_TRUE(masque);
  // The broken item starts a second column at the top.
  EXPECT_EQ(rectColonne.Top, 0);
  EXPECT_EQ(rectColonne.Left, rectPremier.Right);
  // An accelerator chooses its item at once.
  TApplication::PosterAppel([&] { QTest::keyClick(TFenetreMenu::Courante()->ClientHandle(), Qt::Key_O); });
  menu.Popup(10, 10);
  application.ProcessMessages();
  EXPECT_EQ(clics, 1);
  // A popup with nothing visible shows nothing.
  TPopupMenu vide;
  // No key is posted this time, so Popup has to return by itself; if it waited in its loop, the
  // test would hang.
  vide.Popup(0, 0);
  EXPECT_FALSE(MenuVisible());
}

TEST(MenuTest, WhileItShowsTheMenuHoldsTheKeyboardAndTheMouseAndClosesWhenTheApplicationIsLeft) {
  TApplication application;
  TCustomForm forme;
  forme.SetBounds(300, 300, 200, 100);
  int touchesForme = 0, pressionsForme = 0;
  // These two counters show whether input sent to the form's window gets past the open menu.
  forme.OnKeyDown = [&](TWinControl*, uint16_t&, TShiftState) { ++touchesForme; };
  forme.OnMouseDown = [&](TWinControl*, TMouseButton, TShiftState, int, int) { ++pressionsForme; };
  forme.Show();
  application.ProcessMessages();
  TPopupMenu menu;
  std::vector<int> clics;
  for (int i = 0; i < 2; ++i) menu.Items()->Ajouter(u"Item", [&clics, i](TMenuItem*) { clics.push_back(i); });
  // The input below is sent to the form's widget and not to the menu's, so it has to be caught on
  // its way there.
  QWidget* ailleurs = forme.ClientHandle();
  const struct {
    const char* Cas;
    std::function<void()> Action;
    std::vector<int> Clics;
  } cas[] = {
      {"Escape typed to another window", [&] { QTest::keyClick(ailleurs, Qt::Key_Escape); }, {}},
      {"Down, Down, Enter typed to another window",
       [&] {
         QTest::keyClick(ailleurs, Qt::Key_Down);
         QTest::keyClick(ailleurs, Qt::Key_Down);
         // With two items, Down twice and Enter choose index 1, just as if the keys had been typed
         // in the menu itself.
         QTest::keyClick(ailleurs, Qt::Key_Return);
       },
       {1}},
      {"a press on another window", [&] { QTest::mousePress(ailleurs, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }, {}},
      {"the application left",
       [&] {
         // Sending the state change to the application object plays the user's switch to another
         // program, without a real window system.
         QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
         QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
       },
       {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    clics.clear();
    bool ouvert = false, resteOuvert = false;
    TApplication::PosterAppel([&] {
      ouvert = MenuVisible();
      c.Action();
      // A menu left open is noted, then closed.
      TApplication::PosterAppel([&] {
        resteOuvert = MenuVisible();
        FermerMenuOuvert();
      });
    });
    menu.Popup(10, 10);
    // The inner call may still be waiting when the menu has closed. It has to run now, while the
    // locals it refers to still exist.
    application.ProcessMessages();
    EXPECT_TRUE(ouvert);
    EXPECT_FALSE(resteOuvert);
    EXPECT_EQ(clics, c.Clics);
  }
  // Nothing reached the window below; once the menu is closed it has the keyboard and the mouse again.
  EXPECT_EQ(touchesForme, 0);
  EXPECT_EQ(pressionsForme, 0);
  // The same kinds of input as before now count once each, which also shows that the zeros above
  // were not due to deaf handlers.
  QTest::keyClick(ailleurs, Qt::Key_Escape);
  QTest::mouseClick(ailleurs, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(touchesForme, 1);
  EXPECT_EQ(pressionsForme, 1);
}

TEST(MenuTest, AnItemLinkedToAnActionShowsItsStateAndRunsIt) {
  TActionList liste;
  std::vector<std::u16string> journal;
  // The list's handler is asked before the action's own. For "Copier" it leaves AHandled false, so
  // the action's handler runs too and the journal holds both, in that order.
  liste.OnExecute = [&](TCustomAction* AAction, bool& AHandled) {
    journal.push_back(u"liste:" + AAction->Name);
    AHandled = AAction->Name == u"Liste";
  };
  auto* action = liste.Ajouter(std::make_unique<TAction>());
  action->Name = u"Copier";
  action->Category = u"Edition";
  action->SetCaption(u"&Copier");
  action->SetShortCut(ShortCut('C', ssCtrl));
  action->OnExecute = [&](TCustomAction*) { journal.push_back(u"copier"); };
  bool autorise = true;
  // The state comes from a variable that the test changes later, so a refresh of the action can be
  // seen.
  action->OnUpdate = [&](TCustomAction* A) { A->SetEnabled(autorise); };
  TMainMenu menu;
  TMenuItem* edition = menu.Items()->Ajouter(u"Edition");
  TMenuItem* item = edition->Ajouter(u"");
  int changements = 0;
  menu.OnChange = [&](TMenu*, TMenuItem*, bool) { ++changements; };
  // The item's own caption was empty and it had no shortcut: what is read below comes from the
  // action.
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), u"&Copier");
  EXPECT_EQ(ShortCutToText(item->ShortCut()), u"Ctrl+C");
  EXPECT_GT(changements, 0);
  // IsShortCut does more than answer: on a match it runs the action, which is what fills the
  // journal. Shift+C matches nothing and adds nothing.
  EXPECT_TRUE(menu.IsShortCut('C', ssCtrl));
  EXPECT_FALSE(menu.IsShortCut('C', ssShift));
  EXPECT_EQ(journal, (std::vector<std::u16string>{u"liste:Copier", u"copier"}));
  // The update disables the action, and the item with it; a disabled action does not run.
  autorise = false;
  // Execute first calls OnUpdate, which now disables the action, so it answers false and the
  // journal keeps its two entries.
  EXPECT_FALSE(action->Execute());
  EXPECT_FALSE(item->Enabled());
  EXPECT_EQ(journal.size(), 2u);
  // The name is found whatever its case: "copier" gives the action named "Copier".
  EXPECT_EQ(liste.Find(u"copier"), action);
  EXPECT_EQ(action->Index(), 0);
  // The action ends: the item forgets it.
  liste.Retirer(action).reset();
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(liste.ActionCount(), 0);
}

TEST(MenuTest, ShortcutTextsAndTheInsertionHook) {
  EXPECT_EQ(ShortCutToText(ShortCut(VK_DELETE, 0)), u"Suppr");
  // The modifiers are written in a fixed order, Maj, Ctrl, Alt, not in the order of the flags
  // given. VK_F1 + 11 is F12.
  EXPECT_EQ(ShortCutToText(ShortCut(VK_F1 + 11, ssShift | ssCtrl | ssAlt)), u"Maj+Ctrl+Alt+F12");
  EXPECT_EQ(ShortCutToText(0), u"");
  // A single "&" disappears and a doubled one becomes one "&".
  EXPECT_EQ(SansEsperluette(u"&Fichier && co"), u"Fichier & co");
  // The letter a "&" marks, in the caption drawn: none without one, nor for "&&" nor a last "&".
  const struct {
    const char16_t* Caption;
    int Position;
  } mnemoniques[] = {{u"&Fichier", 0}, {u"Menu &KELVANE", 5}, {u"A && &B", 4}, {u"Aide", -1}, {u"A && B", -1}, {u"Fin&", -1}};
  // The position counts in the caption as drawn, not as written: "A && &B" is drawn "A & B", where
  // the B is at 4.
  for (const auto& m : mnemoniques) EXPECT_EQ(PositionMnemonique(m.Caption), m.Position) << SansEsperluette(m.Caption).size();
  struct TMenuCompteur : TPopupMenu {
    std::vector<TMenuItem*> Inseres;
    // Records the items in the order in which the menu reports them.
    void ItemInsere(TMenuItem* AItem) override { Inseres.push_back(AItem); }
  } menu;
  TMenuItem* a = menu.Items()->Ajouter(u"A");
  auto b = std::make_unique<TMenuItem>();
  TMenuItem* sousB = b->Ajouter(u"B1");  // not in a menu yet: no hook
  // The hook is called for an item added below another item too, but just for the one added: the
  // sub-item it brings along isn't reported, though it now finds the menu as its parent.
  TMenuItem* pb = a->Add(std::move(b));
  EXPECT_EQ(menu.Inseres, (std::vector<TMenuItem*>{a, pb}));
  EXPECT_EQ(sousB->GetParentMenu(), &menu);
  EXPECT_EQ(pb->MenuIndex(), 0);
  // Unlike the search for an action, this one tells case apart. An "&" in the text sought is
  // ignored: "&A" finds the item captioned "A".
  EXPECT_EQ(menu.Items()->Find(u"a"), nullptr);
  EXPECT_EQ(menu.Items()->Find(u"&A"), a);
}

TEST(MenuTest, TheItemAnAltKeyOpensIsTheOneMarkedElseTheFirstShownAndEnabledOfThatInitial) {
  TPopupMenu menu;
  TMenuItem* racine = menu.Items();
  TMenuItem* fichier = racine->Ajouter(u"Fichier");
  TMenuItem* grise = racine->Ajouter(u"Aide grisée");
  grise->SetEnabled(false);
  TMenuItem* cache = racine->Ajouter(u"Affichage caché");
  cache->SetVisible(false);
  TMenuItem* assistance = racine->Ajouter(u"Assistance");
  TMenuItem* marque = racine->Ajouter(u"For&mat");
  TMenuItem* esperluettes = racine->Ajouter(u"&&Co");
  racine->Ajouter(u"-");
  const struct {
    char16_t Touche;
    TMenuItem* Attendu;
  } cas[] = {
      {u'F', fichier},          {u'f', fichier},      {u'a', assistance}, {u'M', marque},
      {u'&', esperluettes},     {u'o', nullptr},      {u'-', nullptr},    {u'x', nullptr},
  };
  // For "a" the greyed and the hidden items come first but are passed over. "&&Co" is drawn "&Co",
  // so its initial is "&"; its "o" is neither an initial nor marked and finds nothing.
  for (const auto& c : cas) EXPECT_EQ(racine->ItemAccelerateur(c.Touche), c.Attendu) << char(c.Touche);
}

TEST(MenuTest, LeftAndRightInABarMenuCloseItForTheNeighbourMenuOfTheBar) {
  TApplication application;
  TMainMenu menu;
  TMenuItem* fichier = menu.Items()->Ajouter(u"Fichier");
  fichier->Ajouter(u"Nouveau");
  fichier->Ajouter(u"Récents")->Ajouter(u"a.txt");
  menu.Items()->Ajouter(u"Edition")->Ajouter(u"Copier");
  // The keys typed in the bar's menu, then Escape in what may still be open; what the opening
  // gives.
  const auto ouvrir = [&](std::vector<Qt::Key> ATouches) {
    TApplication::PosterAppel([ATouches] {
      for (Qt::Key cle : ATouches)
        if (TFenetreMenu* courante = TFenetreMenu::Courante()) Touche(courante, cle);
      // Up to two levels open: as many Escapes (one more on an ended loop changes nothing).
      for (int i = 0; i < 2; ++i)
        if (TFenetreMenu* courante = TFenetreMenu::Courante()) Touche(courante, Qt::Key_Escape);
    });
    // The answer tells the bar where to go next: -1 for the menu on the left, 1 for the one on the
    // right, 0 to stay.
    const int sens = menu.PopupSousMenu(fichier, 30, 40);
    application.ProcessMessages();
    return sens;
  };
  EXPECT_EQ(ouvrir({Qt::Key_Left}), -1);
  EXPECT_EQ(ouvrir({Qt::Key_Down, Qt::Key_Right}), 1) << "Right on an item without sub-menu";
  EXPECT_EQ(ouvrir({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}), 0) << "Right opens the sub-menu, Left closes it";
  EXPECT_EQ(ouvrir({}), 0) << "Escape";
  // A pop-up menu has no bar: Left and Right move nothing.
  TPopupMenu contextuel;
  contextuel.Items()->Ajouter(u"Un");
  TApplication::PosterAppel([] {
    Touche(TFenetreMenu::Courante(), Qt::Key_Left);
    Touche(TFenetreMenu::Courante(), Qt::Key_Down);
    Touche(TFenetreMenu::Courante(), Qt::Key_Right);
    // Were the menu closed by Left or Right, this would fail while the loop still runs; afterwards
    // MenuVisible would be false in any case.
    EXPECT_TRUE(MenuVisible());
    Touche(TFenetreMenu::Courante(), Qt::Key_Escape);
  });
  contextuel.Popup(10, 10);
  application.ProcessMessages();
}

TEST(MenuTest, TheMouseOpensSubMenusOnHoverAndAClickChoosesAClickElsewhereCloses) {
  TApplication application;
  TMainMenu menu;
  std::vector<std::u16string> clics;
  auto noter = [&](TMenuItem* AItem) { clics.push_back(AItem->Caption()); };
  TMenuItem* fichier = menu.Items()->Ajouter(u"&Fichier");
  fichier->Ajouter(u"Nouveau", noter);
  TMenuItem* recents = fichier->Ajouter(u"Récents");
  recents->Ajouter(u"a.txt", noter);
  recents->Ajouter(u"b.txt", noter);
  TMenuItem* inactif = fichier->Ajouter(u"Inactif", noter);
  inactif->SetEnabled(false);
  int niveaux = 0;
  TPoint position;
  TApplication::PosterAppel([&] {
    TFenetreMenu* racine = TFenetreMenu::Courante();
    position = {racine->Left(), racine->Top()};
    const TRect r = racine->ItemRect(1);
    // Moving over "Récents" is enough to open its sub-menu, without a click or a delay: the levels
    // are counted on the next line.
    QTest::mouseMove(racine->ClientHandle(), QPoint(r.Left + 5, r.Top + 5));
    niveaux = int(TFenetreMenu::Ouvertes().size());
    TFenetreMenu* sous = TFenetreMenu::Courante();
    // If the sub-menu didn't open, Escape closes the menu so that the test ends and reports the
    // wrong level count instead of hanging. The void() after the comma lets the lambda return
    // nothing.
    if (niveaux != 2) return racine->Perform(WM_KEYDOWN, VK_ESCAPE), void();
    const TRect b = sous->ItemRect(1);
    QTest::mouseClick(sous->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(b.Left + 5, b.Top + 5));
  });
  menu.PopupSousMenu(fichier, 30, 40);
  // The choice is delivered here, after the menu has closed, as it is for one made with the keys.
  application.ProcessMessages();
  EXPECT_EQ(position, (TPoint{30, 40}));
  EXPECT_EQ(niveaux, 2);
  EXPECT_EQ(clics, std::vector<std::u16string>{u"b.txt"});
  // A click on a disabled item chooses nothing; Escape then closes.
  TApplication::PosterAppel([&] {
    TFenetreMenu* racine = TFenetreMenu::Courante();
    const TRect r = racine->ItemRect(2);
    QTest::mouseClick(racine->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 5, r.Top + 5));
    // The click must leave the menu open, as it is Escape that closes it; the count stays at the
    // one click from before.
    QTest::keyClick(racine->ClientHandle(), Qt::Key_Escape);
  });
  menu.PopupSousMenu(fichier, 30, 40);
  application.ProcessMessages();
  EXPECT_EQ(clics.size(), 1u);
  // Closed by the windowing system (a click elsewhere): the menu ends without a choice.
  TApplication::PosterAppel([&] { TFenetreMenu::Courante()->Handle()->close(); });
  menu.PopupSousMenu(fichier, 30, 40);
  application.ProcessMessages();
  EXPECT_EQ(clics.size(), 1u);
  EXPECT_FALSE(MenuVisible());
  // Only a bar item with sub-items opens.
  menu.PopupSousMenu(fichier->Items(0), 0, 0);
  EXPECT_FALSE(MenuVisible());
}

TEST(MenuTest, TheDefaultLookDrawsChecksShortcutsSubMenuArrowsSeparatorsAndTheSelection) {
  TApplication application;
  TPopupMenu menu;
  TMenuItem* ouvrir = menu.Items()->Ajouter(u"&Ouvrir", [](TMenuItem*) {});
  ouvrir->SetShortCut(ShortCut('O', ssCtrl));
  ouvrir->SetDefault(true);
  menu.Items()->Ajouter(u"Coché", [](TMenuItem*) {})->SetChecked(true);
  menu.Items()->Ajouter(u"-");
  menu.Items()->Ajouter(u"Inactif")->SetEnabled(false);
  menu.Items()->Ajouter(u"Suite")->Ajouter(u"Sous-item");
  // The starting text isn't empty, so the test also fails if the posted call never gets to compare
  // anything.
  std::string ecart = "pas de fenêtre";
  TApplication::PosterAppel([&] {
    TFenetreMenu* fenetre = TFenetreMenu::Courante();
    // Selecting the checked item puts its tick on the selection's background in the picture; the
    // other items show the unselected look.
    fenetre->SetItemIndex(1);
    ecart = ComparerAReference(fenetre->Capturer(), "menu-defaut.png");
    // Escape goes in as a window message once the picture is taken, so that Popup can return.
    fenetre->Perform(WM_KEYDOWN, VK_ESCAPE);
  });
  menu.Popup(0, 0);
  EXPECT_EQ(ecart, "");
}
