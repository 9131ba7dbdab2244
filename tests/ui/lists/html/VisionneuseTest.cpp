// The HTML viewer on a real form, shown offscreen: automatic sizes, scrolling, the relayout after
// size changes, inputs, links through the launcher's double, and a sample page against its
// reference picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/TreeView.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/platform/vcl/LanceurDouble.h"
#include "ui/lists/html/HtmlDebugger.h"
#include "ui/lists/html/KvHTMLViewer.h"

namespace {

// The form owns the viewer; Vue is a plain pointer to it, valid while the form lives. Bounds, font
// and colour are set here, so the sizes the tests expect do not depend on defaults.
struct TVisionneuseEssai {
  TVisionneuseEssai() {
    Forme.SetBounds(40, 40, 520, 420);
    auto vue = std::make_unique<TKvHTMLViewer>(&Forme);
    Vue = vue.get();
    Forme.Posseder(std::move(vue));
    Vue->SetBounds(10, 10, 250, 150);
    TFont police = Vue->Font;
    police.Name = u"Tahoma";
    police.Size = 8;
    Vue->SetFont(police);
    Vue->SetColor(clWhite);
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  void Traiter() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // A left click (press and release) at a point of the zone.
  void Cliquer(TPoint P) {
    // Sent to the zone and not to the viewer, because the node rectangles are in the zone's
    // coordinates. MAKELPARAM keeps 16 bits of each coordinate.
    Vue->Zone().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
    Vue->Zone().Perform(WM_LBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  }
  // Takes the first rectangle, so the first unit when a text has several; at(0) throws for a node
  // that has not been laid out.
  TPoint Centre(const THtmlContent* N) const {
    const TRect r = N->Rects().at(0);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  THtmlContent* Noeud(TypeHtmlInLine AType, int AIndice = 0) {
    // AIndice is lowered only when the kind matches, because && stops before it otherwise, so it
    // counts nodes of that kind. Noeud(hiInput, 1) passes the first input, taking 1 to 0, and
    // returns the second. With too few nodes the result is nullptr.
    for (THtmlContent* n : Vue->Document().FlatChildNodes())
      if (TestInLineType(n, 1u << AType) && AIndice-- == 0) return n;
    return nullptr;
  }
  TCustomForm Forme;
  TKvHTMLViewer* Vue = nullptr;
};

// Puts a recording launcher in place for the life of the object; the destructor withdraws it, so
// that later tests do not meet it. SetLanceur() receives the ownership, and Double remains as a
// plain pointer for reading the commands.
struct TAvecLanceurDouble {
  TAvecLanceurDouble() {
    auto d = std::make_unique<TLanceurDouble>();
    Double = d.get();
    SetLanceur(std::move(d));
  }
  ~TAvecLanceurDouble() { SetLanceur(nullptr); }
  TLanceurDouble* Double;
};

}  // namespace

TEST(VisionneuseTest, AnAutomaticWidthFollowsTheContentUpToItsLimit) {
  TVisionneuseEssai essai;
  // The width of the scroll bar is counted even when the text is too short to need one, as are the
  // borders on both sides.
  const int surcout = GetSystemMetrics(SM_CXVSCROLL) + 2 * essai.Vue->BorderWidth();
  essai.Vue->SetDimensionsAuto(300, 0);
  ASSERT_TRUE(essai.Vue->SetHTML(u"court"));
  // The measured width: the largest x reached (2 + the text) + 2.
  TBitmap mesure(10, 10);
  mesure.Canvas().Font = essai.Vue->Font;
  EXPECT_EQ(essai.Vue->Width(), surcout + 2 + mesure.Canvas().TextWidth(u"court") + 2);

  std::u16string long_;
  for (int i = 0; i < 80; ++i) long_ += u"mot ";
  essai.Vue->SetHTML(long_);
  EXPECT_LE(essai.Vue->Width(), 300);
  // 250 is the width given by SetBounds(): the viewer really grew before the limit of 300 stopped
  // it, and the text then had to wrap.
  EXPECT_GT(essai.Vue->Width(), 250);
  EXPECT_GT(essai.Vue->Zone().Height(), 3 * mesure.Canvas().TextHeight(u"M"));
}

TEST(VisionneuseTest, AMaximumHeightStopsTheViewerWhichThenScrolls) {
  TVisionneuseEssai essai;
  std::u16string html;
  for (int i = 0; i < 60; ++i) html += u"ligne<br>";
  essai.Vue->SetDimensionsAuto(0, 120);
  essai.Vue->SetHTML(html);
  EXPECT_EQ(essai.Vue->Height(), 120);
  ASSERT_TRUE(essai.Vue->ScrollBarShown(SB_VERT));
  EXPECT_GT(essai.Vue->Zone().Height(), 120);
  const int page = essai.Vue->ClientRect().Height();
  const struct {
    uint16_t Touche;
    int Attendu;
  } cas[] = {{VK_NEXT, page}, {VK_NEXT, 2 * page}, {VK_PRIOR, page}, {VK_DOWN, page + 10}, {VK_HOME, 0},
             {VK_END, essai.Vue->Zone().Height() - page}, {VK_UP, essai.Vue->Zone().Height() - page - 10}};
  // The keys act one after another on the same viewer, so the order of the cases counts. A page
  // key moves by the client height and an arrow by 10 pixels; the end is the zone's height less
  // one page. Scrolling moves the zone up by the same amount, hence the negative Top().
  for (const auto& c : cas) {
    essai.Vue->Perform(WM_KEYDOWN, c.Touche, 0);
    EXPECT_EQ(essai.Vue->Defilement(), c.Attendu) << c.Touche;
    EXPECT_EQ(essai.Vue->Zone().Top(), -c.Attendu) << c.Touche;
  }
  // A short text fits: no bar, and the keys do nothing.
  essai.Vue->SetHTML(u"un");
  EXPECT_FALSE(essai.Vue->ScrollBarShown(SB_VERT));
  essai.Vue->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(essai.Vue->Defilement(), 0);
}

TEST(VisionneuseTest, ABurstOfSizeChangesRelaysOutOnce50MsAfterTheLast) {
  // The viewer's timer counts on the test clock made before it.
  THorlogeTest horloge;
  TVisionneuseEssai essai;
  essai.Vue->SetHTML(u"<p>un texte de quelques mots pour occuper la largeur de la vue</p>");
  int misesEnPage = 0;
  // Set after SetHTML(), so that a layout made by that call is not counted.
  essai.Vue->OnMiseEnPage = [&](TWinControl*) { ++misesEnPage; };
  // The changes fall at 0, 4, 8, 12 and 16 ms, and each one restarts the 50 ms delay. The loop
  // ends at 20, 4 ms after the last change; 45 more make 49 and nothing happens, then 1 more makes
  // 50 and the layout runs.
  for (int i = 0; i < 5; ++i) {
    essai.Vue->SetBounds(10, 10, 200 + 20 * i, 150);
    horloge.Avancer(4);
  }
  EXPECT_EQ(misesEnPage, 0);
  horloge.Avancer(45);
  EXPECT_EQ(misesEnPage, 0);
  horloge.Avancer(1);
  EXPECT_EQ(misesEnPage, 1);
  EXPECT_EQ(essai.Vue->Zone().Width(), essai.Vue->ClientRect().Width());
  horloge.Avancer(200);
  EXPECT_EQ(misesEnPage, 1);
}

TEST(VisionneuseTest, ChecksRadiosAndButtonsReportToTheOwner) {
  TVisionneuseEssai essai;
  essai.Vue->SetHTML(u"<input type=\"radio\"> <input type=\"checkbox\" value=\"1\"> <input type=\"submit\" value=\"Envoyer\">");
  essai.Traiter();
  std::vector<THtmlContent*> rapportes;
  essai.Vue->OnButtonClick = [&](TKvHTMLViewer*, THtmlContent* N) { rapportes.push_back(N); };
  auto* radio = static_cast<THtmlInLine*>(essai.Noeud(hiInput, 0));
  auto* coche = static_cast<THtmlInLine*>(essai.Noeud(hiInput, 1));
  essai.Cliquer(essai.Centre(radio));
  EXPECT_TRUE(radio->Checked());
  essai.Cliquer(essai.Centre(radio));
  EXPECT_FALSE(radio->Checked());
  essai.Cliquer(essai.Centre(coche));
  EXPECT_FALSE(coche->Checked());
  essai.Cliquer(essai.Centre(essai.Noeud(hiInput, 2)));
  EXPECT_EQ(rapportes, (std::vector<THtmlContent*>{radio, radio, coche, essai.Noeud(hiInput, 2)}));
}

TEST(VisionneuseTest, OnlyWebLinksReachTheLauncher) {
  TVisionneuseEssai essai;
  TAvecLanceurDouble lanceur;
  essai.Vue->SetHTML(u"<a href=\"https://exemple.fr/x\">web</a><br><a href=\"#top\">ancre</a><br><a href=\"file:///etc/passwd\">fichier</a>"
                     u"<br><a href=\"mailto:a@exemple.fr\">courrier</a>");
  essai.Traiter();
  // The br between the links are not text nodes, so the indices 0 to 3 are the four link texts.
  // The clicks on the anchor and on the file link must leave no command; the web and mail links
  // each pass their address to xdg-open as a single argument.
  for (int i = 0; i < 4; ++i) essai.Cliquer(essai.Centre(essai.Noeud(hiText, i)));
  EXPECT_EQ(lanceur.Double->Commandes, (std::vector<TCommande>{{"xdg-open", {"https://exemple.fr/x"}, {}},
                                                              {"xdg-open", {"mailto:a@exemple.fr"}, {}}}));
}

TEST(VisionneuseTest, ASelectShowsItsOptionsAndTakesTheChoice) {
  TVisionneuseEssai essai;
  essai.Vue->SetHTML(u"Choix : <select><option>rouge</option><option>vert</option></select>");
  essai.Traiter();
  THtmlContent* select = essai.Noeud(hiSelect);
  // The press alone has to open the list, so it is sent by hand: Cliquer() would add a release.
  essai.Vue->Zone().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(essai.Centre(select).X, essai.Centre(select).Y));
  TListBox& liste = essai.Vue->ListeDeroulante();
  ASSERT_TRUE(liste.Visible());
  ASSERT_EQ(liste.Count(), 2);
  EXPECT_EQ(liste.Strings(1), u"vert");
  EXPECT_EQ(liste.Height(), 3 * liste.ItemHeight());
  liste.SetItemIndex(1);
  // Stands for the user's click: after it, the option at the index just set must be the text of
  // the select, and the list must be hidden.
  liste.OnClick(&liste);
  EXPECT_EQ(select->ClearText(), u"vert");
  EXPECT_FALSE(liste.Visible());
  essai.Vue->Zone().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(essai.Centre(select).X, essai.Centre(select).Y));
  EXPECT_TRUE(liste.Visible());
  essai.Vue->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(liste.Visible());
}

TEST(VisionneuseTest, TheDebuggerListsTheTreeAndTheColourRepaints) {
  TVisionneuseEssai essai;
  essai.Vue->SetHTML(u"<p>un <b>deux</b></p>");
  essai.Traiter();
  essai.Vue->ItemDebugger()->Click();
  ASSERT_NE(essai.Vue->Debugger(), nullptr);
  EXPECT_TRUE(essai.Vue->ItemNavigation()->Enabled());
  // The five are html, p, "un ", b and "deux": the document node is counted too.
  EXPECT_EQ(essai.Vue->Debugger()->Arbre().TotalCount(), 5);
  // Parsing again frees the window and unchecks the items.
  essai.Vue->Actualiser();
  EXPECT_EQ(essai.Vue->Debugger(), nullptr);
  EXPECT_FALSE(essai.Vue->ItemDebugger()->Checked());

  essai.Vue->SetColor(clYellow);
  essai.Traiter();
  const TBitmap image = essai.Vue->Capturer();
  // Near the bottom, well below the single line of text, so the pixel shows the background.
  EXPECT_EQ(image.Pixel(image.Width() / 2, image.Height() - 5), clYellow);
}

TEST(VisionneuseTest, ASamplePageMatchesItsReference) {
  TVisionneuseEssai essai;
  // The reference picture goes with these bounds: changing them, the font of the fixture or the
  // page below calls for a new picture.
  essai.Vue->SetBounds(10, 10, 420, 380);
  essai.Vue->SetHTML(
      u"<h1>Contrôleur</h1><h3>État des services</h3>"
      u"<ol><li>Démarrage<ol><li>base</li><li>réseau</li></ol></li><li>Surveillance</li><li>Arrêt</li></ol>"
      u"<table border=\"1\"><tr><th>Service</th><th>État</th><th>Remarque</th></tr>"
      u"<tr><td>Base</td><td style=\"text-align:center\">actif</td><td>ouverte depuis le démarrage</td></tr>"
      u"<tr><td>Réseau</td><td>arrêté</td><td><span style=\"color:#C00000\">port occupé</span></td></tr></table>"
      u"<p>Voir <a href=\"https://exemple.fr/aide\">l'aide</a> ou <a href=\"#haut\">le haut</a>.</p>"
      u"Nom : <input type=\"text\" value=\"poste 1\"> Mode : <select><option>auto</option><option>manuel</option></select>");
  essai.Traiter();
  const std::string ecart = ComparerAReference(essai.Vue->Capturer(), "html_page_exemple.png");
  EXPECT_TRUE(ecart.empty()) << ecart;
}
