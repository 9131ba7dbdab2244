// The Windows-administration screen offscreen, in its plain window, over a test root (the
// machine's reservations, bindings, certificate stores, default proxy and services are the
// test's): a request is applied in its order with its first message shown once the loop runs, an
// account that is not an administrator only looks, the proxy tab reads and writes the machine's
// settings, bindings follow the protocols the machine has, a refused access list leaves the
// reservation as it was, and a failed start says why.
#include "admin/configadmin/FrameConfigAdminWindows.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <QTest>

#include <algorithm>
#include <optional>

#include "admin/configadmin/DialoguesCertificats.h"
#include "admin/configadmin/FicheConfigAdminWindows.h"
#include "application/information/InformationApplication.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/securite/Certificat.h"
#include "foundation/support/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/application_outils/OutilsFixture.h"
#include "tests/commun/Leve.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/ProgrammeExterne.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvbsSkinTabs.h"
#include "ui/controls/saisie/KvEditEntier.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

class FrameConfigAdminWindows : public OutilsFixture {
 protected:
  void SetUp() override {
    OutilsFixture::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's configuration";
    ::setenv("SOLVARA_WINHTTP", (FDossier / "winhttp").c_str(), 1);
    std::filesystem::create_directories(FDossier / "winhttp");
    std::filesystem::create_directories(FDossier / "certificats/machine/MY");
    FMessages.Gestion->Reponse = mrYes;
  }
  void TearDown() override {
    FFiche.reset();
    ::unsetenv("SOLVARA_WINHTTP");
    OutilsFixture::TearDown();
  }
  // The window and its frame, made by an administrator or not.
  TFrameConfigAdminWindows& Ouvrir(bool AAdministrateur = true) {
    DefinirTestAdministrateur(AAdministrateur);
    FFiche = std::make_unique<TFicheConfigAdminWindows>();
    return FFiche->Frame();
  }
  // The messages shown once the loop has run.
  std::vector<String> Messages() {
    for (int i = 0; i < 5; ++i) FApplication.ProcessMessages();
    std::vector<String> textes;
    for (const TMessageAffiche& m : FMessages.Gestion->Recus) textes.push_back(m.Message);
    FMessages.Gestion->Recus.clear();
    return textes;
  }
  // A certificate made by the openssl tool for a server, imported with its key into the machine's
  // store "MY"; the file holding both.
  std::string CertificatServeur(const char* ANom) {
    const std::string base = (FDossier / ANom).string();
    const std::string commande = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout '" + base + ".key' -out '" + base +
                                 ".pem' -subj /CN=" + ANom + " -addext extendedKeyUsage=serverAuth 2>/dev/null && cat '" +
                                 base + ".pem' '" + base + ".key' > '" + base + ".tout.pem'";
    EXPECT_TRUE(essai::ExecuterCommande(commande, std::chrono::seconds(60)).Reussi());
    return base + ".tout.pem";
  }
  static Ref<ICertificat> Unique(const String& AMagasin = u"MY") {
    const std::vector<Ref<ICertificat>> certificats = OuvrirMagasinCertificatsSysteme(AMagasin, true)->GetCertificats();
    return certificats.size() == 1 ? certificats[0] : Ref<ICertificat>();
  }
  static bool Reserve(const String& APrefixe, String* ASddl = nullptr) {
    TypeReservationUrl r{APrefixe, String(), {}};
    const bool trouve = TAdminConfigHttp().ChercherReservationParPrefixe(r);
    if (ASddl != nullptr) *ASddl = r.Sddl;
    return trouve;
  }

  TApplication FApplication;
  TPileMessagesEnregistres FMessages;
  std::unique_ptr<TFicheConfigAdminWindows> FFiche;
};

TypeParamConfigAdminWindows Requete(Byte AAffichages, const String& AUrl = String()) {
  TypeParamConfigAdminWindows p;
  p.Titre = u"Administration des essais";
  p.Affichages = AAffichages;
  p.UrlAReserver = AUrl;
  return p;
}

}  // namespace

