// The controller's assistance menu offscreen: its layout with the event journal's action, the
// shield for an account without the administrator rights, and what its commands open (the
// launcher's double records it; the journals are real, over a folder of the test's own).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "application/outils/Administrateur.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "internet/assistance/ActionOuvrirJournalEvenements.h"
#include "internet/assistance/GestionMenuAssistance.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/menus/Menu.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/LanceurDouble.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "web/journaux/Journaux.h"
#include "web/journaux/OuvertureDocument.h"

namespace {

namespace fs = std::filesystem;

// Answers the data folder it was given; the other folders are not asked for.
class TDossiersEssai : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES(TDossiersEssai, TObjetInterfacable, IDossierSpecial)

 public:
  explicit TDossiersEssai(String ADossier) : TObjetInterfacable(true), FDossier(std::move(ADossier)) {}
  String Dossier(Byte, TypeNiveauDossierSpecial, Byte, const String&) override { return String(); }
  String DossierApplication(const String&, Byte, TypeNiveauDossierSpecial, Byte, const String&) override { return String(); }
  String DossierContexte(Ref<IContexteExecution>) override { return String(); }
  String GetDossierDonnees() override { return FDossier; }
  bool SetDossierDonnees(const String&) override { return false; }

 private:
  String FDossier;
};

// Replaces the launcher and the administrator test, both process-wide, so that no program is
// started and the result does not depend on the account running the tests. Creer builds the
// assistance menu after the replacements, and TearDown destroys it before they are withdrawn.
class MenuAssistance : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    Dossier = fs::temp_directory_path() / ("solvara-assistance-" + std::to_string(::getpid()));
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    // Ownership moves to SetLanceur; the raw pointer kept here for reading the recorded commands
    // is valid until TearDown installs null.
    auto lanceur = std::make_unique<TLanceurDouble>();
    Lanceur = lanceur.get();
    SetLanceur(std::move(lanceur));
  }
  void TearDown() override {
    Gestion.reset();
    SetLanceur(nullptr);
    ReinitialiserTestAdministrateur();
    fs::remove_all(Dossier);
  }
  void Creer(bool AAdministrateur) {
    // Forced before the construction, so the menu sees the chosen rights from the start.
    DefinirTestAdministrateur(AAdministrateur);
    // The second argument is null: without a verifier the commands run unchecked, as the test of
    // the configuration folder relies on.
    Gestion = std::make_unique<TGestionMenuAssistanceSV>(
        nullptr, nullptr, Ref<IInformationApplication>(), Ref<IDossierSpecial>(::Creer<TDossiersEssai>(Utf8Decode(Dossier.string()))),
        BitAffichage(cawServices));
  }
  // The captions of the menu's items, "-" for a separator, one a line.
  String Lignes() const {
    String texte;
    for (int i = 0; i < Racine->Count(); ++i) texte += Racine->Items(i)->Caption() + u"\n";
    return texte;
  }

  fs::path Dossier;
  TLanceurDouble* Lanceur = nullptr;
  // Declared first: the menu goes after the assistance menu that filled it.
  std::unique_ptr<TMenuItem> Racine = std::make_unique<TMenuItem>();
  std::unique_ptr<TGestionMenuAssistanceSV> Gestion;
};

TEST_F(MenuAssistance, LeMenuDuControleurSeRangeParSecteurs) {
  Creer(true);
  Gestion->AttacherAuMenu(Racine.get());
  // Added after the menu has been attached, to show that an attached menu takes the new item at
  // the end of its sector, before the separator.
  Gestion->AjouterAction(u"SecteurAssistanceConfig", std::make_unique<TAction_OuvrirJournalEvenements>(nullptr));
  // Four separators divide five groups; none stands at the top or at the bottom.
  EXPECT_EQ(Lignes(),
            u"Poser une question au service d'assistance de Kelvane ...\n"
            u"Faire une capture écran [Ctrl + Impr. écran]\n-\n"
            u"Consulter le guide pratique SOLVARA\n-\n"
            u"Messagerie électronique ...\n"
            u"Gérer les profils de messagerie\n"
            u"Ouvrir le journal d'évènements du contrôleur SOLVARA\n-\n"
            u"Administration des paramètres Windows ...\n"
            u"Accéder aux fichiers de configuration de l'application ...\n-\n"
            u"Mise à jour ...\n"
            u"A propos ...\n");
  // An action of an unknown sector joins the list only.
  const int avant = Racine->Count();
  auto inconnue = std::make_unique<TAction>();
  inconnue->SetCaption(u"Ailleurs");
  // The action is moved into the call, so only the returned pointer remains for looking it up.
  TCustomAction* ailleurs = Gestion->AjouterAction(u"SecteurInconnu", std::move(inconnue));
  EXPECT_EQ(Racine->Count(), avant);
  EXPECT_GE(Gestion->ActionsMenuAssistance().IndexOf(ailleurs), 0);
  // The category is set even though no sector takes the action.
  EXPECT_EQ(ailleurs->Category, u"Assistance");
}

