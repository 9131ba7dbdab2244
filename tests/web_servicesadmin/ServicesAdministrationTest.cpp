// The SOAP administration services called through the controller's console on the loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/commun/Occurrences.h"
#include "tests/commun/SansPrivileges.h"
#include "tests/web_servicesadmin/ServicesAdminEssai.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/servicesadmin/ClientSvcMaj.h"
#include "web/servicesadmin/FichierMDPSPRPourServiceNT.h"
#include "web/servicesadmin/InfosHebergement.h"

using namespace essai;

namespace {

// Each name serves twice in Appeler: as the key of the service in the console's registry and as
// the last part of the address posted to.
constexpr char16_t kGestion[] = u"ISWGestionUtilisateurs";
constexpr char16_t kSecurite[] = u"ISWParametresSecurite";
constexpr char16_t kHebergement[] = u"ISWInfosHebergement";
constexpr char16_t kMaj[] = u"ISWParametresMiseAJourAutomatique";

// Reads the record again at each call, so a value kept from an earlier call can be compared with
// the base as it is now.
TypeUtilisateur Superviseur(TBaseXiUTI& ABase) {
  return ABase.XiUtilisateurs()->LireArticle(ABase.XiUtilisateurs()->NumeroSuperviseur());
}

}  // namespace

TEST_F(ServicesAdmin, TheSupervisorPasswordNeedsEightCharacters) {
  const TypeMotDePasseChiffre avant = Superviseur(Base()).MotDePasse;
  AvecConsole([&](int APort) {
    // Seven plain characters, seven accented ones and none. The accented text takes 14 bytes in
    // UTF-8, so a check that counted bytes instead of characters would let it through.
    for (const char16_t* court : {u"1234567", u"ééééééé", u""}) {
      const TAppelSoap r = Appeler(APort, kGestion, u"SetMotDePasseSPR", {Texte(court)});
      // A fault comes back here with HTTP status 200, so the status alone does not tell a refusal
      // from a success; the envelope has to be read.
      EXPECT_EQ(r.Statut, 200);
      ASSERT_TRUE(r.Faute.has_value()) << Utf8Encode(court);
      EXPECT_EQ(r.Faute->ClassName(), u"REMotDePasseNonValide");
      EXPECT_EQ(r.Faute->Message(), u"Le mot de passe doit comprendre au moins 8 caractères");
    }
  });
  EXPECT_TRUE(Superviseur(Base()).MotDePasse == avant);
  // The fragment is common to the success and failure messages, so a count of zero means that a
  // password of the wrong length leaves no entry of either kind.
  EXPECT_EQ(Occurrences(Historique(), u"mot de passe SPR"), 0u);

  // With the console's request traces on: the password stays out of them. The change runs as the
  // administrator, and the connected-user context comes back as it was.
  Console->ListeJournaux()->GetJournal(u"Console_Traces")->SetActif(true);
  // Puts the connected-user context in a known state before the call, so that finding it
  // unauthorised and without supervisor rights afterwards shows that the administrator's rights
  // were held only during the change.
  Connecte->Reinitialiser();
  AvecConsole([&](int APort) {
    const TAppelSoap r = Appeler(APort, kGestion, u"SetMotDePasseSPR", {Texte(u"Zorglub#42")});
    EXPECT_FALSE(r.Faute.has_value()) << r.Corps;
  });
  EXPECT_TRUE(Superviseur(Base()).MotDePasse.EgalTexte(u"Zorglub#42"));
  EXPECT_EQ(Connecte->GetStatut(), NonAutorise);
  EXPECT_FALSE(Connecte->EstSuperUtilisateur());
  // Same letters in capitals: the stored password must keep the case it was sent with.
  EXPECT_FALSE(Superviseur(Base()).MotDePasse.EgalTexte(u"ZORGLUB#42"));
  EXPECT_EQ(Occurrences(Historique(), u"<MESSAGE>Attribution du mot de passe SPR" + AppelantEssai() + u"</MESSAGE>"), 1u) << Utf8Encode(Historique());
  std::string traces;
  // Gathers the whole journal tree instead of one named file, so the password would be found in
  // whichever journal it had been written to.
  for (const auto& f : std::filesystem::recursive_directory_iterator(FDossier / "Journaux"))
    if (f.is_regular_file()) traces += Octets(std::filesystem::relative(f.path(), FDossier).c_str());
  // This check gives the next one its meaning: without a trace of the call, the password would be
  // missing simply because nothing was written.
  EXPECT_NE(traces.find("SetMotDePasseSPR"), std::string::npos) << "the call is traced";
  EXPECT_EQ(traces.find("Zorglub"), std::string::npos) << traces;
}

