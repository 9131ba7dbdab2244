// The LDAP import window of the users on a real form, offscreen, against a slapd the test starts
// and a real user base: connection, classes, filter, preview, import, formats.
#include <QTest>

#include <algorithm>
#include <filesystem>

#include "application/dossiers/RegistreApplication.h"
#include "application/information/InformationApplication.h"
#include "import/ecrans/FicheImportLDAP.h"
#include "import/ecrans/FicheImportSelectionChamps.h"
#include "import/ecrans/FrameImportSelectionChamps.h"
#include "import/ecrans/KvSelec.h"
#include "import/ldap/SourceImportLDAP.h"
#include "import/ldap/ViewImportSimulationLDAP.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/DescriptionsTables.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/Requis.h"
#include "tests/commun/SlapdEssai.h"
#include "tests/import_ecrans/EcransEssai.h"
#include "tests/import_utilisateurs/ImportUtilisateursEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/KvSkinListe.h"

using essai::TSlapdEssai;

namespace {

// Twelve people; p3's phone is written with a space.
std::string Entrees() {
  std::string ldif;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    // The odd phone sits on p3, within twelve otherwise alike entries, so an import that refuses
    // it must add exactly eleven.
    ldif += TSlapdEssai::Personne("p" + n, "Nom" + n, "Prenom" + n, std::string("telephoneNumber: ") + (i == 3 ? "01 23" : "0123456789") + "\n");
  }
  return ldif;
}

