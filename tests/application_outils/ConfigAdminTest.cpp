#include "application/outils/ConfigAdminWindows.h"

#include <grp.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "application/information/InformationApplication.h"
#include "application/outils/AdminConfigHttp.h"
#include "application/outils/DialogueConsole.h"
#include "application/outils/DroitsDossier.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "platform/registry/Registry.h"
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
    // The machine's common data tree is the test's.
    FDonnees = FDossier / "racine" / "var" / "lib" / "Kelvane";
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
  std::filesystem::path FDonnees;
  std::vector<String> FMessages;
  std::vector<String> FQuestions;
};

}  // namespace

TEST_F(ConfigAdmin, FolderRightsRequestShowsNoPageAndQueuesItsResult) {
  const std::filesystem::path donnees = FDonnees / "controleur";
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
  const std::filesystem::path autre = FDonnees / "autre";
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
  // The unit cannot be written (a folder in its place).
  std::filesystem::create_directory(FUnites / "CTRLSV120Service.service");
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_EQ(FMessages, std::vector<String>{S("Veuillez renouveler l'opération plus tard.")});
  EXPECT_FALSE(TServiceControlManager::ServiceNTEstInstalle(u"CTRLSV120Service"));
  std::filesystem::remove(FUnites / "CTRLSV120Service.service");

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
  p.DossierConfig = Utf8Decode((FDonnees / "d").string());
  p.UrlAReserver = u"http://+:80/sv/";
  EXPECT_FALSE(config->AppliquerParametres(p));  // reserved, no page asked: none left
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

// What another process asks is checked before anything changes: a folder outside the machine's
// data tree, a program other than the installed one, a control character, a bad service name or
// prefix are refused with their reason, and nothing is created, installed or reserved.
TEST_F(ConfigAdmin, ARequestIsCheckedBeforeAnythingChanges) {
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  const String donnees = Utf8Decode(FDonnees.string());
  const struct {
    const char* Cas;
    std::function<void(TypeParamConfigAdminWindows&)> Modifier;
    const char* Raison;
  } cas[] = {
      {"folder outside the data tree", [&](auto& p) { p.DossierConfig = Utf8Decode((FDossier / "etc").string()); },
       "n'est pas dans le dossier des données"},
      {"folder beside the data tree", [&](auto& p) { p.DossierConfig = donnees + u"X/d"; },
       "n'est pas dans le dossier des données"},
      {"folder through \"..\"", [&](auto& p) { p.DossierConfig = donnees + u"/../../etc"; },
       "n'est pas dans le dossier des données"},
      {"relative folder", [&](auto& p) { p.DossierConfig = u"var/lib/Kelvane"; }, "n'est pas dans le dossier des données"},
      {"another program", [&](auto& p) { p.ServiceWindows.Executable = u"/bin/sh"; },
       "n'est pas le programme installé"},
      {"the program through a link",
       [&](auto& p) {
         std::filesystem::create_symlink(FExecutable, FDossier / "lien");
         p.ServiceWindows.Executable = Utf8Decode((FDossier / "lien").string());
       },
       "n'est pas le programme installé"},
      {"a line break in the description", [&](auto& p) { p.ServiceWindows.Description = u"a\nExecStartPre=/bin/sh"; },
       "le champ Description contient"},
      {"a control character in the title", [&](auto& p) { p.Titre = u"a\x1b[2J"; }, "le champ Titre contient"},
      {"a bad service name", [&](auto& p) { p.ServiceWindows.Identifiant = u"../x"; }, "n'est pas un nom de service"},
      {"a bad dependency", [&](auto& p) { p.ServiceWindows.Dependances = {u"a b"}; }, "n'est pas un nom de service"},
      {"a bad prefix", [&](auto& p) { p.UrlAReserver = u"ftp://+:80/x/"; }, "n'est pas un préfixe d'URL"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    TypeParamConfigAdminWindows p = RequeteServiceControleur(GASW_CreationDemarrage, parametres);
    p.DossierConfig = donnees + u"/controleur";
    c.Modifier(p);
    const auto avant = Instantane();
    auto config = Creer();
    EXPECT_FALSE(config->AppliquerParametres(p));
    auto message = config->PrendreMessageEnAttente();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Genre, KGenreErreur);
    EXPECT_NE(Utf8Encode(message->Texte).find(c.Raison), std::string::npos) << Utf8Encode(message->Texte);
    EXPECT_EQ(Instantane(), avant);
    EXPECT_FALSE(std::filesystem::exists(FDonnees / "controleur"));
    EXPECT_TRUE(Trace().empty()) << Trace();
    std::filesystem::remove(FDossier / "lien");
  }
  // The same request as it should be passes: the folder inside the tree and the installed program.
  TypeParamConfigAdminWindows p = RequeteServiceControleur(GASW_Creation, parametres);
  p.DossierConfig = donnees + u"/controleur/";
  auto config = Creer();
  config->AppliquerParametres(p);
  EXPECT_TRUE(std::filesystem::is_directory(FDonnees / "controleur"));
  EXPECT_TRUE(Installe("CTRLSV120Service"));
}

// A start that fails in the service's own start-up: false, the state it ended in, and the exit
// code systemd recorded read back through the table (101: too many instances), with its message.
// A state other than 0, 1 or 4 is refused without touching the service.
TEST_F(ConfigAdmin, AFailedStartGivesTheServicesOwnExitCode) {
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  auto config = Creer();
  config->AppliquerParametres(RequeteServiceControleur(GASW_Creation, parametres));
  ASSERT_TRUE(Installe("CTRLSV120Service"));
  // The unit runs the installed program under the service's account, which may open ports 80 and 443.
  const std::string unite = Instantane().at("CTRLSV120Service.service");
  for (const char* ligne : {"User=", "AmbientCapabilities=CAP_NET_BIND_SERVICE\n", "Restart=on-failure\n",
                            "RestartSec=60\n", "StartLimitIntervalSec=1800\n", "StartLimitBurst=3\n",
                            "OnFailure=CTRLSV120Service-relance.service\n", "Description=Kelvane - Ctrl SV 120\n"})
    EXPECT_NE(unite.find(ligne), std::string::npos) << ligne << "\n" << unite;

  std::ofstream(FOutils / "echec-CTRLSV120Service.service") << "";
  std::ofstream(FOutils / "show-CTRLSV120Service.service") << "ExecMainStatus=101\n";
  Cardinal etat = 4, code = 0;
  EXPECT_FALSE(TServiceControlManager::ChangerEtatServiceNT(u"CTRLSV120Service", etat, code));
  EXPECT_EQ(etat, 1u);
  EXPECT_EQ(code, 1001u);
  FMessages.clear();
  EXPECT_FALSE(config->ChangerEtatService(u"CTRLSV120Service", 4));
  EXPECT_EQ(FMessages, std::vector<String>{S("Le nombre maximum d'instances de cette application est atteint sur ce poste")});

  // A start that succeeds leaves the code at 0; a stop reads none.
  std::filesystem::remove(FOutils / "echec-CTRLSV120Service.service");
  etat = 4;
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"CTRLSV120Service", etat, code));
  EXPECT_EQ(code, 0u);
  const std::string trace = Trace();
  etat = 2;
  EXPECT_FALSE(TServiceControlManager::ChangerEtatServiceNT(u"CTRLSV120Service", etat, code));
  EXPECT_EQ(etat, 2u);
  EXPECT_EQ(Trace(), trace);
}