TEST_F(ServicesAdmin, AFailedPasswordChangeIsAFaultAndJournaledAsAnError) {
  Gestion->Liberer();  // no live base: the change cannot be made
  AvecConsole([&](int APort) {
    // Eight characters, just enough for the length rule, so the fault comes from the missing base.
    const TAppelSoap r = Appeler(APort, kGestion, u"SetMotDePasseSPR", {Texte(u"12345678")});
    ASSERT_TRUE(r.Faute.has_value());
    EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
    EXPECT_EQ(r.Faute->Message(), u"La base des utilisateurs n'est pas chargée");
  });
  const String historique = Historique();
  EXPECT_EQ(Occurrences(historique, u"<MESSAGE>Echec lors de l'attribution du mot de passe SPR" + AppelantEssai() + u"</MESSAGE>"), 1u);
  // One entry of status 2 in the whole page, together with the absent success message below, shows
  // that the failure is journaled once and not also as a change made.
  EXPECT_EQ(Occurrences(historique, u"<STATUT>2</STATUT>"), 1u) << Utf8Encode(historique);
  EXPECT_EQ(Occurrences(historique, u"<MESSAGE>Attribution du mot de passe SPR" + AppelantEssai() + u"</MESSAGE>"), 0u);
}

TEST_F(ServicesAdmin, TheProfileFileIsReplacedOnlyFromTheImportFolder) {
  // A copy of the base as it is now, in the import folder; then a user that the copy lacks.
  std::filesystem::copy_file(FDossier / "SrvLicSV.profils", FDossier / "Import" / "copie.profils");
  std::filesystem::copy_file(FDossier / "SrvLicSV.profils", FDossier / "dehors.profils");
  Cardinal bob = 0;
  TypeUtilisateur u = Base().XiUtilisateurs()->NouvelArticle();
  u.Nom = u"Bob";
  u.LoginUtilisateur = TypeLoginChiffre::DepuisTexte(u"bob");
  // Bob serves as the marker for the rest of the test: he is in the live base but not in the copy.
  // Finding him means that the base was kept, and not finding him that it was replaced.
  bob = Base().XiUtilisateurs()->CreerArticle(u);
  ASSERT_NE(bob, 0u);
  std::filesystem::create_directories(FDossier / "Import" / "dossier");
  // The link sits inside the import folder but leads to a file outside it, so a check on the text
  // of the path alone would accept it.
  std::filesystem::create_symlink(FDossier / "dehors.profils", FDossier / "Import" / "lien.profils");
  Poser("Import/abime.profils", "pas une base");
  // The file whole first (the commits of its journal written into it): a refused replacement
  // leaves its bytes as they are.
  ASSERT_TRUE(Gestion->Enregistrer());
  const std::string octets = Octets("SrvLicSV.profils");

  const String import = DossierDonnees() + u"Import/";
  // The store of the supervisor's password for service runs, filled only by a replacement.
  Ref<TFichierMDPSPRPourServiceNT> magasin(Creer<TFichierMDPSPRPourServiceNT>(DossierDonnees()));
  Publier(IFichierMDPSPRPourServiceNT::iid, static_cast<IFichierMDPSPRPourServiceNT*>(magasin.get()));
  const std::filesystem::path fichierMagasin = FDossier / "MotDePasseSPRServiceNT.txt";
  AvecConsole([&](int APort) {
    // Each path fails in its own way: a relative climb, a file outside, the import prefix followed
    // by a climb, a link leading out, a folder, a missing file, the import folder itself, a bare
    // name without its folder and an empty text. The service answers them all with the same
    // message, so a caller does not learn which files exist elsewhere.
    for (const String& refuse : {String(u"../x"), DossierDonnees() + u"dehors.profils", import + u"../dehors.profils",
                                 import + u"lien.profils", import + u"dossier", import + u"absent.profils", import,
                                 String(u"copie.profils"), String()}) {
      const TAppelSoap r = Appeler(APort, kGestion, u"RemplacerFichierProfils", {Texte(refuse)});
      ASSERT_TRUE(r.Faute.has_value()) << Utf8Encode(refuse);
      EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
      EXPECT_NE(r.Faute->Message().find(u"n'est pas un fichier du dossier d'import"), String::npos) << Utf8Encode(r.Faute->Message());
    }
    // Inside the folder but not a base: refused by the file manager, the live base kept.
    const TAppelSoap abime = Appeler(APort, kGestion, u"RemplacerFichierProfils", {Texte(import + u"abime.profils")});
    EXPECT_TRUE(abime.Faute.has_value());
  });
  // Compared after all the refusals, the damaged file included. The bytes, the empty store and
  // Bob's login together show that neither the file, the stored password nor the base in memory
  // moved.
  EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
  EXPECT_FALSE(std::filesystem::exists(fichierMagasin));
  ASSERT_NE(Gestion->BaseXiUTI(), nullptr);
  EXPECT_NE(Base().XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);

  AvecConsole([&](int APort) {
    // The path contains "./" but still leads to a file of the import folder, so it is accepted:
    // what counts is where the path leads, not how it is written.
    const TAppelSoap r = Appeler(APort, kGestion, u"RemplacerFichierProfils", {Texte(import + u"./copie.profils")});
    EXPECT_FALSE(r.Faute.has_value()) << r.Corps;
  });
  EXPECT_EQ(Base().XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
  EXPECT_NE(Base().XiUtilisateurs()->NumeroSuperviseur(), 0u);
  // The new base's supervisor password went to the store, scrambled, closed to other accounts.
  TypeMotDePasseChiffre stocke;
  ASSERT_TRUE(magasin->LireMotDePasseSPR(stocke));
  // Both sides are compared in their scrambled form, so the clear password is never needed.
  EXPECT_EQ(stocke.EnHexa(), Superviseur(Base()).MotDePasse.EnHexa());
  // The mask keeps the nine permission bits for owner, group and others. The result must be
  // exactly read and write for the owner, 0600.
  EXPECT_EQ(std::filesystem::status(fichierMagasin).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ServicesAdmin, InitialiserKeepsTheSafeCharactersAndAppliesOnlyAValidText) {
  // Kept to show that a fresh object and the service give the same text before anything is
  // changed.
  const String initial = Securite->GetParametres();
  AvecConsole([&](int APort) {
    EXPECT_EQ(Appeler(APort, kSecurite, u"GetParametres").Resultat.Text, initial);
    // "<" and blanks inside the entries go, "_" stays.
    const TAppelSoap r = Appeler(
        APort, kSecurite, u"Initialiser",
        {Texte(u"version 1.0;Niveau Securite:<2;IP:10.0.0.0:10.0.0.1 :ParametreSecuriteClientServeur_AdresseInderdite:;")});
    EXPECT_FALSE(r.Faute.has_value()) << r.Corps;
    EXPECT_EQ(Appeler(APort, kSecurite, u"GetParametres").Resultat.Text,
              u"version 1.0;NiveauSecurite:2;IP:10.0.0.0:10.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;");
    // A text the parameters refuse is a fault and leaves them as they were.
    for (const char16_t* mauvais : {u"version 1.0;NiveauSecurite:quatre;", u"version 2.0;NiveauSecurite:1;", u"<script>"}) {
      const TAppelSoap refus = Appeler(APort, kSecurite, u"Initialiser", {Texte(mauvais)});
      EXPECT_TRUE(refus.Faute.has_value()) << Utf8Encode(mauvais);
    }
  });
  EXPECT_EQ(Securite->GetParametres(),
            u"version 1.0;NiveauSecurite:2;IP:10.0.0.0:10.0.0.1:ParametreSecuriteClientServeur_AdresseInderdite:;");
  EXPECT_EQ(Securite->GetNiveauSecurite(), 2);
}

TEST_F(ServicesAdmin, TheBlacklistModesAndMonitoringGoThroughTheSecurityParameters) {
  AvecConsole([&](int APort) {
    for (const char16_t* mode : {u"ModePasDeBlacklistage", u"ModeBlacklistageMachine"}) {
      // Setting true and then false makes at least one of the two a real change, whatever the mode
      // was at the start, and reading back after each shows that the setter and getter act on the
      // same mode.
      for (const bool valeur : {true, false}) {
        // The operation name is built from the mode. The temporary string lives until the end of
        // the full expression, so its c_str() stays valid during the call.
        EXPECT_FALSE(Appeler(APort, kSecurite, (u"Set" + String(mode)).c_str(), {Booleen(valeur)}).Faute.has_value());
        EXPECT_EQ(Appeler(APort, kSecurite, (u"Get" + String(mode)).c_str()).Resultat.Boolean, valeur) << Utf8Encode(mode);
      }
    }
    EXPECT_EQ(Appeler(APort, kSecurite, u"GetInfosSurveillance").Resultat.Text, Securite->GetInfosSurveillance());
    // Without a server published, the blacklist has nothing to empty; the action is journaled.
    EXPECT_FALSE(Appeler(APort, kSecurite, u"EffacerBlackList").Faute.has_value());
  });
  EXPECT_EQ(Occurrences(Historique(), u"<MESSAGE>Déblocage des IP suspendues" + AppelantEssai() + u"</MESSAGE>"), 1u);
}

// Every change of the protection is journaled with who asked it, like the supervisor's password;
// a change that fails is journaled as an error.
TEST_F(ServicesAdmin, SecurityChangesAreJournaledWithTheCallersAccountAndAddress) {
  AvecConsole([&](int APort) {
    EXPECT_FALSE(Appeler(APort, kSecurite, u"SetModePasDeBlacklistage", {Booleen(true)}).Faute.has_value());
    EXPECT_FALSE(Appeler(APort, kSecurite, u"SetModeBlacklistageMachine", {Booleen(false)}).Faute.has_value());
    EXPECT_FALSE(Appeler(APort, kSecurite, u"Initialiser", {Texte(u"version 1.0;NiveauSecurite:2;")}).Faute.has_value());
    EXPECT_TRUE(Appeler(APort, kSecurite, u"Initialiser", {Texte(u"version 2.0;")}).Faute.has_value());
  });
  const String historique = Historique();
  // Each text is searched with its status in front and the closing tag behind, so the caller's
  // account and address must end the message. The accepted and the refused Initialiser are told
  // apart by their status and wording, and each must appear once.
  for (const String& attendu : {u"<STATUT>0</STATUT><MESSAGE>Mode sans blacklistage : activé" + AppelantEssai(),
                                u"<STATUT>0</STATUT><MESSAGE>Blacklistage par machine : désactivé" + AppelantEssai(),
                                u"<STATUT>0</STATUT><MESSAGE>Modification des paramètres de sécurité" + AppelantEssai(),
                                u"<STATUT>2</STATUT><MESSAGE>Echec de la modification des paramètres de sécurité" + AppelantEssai()})
    EXPECT_EQ(Occurrences(historique, attendu + u"</MESSAGE>"), 1u) << Utf8Encode(attendu) << "\n" << Utf8Encode(historique);
}

// Another account of the machine is not the supervisor: refused before anything runs, and the
// refusal journaled.
TEST_F(ServicesAdmin, AnotherLocalAccountIsRefusedAndTheRefusalJournaled) {
  // Only root can switch a child process to another account, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client under another account";
  const TypeMotDePasseChiffre avant = Superviseur(Base()).MotDePasse;
  int statut = -1;
  AvecConsole([&](int APort) {
    const soap::SoapService& service = *Console->RegistreSoap().Registre().FindByPort(kGestion);
    const soap::SoapOperation& op = *service.FindOperation(u"SetMotDePasseSPR");
    // The request is prepared here, in the parent, and written out by hand: Appeler would post it
    // from this process, under the account that the console accepts. The child then has only to
    // connect, send and read.
    const std::string corps = soap::WriteRequest(service, op, {Texte(u"Pirate#2024")});
    const std::string action = Utf8Encode(soap::SoapAction(service, op));
    // The child answers the status class of its answer: 2 (2xx), 4 (4xx)...
    const std::string requete = "POST /sv/administration/controleur/" + Utf8Encode(kGestion) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(APort) + "\r\nContent-Type: text/xml\r\nSOAPAction: \"" + action +
                                "\"\r\nContent-Length: " + std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps;
    // The lambda's return value comes back as the child's answer. Besides the class of the HTTP
    // status it can be 90, when connecting or sending failed, or 91, when the answer was too short
    // to hold a status; neither can be taken for a class.
    statut = SansPrivileges([&] {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(APort));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
          ::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(requete.size()))
        return 90;
      char debut[16] = {};
      // MSG_WAITALL keeps reading until 15 bytes have come or the connection ends, so a status
      // line arriving in pieces is not cut short. In "HTTP/1.1 403" the class is the character at
      // index 9, and '4' - '0' gives 4.
      const ssize_t n = ::recv(s, debut, sizeof debut - 1, MSG_WAITALL);
      ::close(s);
      // "HTTP/1.1 403": the class of the status.
      return n >= 12 ? debut[9] - '0' : 91;
    });
    // The account running the tests is served.
    EXPECT_EQ(Appeler(APort, kSecurite, u"GetParametres").Statut, 200);
  });
  EXPECT_EQ(statut, 4);
  EXPECT_TRUE(Superviseur(Base()).MotDePasse == avant);
  EXPECT_EQ(Occurrences(Historique(), u"Attribution du mot de passe SPR"), 0u);
  EXPECT_EQ(Occurrences(Historique(), u"<STATUT>2</STATUT><MESSAGE>Accès à la console d'administration refusé au compte nobody "
                                      u"depuis 127.0.0.1</MESSAGE>"),
            1u)
      << Utf8Encode(Historique());
}

