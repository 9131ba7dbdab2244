// The journal viewer over the real administration journal of a test folder (its live file and
// archives written directly, then opened by the journal itself), offscreen: how viewer pages are
// cut from the journal's pages, what the cells show, and the modal window against its reference.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/support/String.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/servicesadmin/SourceJournalAdmin.h"
#include "web/visionneuse/FicheModaleJournalEvenements.h"

namespace {

// One event as the journal writes it.
struct TEvenementEcrit {
  std::string Categorie = "HIST";
  std::string Statut = "0";
  std::string Message;
  std::string Date = "2024-01-01T00:00:00.000Z";
};

std::string Xml(const std::vector<TEvenementEcrit>& AEvenements, const std::string& AArchives) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><NBEVENTS>" + std::to_string(AEvenements.size()) +
                    "</NBEVENTS><JOURNAUXPRECEDENTS>" + AArchives + "</JOURNAUXPRECEDENTS><EVENTS>";
  for (const TEvenementEcrit& e : AEvenements)
    xml += "<EVENT><CATEGORIE>" + e.Categorie + "</CATEGORIE><STATUT>" + e.Statut + "</STATUT><MESSAGE>" + e.Message +
           "</MESSAGE><DATE>" + e.Date + "</DATE></EVENT>";
  return xml + "</EVENTS></ROOT>";
}

// AHist events "HIST" named "<APrefixe><i>", each followed by a "TRACE" event when ATraces.
std::vector<TEvenementEcrit> Evenements(int AHist, const std::string& APrefixe, bool ATraces = true) {
  std::vector<TEvenementEcrit> r;
  for (int i = 1; i <= AHist; ++i) {
    r.push_back({"HIST", "0", APrefixe + std::to_string(i)});
    if (ATraces) r.push_back({"TRACE", "0", "t" + APrefixe + std::to_string(i)});
  }
  return r;
}

class JournalDesEvenements : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    InstallerModuleRessources();
    // Dates are shown in local time: the test's is UTC.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void Ecrire(const std::string& ANom, const std::vector<TEvenementEcrit>& AEvenements, const std::string& AArchives = "") {
    std::filesystem::create_directories(FDossier / "JournauxAdmin");
    std::ofstream(FDossier / "JournauxAdmin" / ANom, std::ios::binary) << Xml(AEvenements, AArchives);
  }
  // The live file's events, then the archives' from the newest; the journal, once opened, adds
  // its restart event ("HIST") to the live page.
  Ref<ISourceJournalEvenements> Journal(const std::vector<TEvenementEcrit>& ALive,
                                        const std::vector<std::vector<TEvenementEcrit>>& AArchives = {}) {
    std::string liste;
    for (size_t a = 0; a < AArchives.size(); ++a) {
      const std::string nom = "JournalAdmin_" + std::to_string(AArchives.size() - a) + ".xml";
      Ecrire(nom, AArchives[a]);
      liste += "<JOURNAL>" + nom + "</JOURNAL>";
    }
    Ecrire("JournalAdmin.xml", ALive, liste);
    FJournal = Ref<IAdminJournalEvenement>(Creer<TAdminServeurJournalEvenement>(
        Utf8Decode(FDossier.string() + "/"), [] { return 45000.5; }));
    return CreerSourceJournalAdmin(FJournal);
  }
  std::unique_ptr<TFrameJournalDesEvenements> Frame(TWinControl* AParent = nullptr) {
    auto frame = CreerKvFrame<TFrameJournalDesEvenements>(AParent);
    frame->SetBounds(0, 0, 700, 300);
    return frame;
  }
  static std::vector<std::u16string> Messages(const TFrameJournalDesEvenements& AFrame) {
    std::vector<std::u16string> r;
    for (int ligne = 1; ligne <= AFrame.NombreEvenements(); ++ligne) r.push_back(AFrame.TexteCellule(ligne, u"Message"));
    return r;
  }
  Ref<IAdminJournalEvenement> FJournal;
};

}  // namespace

