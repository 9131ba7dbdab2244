// The file dialogs of the screens, answered through QTest by a timer of the loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/String.h"
#include "tests/platform/vcl/DialogueEssai.h"
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"

namespace fs = std::filesystem;

namespace {

// What the test saw of the dialog before answering it.
struct TVu {
  // Copies of the dialog's texts, because the checks run after the dialog has closed. Legende is
  // the text of the accept button.
  QString Dossier, Nom, Titre, Legende;
  QStringList Filtres;
};

// Waits for the next file dialog, notes what it shows, then types ANom and accepts, or cancels
// when ANom is empty.
void Repondre(TVu& AVu, const QString& ANom) {
  // The dialog blocks its caller in its own event loop, so the answer has to be scheduled before
  // the dialog is opened. Every test therefore calls this first.
  auto* minuterie = new QTimer(qApp);
  // AVu is held by reference and must live until the dialog has been answered; ANom is copied.
  QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, &AVu, ANom] {
    auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The dialog may not be up yet: the timer keeps running and looks again at the next tick.
    if (dialogue == nullptr || !dialogue->isVisible()) return;
    // Stopped before typing, since the simulated keys and clicks can process events and a further
    // tick would answer twice. The timer is deleted later because its own signal is still being
    // handled.
    minuterie->stop();
    minuterie->deleteLater();
    // This is the object name of the name field in Qt's own file dialog, so the field is found
    // only when the dialog is not the platform's native one.
    auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* accepter = BoutonAccepter(dialogue);
    AVu.Dossier = dialogue->directory().absolutePath();
    AVu.Nom = nom != nullptr ? nom->text() : QString();
    AVu.Titre = dialogue->windowTitle();
    AVu.Legende = accepter != nullptr ? accepter->text() : QString();
    AVu.Filtres = dialogue->nameFilters();
    // A missing field or button also cancels, so the test fails on its checks instead of hanging
    // in the dialog.
    if (ANom.isEmpty() || nom == nullptr || accepter == nullptr) return dialogue->reject();
    nom->clear();
    QTest::keyClicks(nom, ANom);
    QTest::mouseClick(accepter, Qt::LeftButton);
  });
  minuterie->start(10);
}

String Chemin(const fs::path& P) { return Utf8Decode(P.string()); }

// A data root of its own (SOLVARA_RACINE) with the special folders published over it.
struct DialogueFichiers : ::testing::Test {
  fs::path Racine;
  const char* RacineAvant = nullptr;
  void SetUp() override {
    // mkdtemp writes the final name over the six X, which is why the template is a modifiable
    // string that is read back afterwards.
    std::string modele = (fs::temp_directory_path() / "dialogue-fichiersXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    Racine = modele;
    RacineAvant = std::getenv("SOLVARA_RACINE");
    // Set before the special folders are created, so they find the test's own root whenever they
    // read the variable.
    setenv("SOLVARA_RACINE", Racine.c_str(), 1);
    Ref<IDossierSpecial> dossiers(Creer<TDossierSpecial>(CreerInformationApplication(), Ref<IContexteExecution>()));
    TSingletonDictionnaireExtensions::AjouterExtension(IDossierSpecial::iid, dossiers.get());
  }
  void TearDown() override {
    // Withdraws the published folders so that later tests do not get an object tied to a root that
    // is about to be deleted.
    TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::iid);
    if (RacineAvant != nullptr) setenv("SOLVARA_RACINE", RacineAvant, 1);
    else unsetenv("SOLVARA_RACINE");
    std::error_code e;
    fs::remove_all(Racine, e);
  }
};

}  // namespace

