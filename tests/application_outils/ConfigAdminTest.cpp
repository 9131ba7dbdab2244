#include "application/outils/ConfigAdminWindows.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "application/information/InformationApplication.h"
#include "application/outils/DialogueConsole.h"
#include "application/outils/DroitsDossier.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "platform/security/SecurityDescriptor.h"
#include "tests/application_outils/OutilsFixture.h"

namespace {

class ConfigAdmin : public OutilsFixture {
 protected:
  void SetUp() override {
    OutilsFixture::SetUp();
    FExecutable = FDossier / "programme" / "ControleurSV";
    std::filesystem::create_directories(FExecutable.parent_path());
    std::ofstream(FExecutable) << "#!/bin/sh\n";
    DefinirCheminExecutable(Utf8Decode(FExecutable.string()));
  }
  void TearDown() override {
    DefinirCheminExecutable(String());
    OutilsFixture::TearDown();
  }
  std::unique_ptr<TConfigAdminWindows> Creer(bool AReponse = true) {
    return std::make_unique<TConfigAdminWindows>([this](const TMessageConfigAdmin& M) { FMessages.push_back(M.Texte); },
                                                 [this, AReponse](const String& Q) {
                                                   FQuestions.push_back(Q);
                                                   return AReponse;
                                                 });
  }
  // The rights of the "users" group (access list, default list) and of every other account.
  struct Droits {
    int Groupe = -1, GroupeParDefaut = -1, Autres = -1;
  };
  static Droits DroitsDe(const std::filesystem::path& ADossier) {
    SECURITY_DESCRIPTOR sd;
    Droits d;
    if (!GetFileSecurityW(Utf8Decode(ADossier.string()).c_str(), DACL_SECURITY_INFORMATION, &sd)) return d;
    const gid_t utilisateurs = ::getgrnam("users")->gr_gid;
    for (const ENTREE_ACL& e : sd.Dacl.Entrees) {
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) d.Groupe = e.Droits;
      if (e.Type == TypeEntreeAcl::Autres) d.Autres = e.Droits;
    }
    for (const ENTREE_ACL& e : sd.DaclParDefaut.Entrees)
      if (e.Type == TypeEntreeAcl::Groupe && e.Id == utilisateurs) d.GroupeParDefaut = e.Droits;
    return d;
  }
  std::filesystem::path FExecutable;
  std::vector<String> FMessages;
  std::vector<String> FQuestions;
};

}  // namespace

TEST_F(ConfigAdmin, FolderRightsRequestShowsNoPageAndQueuesItsResult) {
  const std::filesystem::path donnees = FDossier / "var" / "lib" / "controleur";
  TypeParamConfigAdminWindows p;
  p.Titre = u"Attribution des droits";
  p.DossierConfig = Utf8Decode(donnees.string());
  auto config = Creer();
  EXPECT_FALSE(config->AppliquerParametres(p));
  // The local "users" group gets full control, inherited; other accounts gain nothing.
  const Droits d = DroitsDe(donnees);
  EXPECT_EQ(d.Groupe, 7);
  EXPECT_EQ(d.GroupeParDefaut, 7);
  EXPECT_EQ(d.Autres & DROIT_ECRITURE, 0);
  auto message = config->PrendreMessageEnAttente();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Texte, S("Les droits sur le dossier \"") + p.DossierConfig + S("\" ont été modifiés avec succès"));
  EXPECT_FALSE(config->PrendreMessageEnAttente());
  // A file created in it inherits the rights.
  std::ofstream(donnees / "f") << "x";
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(GetFileSecurityW(Utf8Decode((donnees / "f").string()).c_str(), DACL_SECURITY_INFORMATION, &sd));

  // Without rights: nothing changes and the pages are read-only.
  DefinirTestAdministrateur(false);
  const std::filesystem::path autre = FDossier / "autre";
  p.DossierConfig = Utf8Decode(autre.string());
  p.Affichages = BitAffichage(cawProxyWinhttp);
  config = Creer();
  EXPECT_TRUE(config->AppliquerParametres(p));
  EXPECT_FALSE(std::filesystem::exists(autre));
  EXPECT_EQ(config->PrendreMessageEnAttente()->Texte,
            S("Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter."));
}

TEST_F(ConfigAdmin, FolderRightsRefuseLinksUnsafeParentsAndRelativePaths) {
  const std::filesystem::path cible = FDossier / "cible";
  std::filesystem::create_directories(cible);
  ::chmod(cible.c_str(), 0750);
  std::filesystem::create_directory_symlink(cible, FDossier / "lien");
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode((FDossier / "lien").string()), true), ELOOP);
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode((FDossier / "lien" / "sous").string()), true), ELOOP);
  EXPECT_EQ(CreerDossierAdministration(Utf8Decode((FDossier / "lien" / "sous").string())), ELOOP);
  EXPECT_FALSE(std::filesystem::exists(cible / "sous"));
  EXPECT_EQ(DroitsDe(cible).Groupe, -1);

  const std::filesystem::path ouvert = FDossier / "ouvert";
  std::filesystem::create_directories(ouvert / "d");
  ::chmod(ouvert.c_str(), 0777);  // anyone could swap "d" for a link
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode((ouvert / "d").string()), true), EPERM);
  ::chmod(ouvert.c_str(), 01777);  // sticky, as /tmp
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode((ouvert / "d").string()), true), 0);

  for (const char16_t* refuse : {u"relatif/d", u"/tmp/../etc", u""})
    EXPECT_EQ(DonnerControleTotalUtilisateursDossier(refuse, true), EINVAL);
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode((FDossier / "absent").string()), true), ENOENT);

  // Unless forced, a folder that already grants everything is not rewritten.
  EXPECT_EQ(DonnerControleTotalUtilisateursDossier(Utf8Decode(cible.string()), false), 0);
  EXPECT_EQ(DroitsDe(cible).Groupe, 7);
  EXPECT_EQ(DroitsDe(cible).Autres, 0);
}

