// The machine's URL reservations and certificate bindings: kept in a store of root's, and enforced
// by the request queue when it starts listening, over real loopback sockets (curl as the client).
#include "platform/httpsys/ConfigurationHttpSys.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/httpsys/HttpSys.h"
#include "platform/security/Certificates.h"
#include "tests/commun/PortLibre.h"
#include "tests/commun/ProgrammeExterne.h"

namespace fs = std::filesystem;

namespace {

// Answers every request "ok" at once.
class Repondeur final : public IRecepteurHttpSys {
 public:
  // The response is filled in before Reprendre, which hands the request back together with the
  // next step. Envoyer is chosen at the headers, without asking for a body.
  void SurEntetesRecus(TRequeteHttpSys& ARequete) override {
    ARequete.Statut = 200;
    ARequete.CorpsReponse = {'o', 'k'};
    Http->Reprendre(ARequete, TSuiteHttpSys::Envoyer);
  }
  void SurCorpsRecu(TRequeteHttpSys& ARequete) override { Http->Reprendre(ARequete, TSuiteHttpSys::Fermer); }
  void SurRequeteTerminee(TRequeteHttpSys&, bool) override {}
  // Not owned. Ecouter sets it after building the queue and before starting it, because the queue
  // and its receiver refer to each other.
  THttpSys* Http = nullptr;
};

// Gives each test its own configuration store, certificate store and port, so the machine's real
// settings are not touched. Reservations are made through the public calls, then Ecouter starts a
// queue and Get asks it for a page.
class ConfigurationHttpSys : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp before FDossier is set, yet TearDown still runs; that is why it tests
    // for an empty path before removing anything.
    if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's configuration";
    std::string modele = (fs::temp_directory_path() / "solvaraHttpSysXXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    FDossier = modele;
    HttpSysDefinirDossierConfiguration((FDossier / "httpsys").string());
    CertDefinirDossier((FDossier / "certificats").string());
    FPort = static_cast<std::uint16_t>(PortLibre());
  }
  void TearDown() override {
    HttpSysDefinirDossierConfiguration(std::string());
    CertDefinirDossier(std::string());
    if (!FDossier.empty()) fs::remove_all(FDossier);
  }
  std::u16string Prefixe(const std::string& AHote, const std::string& AChemin, bool AHttps = false) const {
    const std::string p = (AHttps ? "https://" : "http://") + AHote + ":" + std::to_string(FPort) + AChemin;
    return std::u16string(p.begin(), p.end());
  }
  // Starts listening on the prefix: 0, or the error's code.
  int Ecouter(const std::string& APrefixe, std::string* AMessage = nullptr) {
    // The assignment destroys the queue of an earlier call before Demarrer runs, so two of them
    // never listen on FPort at once. Exceptions of other types are not caught and fail the test.
    FHttp = std::make_unique<THttpSys>(FRepondeur);
    FRepondeur.Http = FHttp.get();
    try {
      FHttp->Demarrer(TPrefixeHttpSys::Analyser(APrefixe));
      return 0;
    } catch (const EHttpSysErreur& e) {
      if (AMessage != nullptr) *AMessage = e.what();
      return e.Code();
    }
  }
  std::string Get(const std::string& AUrl) {
    // -k accepts the self-signed certificate of the HTTPS test. curl gives up after 20 seconds,
    // before the 30 seconds allowed to the process.
    return essai::Executer({"/usr/bin/curl", "-sSk", "--max-time", "20", AUrl}, std::chrono::seconds(30), true).Sortie;
  }
  // A descriptor with a single entry granting GX to one Unix account: 4242 gives
  // "D:(A;;GX;;;S-1-22-1-4242)".
  std::string Sddl(uid_t AUid) const { return "D:(A;;GX;;;S-1-22-1-" + std::to_string(AUid) + ")"; }

  fs::path FDossier;
  std::uint16_t FPort = 0;
  Repondeur FRepondeur;
  std::unique_ptr<THttpSys> FHttp;
};

std::u16string U16(const std::string& A) { return std::u16string(A.begin(), A.end()); }

}  // namespace