namespace {

// A date with a whole hour and no time offset; the finer fields keep their default values.
soap::SoapValue Date(int AAnnee, int AMois, int AJour, int AHeure) {
  soap::SoapValue v;
  v.Kind = soap::SoapKind::DateTime;
  v.DateTime.Year = AAnnee;
  v.DateTime.Month = AMois;
  v.DateTime.Day = AJour;
  v.DateTime.Hour = AHeure;
  v.DateTime.HasOffset = false;
  return v;
}

}  // namespace

TEST_F(ServicesAdmin, HostingOperationsFailWithoutAHostingRecordAndWriteItOnceTheInstallationIsHosted) {
  // One table of calls for the three states of the installation: without a hosting component, with
  // a component but no number, then hosted. The same arguments fail twice before they succeed, so
  // the state alone makes the difference.
  const struct {
    const char16_t* Operation;
    std::vector<soap::SoapValue> Parametres;
  } changements[] = {{u"SetDateEcheanceHebergement", {Date(2027, 6, 30, 15)}},
                     {u"SetDateEcheanceCertificat", {Date(2028, 2, 29, 23)}},
                     {u"NotifierMessage", {Texte(u"Maintenance <samedi>"), Date(2027, 1, 2, 8)}}};
  // Refused, never a success that changed nothing: no hosting component, then no hosting number.
  const auto refuses = [&](const char16_t* AMessage) {
    AvecConsole([&](int APort) {
      for (const auto& c : changements) {
        const TAppelSoap r = Appeler(APort, kHebergement, c.Operation, c.Parametres);
        ASSERT_TRUE(r.Faute.has_value()) << Utf8Encode(c.Operation);
        EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
        EXPECT_NE(r.Faute->Message().find(AMessage), String::npos) << Utf8Encode(r.Faute->Message());
      }
    });
  };
  refuses(u"Les informations d'hébergement ne sont pas disponibles dans ce processus.");
  // The component works on the fixture's own ControleurSV.xcfg, the file examined below for what
  // was or was not written.
  Ref<TInfosHebergement> infos(
      Creer<TInfosHebergement>(Ref<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(Parametres.get()))));
  Publier(IInfosHebergement::iid, static_cast<IInfosHebergement*>(infos.get()));
  refuses(u"Aucune information d'hébergement");
  // The refused calls must leave no empty hosting record behind in the file.
  EXPECT_EQ(Octets("ControleurSV.xcfg").find("INFOSHEBERGEMENT"), std::string::npos);

  AvecConsole([&](int APort) {
    // Has to come first: the number creates the hosting record, without which the three changes
    // would be refused as above.
    EXPECT_FALSE(Appeler(APort, kHebergement, u"SetNumeroHeberge", {Texte(u"H-7")}).Faute.has_value());
    for (const auto& c : changements)
      EXPECT_FALSE(Appeler(APort, kHebergement, c.Operation, c.Parametres).Faute.has_value()) << Utf8Encode(c.Operation);
    EXPECT_FALSE(
        Appeler(APort, kHebergement, u"NotifierMessage", {Texte(u"Mise à jour"), Date(2027, 1, 2, 8)}).Faute.has_value());
  });
  // Read back from the file by a new component.
  Ref<TPersistanceParametresApplicatif> relu(Creer<TPersistanceParametresApplicatif>(Chemin("ControleurSV.xcfg"), NDS_Application, nullptr));
  const TypeInfosHebergement lu =
      Ref<TInfosHebergement>(Creer<TInfosHebergement>(Ref<IPersistanceParametresApplicatif>(
                                 static_cast<IPersistanceParametresApplicatif*>(relu.get()))))
          ->GetInfosHebergement();
  // The call gave 15 h, but only the day is kept for a due date. The certificate date below was
  // sent with 23 h and loses it the same way, without moving to the next day.
  EXPECT_EQ(lu.DateEcheanceHebergement, EncodeDate(2027, 6, 30));
  EXPECT_EQ(lu.DateEcheanceCertificat, EncodeDate(2028, 2, 29));
  ASSERT_EQ(lu.MessagesHTML.size(), 2u);
  EXPECT_EQ(lu.MessagesHTML[0].StrMessage, u"Maintenance <samedi>");
  EXPECT_EQ(lu.MessagesHTML[1].StrMessage, u"Mise à jour");
  // Unlike the due dates, the end of a message keeps its hour. Dates are counted in days, so 8 h
  // is 8/24, about 0.3333, and the tolerance of 1e-6 day is less than a tenth of a second.
  EXPECT_NEAR(lu.MessagesHTML[0].DateFinValidite, EncodeDate(2027, 1, 2) + 8.0 / 24, 1e-6);
  EXPECT_EQ(lu.MessagesHTML[0].Identifiant.size(), 38u);
  // Each message gets an identifier of its own, even though both were sent with the same end date.
  EXPECT_NE(lu.MessagesHTML[0].Identifiant, lu.MessagesHTML[1].Identifiant);
}