// A prefix reserved by the request is selected, its HTTPS port put in the binding entry, and said;
// a prefix already taken shows the HTTP tabs with the refusal, the only message shown even though
// later steps queued others.
TEST_F(FrameConfigAdminWindows, ARequestedPrefixIsReservedOrItsRefusalShownWithTheHttpTabs) {
  TFrameConfigAdminWindows& frame = Ouvrir();
  EXPECT_TRUE(FFiche->AppliquerParametres(Requete(BitAffichage(cawServices), u"https://+:8443/sv/")));
  EXPECT_EQ(FFiche->Caption(), u"Administration des essais");
  EXPECT_TRUE(Reserve(u"https://+:8443/sv/"));
  EXPECT_FALSE(frame.OngletReservations().TabVisible());
  EXPECT_TRUE(frame.OngletServices().TabVisible());
  EXPECT_EQ(frame.EdPortTcp().Valeur(), 8443);
  EXPECT_EQ(Messages(), std::vector<String>{u"Le préfixe d'URL https://+:8443/sv/ est maintenant réservé"});

  TFrameConfigAdminWindows& autre = Ouvrir();
  TypeParamConfigAdminWindows p = Requete(BitAffichage(cawProxyWinhttp), u"https://+:8443/sv/");
  p.FiltreReservations = u"/sv/";
  p.InfoProxyHttp = {3, u"proxy:3128", String()};
  EXPECT_TRUE(FFiche->AppliquerParametres(p));
  EXPECT_TRUE(autre.OngletReservations().TabVisible());
  EXPECT_TRUE(autre.OngletLiaisons().TabVisible());
  EXPECT_TRUE(autre.OngletProxy().TabVisible());
  EXPECT_EQ(autre.Onglets().ActivePageIndex(), autre.OngletReservations().PageIndex());
  EXPECT_NE(autre.Param().Affichages & BitAffichage(cawServeurHttp), 0);
  ASSERT_EQ(autre.Reservations().size(), 1u);
  EXPECT_EQ(autre.TexteCellule(&autre.ListeReservations(), u"PrefixeUrl", autre.ListeReservations().Liste().FixedRows()),
            u"https://+:8443/sv/");
  EXPECT_NE(autre.LabelExplicationReservations().Caption().find(
                u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"/sv/\"."),
            String::npos);
  // The error stopped the steps after it: the proxy was not written.
  TProxyWinHttp machine;
  ASSERT_TRUE(WinHttpGetDefaultProxyConfiguration(machine));
  EXPECT_EQ(machine.Proxy, "");
  ASSERT_TRUE(autre.MessageDiffere());
  EXPECT_EQ(autre.MessageDiffere()->Genre, KGenreErreur);
  EXPECT_EQ(Messages(), std::vector<String>{u"Le préfixe d'URL https://+:8443/sv/ est déjà réservé."});
  EXPECT_FALSE(autre.MessageDiffere());

  // Closing with that HTTPS prefix and no binding on its port asks, and No stays on the bindings.
  FMessages.Gestion->Reponse = mrNo;
  autre.EdPortTcp().SetValeur(443);
  EXPECT_FALSE(autre.PeutFermer());
  EXPECT_EQ(autre.Onglets().ActivePageIndex(), autre.OngletLiaisons().PageIndex());
  EXPECT_EQ(autre.EdPortTcp().Valeur(), 8443);
  const std::vector<String> question = Messages();
  ASSERT_EQ(question.size(), 1u);
  EXPECT_TRUE(question[0].ends_with(u"\r\nSouhaitez-vous malgré tout fermer cette fenêtre ?")) << Utf8Encode(question[0]);
}