TEST_F(JournalDesEvenements, AViewerPageMergesTheJournalsPagesUntilItPasses500Events) {
  const struct {
    const char* Cas;
    int Live;                  // "HIST" events written in the live file (the restart adds one)
    bool Traces;               // each followed by a "TRACE" event (the live file holds under 1000)
    std::vector<int> Archives;  // "HIST" events of each archive, newest first
    int Premiere;              // events of the first viewer page
    std::vector<Integer> Debuts;  // where the viewer pages begin once the first is shown
    const char16_t* PlusAncien;   // the oldest message of the first viewer page (bottom row)
  } cas[] = {
      // 120 + 200 = 320; the next archive would bring 520.
      {"120, 200, 200", 119, true, {200, 200}, 320, {0, 2}, u"a1"},
      {"a live page over 500 stands alone", 500, false, {200}, 501, {0, 1}, u"l1"},
      // The empty page is passed over without a row, and the next archive follows.
      {"an empty page is skipped", 9, true, {0, 20}, 30, {0}, u"b1"},
      {"nothing past the live page", 4, true, {}, 5, {0}, u"l1"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    std::vector<std::vector<TEvenementEcrit>> archives;
    for (size_t a = 0; a < c.Archives.size(); ++a) archives.push_back(Evenements(c.Archives[a], std::string(1, char('a' + a))));
    const Ref<ISourceJournalEvenements> source = Journal(Evenements(c.Live, "l", c.Traces), archives);
    auto frame = Frame();
    frame->Charger(source, {u"HIST"});
    EXPECT_EQ(frame->NombreEvenements(), c.Premiere);
    EXPECT_EQ(frame->DebutsPages(), c.Debuts);
    EXPECT_EQ(frame->BtnSuivant().Enabled(), c.Debuts.size() > 1);
    EXPECT_FALSE(frame->BtnPrecedent().Enabled());
    EXPECT_EQ(frame->LabelIndex().Caption(), u"1");
    // The newest event on top.
    EXPECT_EQ(frame->TexteCellule(1, u"Message"), u"Redémarrage du serveur");
    EXPECT_EQ(frame->TexteCellule(c.Premiere, u"Message"), c.PlusAncien);
    // One category: no category column.
    EXPECT_FALSE(frame->ListeEvenements().Liste().GetColVisibleParNom(u"Categorie"));
    std::filesystem::remove_all(FDossier / "JournauxAdmin");
  }
}

TEST_F(JournalDesEvenements, MovingForthAndBackShowsTheSamePages) {
  const Ref<ISourceJournalEvenements> source =
      Journal(Evenements(119, "l"), {Evenements(200, "a"), Evenements(200, "b")});
  auto frame = Frame();
  frame->Charger(source, {u"HIST", u"TRACE"});
  // Both categories: 239 + 400 = 639 > 500 already with the first archive.
  ASSERT_EQ(frame->NombreEvenements(), 239);
  ASSERT_TRUE(frame->ListeEvenements().Liste().GetColVisibleParNom(u"Categorie"));
  frame->Charger(source, {u"HIST"});
  const std::vector<std::u16string> premiere = Messages(*frame);
  ASSERT_EQ(premiere.size(), 320u);

  frame->BtnSuivant().Click();
  // The second viewer page begins with the second archive, and is the last.
  EXPECT_EQ(frame->PageCourante(), 1);
  EXPECT_EQ(frame->NombreEvenements(), 200);
  EXPECT_EQ(frame->TexteCellule(1, u"Message"), u"b200");
  EXPECT_EQ(frame->LabelIndex().Caption(), u"2");
  EXPECT_TRUE(frame->BtnPrecedent().Enabled());
  EXPECT_FALSE(frame->BtnSuivant().Enabled());

  // Back: the same first page, and the way forward is still known.
  frame->BtnPrecedent().Click();
  EXPECT_EQ(Messages(*frame), premiere);
  EXPECT_TRUE(frame->BtnSuivant().Enabled());
  EXPECT_EQ(frame->DebutsPages(), (std::vector<Integer>{0, 2}));
  frame->BtnSuivant().Click();
  EXPECT_EQ(frame->TexteCellule(1, u"Message"), u"b200");

  // Starting again forgets the pages found: an event added since shows on the new first page.
  FJournal->AjouterEvenement(u"HIST", 0, u"nouveau");
  frame->Reinitialiser();
  EXPECT_EQ(frame->PageCourante(), 0);
  EXPECT_EQ(frame->TexteCellule(1, u"Message"), u"nouveau");
  EXPECT_EQ(frame->NombreEvenements(), 321);
  EXPECT_EQ(frame->DebutsPages(), (std::vector<Integer>{0, 2}));
}

TEST_F(JournalDesEvenements, CellsShowTheEventsFieldsAsText) {
  const Ref<ISourceJournalEvenements> source = Journal({
      {"HIST", "0", "information", "2024-03-05T14:07:09.000+02:00"},
      {"TRACE", "1", "avertissement", ""},
      {"HIST", "2", "erreur", "le 5 mars"},
      {"TRACE", "3", "&lt;b&gt;&amp;Gras&lt;/b&gt;", "2024-13-40T00:00:00Z"},
  });
  auto frame = Frame();
  frame->Charger(source, {u"HIST", u"TRACE"});
  ASSERT_EQ(frame->NombreEvenements(), 5);
  const struct {
    int Ligne;
    const char16_t* Date;
    const char16_t* Categorie;
    const char16_t* Image;
    const char16_t* HintNiveau;
    const char16_t* Message;
  } lignes[] = {
      {2, u"???", u"TRACE", u"", u"", u"<b>&Gras</b>"},
      {3, u"???", u"HIST", u"EvenementErreur", u"Erreur", u"erreur"},
      {4, u"", u"TRACE", u"EvenementAvertissement", u"Avertissement", u"avertissement"},
      {5, u"05/03/2024 12:07:09", u"HIST", u"EvenementInformation", u"Information", u"information"},
  };
  for (const auto& l : lignes) {
    SCOPED_TRACE(l.Ligne);
    EXPECT_EQ(frame->TexteCellule(l.Ligne, u"Date"), l.Date);
    EXPECT_EQ(frame->TexteCellule(l.Ligne, u"Categorie"), l.Categorie);
    EXPECT_EQ(frame->NomImageNiveau(l.Ligne), l.Image);
    EXPECT_EQ(frame->HintCellule(l.Ligne, u"Niveau"), l.HintNiveau);
    EXPECT_EQ(frame->TexteCellule(l.Ligne, u"Message"), l.Message);
    EXPECT_EQ(frame->HintCellule(l.Ligne, u"Message"), l.Message);
    EXPECT_EQ(frame->HintCellule(l.Ligne, u"Date"), u"");
  }
  // The list's own hint rule: only the level and message columns.
  TKvSkinListe& liste = frame->ListeEvenements();
  const std::pair<const char16_t*, bool> colonnes[] = {{u"Date", false}, {u"Niveau", true}, {u"Categorie", false}, {u"Message", true}};
  for (const auto& [colonne, permis] : colonnes)
    EXPECT_EQ(liste.SurAutoriserHint(&liste, 1, colonne), permis) << Utf8Encode(colonne);
  // Through the mouse: over the error's level cell (grid row 3) its hint shows; over its date,
  // which fits its column, none.
  TQuilloStringList& grille = liste.Liste();
  const TRect niveau = grille.CellRect(1, 3);
  EXPECT_TRUE(liste.GererHint(niveau.Left + 5, niveau.Top + 5));
  EXPECT_EQ(grille.Hint(), u"Erreur");
  const TRect date = grille.CellRect(0, 4);
  EXPECT_FALSE(liste.GererHint(date.Left + 5, date.Top + 5));
}

TEST_F(JournalDesEvenements, ASourceWithoutPageLeavesAnEmptyListAndNoWayToMove) {
  auto frame = Frame();
  frame->Charger(CreerSourceJournalAdmin(nullptr), {u"HIST"});
  EXPECT_EQ(frame->NombreEvenements(), 0);
  EXPECT_EQ(frame->LabelIndex().Caption(), u"");
  EXPECT_FALSE(frame->BtnPrecedent().Enabled());
  EXPECT_FALSE(frame->BtnSuivant().Enabled());
}

TEST_F(JournalDesEvenements, TheModalWindowOverARealJournalMatchesItsReference) {
  // 119 events added by the journal itself, a minute apart, at every level and in two categories.
  int minute = 0;
  FJournal = Ref<IAdminJournalEvenement>(Creer<TAdminServeurJournalEvenement>(
      Utf8Decode(FDossier.string() + "/"), [&minute] { return 45000.5 + (minute++) / 1440.0; }));
  for (int i = 1; i <= 119; ++i)
    FJournal->AjouterEvenement(i % 3 ? u"HIST" : u"TRACE", i % 3,
                               u"Événement numéro " + Utf8Decode(std::to_string(i)) + (i % 7 ? u"" : u" <&> \"texte\""));
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  std::unique_ptr<TWinControl> composant =
      gestion->CreerFiche([](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheModaleJournalEvenements>(); });
  auto* fiche = dynamic_cast<TFicheModaleJournalEvenements*>(composant.get());
  ASSERT_NE(fiche, nullptr);
  fiche->AfficherJournal(CreerSourceJournalAdmin(FJournal), {u"HIST", u"TRACE"}, true, false);
  EXPECT_EQ(fiche->Frame().NombreEvenements(), 120);
  EXPECT_TRUE(fiche->BtnRafraichir().Visible());
  EXPECT_EQ(fiche->BtnFermer().ModalResult, mrOk);
  // The navigation went into the window's bottom panel; the frame's own is hidden.
  EXPECT_EQ(fiche->Frame().PanelNavigation().Parent(), &fiche->PanelBoutons());
  EXPECT_FALSE(fiche->Frame().PanelBoutons().Visible());
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
  EXPECT_EQ(ComparerAReference(fiche->Capturer(), "visionneuse-journal-evenements.png"), "");

  // "Rafraîchir" reads the journal again from its first page.
  FJournal->AjouterEvenement(u"HIST", 0, u"après");
  fiche->BtnRafraichir().ExecuterClic();
  EXPECT_EQ(fiche->Frame().TexteCellule(1, u"Message"), u"après");
  EXPECT_EQ(fiche->Frame().NombreEvenements(), 121);
  fiche->Hide();
}