TEST_F(ServicesAdmin, TheHostedNumberReplacesItsElementInTheApplicationSettings) {
  // An empty element is already there before the first call, so that both the first and the second
  // number have an element to replace. A service that only appended would leave three.
  Parametres->GetRacine().appendChild(Parametres->GetRacine().ownerDocument().createElement(u"NUMEROHEBERGE"));
  AvecConsole([&](int APort) {
    for (const char16_t* numero : {u"H-001", u"H-002 <&>"})
      EXPECT_FALSE(Appeler(APort, kHebergement, u"SetNumeroHeberge", {Texte(numero)}).Faute.has_value());
  });
  // Read back from the file.
  Ref<TPersistanceParametresApplicatif> relu(Creer<TPersistanceParametresApplicatif>(Chemin("ControleurSV.xcfg"), NDS_Application, nullptr));
  const DomNodeList elements = relu->GetRacine().selectNodes(u"NUMEROHEBERGE");
  ASSERT_EQ(elements.length(), 1);
  // The characters "<", "&" and ">" have to be escaped in the XML file and come back unchanged
  // when it is read.
  EXPECT_EQ(elements.item(0).text(), u"H-002 <&>");
}

namespace {

// An update client that only remembers its parameters. The service reads them, changes them and
// writes them back through this interface; the other methods return empty or fixed values and
// start nothing.
class TClientSvcMajEssai : public TObjetInterfacable, public IClientSvcMaj {
  INTERFACES(TClientSvcMajEssai, TObjetInterfacable, ISourceJournalEvenements, IClientSvcMaj)