// An account that is not an administrator sees the proxy tab read-only, is told so, and changes
// nothing from it.
TEST_F(FrameConfigAdminWindows, ANonAdministratorOnlyLooksAtTheProxyTab) {
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "proxy.essai:3128", "<local>"}));
  TFrameConfigAdminWindows& frame = Ouvrir(false);
  EXPECT_TRUE(FFiche->AppliquerParametres(Requete(BitAffichage(cawProxyWinhttp))));
  EXPECT_FALSE(frame.OngletReservations().TabVisible());
  EXPECT_TRUE(frame.OngletProxy().TabVisible());
  EXPECT_EQ(frame.Onglets().ActivePageIndex(), frame.OngletProxy().PageIndex());
  for (TWinControl* c : std::initializer_list<TWinControl*>{&frame.CbWinHttpAccesDirect(), &frame.EdWinHttpProxy(),
                                                            &frame.EdWinHttpProxyBypass(), &frame.BtnModifierConfigWinHttp(),
                                                            &frame.EdPortTcp(), &frame.BtnCreerLiaisons(),
                                                            &frame.BtnAssistantImportCertificats()})
    EXPECT_FALSE(c->Enabled());
  EXPECT_TRUE(frame.BtnTesterConnexionInternet().Enabled());
  // The machine's settings are shown all the same.
  EXPECT_EQ(frame.EdWinHttpProxy().Text(), u"proxy.essai:3128");
  EXPECT_EQ(frame.EdWinHttpProxyBypass().Text(), u"<local>");
  EXPECT_FALSE(frame.CbWinHttpAccesDirect().Checked());
  EXPECT_EQ(Messages(), std::vector<String>{u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne "
                                            u"pourrez que les consulter."});
  frame.EdWinHttpProxy().SetText(u"autre:8080");
  frame.EnregistrerProxy();
  TProxyWinHttp machine;
  ASSERT_TRUE(WinHttpGetDefaultProxyConfiguration(machine));
  EXPECT_EQ(machine.Proxy, "proxy.essai:3128");
  // A prefix asked by such an account is refused with the read-only message, the proxy kept for
  // the application only.
  Ouvrir(false);
  TypeParamConfigAdminWindows p = Requete(BitAffichage(cawProxyWinhttp));
  p.InfoProxyHttp = {1, String(), String()};
  EXPECT_TRUE(FFiche->AppliquerParametres(p));
  EXPECT_EQ(Messages(), std::vector<String>{u"Il faut être administrateur Windows pour que les paramètres de proxy HTTP "
                                            u"soient enregistrés définitivement.\r\nLes paramètres s'appliquent toutefois "
                                            u"jusqu'à la fermeture de l'application."});
}

// The proxy tab: the box gives direct access, an empty proxy is refused, a named one is written as
// the machine's default and shown again.
TEST_F(FrameConfigAdminWindows, TheProxyTabReadsAndWritesTheMachinesSettings) {
  TFrameConfigAdminWindows& frame = Ouvrir();
  EXPECT_TRUE(FFiche->AppliquerParametres(Requete(BitAffichage(cawProxyWinhttp))));
  EXPECT_TRUE(Messages().empty());
  frame.CbWinHttpAccesDirect().SetChecked(false);
  frame.EdWinHttpProxy().SetText(u"");
  EXPECT_EQ(Leve([&] { frame.LireProxyAffiche(); }), "Le serveur proxy n'est pas spécifié.");
  frame.EnregistrerProxy();
  EXPECT_EQ(Messages(), std::vector<String>{u"Le serveur proxy n'est pas spécifié."});

  const struct {
    bool Direct;
    const char16_t* Proxy;
    const char16_t* Contournement;
    TProxyWinHttp Attendu;
  } cas[] = {
      {false, u"proxy:3128", u"<local>;*.essai", {WINHTTP_ACCESS_TYPE_NAMED_PROXY, "proxy:3128", "<local>;*.essai"}},
      // Direct access drops the texts.
      {true, u"proxy:3128", u"<local>", {WINHTTP_ACCESS_TYPE_NO_PROXY, "", ""}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Proxy));
    frame.CbWinHttpAccesDirect().SetChecked(c.Direct);
    EXPECT_EQ(frame.PanelWinHttpConfig().Enabled(), !c.Direct);
    frame.EdWinHttpProxy().SetText(c.Proxy);
    frame.EdWinHttpProxyBypass().SetText(c.Contournement);
    frame.EnregistrerProxy();
    EXPECT_TRUE(Messages().empty());
    TProxyWinHttp machine;
    ASSERT_TRUE(WinHttpGetDefaultProxyConfiguration(machine));
    EXPECT_EQ(machine.TypeAcces, c.Attendu.TypeAcces);
    EXPECT_EQ(machine.Proxy, c.Attendu.Proxy);
    EXPECT_EQ(machine.PasDeProxyPour, c.Attendu.PasDeProxyPour);
    EXPECT_EQ(frame.CbWinHttpAccesDirect().Checked(), c.Direct);
  }
  // A request's proxy is written by an administrator.
  Ouvrir();
  TypeParamConfigAdminWindows p = Requete(BitAffichage(cawProxyWinhttp));
  p.InfoProxyHttp = {3, u"requete:8080", u"10.*"};
  EXPECT_TRUE(FFiche->AppliquerParametres(p));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(FFiche->Frame().EdWinHttpProxy().Text(), u"requete:8080");
}