TEST(ConstruireChaineFiltreTest, JoinsOneTitleAndPatternPairPerEntry) {
  // The extension is given with its dot; the filter string puts a star before it, so ".txt"
  // becomes "*.txt" and ".*" becomes "*.*".
  auto entree = [](const char16_t* ATitre, const char16_t* AExtension) {
    TypeDefinitionFiltre f;
    f.Init(ATitre, AExtension);
    return f;
  };
  const struct {
    std::vector<TypeDefinitionFiltre> Entrees;
    String Attendu;
  } cas[] = {
      {{}, u""},
      {{entree(u"Textes", u".txt")}, u"Textes (*.txt)|*.txt"},
      {{entree(u"T1", u".txt"), entree(u"T2", u".*")}, u"T1 (*.txt)|*.txt|T2 (*.*)|*.*"},
  };
  // Each entry gives its title with the pattern in brackets, a bar, then the pattern. Entries are
  // joined by one more bar, with none at the end, and no entries give an empty string.
  for (const auto& c : cas) EXPECT_EQ(TKvDialogueFichiers::ConstruireChaineFiltre(c.Entrees), c.Attendu);
}

TEST_F(DialogueFichiers, ChoisirFichierStartsInTheFolderOfAFullPathElseInTheInitialFolder) {
  // Both folders exist beforehand, so the one the dialog opens in depends on the name alone: a
  // full path is split into folder and file, a bare name uses the initial folder.
  fs::create_directories(Racine / "a");
  fs::create_directories(Racine / "initial");
  const struct {
    String Nom;
    fs::path DossierAttendu;
    QString NomAttendu;
  } cas[] = {
      {Chemin(Racine / "a" / "present.txt"), Racine / "a", QStringLiteral("present.txt")},
      {u"seul.txt", Racine / "initial", QStringLiteral("seul.txt")},
  };
  for (const auto& c : cas) {
    // The call takes the name by reference, so a copy is passed and the original serves to check
    // that a cancel changed nothing.
    String nom = c.Nom;
    TVu vu;
    Repondre(vu, QString());
    EXPECT_FALSE(TKvDialogueFichiers::ChoisirFichier(nom, u"Textes (*.txt)|*.txt", u".txt", Chemin(Racine / "initial"),
                                                     u"Choisir", u"Importer", ofHideReadOnly, nullptr));
    EXPECT_EQ(nom, c.Nom) << "a cancel leaves the name";
    EXPECT_EQ(vu.Dossier.toStdString(), c.DossierAttendu.string());
    EXPECT_EQ(vu.Nom, c.NomAttendu);
    EXPECT_EQ(vu.Titre, QStringLiteral("Choisir"));
    EXPECT_EQ(vu.Legende, QStringLiteral("Importer"));
  }
}

TEST_F(DialogueFichiers, ASaveDialogAddsItsDefaultExtensionWithoutTheDot) {
  String nom = Chemin(Racine / "brouillon");
  TVu vu;
  // The typed name replaces "brouillon" but stays in its folder. The default extension is passed
  // as ".txt", and the result must have one dot, not two.
  Repondre(vu, QStringLiteral("rapport"));
  ASSERT_TRUE(TKvDialogueFichiers::ChoisirFichierPourSauvegarde(nom, u"Textes|*.txt", u".txt", String(), String(),
                                                                String(), ofHideReadOnly, nullptr));
  EXPECT_EQ(nom, Chemin(Racine / "rapport.txt"));
}

TEST_F(DialogueFichiers, ACancelledSaveAsAnswersFalseEmptiesTheFolderAndRemovesTheFoldersItCreated) {
  // Neither "export" nor "mars" exists yet, so two levels have to be created, and both must go
  // after the cancel.
  String dossier = Chemin(Racine / "export" / "mars");
  String nom = u"a b?c";
  TVu vu;
  Repondre(vu, QString());
  EXPECT_FALSE(TKvDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, true, u"pdf", u".pdf"));
  EXPECT_EQ(vu.Dossier.toStdString(), (Racine / "export" / "mars").string()) << "created for the dialog";
  // The proposed name is cleaned first: the space becomes an underscore and the question mark is
  // dropped.
  EXPECT_EQ(vu.Nom, QStringLiteral("a_bc"));
  EXPECT_EQ(vu.Titre, QStringLiteral("Enregistrer les fichiers *.pdf sous :"));
  ASSERT_EQ(vu.Filtres.size(), 1);
  EXPECT_TRUE(vu.Filtres[0].startsWith(QStringLiteral("Fichiers PDF"))) << vu.Filtres[0].toStdString();
  EXPECT_TRUE(dossier.empty());
  EXPECT_FALSE(fs::exists(Racine / "export")) << "every level created for the dialog goes";
}