class FicheImportLDAP : public essai::BaseImportEssai {
 protected:
  // One server is started for the whole suite and shared by its tests. Where slapd is not
  // available both pointers stay null, and SetUp relies on that to skip each test.
  static void SetUpTestSuite() {
    if (!TSlapdEssai::Disponible()) return;
    // mkdtemp replaces the X's in the buffer it is given, so the template must be a writable
    // string that lives through the call.
    std::string modele = (std::filesystem::temp_directory_path() / "annuaireXXXXXX").string();
    DossierAnnuaire = new std::filesystem::path(::mkdtemp(modele.data()));
    Serveur = new TSlapdEssai(*DossierAnnuaire / "slapd", Entrees(), true);
  }
  static void TearDownTestSuite() {
    // The server is deleted before its folder is removed, as it works in a subfolder of it.
    // Deleting a null pointer does nothing, so this also holds when no server was started.
    delete Serveur;
    Serveur = nullptr;
    if (DossierAnnuaire != nullptr) {
      std::error_code e;
      // The overload with an error code does not throw, so a file that resists removal does not
      // make the suite fail at its end.
      std::filesystem::remove_all(*DossierAnnuaire, e);
    }
    delete DossierAnnuaire;
    DossierAnnuaire = nullptr;
  }
  void SetUp() override {
    EXIGER(Serveur != nullptr, essai::kManqueSlapd);
    // A server that started but does not answer is a failure, whereas a missing slapd, tested just
    // above, is a skip.
    ASSERT_TRUE(Serveur->Pret());
    BaseImportEssai::SetUp();
    Skin = std::make_unique<TSkinPublie>();
    ::setenv("SOLVARA_RACINE", Utf8Encode(Chemin("racine")).c_str(), 1);
    DefinirRacineRegistre(CreerInformationApplication());
  }
  void TearDown() override {
    // Skipped before anything was set up.
    if (Serveur == nullptr) return;
    // The window goes first, while the registry, the skin and the user base it was built on still
    // exist.
    Fiche.reset();
    LibererRegistreApplication();
    ::unsetenv("SOLVARA_RACINE");
    Skin.reset();
    BaseImportEssai::TearDown();
  }
  // The window over the suite's directory: its URL as typed, the root, the test's authority.
  void Ouvrir(const String& AURL = String()) {
    // Assigning here destroys a window opened earlier in the same test. The server address is then
    // typed without a scheme unless the test gives one, which leaves it to the window to complete
    // it.
    Fiche = CreerFicheImportUtilisateurSV(&Hote);
    Fiche->EditAutorite->SetText(Utf8Decode(Serveur->Autorite()));
    Fiche->EditURL->SetText(AURL.empty() ? u"127.0.0.1:" + IntToStr(Serveur->Port()) : AURL);
    Fiche->EditRacine->SetText(Utf8Decode(TSlapdEssai::kPersonnes));
  }
  void Identifier(const String& AMotDePasse) {
    // The anonymous box is unchecked first because it disables the login and the password. Nothing
    // connects yet: the caller does that.
    Fiche->CBAnonyme->SetChecked(false);
    Fiche->EditLogin->SetText(Utf8Decode(TSlapdEssai::kAdministrateur));
    Fiche->EditPwd->SetText(AMotDePasse);
  }
  // Connected as the administrator, class inetOrgPerson chosen in the combo.
  void ConnecterPersonnes() {
    Identifier(Utf8Decode(TSlapdEssai::kMotDePasse));
    Fiche->BtnConnexionClick();
    // A fatal assertion of gtest returns from the function it stands in and needs it to be void,
    // hence the return type of this helper.
    ASSERT_TRUE(Fiche->Connecte());
    const auto& classes = Fiche->Classes();
    const auto it = std::find(classes.begin(), classes.end(), u"inetOrgPerson");
    ASSERT_NE(it, classes.end());
    // Item 0 of the combo is the multiple selection, so a class at index i is item i + 1: the
    // first class is item 1.
    Fiche->CBObjectClass->SetItemIndex(static_cast<int>(it - classes.begin()) + 1);
    // Called by hand for the case where the wanted class is already the one shown, when setting
    // the same index again would change nothing.
    Fiche->CBObjectClassChange();
  }
  void Associer(const char16_t* AColonne, const char16_t* AChamp) {
    TImport* import = Fiche->VueBase()->GetTable();
    Fiche->Frame().ChoisirChamp(AColonne, import->GetPathChampParNomRef(AChamp));
  }
  // The previewed line of the telephone value, and its verdict.
  bool TelephoneMarque(const String& AValeur) {
    const TViewImportSimulationLDAP& vue = Fiche->VueSimulation();
    // Preview lines are numbered from 1, so the last one is GetNbLignes() itself.
    for (Integer ligne = 1; ligne <= vue.GetNbLignes(); ++ligne) {
      String valeur;
      TypeSolutionErreurImportation solution = SEI_OK;
      vue.GetInfosChamp(u"telephoneNumber", ligne, valeur, solution, nullptr);
      // The first line with this value decides. That is enough for "0123456789", which eleven
      // people share, since they all follow the same rule.
      if (valeur == AValeur) return solution != SEI_OK;
    }
    // A value not found is a failure of its own. Returning false alone would let an EXPECT_FALSE
    // pass on a phone that was not previewed at all.
    ADD_FAILURE() << "no previewed line holds the phone";
    return false;
  }

  std::unique_ptr<TSkinPublie> Skin;
  TApplication Application;
  TPileMessagesEnregistres Messages;
  TEcranHote Hote;
  // Declared after the host, the messages and the application, so that even without the reset in
  // TearDown it would be destroyed before them.
  std::unique_ptr<TFicheImportUtilisateurSV> Fiche;
  // Static so that SetUpTestSuite can fill them before a fixture object exists; TearDownTestSuite
  // frees them and puts them back to null.
  static inline std::filesystem::path* DossierAnnuaire = nullptr;
  static inline TSlapdEssai* Serveur = nullptr;
};