// Bindings are made for the families the machine opens sockets with, with the picked certificate,
// whose key only root and the service account's group may then read.
TEST_F(FrameConfigAdminWindows, BindingsFollowTheMachinesProtocols) {
  ASSERT_EQ(ImporterFichierCertificats(Utf8Decode(CertificatServeur("serveur")), u"MY", String()), 1);
  TFrameConfigAdminWindows& frame = Ouvrir();
  EXPECT_TRUE(FFiche->AppliquerParametres(Requete(BitAffichage(cawServeurHttp))));
  int choix = 0;
  frame.ChoisirCertificat = [&](const String& AMagasin) {
    ++choix;
    EXPECT_EQ(AMagasin, u"MY");
    return Unique();
  };
  const struct {
    bool V4, V6;
    const char16_t* Bouton;
    std::vector<String> Masques;
    const char16_t* Message;
  } cas[] = {
      {true, false, u"Créer une liaison IP V4 pour ce port ...", {u"0.0.0.0:443"}, u"Liaison créée avec succès"},
      {false, true, u"Créer une liaison IP V6 pour ce port ...", {u"[::]:443"}, u"Liaison créée avec succès"},
      {true, true, u"Créer des liaisons IP V4 et IP V6 pour ce port ...", {u"0.0.0.0:443", u"[::]:443"},
       u"Liaisons créées avec succès"},
      {false, false, u"Créer une liaison IP V6 pour ce port ...", {}, u"Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Bouton));
    for (const TypeLiaisonCertificat& l : TAdminConfigHttp().ListerLiaisonsCertificats()) TAdminConfigHttp().SupprimerLiaisonCertificat(l);
    frame.DefinirProtocoles(c.V4, c.V6);
    EXPECT_EQ(frame.BtnCreerLiaisons().Caption(), c.Bouton);
    frame.CreerLiaisons();
    EXPECT_EQ(Messages(), std::vector<String>{c.Message});
    std::vector<String> masques;
    for (const TypeLiaisonCertificat& l : TAdminConfigHttp().ListerLiaisonsCertificats()) masques.push_back(l.MasqueReseau);
    if (!masques.empty()) {
      EXPECT_EQ(frame.Liaisons().size(), masques.size());
    }
    std::sort(masques.begin(), masques.end());
    EXPECT_EQ(masques, c.Masques);
  }
  // Nothing picked: nothing made, nothing said.
  frame.DefinirProtocoles(true, false);
  frame.ChoisirCertificat = [](const String&) { return Ref<ICertificat>(); };
  frame.CreerLiaisons();
  EXPECT_TRUE(Messages().empty());
  struct stat st{};
  ASSERT_EQ(::stat(CertKeyContainerPath(Unique()->GetContexte()).c_str(), &st), 0);
  // Root and the service account's group (the test's own account's) read the key, nobody else.
  EXPECT_EQ(st.st_mode & 0007, 0u);
  EXPECT_EQ(st.st_gid, ::getpwuid(::geteuid())->pw_gid);

  // Its certificate is shown; a binding whose certificate left the store says so.
  std::optional<TEmpreinteSha1> montre;
  frame.MontrerCertificat = [&](ICertificat* A) { montre = A->GetEmpreinteSha1(); };
  frame.AfficherCertificatLiaison(0);
  ASSERT_TRUE(montre);
  EXPECT_EQ(*montre, Unique()->GetEmpreinteSha1());
  std::filesystem::remove_all(FDossier / "certificats/machine/MY");
  std::filesystem::create_directories(FDossier / "certificats/machine/MY");
  frame.AfficherCertificatLiaison(0);
  const std::vector<String> introuvable = Messages();
  ASSERT_EQ(introuvable.size(), 1u);
  EXPECT_TRUE(introuvable[0].starts_with(u"Certificat ")) << Utf8Encode(introuvable[0]);
  EXPECT_TRUE(introuvable[0].ends_with(u" introuvable dans le magasin de certificats MY de l'ordinateur local"));
}

// An access list the system refuses leaves the reservation with the one it had, and the refusal
// is shown; an accepted one replaces it, full control written back as such.
TEST_F(FrameConfigAdminWindows, ARefusedAccessListLeavesTheReservationAsItWas) {
  TAdminConfigHttp().CreerReservation({u"http://+:8080/x/", u"D:(A;;GX;;;BU)", {}});
  TFrameConfigAdminWindows& frame = Ouvrir();
  EXPECT_TRUE(FFiche->AppliquerParametres(Requete(BitAffichage(cawServeurHttp))));
  ASSERT_EQ(frame.Reservations().size(), 1u);
  String montre;
  frame.EditerSddl = [&](const String& ATitre, String& ASddl) {
    EXPECT_EQ(ATitre, u"http://+:8080/x/");
    montre = ASddl;
    ASddl = u"D:(X;;GX;;;BU)";
    return true;
  };
  frame.ModifierDroitsReservation(0);
  EXPECT_EQ(montre, u"D:(A;;GX;;;BU)");
  String sddl;
  ASSERT_TRUE(Reserve(u"http://+:8080/x/", &sddl));
  EXPECT_EQ(sddl, u"D:(A;;GX;;;BU)");
  const std::vector<String> refus = Messages();
  ASSERT_EQ(refus.size(), 1u);
  EXPECT_NE(refus[0].find(u"La réservation du préfixe d'URL http://+:8080/x/ a échoué"), String::npos);

  frame.EditerSddl = [](const String&, String& ASddl) {
    ASddl = u"D:AR(A;;GXGW;;;BU)";
    return true;
  };
  frame.ModifierDroitsReservation(0);
  ASSERT_TRUE(Reserve(u"http://+:8080/x/", &sddl));
  EXPECT_EQ(sddl, u"D:(A;;GA;;;BU)");
  EXPECT_TRUE(Messages().empty());

  // Deleted after confirmation.
  frame.SupprimerReservation(0);
  EXPECT_FALSE(Reserve(u"http://+:8080/x/"));
  EXPECT_EQ(Messages(), (std::vector<String>{u"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:8080/x/ ?",
                                             u"La réservation du préfixe d'URL http://+:8080/x/ a été supprimée."}));
}

// The services tab: a selected stopped service can be started; a start its program refuses with
// status 101 says the instances are all taken.
TEST_F(FrameConfigAdminWindows, AStartEndingInStatus101SaysTheInstancesAreTaken) {
  const std::filesystem::path executable = FDossier / "programme" / "ControleurSV";
  std::filesystem::create_directories(executable.parent_path());
  std::ofstream(executable) << "#!/bin/sh\n";
  DefinirCheminExecutable(Utf8Decode(executable.string()));
  Ref<IParametresServicesNT> parametres = CreerParametresServicesNT(CreerInformationApplication());
  TFrameConfigAdminWindows& frame = Ouvrir();
  TypeParamConfigAdminWindows p = RequeteServiceControleur(GASW_Creation, parametres);
  p.Affichages = BitAffichage(cawServices);
  p.ModeSilencieux = true;
  EXPECT_TRUE(FFiche->AppliquerParametres(p));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(frame.Services().size(), 1u);
  frame.SelectionnerService(0);
  EXPECT_EQ(frame.LabelContenuDescription().Caption(), frame.Services()[0].Description);
  EXPECT_TRUE(frame.EditExecutable().Enabled());
  EXPECT_TRUE(frame.ActionLancerService().Enabled());
  EXPECT_FALSE(frame.ActionArreterService().Enabled());

  std::ofstream(FOutils / "echec-CTRLSV120Service.service") << "";
  std::ofstream(FOutils / "show-CTRLSV120Service.service") << "ExecMainStatus=101\n";
  frame.ActionLancerService().Execute();
  const std::vector<String> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], u"Voulez-vous vraiment démarrer le service " + frame.Services()[0].Titre + u" ?");
  EXPECT_EQ(messages[1], u"Le nombre maximum d'instances de cette application est atteint sur ce poste");
  // The selection stays on the service after the reload.
  EXPECT_EQ(frame.ServiceSelectionne(), 0);
  DefinirCheminExecutable(String());
}