TEST_F(ConfigurationHttpSys, ReservationsAreKeptInRootsStoreAndListedInOrder) {
  EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"http://+:80/sv", u"D:(A;;GX;;;BU)"}),
            ERROR_SUCCESS);
  // Differs from the first prefix by its case and its final slash, and must still count as the
  // same reservation.
  EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"http://+:80/SV/", u"D:(A;;GX;;;WD)"}),
            ERROR_ALREADY_EXISTS);
  EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"https://*:443/a/", u"D:NO_ACCESS_CONTROL"}),
            ERROR_SUCCESS);
  // One fault per pair: an unknown scheme, a line break in the path, a port that is not a number
  // and an account code that does not exist.
  for (const auto& [prefixe, sddl] : {std::pair<std::u16string, std::u16string>{u"ftp://+:80/", u"D:"},
                                      {u"http://+:80/x\n/", u"D:"}, {u"http://+:x/", u"D:"},
                                      {u"http://+:81/", u"D:(A;;GX;;;XY)"}})
    EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{prefixe, sddl}), ERROR_INVALID_PARAMETER);

  HTTP_SERVICE_CONFIG_URLACL_SET r;
  ASSERT_EQ(HttpQueryServiceConfiguration(0, r), ERROR_SUCCESS);
  // The prefix was given without its final slash and is listed with it.
  EXPECT_EQ(r.pUrlPrefix, u"http://+:80/sv/");
  EXPECT_EQ(r.pStringSecurityDescriptor, u"D:(A;;GX;;;BU)");
  ASSERT_EQ(HttpQueryServiceConfiguration(1, r), ERROR_SUCCESS);
  EXPECT_EQ(r.pUrlPrefix, u"https://*:443/a/");
  // Two reservations are stored, so indexes 0 and 1 answer and 2 marks the end of the list.
  EXPECT_EQ(HttpQueryServiceConfiguration(2, r), ERROR_NO_MORE_ITEMS);
  // The exact search ignores case and the missing slash too, but the shorter path "/" below must
  // not find the reservation for "/sv/".
  ASSERT_EQ(HttpQueryServiceConfigurationExacte(u"HTTP://+:80/sv", r), ERROR_SUCCESS);
  EXPECT_EQ(r.pStringSecurityDescriptor, u"D:(A;;GX;;;BU)");
  EXPECT_EQ(HttpQueryServiceConfigurationExacte(u"http://+:80/", r), ERROR_FILE_NOT_FOUND);

  // The store: root's, readable by all, changed by nobody else.
  struct stat etat {};
  ASSERT_EQ(::stat((FDossier / "httpsys/reservations").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_uid, 0u);
  // The mask 07777 keeps the set-id and sticky bits in the comparison, so they must be clear as
  // well.
  EXPECT_EQ(etat.st_mode & 07777, 0644u);

  EXPECT_EQ(HttpDeleteServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"http://+:80/sv/", u""}), ERROR_SUCCESS);
  // The first call removed the reservation, so the second finds none. The remaining one then moves
  // to index 0.
  EXPECT_EQ(HttpDeleteServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{u"http://+:80/sv/", u""}), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(HttpQueryServiceConfiguration(0, r), ERROR_SUCCESS);
  EXPECT_EQ(r.pUrlPrefix, u"https://*:443/a/");
}