// The search is made of the class the combo shows and of the administrator's filter, written with
// or without its parentheses.
TEST_F(FicheImportLDAP, ConnectingRewritesTheUrlAndFiltersJoinTheClassAndTheAdministratorsOne) {
  Ouvrir(u"Ldap://127.0.0.1:" + IntToStr(Serveur->Port()));
  Fiche->CBAnonyme->SetChecked(true);
  Fiche->BtnConnexionClick();
  ASSERT_TRUE(Fiche->Connecte());
  // The scheme is put in capitals and the final slash added in the box itself, so what is shown is
  // the address in use.
  EXPECT_EQ(Fiche->EditURL->Text(), u"LDAP://127.0.0.1:" + IntToStr(Serveur->Port()) + u"/");
  ASSERT_EQ(Fiche->ClassesChoisies(), (std::vector<String>{u"inetOrgPerson"}));
  EXPECT_EQ(Fiche->Source()->FFiltreRequete, u"(objectclass=inetOrgPerson)");
  EXPECT_EQ(Fiche->CBObjectClass->Items().front(), u"-- Sélection multiple --");
  // Both spellings must give the same search: the missing pair of parentheses is added, the
  // present one is not doubled, and "&" requires both conditions.
  for (const char16_t* filtre : {u"sn=Nom1*", u"(sn=Nom1*)"}) {
    Fiche->EditFiltre->SetText(filtre);
    Fiche->BtnApplyClick();
    EXPECT_EQ(Fiche->Source()->FFiltreRequete, u"(&(objectclass=inetOrgPerson)(sn=Nom1*))");
  }
  EXPECT_TRUE(Fiche->FormatModifie());
}

TEST_F(FicheImportLDAP, AnonymousDisablesTheLoginThePasswordAndTheRememberBox) {
  Ouvrir();
  // The box goes on, off and on again, so both directions are tested and not just the state the
  // window opens in.
  for (bool anonyme : {true, false, true}) {
    Fiche->CBAnonyme->SetChecked(anonyme);
    EXPECT_EQ(Fiche->EditLogin->Enabled(), !anonyme);
    EXPECT_EQ(Fiche->EditPwd->Enabled(), !anonyme);
    EXPECT_EQ(Fiche->CBMemoriserMdp->Enabled(), !anonyme);
    // The preview's source follows the box at once, without waiting for a connection.
    EXPECT_EQ(Fiche->VueSimulation().ViewSourceLDAP().FAnonyme, anonyme);
  }
}

TEST_F(FicheImportLDAP, AWrongPasswordIsAnErrorThatNeverShowsIt) {
  Ouvrir();
  Identifier(u"mauvais-secret");
  Fiche->BtnConnexionClick();
  EXPECT_FALSE(Fiche->Connecte());
  EXPECT_FALSE(Fiche->BtnImporter->Enabled());
  // Fatal, because front() on the next line needs at least one message.
  ASSERT_FALSE(Messages.Gestion->Recus.empty());
  const TMessageAffiche& recu = Messages.Gestion->Recus.front();
  EXPECT_EQ(recu.Message, u"Connexion impossible, vérifier les informations saisies.");
  EXPECT_EQ(recu.Genre, kGenreErreur);
  // Every recorded message is searched, not just the first, and its title too, since a server
  // error could carry the password into a second one.
  for (const TMessageAffiche& m : Messages.Gestion->Recus) {
    EXPECT_EQ(m.Message.find(u"mauvais-secret"), String::npos);
    EXPECT_EQ(m.Titre.find(u"mauvais-secret"), String::npos);
  }
}

TEST_F(FicheImportLDAP, AFirstConnectionReadsTheClassTheComboShows) {
  Ouvrir();
  Identifier(Utf8Decode(TSlapdEssai::kMotDePasse));
  Fiche->BtnConnexionClick();
  ASSERT_TRUE(Fiche->Connecte());
  ASSERT_FALSE(Fiche->Classes().empty());
  // Item 1 is the first class, as item 0 stands for the multiple selection. It is chosen without
  // any action, and the preview is filled from it.
  EXPECT_EQ(Fiche->CBObjectClass->ItemIndex(), 1);
  EXPECT_EQ(Fiche->ClassesChoisies(), std::vector<String>{Fiche->Classes().front()});
  EXPECT_GT(Fiche->VueSimulation().GetNbLignes(), 0);
  EXPECT_GT(Fiche->Frame().NbColonnes(), 0);
}