TEST_F(ConfigAdmin, ServiceRequestsInstallStartAndRemoveWithTheirMessages) {
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  auto config = Creer();
  TypeParamConfigAdminWindows p = RequeteServiceControleur(GASW_CreationDemarrage, parametres);
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_EQ(FMessages, std::vector<String>{S("Le service Windows Ctrl SV 120 a bien été installé. Vous pouvez le démarrer.")});
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(u"CTRLSV120Service"), 4u);
  ASSERT_EQ(config->Services().size(), 1u);
  EXPECT_EQ(config->Services()[0].Titre, u"Kelvane - Ctrl SV 120");
  EXPECT_EQ(LibelleEtatService(config->Services()[0]), S("Démarré"));

  // Page commands: only what the state allows, after confirmation.
  EXPECT_FALSE(config->CommandeService(u"CTRLSV120Service", 0));
  EXPECT_TRUE(FQuestions.empty());
  EXPECT_TRUE(config->CommandeService(u"CTRLSV120Service", 1));
  EXPECT_EQ(FQuestions.back(), u"Voulez-vous vraiment arrêter le service Kelvane - Ctrl SV 120 ?");
  EXPECT_EQ(config->Services()[0].Etat, 1u);

  // A silent request shows nothing, even on failure; a loud failure asks to retry later.
  FMessages.clear();
  p = RequeteServiceControleur(GASW_Suppression, parametres);
  p.ModeSilencieux = true;
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_TRUE(FMessages.empty());
  EXPECT_FALSE(Installe("CTRLSV120Service"));
  p.ModeSilencieux = false;
  p.ServiceWindows.Action = GASW_Creation;
  p.ServiceWindows.Executable = u"/tmp/../bin/sh";
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_EQ(FMessages, std::vector<String>{S("Veuillez renouveler l'opération plus tard.")});
  EXPECT_FALSE(Installe("CTRLSV120Service"));

  // Without rights no action runs.
  DefinirTestAdministrateur(false);
  config = Creer();
  p = RequeteServiceControleur(GASW_Creation, parametres);
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_FALSE(Installe("CTRLSV120Service"));
}

TEST_F(ConfigAdmin, OnlyTheFirstQueuedMessageIsKept) {
  auto config = Creer();
  TypeParamConfigAdminWindows p;
  p.DossierConfig = Utf8Decode((FDossier / "d").string());
  p.UrlAReserver = u"http://+:80/sv/";
  EXPECT_FALSE(config->AppliquerParametres(p));  // the HTTP pages have no counterpart: none left
  EXPECT_NE(config->PrendreMessageEnAttente()->Texte.find(u"ont été modifiés avec succès"), String::npos);
  EXPECT_FALSE(config->PrendreMessageEnAttente());
}

TEST_F(ConfigAdmin, ConsoleDialogueDrivesTheServicesPage) {
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  std::istringstream entree("i\nl 1\no\ns 1\nl 9\na 1\nn\na 1\no\ns 1\no\nf\n");
  std::ostringstream sortie;
  TDialogueConsole console(entree, sortie);
  TConfigAdminWindows config(console.Afficheur(), console.Confirmateur());
  TypeParamConfigAdminWindows p;
  p.Affichages = BitAffichage(cawServices);
  p.Titre = u"Essai";
  ASSERT_TRUE(config.AppliquerParametres(p));
  console.Executer(config, parametres);
  const std::string texte = sortie.str();
  EXPECT_NE(texte.find("== Essai =="), std::string::npos);
  EXPECT_NE(texte.find("(aucun service)"), std::string::npos);
  EXPECT_NE(texte.find("Le service Windows Ctrl SV 120 a bien été installé."), std::string::npos);
  EXPECT_NE(texte.find("1. Kelvane - Ctrl SV 120 (CTRLSV120Service) - Démarré - Automatique"), std::string::npos);
  EXPECT_NE(texte.find("Aucun service ne porte ce numéro."), std::string::npos);
  EXPECT_NE(texte.find("Voulez-vous vraiment supprimer le service Kelvane - Ctrl SV 120 ? (o/n)"), std::string::npos);
  EXPECT_FALSE(Installe("CTRLSV120Service"));
  // The orders given, state reads aside.
  std::istringstream trace(Trace());
  std::string ordres;
  for (std::string ligne; std::getline(trace, ligne);)
    if (ligne.rfind("is-active ", 0) != 0) ordres += ligne + "\n";
  EXPECT_EQ(ordres,
            "daemon-reload\nenable CTRLSV120Service.service\nstart CTRLSV120Service.service\n"
            "stop CTRLSV120Service.service\ndisable CTRLSV120Service.service\ndaemon-reload\n");
}