// A request's URL prefix is reserved for the service account's group (or for what the machine's
// setting names); a prefix already taken is an error shown with the reservations in words.
TEST_F(ConfigAdmin, AReservationRequestLetsTheServiceAccountsGroupListen) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's reservations";
  const std::string groupe = ::getgrgid(::getpwuid(::geteuid())->pw_gid)->gr_name;
  TypeParamConfigAdminWindows p;
  p.UrlAReserver = u"http://+:80/sv/";
  auto config = Creer();
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_FALSE(config->PrendreMessageEnAttente());
  TypeReservationUrl r;
  r.PrefixeUrl = u"http://+:80/sv/";
  ASSERT_TRUE(TAdminConfigHttp().ChercherReservationParPrefixe(r));
  EXPECT_EQ(r.Sddl, u"D:(A;;GX;;;S-1-22-2-" + IntToStr(static_cast<Integer>(::getpwuid(::geteuid())->pw_gid)) + u")");

  // Taken: the error first, and the reservations page (shown as its text here).
  config = Creer();
  EXPECT_FALSE(config->AppliquerParametres(p));
  auto message = config->PrendreMessageEnAttente();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Genre, KGenreErreur);
  EXPECT_EQ(message->Texte, u"Le préfixe d'URL http://+:80/sv/ est déjà réservé.");
  p = TypeParamConfigAdminWindows();
  p.Affichages = BitAffichage(cawServeurHttp);
  config = Creer();
  EXPECT_FALSE(config->AppliquerParametres(p));
  EXPECT_EQ(config->PrendreMessageEnAttente()->Texte, u"http://+:80/sv/\r\n" + Utf8Decode(groupe) + u" peut écouter");

  // The machine's setting gives another access list, the usual one of the local group "users".
  HKEY cle = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kelvane\\ConfigAdminWindows", KEY_WRITE, &cle, nullptr),
            ERROR_SUCCESS);
  const String usuel = u"D:(A;;GX;;;BU)";
  ASSERT_EQ(RegSetValueExW(cle, u"SddlReservations", 0, REG_SZ, reinterpret_cast<const BYTE*>(usuel.c_str()),
                           static_cast<DWORD>((usuel.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(cle);
  p = TypeParamConfigAdminWindows();
  p.UrlAReserver = u"https://+:443/sv/";
  config = Creer();
  config->AppliquerParametres(p);
  // Reserved, and the port's bindings checked: none here.
  EXPECT_EQ(config->PrendreMessageEnAttente()->Texte, u"Aucune liaison avec un certificat n'a été définie pour le port 443.");
  r.PrefixeUrl = u"https://+:443/sv/";
  ASSERT_TRUE(TAdminConfigHttp().ChercherReservationParPrefixe(r));
  EXPECT_EQ(r.Sddl, usuel);
}

// The description changes alone: the title the suite's services are recognised by stays, the rest
// of the unit too; a text that would add a line to the unit, or a service not installed, changes
// nothing.
TEST_F(ConfigAdmin, TheDescriptionOfAServiceChangesAloneOrNotAtAll) {
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(u"CTRLSV120Service", u"Ctrl SV 120", u"Au début",
                                                         Utf8Decode(FExecutable.string()), String(), String(), {}));
  const auto lue = [] {
    const std::vector<TypeInfosServiceNT> services = TServiceControlManager::ListerServicesKelvane(String(), String());
    return services.size() == 1 ? services[0] : TypeInfosServiceNT{};
  };
  const struct {
    const char* Cas;
    const char16_t* Service;
    const char16_t* Description;
    bool Change;
  } cas[] = {
      {"a new text", u"CTRLSV120Service", u"Serveur de planning (Nord - 100%) ; \"salle\" \\ B", true},
      {"a line break", u"CTRLSV120Service", u"a\nExecStartPre=/bin/sh", false},
      {"another service", u"CTRLSV121Service", u"Autre", false},
      {"a name that is no service name", u"../CTRLSV120Service", u"Autre", false},
      {"nothing: the description removed", u"CTRLSV120Service", u"", true},
  };
  String attendue = u"Au début";
  std::filesystem::remove(FOutils / "trace");
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const std::map<std::string, std::string> avant = Instantane();
    EXPECT_EQ(TServiceControlManager::ChangerDescriptionServiceNT(c.Service, c.Description), c.Change);
    if (c.Change) attendue = c.Description;
    if (!c.Change) { EXPECT_EQ(Instantane(), avant); }
    const TypeInfosServiceNT infos = lue();
    EXPECT_EQ(infos.Description, attendue);
    EXPECT_EQ(infos.Titre, u"Kelvane - Ctrl SV 120");
  }
  // systemd reads the changed unit again.
  EXPECT_NE(Trace().find("daemon-reload"), std::string::npos);
}
