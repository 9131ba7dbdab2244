// The text import window of the users on a real form, offscreen, over real files and a real user
// base: opening on a chosen file, the preview's lines and separator, the import, the formats.
#include <QTest>

#include <algorithm>
#include <fstream>

#include "application/dossiers/RegistreApplication.h"
#include "application/information/InformationApplication.h"
#include "import/ecrans/FicheImportAsciiUtilisateurSV.h"
#include "import/ecrans/FrameImportSelectionChamps.h"
#include "import/noyau/DescriptionsTables.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/standard/Label.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/import_ecrans/EcransEssai.h"
#include "tests/import_utilisateurs/ImportUtilisateursEssai.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

// A header line then ALignes lines "NomN<sep>loginN<sep>0123456789"; tabs by default, as formats.
std::string Lignes(int ALignes, char ASeparateur = '\t') {
  // The heading adds a line: Lignes(15) writes 16 lines, each ended by CR LF.
  std::string texte = std::string("Nom") + ASeparateur + "Login" + ASeparateur + "Fixe\r\n";
  for (int i = 0; i < ALignes; ++i)
    texte += "Nom" + std::to_string(i) + ASeparateur + "login" + std::to_string(i) + ASeparateur + "0123456789\r\n";
  return texte;
}

class FicheImportAscii : public essai::BaseImportEssai {
 protected:
  void SetUp() override {
    BaseImportEssai::SetUp();
    // The environment variable is set before the application registry is created. TearDown undoes
    // these steps in the opposite order, the registry going first and the base fixture last.
    Skin = std::make_unique<TSkinPublie>();
    ::setenv("SOLVARA_RACINE", Utf8Encode(Chemin("racine")).c_str(), 1);
    DefinirRacineRegistre(CreerInformationApplication());
  }
  void TearDown() override {
    LibererRegistreApplication();
    ::unsetenv("SOLVARA_RACINE");
    Skin.reset();
    BaseImportEssai::TearDown();
  }
  String Fichier(const char* ANom, const std::string& AContenu) {
    // Binary mode keeps the CR LF as written. The stream is a temporary, closed at the end of this
    // statement, so the file is complete when its path is returned.
    std::ofstream(Utf8Encode(Chemin(ANom)), std::ios::binary) << AContenu;
    return Chemin(ANom);
  }
  // The window opened on AFichier by the opening routine; AEnFenetre runs while it is shown, then
  // it is closed with AResultat.
  bool Ouvrir(const String& AFichier, const std::function<void(TFicheImportAsciiUtilisateurSV&)>& AEnFenetre,
              int AResultat = mrOk) {
    bool montree = false;
    // The call is queued before the window opens, because the opening routine returns only once
    // the window is closed; the window's own message loop runs it. When no window is shown, none
    // is found and montree stays false.
    TApplication::PosterAppel([&] {
      TFicheImportAsciiUtilisateurSV* fiche = FicheOuverte<TFicheImportAsciiUtilisateurSV>();
      if (fiche == nullptr) return;
      montree = true;
      AEnFenetre(*fiche);
      // Setting the result ends the modal loop. It replaces a result set by AEnFenetre, which a
      // test must therefore read inside its callback.
      fiche->SetModalResult(AResultat);
    });
    // The callback tells the routine whether a file was opened. An empty name answers false
    // without trying, as a cancelled choice would.
    OuvrirImportTexteUtilisateurs(&Hote, [&](TFicheImportAsciiUtilisateurSV& F) { return !AFichier.empty() && F.OuvrirFichier(AFichier); });
    // If the window did not open, the queued call is still waiting. It must run before this method
    // returns, since it refers to locals by reference.
    Application.ProcessMessages();
    return montree;
  }
  void Associer(TFicheImportAsciiUtilisateurSV& F, const char16_t* AColonne, const char16_t* AChamp) {
    F.Frame().ChoisirChamp(AColonne, F.VueBase().GetTable()->GetPathChampParNomRef(AChamp));
  }

  TApplication Application;
  std::unique_ptr<TSkinPublie> Skin;
  TPileMessagesEnregistres Messages;
  TEcranHote Hote;
};