TEST_F(DialogueFichiers, ACancelledSaveAsKeepsAFolderThatExisted) {
  fs::create_directories(Racine / "existant");
  String dossier = Chemin(Racine / "existant");
  String nom = u"x";
  TVu vu;
  Repondre(vu, QString());
  EXPECT_FALSE(TKvDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u".pdf"));
  // The caller's folder is emptied here too, but the folder on disk stays because the call did not
  // create it.
  EXPECT_TRUE(dossier.empty());
  EXPECT_TRUE(fs::is_directory(Racine / "existant"));
}

TEST_F(DialogueFichiers, AConfirmedSaveAsGivesTheFolderAndTheNameWithoutTheExtensionItEndsWith) {
  const struct {
    QString Tape;
    String NomAttendu;
  } cas[] = {
      {QStringLiteral("bilan"), u"bilan"},          // the dialog adds ".pdf", which goes again
      {QStringLiteral("bilan.pdf"), u"bilan"},
      {QStringLiteral("notes.txt"), u"notes.txt"},  // another extension stays whole
  };
  for (const auto& c : cas) {
    // The first case finds no "sortie" and has it created; the next ones find it there. Accepting
    // must keep it in both situations.
    String dossier = Chemin(Racine / "sortie");
    String nom = u"propose";
    TVu vu;
    Repondre(vu, c.Tape);
    ASSERT_TRUE(TKvDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u".pdf"));
    EXPECT_EQ(dossier, Chemin(Racine / "sortie"));
    // Only the extension passed to the call is cut off: "bilan" comes back from the dialog as
    // "bilan.pdf" and ends as "bilan", while "notes.txt" is left whole.
    EXPECT_EQ(nom, c.NomAttendu) << c.Tape.toStdString();
    EXPECT_TRUE(fs::is_directory(Racine / "sortie")) << "the chosen folder stays";
  }
}

TEST_F(DialogueFichiers, AFolderThatCannotBeCreatedGivesWayToTheApplicationFolderOfTheFileType) {
  // A plain file stands where the parent folder should be, so creation fails whatever rights the
  // test runs with.
  std::ofstream(Racine / "fichier") << "x";
  String dossier = Chemin(Racine / "fichier" / "dessous");
  String nom = u"x";
  TVu vu;
  Repondre(vu, QString());
  EXPECT_FALSE(TKvDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"csv", u".csv"));
  // Asks the folders published by SetUp for the place expected for "csv". The answer ends with a
  // slash, which Qt's absolutePath leaves out, so one is added in the comparison.
  const fs::path special(Utf8Encode(ObtenirIDossierSpecial()->Dossier(BaseDonneesCommunes, NDS_AppliVersionnee,
                                                                       OptionDossierLangue, u"csv")));
  EXPECT_EQ(vu.Dossier.toStdString() + "/", special.string());
  EXPECT_FALSE(fs::exists(special)) << "created for the dialog, removed after the cancel";
}

TEST_F(DialogueFichiers, SupprimerFichierExistantDeletesOnlyWhatExists) {
  std::ofstream(Racine / "present") << "x";
  EXPECT_TRUE(TKvDialogueFichiers::SupprimerFichierExistant(Chemin(Racine / "present")));
  EXPECT_FALSE(fs::exists(Racine / "present"));
  // A missing file is reported by false, without an exception.
  EXPECT_FALSE(TKvDialogueFichiers::SupprimerFichierExistant(Chemin(Racine / "absent")));
}