TEST_F(ConfigurationHttpSys, OnlyAnAccountTheMostSpecificReservationAllowsListensOnAPrefix) {
  // SetUp lets only root get this far, so a reservation for any other account leaves this process
  // out.
  const uid_t autre = 4242;
  // Each case lists the reservations to store, the prefix to listen on and the code expected, 0
  // meaning success. Together they fix the choice: host and path must cover the prefix, the longer
  // path wins over the shorter, and a named host wins over a wildcard. Only the chosen reservation
  // decides, so "+/" granting root does not help when "+/sv/" denies it.
  const struct {
    const char* Cas;
    std::vector<std::pair<std::string, std::string>> Reservations;  // host and path, SDDL
    std::string Ecoute;                                             // host and path listened on
    int Code;
  } cas[] = {
      {"no reservation", {}, "127.0.0.1/sv/", 0},
      {"reserved for another account", {{"+/sv/", Sddl(autre)}}, "127.0.0.1/sv/administration/", EACCES},
      {"reserved for root", {{"+/sv/", Sddl(0)}}, "127.0.0.1/sv/administration/", 0},
      {"another path", {{"+/autre/", Sddl(autre)}}, "127.0.0.1/sv/", 0},
      {"another host", {{"192.0.2.1/sv/", Sddl(autre)}}, "127.0.0.1/sv/", 0},
      {"the same host", {{"127.0.0.1/SV/", Sddl(autre)}}, "127.0.0.1/sv/", EACCES},
      {"the weak wildcard", {{"*/", Sddl(autre)}}, "127.0.0.1/sv/", EACCES},
      {"a longer path granting root", {{"+/sv/", Sddl(autre)}, {"127.0.0.1/sv/administration/", Sddl(0)}},
       "127.0.0.1/sv/administration/", 0},
      {"a longer path denying root", {{"+/", Sddl(0)}, {"+/sv/", "D:(D;;GX;;;SY)(A;;GX;;;WD)"}}, "127.0.0.1/sv/",
       EACCES},
      {"the named host before the wildcard", {{"+/sv/", Sddl(0)}, {"127.0.0.1/sv/", Sddl(autre)}}, "127.0.0.1/sv/",
       EACCES},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Starts each case with no reservations at all; the next call that stores one has to create
    // the folder again.
    fs::remove_all(FDossier / "httpsys");
    for (const auto& [prefixe, sddl] : c.Reservations) {
      // Splits at the first slash so that the port can be put in between: "+/sv/" becomes "+" and
      // "/sv/".
      const std::size_t barre = prefixe.find('/');
      ASSERT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{
                    Prefixe(prefixe.substr(0, barre), prefixe.substr(barre)), U16(sddl)}),
                ERROR_SUCCESS);
    }
    const std::size_t barre = c.Ecoute.find('/');
    std::string message;
    EXPECT_EQ(Ecouter("http://" + c.Ecoute.substr(0, barre) + ":" + std::to_string(FPort) + c.Ecoute.substr(barre),
                      &message),
              c.Code)
        << message;
    if (c.Code == 0) {
      EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(FPort) + c.Ecoute.substr(barre)), "ok");
    } else {
      // EACCES alone could have another cause, such as the port; the text shows that a reservation
      // was the reason.
      EXPECT_NE(message.find("est réservé à d'autres comptes"), std::string::npos) << message;
    }
    // All cases share FPort, so the queue must be gone before the next one starts.
    FHttp.reset();
  }
}

TEST_F(ConfigurationHttpSys, AStoreOthersCouldChangeIsNotTrusted) {
  ASSERT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{Prefixe("+", "/autre/"), U16(Sddl(0))}),
            ERROR_SUCCESS);
  ::chmod((FDossier / "httpsys/reservations").c_str(), 0666);
  // The reservation stored covers only "/autre/", which does not concern "/sv/". The refusal
  // therefore comes from the file's mode, and writing is refused for the same reason. Putting back
  // 0644 is enough to listen again.
  EXPECT_EQ(Ecouter("http://127.0.0.1:" + std::to_string(FPort) + "/sv/"), EACCES);
  EXPECT_EQ(HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{Prefixe("+", "/x/"), U16(Sddl(0))}),
            ERROR_ACCESS_DENIED);
  ::chmod((FDossier / "httpsys/reservations").c_str(), 0644);
  EXPECT_EQ(Ecouter("http://127.0.0.1:" + std::to_string(FPort) + "/sv/"), 0);
}