TEST_F(FicheImportAscii, TheWindowOpensOnlyOnAChosenFileAndPreviewsElevenLines) {
  EXPECT_FALSE(Ouvrir(String(), [](TFicheImportAsciiUtilisateurSV&) {}));
  EXPECT_FALSE(Ouvrir(Chemin("absent.txt"), [](TFicheImportAsciiUtilisateurSV&) {}));
  const String fichier = Fichier("quinze.txt", Lignes(15));
  int lignes = -1, colonnes = -1;
  String nom;
  EXPECT_TRUE(Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) {
    lignes = F.VueSimulation().GetNbLignes();
    colonnes = F.Frame().NbColonnes();
    nom = F.LabelNomFichier->Caption();
  }));
  // Fifteen data lines are in the file and eleven are shown, which agrees with a source limit of
  // ten that lets one more line through.
  EXPECT_EQ(lignes, 11);
  EXPECT_EQ(colonnes, 3);
  EXPECT_EQ(nom, fichier);
}

TEST_F(FicheImportAscii, AnotherSeparatorSplitsOnIt) {
  const String fichier = Fichier("barres.txt", Lignes(3, '|'));
  int avant = -1, apres = -1;
  Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) {
    avant = F.Frame().NbColonnes();
    // The character is typed before its option is checked, because checking the option splits the
    // preview at once: the count is read on the next line.
    F.EditAutre->SetText(u"|");
    F.SelAutre->SetChecked(true);
    apres = F.Frame().NbColonnes();
    EXPECT_TRUE(F.FormatModifie());
  }, mrCancel);
  // The default separator is not found in the file, so a whole line makes a single column until
  // "|" is chosen.
  EXPECT_EQ(avant, 1);
  EXPECT_EQ(apres, 3);
  // Left with Cancel: no question.
  EXPECT_TRUE(Messages.Gestion->Recus.empty());
}

TEST_F(FicheImportAscii, LeavingWithAChangedFormatAsksToSaveItAndTheSessionNamesTheSavedFile) {
  const String fichier = Fichier("donnees.txt", Lignes(3));
  // Checking this box is enough to mark the format as changed, and Ouvrir closes the window with
  // mrOk, so the question is asked.
  Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) { F.CBToutVisualiser->SetChecked(true); });
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(Messages.Gestion->Recus[0].Message, u"Avant de quitter, voulez-vous enregistrer ce format d'import ?");
  const String format = Chemin("format-texte.xml");
  Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) {
    Associer(F, u"1", u"Nom");
    // Saving clears the changed mark. The caption then shows the file name without its folder or
    // extension.
    F.EnregistrerFormatSous(format);
    EXPECT_FALSE(F.FormatModifie());
    EXPECT_EQ(F.LabelNomFormat->Caption(), u"format-texte");
  });
  EXPECT_EQ(LireValeurSession(u"Format Import"), format);
  String lu;
  // This is a new window, and nothing in the callback loads a format: the path can only come from
  // the session value written by the save.
  Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) { lu = F.FichierFormat(); });
  EXPECT_EQ(lu, format);
}

TEST_F(FicheImportAscii, TheImportShowsItsReportRefreshesTheHostAndMayCloseTheWindow) {
  const String fichier = Fichier("utilisateurs.txt", Lignes(4));
  bool ferme = false;
  Ouvrir(fichier, [&](TFicheImportAsciiUtilisateurSV& F) {
    Associer(F, u"1", u"Nom");
    Associer(F, u"2", u"Login");
    Associer(F, u"3", u"Fixe");
    F.CheckBoxFermerImport->SetChecked(true);
    F.BtnImporterClick();
    // Read here because Ouvrir sets mrOk itself right after the callback, which would make a later
    // check prove nothing.
    ferme = F.ModalResult() == mrOk;
  });
  EXPECT_TRUE(ferme);
  EXPECT_EQ(Hote.Actualisations, 1);
  // The report is sought by its title, as other messages may be recorded too, such as the question
  // about the changed format.
  const auto rapport = std::find_if(Messages.Gestion->Recus.begin(), Messages.Gestion->Recus.end(),
                                    [](const TMessageAffiche& m) { return m.Titre == u"Rapport d'import"; });
  ASSERT_NE(rapport, Messages.Gestion->Recus.end());
  EXPECT_NE(rapport->Message.find(u"4 utilisateurs ont été ajoutés"), String::npos) << Utf8Encode(rapport->Message);
  // Logins are numbered from 0, so login3 is the last of the four; finding it shows the run went
  // to the end of the file.
  EXPECT_NE(ParLogin(u"login3"), 0u);
}

}  // namespace