TEST_F(FicheImportLDAP, ThePreviewMarksASpacedPhoneAndTheImportSkipsItsEntry) {
  Ouvrir();
  ConnecterPersonnes();
  EXPECT_EQ(Fiche->ClassesChoisies(), (std::vector<String>{u"inetOrgPerson"}));
  // A connection and a filled preview are not enough: the button waits for fields to be
  // associated.
  EXPECT_FALSE(Fiche->BtnImporter->Enabled());
  Associer(u"sn", u"Nom");
  Associer(u"uid", u"Login");
  Associer(u"telephoneNumber", u"Fixe");
  EXPECT_TRUE(Fiche->BtnImporter->Enabled());
  // At most ten entries previewed, unless every one is asked for: the twelve people, not the root
  // entry above them (the class chosen filters the entries read).
  EXPECT_EQ(Fiche->VueSimulation().GetNbLignes(), 10);
  // With all twelve entries shown, p3 is among them whatever the order of the server's answer, so
  // both verdicts below have a line to read.
  Fiche->CBToutVisualiser->SetChecked(true);
  EXPECT_EQ(Fiche->VueSimulation().GetNbLignes(), 12);
  EXPECT_TRUE(TelephoneMarque(u"01 23"));
  EXPECT_FALSE(TelephoneMarque(u"0123456789"));
  // The preview goes back to ten entries before the import. Eleven users added, twelve less p3,
  // then shows that the run is not held to the preview's limit.
  Fiche->CBToutVisualiser->SetChecked(false);

  Fiche->BtnImporterClick();
  EXPECT_EQ(Hote.Actualisations, 1);
  const auto rapport = std::find_if(Messages.Gestion->Recus.begin(), Messages.Gestion->Recus.end(),
                                    [](const TMessageAffiche& m) { return m.Titre == u"Rapport d'import"; });
  ASSERT_NE(rapport, Messages.Gestion->Recus.end());
  EXPECT_NE(rapport->Message.find(u"11 utilisateurs ont été ajoutés"), String::npos) << Utf8Encode(rapport->Message);
  // p11 is the last person written to the directory; p3 must be absent altogether, not added
  // without its phone.
  EXPECT_NE(ParLogin(u"p11"), 0u);
  EXPECT_EQ(ParLogin(u"p3"), 0u);
}

TEST_F(FicheImportLDAP, TheHostIsRefreshedEvenAfterAFailedRun) {
  Ouvrir();
  ConnecterPersonnes();
  Associer(u"sn", u"Nom");
  Associer(u"uid", u"Login");
  // The server goes: the run fails on its search.
  Fiche->Source()->FURL = u"LDAP://127.0.0.1:1/";
  // The address was changed on the source after the mapping was made, so the run starts with valid
  // associations and fails when it has to reach the server.
  Fiche->BtnImporterClick();
  EXPECT_EQ(Hote.Actualisations, 1);
  // A failed run gives no report, yet the host was refreshed once: the refresh does not depend on
  // the outcome.
  EXPECT_TRUE(std::none_of(Messages.Gestion->Recus.begin(), Messages.Gestion->Recus.end(),
                           [](const TMessageAffiche& m) { return m.Titre == u"Rapport d'import"; }));
}

TEST_F(FicheImportLDAP, ASavedFormatKeepsThePasswordOnlyWhenAskedAndNamesItsSessionFile) {
  // The two passes share the session: the second window opens on the format saved by the first, so
  // the password must appear in the new file because the box is checked, not by chance.
  for (bool memoriser : {false, true}) {
    Ouvrir();
    Identifier(u"secret-format");
    Fiche->CBMemoriserMdp->SetChecked(memoriser);
    const String fichier = Chemin(memoriser ? "avec.xml" : "sans.xml");
    Fiche->EnregistrerFormatSous(fichier);
    EXPECT_FALSE(Fiche->FormatModifie());
    EXPECT_EQ(LireValeurSession(u"Format Import Utilisateur"), fichier);
    EXPECT_EQ(Fiche->LabelNomFormat->Caption(), memoriser ? u"avec" : u"sans");
    // The window is destroyed and a new one made. Ouvrir types neither login nor password, so what
    // the boxes then hold was read from the saved format.
    Fiche.reset();
    Ouvrir();
    EXPECT_EQ(Fiche->FichierFormat(), fichier);
    EXPECT_EQ(Fiche->EditLogin->Text(), Utf8Decode(TSlapdEssai::kAdministrateur));
    EXPECT_EQ(Fiche->EditPwd->Text(), memoriser ? u"secret-format" : u"") << memoriser;
    Fiche.reset();
  }
}