 public:
  TClientSvcMajEssai() : TObjetInterfacable(true) {}
  DomDocument GetPage(const TArrayString&, Integer) override { return DomDocument(); }
  bool EstConnecte() override { return true; }
  bool ServiceTelechargementAccessible() override { return true; }
  TypeParamClientSvcMajV1 GetParametres() override { return Parametres; }
  void SetParametres(const TypeParamClientSvcMajV1& AParametres) override { Parametres = AParametres; }
  Ref<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TypeVersion GetDerniereVersionConnue() override { return {}; }
  void Demarrer() override {}
  void Connecter() override {}
  void RechercherMiseAJour() override {}
  // Public so that a test can set the starting options and look at the result without going
  // through the service.
  TypeParamClientSvcMajV1 Parametres;
};

}  // namespace

TEST_F(ServicesAdmin, UpdateOptionsAreWrittenThroughTheUpdateClient) {
  // Built once the console started (the types are registered at its start).
  auto Options = [&](bool AActive, Cardinal AHeure, bool AAuDemarrage) {
    soap::SoapValue v = Vide(u"TInfosMiseAJourAutomatique");
    v.Items[0] = Booleen(AActive);
    v.Items[1].Kind = soap::SoapKind::Integer;
    // The hour is given in minutes since midnight: 120 is 2:00 and 1439 is 23:59.
    v.Items[1].Integer = AHeure;
    v.Items[2] = Booleen(AAuDemarrage);
    return v;
  };
  AvecConsole([&](int APort) {
    // The values are valid, so the fault comes only from the absence of a published update client.
    const TAppelSoap r = Appeler(APort, kMaj, u"SetParametresMiseAJourAutomatique", {Options(true, 120, true)});
    ASSERT_TRUE(r.Faute.has_value());
    EXPECT_EQ(r.Faute->Message(), u"SetParametresMiseAJourAutomatique GetClientSvcMaj = NIL");
  });
  Ref<TClientSvcMajEssai> client(Creer<TClientSvcMajEssai>());
  // The starting set holds two options but not the automatic one, which lets the next calls show
  // that this one is added and removed without touching the others.
  client->Parametres.OptionsMaj = {osmMajHeureFixe, osmDerniereVersion};
  Publier(IClientSvcMaj::iid, static_cast<IClientSvcMaj*>(client.get()));
  AvecConsole([&](int APort) {
    EXPECT_FALSE(Appeler(APort, kMaj, u"SetParametresMiseAJourAutomatique", {Options(true, 1439, false)}).Faute.has_value());
  });
  // Bit 0 set, the other options kept.
  EXPECT_EQ(client->Parametres.OptionsMaj, (TypeOptionsSvcMaj{osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_EQ(client->Parametres.HeureMaj, 1439);
  EXPECT_FALSE(client->Parametres.MajDemarrage);
  AvecConsole([&](int APort) {
    // The reverse change: only the automatic option goes. The hour is written all the same, so 90
    // is stored although automatic updates are now off.
    EXPECT_FALSE(Appeler(APort, kMaj, u"SetParametresMiseAJourAutomatique", {Options(false, 90, true)}).Faute.has_value());
  });
  EXPECT_EQ(client->Parametres.OptionsMaj, (TypeOptionsSvcMaj{osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_EQ(client->Parametres.HeureMaj, 90);
  EXPECT_TRUE(client->Parametres.MajDemarrage);
  // An hour past the day is refused and changes nothing.
  AvecConsole([&](int APort) {
    // 1440 is the first value past the last minute of the day. 4294967295 is the largest 32-bit
    // number and would become -1 in a signed one, passing a check made only against the upper
    // limit.
    for (const Cardinal heure : {1440u, 4294967295u}) {
      const TAppelSoap r = Appeler(APort, kMaj, u"SetParametresMiseAJourAutomatique", {Options(true, heure, false)});
      ASSERT_TRUE(r.Faute.has_value()) << heure;
      EXPECT_NE(r.Faute->Message().find(u"Heure fixe de mise à jour incorrecte"), String::npos);
    }
  });
  EXPECT_EQ(client->Parametres.HeureMaj, 90);
  // The refused calls asked for automatic updates. The option is still absent, so the hour is
  // checked before any of the request is applied.
  EXPECT_FALSE(client->Parametres.OptionsMaj.Contient(osmMajAutomatique));
}