TEST_F(ConfigurationHttpSys, HttpsIsServedOnlyWithTheCertificateBoundToItsPort) {
  // A certificate and its key in the machine's store, made by the openssl tool.
  const fs::path base = FDossier / "serveur";
  // -nodes leaves the key without a passphrase, so it can be loaded unattended.
  ASSERT_TRUE(essai::ExecuterCommande("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout '" + base.string() +
                                          ".key' -out '" + base.string() +
                                          ".pem' -subj /CN=localhost -addext extendedKeyUsage=serverAuth",
                                      std::chrono::seconds(60))
                  .Reussi());
  std::string empreinte =
      essai::ExecuterCommande("openssl x509 -noout -fingerprint -sha1 -in '" + base.string() + ".pem'",
                              std::chrono::seconds(60))
          .Sortie;
  // openssl prints a label, an equals sign and then pairs of digits separated by colons. Dropping
  // the label first matters, as some of its letters are hexadecimal digits too.
  empreinte = empreinte.substr(empreinte.find('=') + 1);
  std::string hexa;
  HTTP_SERVICE_CONFIG_SSL_SET liaison;
  for (char c : empreinte)
    if (std::isxdigit(static_cast<unsigned char>(c))) hexa += c;
  ASSERT_EQ(hexa.size(), 40u);
  // Two digits make one byte: digits 0 and 1 give byte 0, digits 38 and 39 give byte 19.
  for (std::size_t i = 0; i < 20; ++i) liaison.pSslHash[i] = static_cast<BYTE>(std::stoul(hexa.substr(2 * i, 2), nullptr, 16));
  fs::create_directories(FDossier / "certificats/machine/MY");
  fs::create_directories(FDossier / "certificats/cles");
  // The certificate and its key lie in separate folders, and both files are named after the
  // fingerprint, which is how the binding's hash leads to them.
  fs::copy_file(base.string() + ".pem", FDossier / "certificats/machine/MY" / (hexa + ".pem"));
  fs::copy_file(base.string() + ".key", FDossier / "certificats/cles" / (hexa + ".key"));

  const std::string https = "https://127.0.0.1:" + std::to_string(FPort) + "/s/";
  std::string message;
  // The certificate is already in the store, but without a binding for the port HTTPS must not
  // start.
  EXPECT_EQ(Ecouter(https, &message), ENOENT);
  EXPECT_NE(message.find("aucune liaison avec un certificat"), std::string::npos) << message;
  // A binding on another port does not serve this one.
  liaison.IpPort = U16("0.0.0.0:" + std::to_string(FPort + 1));
  // This binding stays in the store, so it is the first listed and the one for FPort comes second,
  // at index 1.
  ASSERT_EQ(HttpSetServiceConfiguration(liaison), ERROR_SUCCESS);
  EXPECT_EQ(Ecouter(https), ENOENT);
  liaison.IpPort = U16("0.0.0.0:" + std::to_string(FPort));
  ASSERT_EQ(HttpSetServiceConfiguration(liaison), ERROR_SUCCESS);
  EXPECT_EQ(HttpSetServiceConfiguration(liaison), ERROR_ALREADY_EXISTS);
  // 300 is not a valid part of an IPv4 address. From here on liaison.IpPort no longer holds the
  // stored address, so the check further down builds it again.
  liaison.IpPort = u"300.0.0.1:443";
  EXPECT_EQ(HttpSetServiceConfiguration(liaison), ERROR_INVALID_PARAMETER);

  ASSERT_EQ(Ecouter(https, &message), 0) << message;
  EXPECT_EQ(Get(https), "ok");
  FHttp.reset();

  HTTP_SERVICE_CONFIG_SSL_SET lue;
  ASSERT_EQ(HttpQueryServiceConfiguration(1, lue), ERROR_SUCCESS);
  EXPECT_EQ(lue.IpPort, U16("0.0.0.0:" + std::to_string(FPort)));
  EXPECT_EQ(lue.pSslHash, liaison.pSslHash);
  // The test never sets a store name, so "MY" is what a binding gets by default.
  EXPECT_EQ(lue.pSslCertStoreName, u"MY");
  EXPECT_EQ(HttpQueryServiceConfiguration(2, lue), ERROR_NO_MORE_ITEMS);
  // Without its key the binding serves nothing.
  fs::remove(FDossier / "certificats/cles" / (hexa + ".key"));
  // The binding still exists, so the code is EACCES and not the ENOENT given when there is none.
  EXPECT_EQ(Ecouter(https), EACCES);
}