TEST_F(FicheImportLDAP, TheWindowAfterReadingMatchesItsReference) {
  Ouvrir();
  ConnecterPersonnes();
  Associer(u"sn", u"Nom");
  Associer(u"uid", u"Login");
  Associer(u"telephoneNumber", u"Fixe");
  // The size is fixed and the pending messages are run before the capture, so the image has the
  // dimensions and the finished drawing that the reference expects.
  Fiche->SetBounds(0, 0, 900, 560);
  Fiche->Show();
  Application.ProcessMessages();
  // An empty string means the images match; otherwise its text appears in the failure.
  EXPECT_EQ(ComparerAReference(Fiche->PanelVisualisation->Capturer(), "import-ldap-apercu-azur.png"), "");
  Fiche->Hide();
}

}  // namespace

namespace {

TEST_F(FicheImportLDAP, DeleteOnTheLastColumnMakesTheNewLastOneCurrent) {
  Ouvrir();
  ConnecterPersonnes();
  TFrameImportSelectionChamps& frame = Fiche->Frame();
  const int colonnes = frame.NbColonnes();
  // At least three columns are needed, as the last check goes down to index colonnes - 3.
  ASSERT_GT(colonnes, 2);
  const String derniere = frame.NomsColonnes().back();
  // Indexes start at 0. With five columns the current one is 4; after the deletion four remain and
  // the current one is 3; the left arrow then brings it to 2.
  frame.SetColonneCourante(colonnes - 1);
  uint16_t touche = VK_DELETE;
  frame.TraiterTouche(touche, 0);
  EXPECT_EQ(frame.NbColonnes(), colonnes - 1);
  EXPECT_EQ(frame.ColonneCourante(), colonnes - 2);
  // The deletion reaches the source too: the attribute leaves its list of fields, and does not
  // merely disappear from the grid.
  const auto& choisis = Fiche->Source()->GetListeChamps();
  EXPECT_EQ(std::find(choisis.begin(), choisis.end(), derniere), choisis.end());
  EXPECT_TRUE(Fiche->FormatModifie());
  // The arrows move the current column.
  touche = VK_LEFT;
  frame.TraiterTouche(touche, 0);
  EXPECT_EQ(frame.ColonneCourante(), colonnes - 3);
}

TEST_F(FicheImportLDAP, AnIgnoredColumnStaysShownUntilTheNextRebuildWhenIgnoredOnesAreHidden) {
  Ouvrir();
  ConnecterPersonnes();
  Associer(u"sn", u"Nom");
  Associer(u"uid", u"Login");
  // The flag is set directly on the view's source, which redraws nothing; the click on Apply
  // rebuilds the columns with it.
  Fiche->VueSimulation().FViewSource->FMasquerChampsIgnores = true;
  Fiche->BtnApplyClick();
  EXPECT_EQ(Fiche->Frame().NomsColonnes(), (std::vector<String>{u"sn", u"uid"}));
  // An empty path removes the association. The column keeps its place for now, so the user can
  // still correct a wrong choice before Apply drops it.
  Fiche->Frame().ChoisirChamp(u"sn", String());
  EXPECT_EQ(Fiche->Frame().NbColonnes(), 2);
  EXPECT_EQ(Fiche->Frame().TexteChamp(u"sn"), u"Champ ignoré");
  Fiche->BtnApplyClick();
  EXPECT_EQ(Fiche->Frame().NomsColonnes(), (std::vector<String>{u"uid"}));
}

TEST_F(FicheImportLDAP, TheFieldSelectionFormChecksByClassAndNothingCheckedLeavesNoColumn) {
  Ouvrir();
  ConnecterPersonnes();
  TSourceImportLDAP& source = *Fiche->Source();
  std::unique_ptr<TFicheImportSelectionChamps> selection = TFicheImportSelectionChamps::Creer();
  selection->Remplir(tsiLDAP, source, &Fiche->CorrespondanceFenetre(), Rect(100, 100, 110, 120));
  const auto& lignes = selection->Champs.Lignes;
  // The group row and at least two attributes are needed: one to uncheck, and one left checked for
  // the title to be in its middle state.
  ASSERT_GT(lignes.size(), 2u);
  EXPECT_TRUE(lignes[0].EstGroupe);
  // The title has three states: 2 when everything is checked, 1 when a part is, 0 when nothing is.
  EXPECT_EQ(selection->Champs.EtatTitre(), 2);
  // Grid row 2 is the class's second row, an attribute.
  selection->CliquerCoche(2);
  // The grid's row 0 is the title, so its row 2 is lignes[1]. One attribute unchecked is enough to
  // uncheck its group, and checking it again restores both.
  EXPECT_FALSE(lignes[0].Selectionne);
  EXPECT_EQ(selection->Champs.EtatTitre(), 1);
  selection->CliquerCoche(2);
  EXPECT_TRUE(lignes[0].Selectionne);
  EXPECT_EQ(selection->Champs.EtatTitre(), 2);
  // The title unchecks everything; validated, the source keeps no column and the grid none.
  selection->CliquerCoche(0);
  EXPECT_EQ(selection->Champs.EtatTitre(), 0);
  selection->Valider();
  EXPECT_TRUE(source.GetListeChamps().empty());
  // The mapping belongs to the frame. It is lent to a unique_ptr because InitialiserCorrespondance
  // takes one, and must be released afterwards or it would be deleted here while the frame still
  // uses it.
  std::unique_ptr<TCorrespondanceImport> travail(Fiche->Frame().GetCorrespondanceVisualisation());
  source.InitialiserCorrespondance(travail);
  (void)travail.release();
  Fiche->Frame().ReconstruireVisualisation(true);
  EXPECT_EQ(Fiche->Frame().NbColonnes(), 0);
  // Fixed rows are subtracted so that the headings do not count: no data row may remain without a
  // column.
  EXPECT_EQ(Fiche->Frame().AffListe->Liste().RowCount() - Fiche->Frame().AffListe->Liste().FixedRows(), 0);
}

}  // namespace