// Answers as told, and counts the checks it was asked.
class TVerificateurEssai : public IVerifierLoginAdministrateurPourCommande {
 public:
  bool VerifierLoginAdministrateur(bool ASuperviseur, Cardinal AIdent) override {
    Demandes.push_back({ASuperviseur, AIdent});
    return Reponse;
  }
  // One entry a call, in order: whether the supervisor is required, then the identifier.
  std::vector<std::pair<bool, Cardinal>> Demandes;
  // Refuses unless a test says otherwise.
  bool Reponse = false;
};

TEST_F(MenuAssistance, UnRefusDuControleNeLancePasLesCommandesSensibles) {
  TVerificateurEssai verificateur;
  // The account has administrator rights, so a command that does nothing was stopped by the
  // verifier and not by the rights of the account.
  DefinirTestAdministrateur(true);
  Gestion = std::make_unique<TGestionMenuAssistanceSV>(nullptr, &verificateur, Ref<IInformationApplication>(),
                                                       Ref<IDossierSpecial>(), BitAffichage(cawServices));
  TPileMessagesEnregistres messages;
  Gestion->Action_EnvoyerUneBaseAuSAV->Execute();
  ASSERT_EQ(verificateur.Demandes.size(), 1u);
  // False means that the supervisor is not required here, whereas the profiles below ask for it.
  EXPECT_EQ(verificateur.Demandes[0], std::make_pair(false, Cardinal(0)));
  // Nothing else: no SMTP check, no message, no form.
  EXPECT_TRUE(messages.Gestion->Recus.empty());
  EXPECT_TRUE(Lanceur->Commandes.empty());
  // The profiles ask for the supervisor, and their window stays closed.
  Gestion->Action_GestionProfilMessagerie->Execute();
  ASSERT_EQ(verificateur.Demandes.size(), 2u);
  EXPECT_EQ(verificateur.Demandes[1], std::make_pair(true, Cardinal(0)));
  EXPECT_TRUE(messages.Gestion->Recus.empty());
  // The update likewise.
  TCustomAction* miseAJour = Gestion->ActionsMenuAssistance().Find(u"Action_MiseAJourSV");
  ASSERT_NE(miseAJour, nullptr);
  miseAJour->Execute();
  ASSERT_EQ(verificateur.Demandes.size(), 3u);
  EXPECT_EQ(verificateur.Demandes[2], std::make_pair(false, Cardinal(0)));
  EXPECT_TRUE(messages.Gestion->Recus.empty());
}

TEST_F(MenuAssistance, LesReglagesDuPosteDemandentLeSuperviseurEtRienNeSOuvreSansLui) {
  TVerificateurEssai verificateur;
  DefinirTestAdministrateur(true);
  Gestion = std::make_unique<TGestionMenuAssistanceSV>(
      nullptr, &verificateur, Ref<IInformationApplication>(), Ref<IDossierSpecial>(::Creer<TDossiersEssai>(Utf8Decode(Dossier.string()))),
      BitAffichage(cawServices));
  // Keeps what the commands may read or write in the registry inside the test's folder.
  RegDefinirDossier((Dossier / "registre").string());
  int formulaires = 0, fenetresAdmin = 0;
  // exchange installs the double and hands back the previous editor in one step. The double counts
  // the opening and returns false without showing a window.
  const auto editeur = std::exchange(TDemandeParametresInternet::Editeur(), [&](TypeParametresSmtp&, TCustomTraceur*, bool) {
    ++formulaires;
    return false;
  });
  const TFenetreConfigAdminLocale fenetre =
      DefinirFenetreConfigAdminLocale([&](TWinControl*, const TypeParamConfigAdminWindows&) { ++fenetresAdmin; });
  // A row ties a command to the count that its opening increases. The count is read through a
  // function because its value changes between the checks.
  const struct {
    const char* Nom;
    TAction* Action;
    std::function<size_t()> Ouverts;
  } cas[] = {{"mail settings", Gestion->Action_MessagerieElectronique, [&] { return size_t(formulaires); }},
             {"Windows administration", Gestion->Action_AdministrerParametresWindows, [&] { return size_t(fenetresAdmin); }},
             {"configuration folder", Gestion->Action_AccederFichiersConfiguration, [&] { return Lanceur->Commandes.size(); }}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Cleared for each command, so the comparison below proves exactly one request, for the
    // supervisor.
    verificateur.Demandes.clear();
    verificateur.Reponse = false;
    c.Action->Execute();
    EXPECT_EQ(verificateur.Demandes, (std::vector<std::pair<bool, Cardinal>>{{true, 0}}));
    EXPECT_EQ(c.Ouverts(), 0u);
    // The same command again with the answer changed: going from 0 to 1 shows that the refusal
    // alone held it back. The counts need no reset, as each command has its own.
    verificateur.Reponse = true;
    c.Action->Execute();
    EXPECT_EQ(c.Ouverts(), 1u);
  }
  // The doubles capture locals by reference, so they must be replaced before this function
  // returns.
  DefinirFenetreConfigAdminLocale(fenetre);
  TDemandeParametresInternet::Editeur() = editeur;
  RegDefinirDossier(std::string());
}