// The import of certificate files: a PEM file with its key, a PKCS #12 file with its password, and
// a key that belongs to none of the certificates, refused before anything is added.
TEST_F(FrameConfigAdminWindows, CertificateFilesAreImportedWithTheirKeys) {
  const std::string pem = CertificatServeur("importe");
  const std::string base = (FDossier / "importe").string();
  ASSERT_TRUE(essai::ExecuterCommande("openssl pkcs12 -export -in '" + base + ".pem' -inkey '" + base + ".key' -passout pass:secret -out '" +
                                          base + ".p12' 2>/dev/null",
                                      std::chrono::seconds(60))
                  .Reussi());
  const String p12 = Utf8Decode(base + ".p12");
  EXPECT_TRUE(FichierCertificatsProtege(p12));
  EXPECT_FALSE(FichierCertificatsProtege(Utf8Decode(pem)));
  EXPECT_EQ(Leve([&] { ImporterFichierCertificats(p12, u"MY", u"mauvais"); }), "Le mot de passe est incorrect.");
  EXPECT_FALSE(Unique());
  EXPECT_EQ(ImporterFichierCertificats(p12, u"MY", u"secret"), 1);
  ASSERT_TRUE(Unique());
  bool cle = false;
  EXPECT_TRUE(Unique()->TesterClePrivee(cle));
  EXPECT_TRUE(cle);

  // Another certificate's file with this key: refused whole.
  CertificatServeur("autre");
  const std::string melange = (FDossier / "melange.pem").string();
  ASSERT_TRUE(essai::ExecuterCommande("cat '" + (FDossier / "autre.pem").string() + "' '" + base + ".key' > '" + melange + "'",
                                      std::chrono::seconds(10))
                  .Reussi());
  EXPECT_NE(Leve([&] { ImporterFichierCertificats(Utf8Decode(melange), u"MY", String()); }).find("ne contient aucun certificat"),
            std::string::npos);
  EXPECT_EQ(OuvrirMagasinCertificatsSysteme(u"MY", true)->GetCertificats().size(), 1u);
  EXPECT_NE(Leve([&] { ImporterFichierCertificats(Utf8Decode((FDossier / "absent.pem").string()), u"MY", String()); })
                .find("ne peut pas être lu"),
            std::string::npos);
}