namespace {

TEST_F(FicheImportLDAP, TheMultipleSelectionItemChoosesClassesInThePopUpAndCancellingKeepsThem) {
  Ouvrir();
  ConnecterPersonnes();
  const std::vector<String> avant = Fiche->ClassesChoisies();
  // Cancelled: the classes and the columns stay.
  const int colonnes = Fiche->Frame().NbColonnes();
  bool ouverte = false;
  // Queued before the combo is changed, since choosing item 0 opens the pop-up and comes back only
  // when it is closed. The call then runs inside the pop-up's message loop.
  TApplication::PosterAppel([&] {
    TKvSelec* selec = FicheOuverte<TKvSelec>();
    ouverte = selec != nullptr;
    if (selec != nullptr) selec->BoutonFermer->ExecuterClic();
  });
  Fiche->CBObjectClass->SetItemIndex(0);
  EXPECT_TRUE(ouverte);
  EXPECT_EQ(Fiche->ClassesChoisies(), avant);
  // Cancelling must not rebuild the preview either, so the column count is compared as well as the
  // classes.
  EXPECT_EQ(Fiche->Frame().NbColonnes(), colonnes);
  // Two classes chosen in the pop-up: item 0 shows them.
  std::vector<String> attendues;
  TApplication::PosterAppel([&] {
    TKvSelec* selec = FicheOuverte<TKvSelec>();
    if (selec == nullptr) return;
    TListeSelec& liste = selec->Liste();
    // The two indexes are positions in the list of classes, and the names expected are taken from
    // the same positions. If no pop-up opened, attendues would stay empty and the comparison below
    // would fail.
    liste.SetSelectionPlusMoins({0, 1}, {});
    liste.ActualiserSelection(true);
    for (int i : {0, 1}) attendues.push_back(Fiche->Classes()[std::size_t(i)]);
    selec->BoutonValider->ExecuterClic();
  });
  // The combo already shows item 0: chosen again.
  Fiche->CBObjectClassChange();
  EXPECT_EQ(Fiche->ClassesChoisies(), attendues);
  // The combo stays on item 0, as two classes cannot be shown by an item that stands for one.
  EXPECT_EQ(Fiche->CBObjectClass->ItemIndex(), 0);
  EXPECT_TRUE(Fiche->FormatModifie());
}

}  // namespace