TEST_F(MenuAssistance, LeBouclierMarqueLAdministrationWindowsPourUnCompteStandard) {
  for (const bool administrateur : {false, true}) {
    SCOPED_TRACE(administrateur);
    Creer(administrateur);
    if (administrateur) {
      // Without the shield the index is -1 and the list holds no picture.
      EXPECT_EQ(Gestion->Action_AdministrerParametresWindows->ImageIndex(), -1);
      EXPECT_EQ(Gestion->ListeImages()->Count(), 0);
    } else {
      // Index 0 points to the single picture in the list, the shield.
      ASSERT_EQ(Gestion->Action_AdministrerParametresWindows->ImageIndex(), 0);
      EXPECT_EQ(Gestion->ListeImages()->Count(), 1);
    }
    // Only that action has a picture.
    for (TAction* action : {Gestion->Action_FaireUneCaptureEcran, Gestion->Action_ConsulterGuidePratique,
                            Gestion->Action_AccederFichiersConfiguration, Gestion->Action_APropos})
      EXPECT_EQ(action->ImageIndex(), -1);
    // Destroyed before the next Creer changes the rights; assigning over it would build the second
    // menu while the first still exists.
    Gestion.reset();
  }
}

TEST_F(MenuAssistance, LeDossierDeConfigurationSOuvreDansLeGestionnaireDeFichiers) {
  Creer(true);
  Gestion->Action_AccederFichiersConfiguration->Execute();
  ASSERT_EQ(Lanceur->Commandes.size(), 1u);
  EXPECT_EQ(Lanceur->Commandes[0], CommandeOuvrir(Dossier.string()));
}

TEST_F(MenuAssistance, LeJournalDEvenementsSAfficheParSesJournaux) {
  Ref<TJournaux> journaux(::Creer<TJournaux>(Utf8Decode(Dossier.string())));
  journaux->CreerJournaux();
  String ouvert;
  // Takes the place of the real viewer: it notes the path and reports success.
  TOuvreurDocument ancien = DefinirOuvreurDocument([&](const String& AChemin) {
    ouvert = AChemin;
    return true;
  });
  TAction_OuvrirJournalEvenements action(Ref<IJournauxEvenements>(journaux.get()));
  EXPECT_EQ(action.Caption(), u"Ouvrir le journal d'évènements du contrôleur SOLVARA");
  action.Execute();
  // Put back at once, since the double writes to a local variable.
  DefinirOuvreurDocument(ancien);
  // A copy of the HTML journal's page.
  ASSERT_FALSE(ouvert.empty());
  // Binary mode, so that line ends are compared as they are in the files.
  const auto lire = [](const String& AChemin) {
    std::ifstream f(Utf8Encode(AChemin), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // Checked first because a file that cannot be read also gives an empty string: two failures
  // would compare equal.
  EXPECT_NE(lire(ouvert), "");
  EXPECT_EQ(lire(ouvert), lire(journaux->GetNomFichier(GJE_HTML)));
  // Without journals nothing happens.
  TAction_OuvrirJournalEvenements sans(nullptr);
  // Execute returns true even though there was nothing to open.
  EXPECT_TRUE(sans.Execute());
}

}  // namespace
