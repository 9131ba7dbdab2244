// The TLS client session against a server of the test that runs over OpenSSL memory buffers in the
// same thread: every byte between them passes through the test, which cuts and joins them at will.
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/security/Certificates.h"
#include "platform/tls/SessionTLS.h"
#include "tests/commun/CertificatsEssai.h"

namespace {

std::string Texte(const TOctetsTLS& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }
TOctetsTLS Octets(const std::string& ATexte) { return TOctetsTLS(ATexte.begin(), ATexte.end()); }

// The server's end: its own buffers, certificate and options.
class TServeurMemoire {
 public:
  // The certificate is loaded before the key because OpenSSL compares a private key with the
  // certificate already in the context and refuses a pair that doesn't match. Either failure
  // throws, so a bad file shows up here and not as an obscure handshake error.
  TServeurMemoire(const std::string& ACertificat, const std::string& ACle) {
    FContexte = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_file(FContexte, ACertificat.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(FContexte, ACle.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("certificat du serveur");
  }
  // FEntree and FSortie aren't freed here: SSL_set_bio handed them to FSsl, and SSL_free releases
  // them with it. FSsl is still null if the test never used the connection.
  ~TServeurMemoire() {
    if (FSsl != nullptr) SSL_free(FSsl);
    SSL_CTX_free(FContexte);
  }
  SSL_CTX* Contexte() { return FContexte; }
  // The connection is made on first use, not in the constructor, because SSL_new takes over the
  // context's settings as they stand. Tests that change versions, suites or client verification
  // through Contexte() must do so before this first call.
  SSL* Ssl() {
    if (FSsl == nullptr) {
      FSsl = SSL_new(FContexte);
      FEntree = BIO_new(BIO_s_mem());
      FSortie = BIO_new(BIO_s_mem());
      SSL_set_bio(FSsl, FEntree, FSortie);
      SSL_set_accept_state(FSsl);
    }
    return FSsl;
  }
  // Takes the client's bytes and moves the handshake on.
  void Recevoir(const TOctetsTLS& AOctets) {
    // The call to Ssl() in the condition is what creates FEntree on the first piece received. The
    // condition is evaluated before the chosen operand, so FEntree is read only once it exists.
    BIO_write(Ssl() == nullptr ? nullptr : FEntree, AOctets.data(), static_cast<int>(AOctets.size()));
    // A handshake that still needs bytes returns an error code, which is ignored: the next piece
    // resumes it. Once it has finished, the bytes just wait in FEntree until Lire decrypts them.
    if (!SSL_is_init_finished(FSsl)) SSL_do_handshake(FSsl);
  }
  TOctetsTLS Sortie() {
    TOctetsTLS octets;
    char tampon[4096];
    int n;
    while ((n = BIO_read(FSortie, tampon, sizeof tampon)) > 0) octets.insert(octets.end(), tampon, tampon + n);
    return octets;
  }
  // Each call returns the encrypted form of its own text, so that a test can join the results of
  // several calls or cut one of them before the client sees it.
  TOctetsTLS Ecrire(const std::string& ATexte) {
    SSL_write(FSsl, ATexte.data(), static_cast<int>(ATexte.size()));
    return Sortie();
  }
  // The plaintext received; AFerme tells whether the client's close notification came.
  std::string Lire(bool* AFerme = nullptr) {
    std::string texte;
    char tampon[4096];
    int n;
    while ((n = SSL_read(FSsl, tampon, sizeof tampon)) > 0) texte.append(tampon, static_cast<size_t>(n));
    // The value that ended the loop tells why it ended: SSL_ERROR_ZERO_RETURN means a close
    // notification, whereas a mere lack of data gives another code and leaves AFerme false.
    if (AFerme != nullptr) *AFerme = SSL_get_error(FSsl, n) == SSL_ERROR_ZERO_RETURN;
    // SSL_get_error also looks at the thread's error queue, so an entry left behind could falsify
    // the diagnosis of a later call in this thread.
    ERR_clear_error();
    return texte;
  }

 private:
  SSL_CTX* FContexte = nullptr;
  SSL* FSsl = nullptr;
  BIO* FEntree = nullptr;
  BIO* FSortie = nullptr;
};

// Drives the handshake as the mail client does, the server answering each piece at once.
void Negocier(TSessionTLSClient& AClient, TServeurMemoire& AServeur, const std::string& ANom) {
  AClient.Initialiser(ANom);
  // The client's state alone drives the loop, which ends when it expects no further exchange. An
  // ETLS thrown by the client passes through to the caller.
  for (int tour = 0; AClient.EtatEchange() != eetHorsEchange; ++tour) {
    // Twenty rounds bound a handshake that would otherwise go on without end. A failed ASSERT only
    // returns from this function, so callers that must stop too wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_LT(tour, 20);
    switch (AClient.EtatEchange()) {
      case eetPreteAEnvoyer:
        AServeur.Recevoir(AClient.DonneesChiffreesAEnvoyer());
        break;
      case eetAttenteDonnees: {
        const TOctetsTLS octets = AServeur.Sortie();
        // With both ends in one thread, nobody else can produce bytes: a client that waits while
        // the server is silent would wait for good.
        ASSERT_FALSE(octets.empty()) << "the server has nothing to say";
        AClient.TraiterDonneesChiffreesRecues(octets);
        break;
      }
      default:
        // In any other state the decrypted data is taken and dropped, so that the client can leave
        // that state.
        AClient.DonneesRecuesDechiffrees();
    }
  }
}

// The record headers of a stream of TLS records: the lengths of the application data records.
std::vector<size_t> Enregistrements(const TOctetsTLS& AOctets) {
  std::vector<size_t> longueurs;
  // A record starts with five bytes: type, two of version, two of length with the high byte first.
  // Length bytes 01 02 give l = 258, so the next header is 263 bytes further on. Fewer than five
  // remaining bytes end the walk.
  for (size_t pos = 0; pos + 5 <= AOctets.size();) {
    const size_t l = (static_cast<size_t>(AOctets[pos + 3]) << 8) | AOctets[pos + 4];
    // Type 23 is application data. The lengths kept are those of the encrypted content, which is
    // longer than the plaintext, so the tests compare only the number of records.
    if (AOctets[pos] == 23) longueurs.push_back(l);
    pos += 5 + l;
  }
  return longueurs;
}

// One authority and its certificates serve the whole suite, created before the first test and
// deleted after the last. Each test builds its own server and client, so no connection state
// passes from one to another.
class SessionTLS : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Certificats = new essai::TCertificatsEssai();
    // This certificate carries both a DNS name and an IP address, so that either form of the
    // requested name can be verified against it.
    Certificats->Emettre("serveur", "DNS:localhost,IP:127.0.0.1");
    Certificats->Emettre("autre", "DNS:autre.exemple");
  }
  static void TearDownTestSuite() {
    delete Certificats;
    Certificats = nullptr;
  }
  static std::string Fichier(const std::string& ANom) { return Certificats->Chemin(ANom); }
  // A client that trusts the test's authority, established with the server.
  void Etablir(TSessionTLSClient& AClient, TServeurMemoire& AServeur, const std::string& ANom = "localhost") {
    // The authority has to be set before the handshake, during which the server's certificate is
    // checked.
    AClient.SetFichierAutorites(Certificats->Autorite());
    ASSERT_NO_FATAL_FAILURE(Negocier(AClient, AServeur, ANom));
    ASSERT_EQ(AClient.Etat(), estInitialisee);
  }
  static essai::TCertificatsEssai* Certificats;
};
essai::TCertificatsEssai* SessionTLS::Certificats = nullptr;

TEST_F(SessionTLS, NegotiatesVerifiesTheNameAndCarriesTextBothWays) {
  for (const std::string nom : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(nom);
    TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
    TSessionTLSClient client;
    ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur, nom));
    serveur.Recevoir(client.ChiffrerDonnees(Octets("EHLO moi\r\n")));
    EXPECT_EQ(serveur.Lire(), "EHLO moi\r\n");
    // Announcing a reply moves the client from outside an exchange to waiting for data. Complete
    // data then makes it eetDonneesRecues, and taking the plaintext brings it back outside, as the
    // checks below follow step by step.
    client.UnMessageDoitArriver();
    EXPECT_EQ(client.EtatEchange(), eetAttenteDonnees);
    client.TraiterDonneesChiffreesRecues(serveur.Ecrire("250 ok\r\n"));
    ASSERT_EQ(client.EtatEchange(), eetDonneesRecues);
    EXPECT_EQ(Texte(client.DonneesRecuesDechiffrees()), "250 ok\r\n");
    EXPECT_EQ(client.EtatEchange(), eetHorsEchange);
  }
}

// The server certificate is always checked: its authority, and the name asked for.
TEST_F(SessionTLS, RefusesAServerThatCannotProveTheNameAskedFor) {
  struct Cas {
    const char* Certificat;
    const char* Nom;
    bool AutoriteConnue;
    std::uint32_t Code;
  };
  for (const Cas& c : {Cas{"autre", "localhost", true, TLS_E_NOM_INCORRECT},
                       Cas{"serveur", "127.0.0.2", true, TLS_E_NOM_INCORRECT},
                       Cas{"serveur", "localhost", false, TLS_E_RACINE_NON_FIABLE}}) {
    SCOPED_TRACE(std::string(c.Certificat) + " " + c.Nom);
    TServeurMemoire serveur(Fichier(std::string(c.Certificat) + ".pem"), Fichier(std::string(c.Certificat) + ".key"));
    TSessionTLSClient client;
    if (c.AutoriteConnue) client.SetFichierAutorites(Certificats->Autorite());
    try {
      // Negocier is called directly because Etablir would set the authority, which the third case
      // must lack.
      Negocier(client, serveur, c.Nom);
      ADD_FAILURE() << "handshake accepted";
    } catch (const ETLS& e) {
      EXPECT_EQ(e.Code(), c.Code) << e.what();
      // After the failure the client must have nothing left to send or await, or a loop such as
      // Negocier's would keep turning on a dead session.
      client.Abandonner();
      EXPECT_EQ(client.Etat(), estErreur);
      EXPECT_EQ(client.EtatEchange(), eetHorsEchange);
    }
  }
}

TEST_F(SessionTLS, CutsPlaintextIntoRecordsOfTheMaximumSize) {
  TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
  TSessionTLSClient client;
  ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur));
  // An empty text gives no bytes at all, not an empty record.
  EXPECT_TRUE(client.ChiffrerDonnees({}).empty());
  const size_t m = TSessionTLSClient::TailleMaxMessage();
  // One byte over the maximum must spill into a second record. The different last letter makes a
  // lost or misplaced tail visible in the comparison, and the last check shows that exactly m
  // bytes still fit in one.
  std::string texte(m + 1, 'x');
  texte.back() = 'y';
  const TOctetsTLS enregistrements = client.ChiffrerDonnees(Octets(texte));
  EXPECT_EQ(Enregistrements(enregistrements).size(), 2u);
  serveur.Recevoir(enregistrements);
  EXPECT_EQ(serveur.Lire(), texte);
  EXPECT_EQ(Enregistrements(client.ChiffrerDonnees(Octets(std::string(m, 'z')))).size(), 1u);
}

TEST_F(SessionTLS, DeliversTwoRecordsOfOneReadTogetherAndWaitsForTheRestOfASplitOne) {
  TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
  TSessionTLSClient client;
  ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur));
  // Two records in one piece.
  TOctetsTLS deux = serveur.Ecrire("250-un\r\n");
  const TOctetsTLS second = serveur.Ecrire("250 deux\r\n");
  deux.insert(deux.end(), second.begin(), second.end());
  client.UnMessageDoitArriver();
  client.TraiterDonneesChiffreesRecues(deux);
  ASSERT_EQ(client.EtatEchange(), eetDonneesRecues);
  EXPECT_EQ(Texte(client.DonneesRecuesDechiffrees()), "250-un\r\n250 deux\r\n");
  // One record in two pieces.
  const TOctetsTLS un = serveur.Ecrire("354 suite\r\n");
  // The text alone is 11 bytes and the header 5, so the record has at least 16 and the cut falls
  // at byte 8 or later: the client knows the record's length but lacks its end.
  const size_t moitie = un.size() / 2;
  client.UnMessageDoitArriver();
  client.TraiterDonneesChiffreesRecues(un.data(), moitie);
  EXPECT_EQ(client.EtatEchange(), eetAttenteDonnees);
  client.TraiterDonneesChiffreesRecues(un.data() + moitie, un.size() - moitie);
  ASSERT_EQ(client.EtatEchange(), eetDonneesRecues);
  EXPECT_EQ(Texte(client.DonneesRecuesDechiffrees()), "354 suite\r\n");
  // A reply received with the previous one waits in the session for the next question.
  TOctetsTLS avance = serveur.Ecrire("250 a\r\n");
  const TOctetsTLS suivante = serveur.Ecrire("221 b\r\n");
  // The piece holds the whole first record and the second without its last 3 bytes, so only the
  // first can be decrypted.
  avance.insert(avance.end(), suivante.begin(), suivante.end() - 3);
  client.UnMessageDoitArriver();
  client.TraiterDonneesChiffreesRecues(avance);
  EXPECT_EQ(Texte(client.DonneesRecuesDechiffrees()), "250 a\r\n");
  client.UnMessageDoitArriver();
  // The client keeps the incomplete record across the two exchanges: it waits now, and the 3
  // missing bytes alone are enough to deliver the second reply.
  EXPECT_EQ(client.EtatEchange(), eetAttenteDonnees);
  client.TraiterDonneesChiffreesRecues(suivante.data() + suivante.size() - 3, 3);
  EXPECT_EQ(Texte(client.DonneesRecuesDechiffrees()), "221 b\r\n");
}

TEST_F(SessionTLS, ClosesWithACloseNotificationAndSeesThePeerClose) {
  {
    TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
    TSessionTLSClient client;
    ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur));
    client.Finaliser();
    EXPECT_EQ(client.Etat(), estFinalEnCours);
    ASSERT_EQ(client.EtatEchange(), eetPreteAEnvoyer);
    // Taking the bytes is what completes the closing: the state passes from estFinalEnCours to
    // estFinalisee although the server sends no answer.
    serveur.Recevoir(client.DonneesChiffreesAEnvoyer());
    bool ferme = false;
    serveur.Lire(&ferme);
    EXPECT_TRUE(ferme);
    EXPECT_EQ(client.Etat(), estFinalisee);
    EXPECT_EQ(client.EtatEchange(), eetHorsEchange);
  }
  TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
  TSessionTLSClient client;
  ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur));
  // Now the server closes first. Its notification alone must bring the client to estFinalisee,
  // without a call to Finaliser.
  SSL_shutdown(serveur.Ssl());
  client.UnMessageDoitArriver();
  client.TraiterDonneesChiffreesRecues(serveur.Sortie());
  EXPECT_EQ(client.Etat(), estFinalisee);
  EXPECT_EQ(client.EtatEchange(), eetHorsEchange);
}

// What OpenSSL negotiated, under the identifiers of the system's security layer: those without a
// name of their own there (TLS 1.3, AES-256, SHA-256, SHA-384, ECDHE) take the numeric forms.
TEST_F(SessionTLS, DescribesTheConnectionUnderTheSystemIdentifiers) {
  struct Cas {
    int Version;
    const char* Suites;
    const char* Attendu;
  };
  // The description lists protocol, cipher, hash and key exchange in that order, with strengths in
  // brackets. The server offers one suite per case, which leaves no choice to the negotiation; the
  // ECDHE-ECDSA ones need an elliptic-curve key in the server's certificate.
  for (const Cas& c : {Cas{TLS1_3_VERSION, "TLS_AES_256_GCM_SHA384",
                           "Protocole inconnu : $00002000 / Chiffrement : $00006610 [256] / Hachage : $0000800D [384] / "
                           "Échange des clés : 44550 [253]"},
                       Cas{TLS1_3_VERSION, "TLS_AES_128_GCM_SHA256",
                           "Protocole inconnu : $00002000 / CALG_AES_128 [128] / Hachage : $0000800C [256] / "
                           "Échange des clés : 44550 [253]"},
                       Cas{TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA",
                           "SP_PROT_TLS1_2_CLIENT / CALG_AES_128 [128] / CALG_SHA [160] / Échange des clés : 44550 [253]"},
                       Cas{TLS1_2_VERSION, "ECDHE-ECDSA-AES256-GCM-SHA384",
                           "SP_PROT_TLS1_2_CLIENT / Chiffrement : $00006610 [256] / Hachage : $0000800D [384] / "
                           "Échange des clés : 44550 [253]"}}) {
    SCOPED_TRACE(c.Suites);
    TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
    SSL_CTX_set_max_proto_version(serveur.Contexte(), c.Version);
    // OpenSSL keeps the TLS 1.3 suites in a list apart from those of earlier versions. The wrong
    // call would leave the default suites on offer, and the expected text would depend on them.
    if (c.Version == TLS1_3_VERSION)
      SSL_CTX_set_ciphersuites(serveur.Contexte(), c.Suites);
    else
      SSL_CTX_set_cipher_list(serveur.Contexte(), c.Suites);
    TSessionTLSClient client;
    ASSERT_NO_FATAL_FAILURE(Etablir(client, serveur));
    EXPECT_EQ(client.InfoTLS(), c.Attendu);
  }
  // Filled by hand, without a connection, to cover values the handshakes above don't give, such as
  // the exchange 0xA400 with strength 2048, written CALG_RSA_KEYX [2048].
  TInfoConnexionTLS info;
  info.Protocole = 0x800;
  info.Chiffrement = 0x660E;
  info.ForceChiffrement = 128;
  info.Hachage = 0x8004;
  info.ForceHachage = 160;
  info.Echange = 0xA400;
  info.ForceEchange = 2048;
  EXPECT_EQ(InfoTLSDe(info), "SP_PROT_TLS1_2_CLIENT / CALG_AES_128 [128] / CALG_SHA [160] / CALG_RSA_KEYX [2048]");
}

// A server that asks for a client certificate gets the one of the user's "MY" store that its
// authority issued for client authentication; none from another authority.
TEST_F(SessionTLS, PresentsTheUsersClientCertificateIssuedByAnAuthorityTheServerNames) {
  essai::TCertificatsEssai autreAutorite("Autre autorite");
  autreAutorite.Emettre("etranger", "DNS:client.exemple", "clientAuth");
  Certificats->Emettre("client", "DNS:client.exemple", "clientAuth");
  // Same authority and same name as the client's certificate, but issued for servers: only its
  // purpose rules it out, as only its issuer rules out the foreign one.
  Certificats->Emettre("serveur-seulement", "DNS:client.exemple", "serverAuth");
  const std::string magasins = Certificats->Chemin("magasins");
  CertDefinirDossier(magasins);
  auto ajouter = [](const std::string& ACertificat, const std::string& ACle) {
    std::ifstream f(ACertificat);
    std::stringstream pem;
    pem << f.rdbuf();
    const std::string texte = pem.str();
    PCCERT_CONTEXT contexte = nullptr;
    // With no store given, the call only turns the file's text into a certificate context. The
    // context is added to the store below and freed here once its key path is no longer needed.
    ASSERT_TRUE(CertAddSerializedElementToStore(0, reinterpret_cast<const BYTE*>(texte.data()),
                                                static_cast<DWORD>(texte.size()), CERT_STORE_ADD_ALWAYS, 0,
                                                CERT_STORE_CERTIFICATE_CONTEXT_FLAG, nullptr, &contexte));
    const HCERTSTORE magasin = CertOpenSystemStoreW(u"MY", CERT_SYSTEM_STORE_CURRENT_USER);
    ASSERT_NE(magasin, 0u);
    ASSERT_TRUE(CertAddCertificateContextToStore(magasin, contexte, CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
    // The key is stored apart from the certificate, at a path derived from it, whose folder may
    // not exist yet. copy_file throws if the target is already there, so a certificate can be
    // added only once.
    std::filesystem::create_directories(std::filesystem::path(CertKeyContainerPath(contexte)).parent_path());
    std::filesystem::copy_file(ACle, CertKeyContainerPath(contexte));
    ::chmod(CertKeyContainerPath(contexte).c_str(), 0600);
    CertFreeCertificateContext(contexte);
    CertCloseStore(magasin);
  };
  ASSERT_NO_FATAL_FAILURE(ajouter(autreAutorite.Chemin("etranger.pem"), autreAutorite.Chemin("etranger.key")));
  ASSERT_NO_FATAL_FAILURE(ajouter(Certificats->Chemin("serveur-seulement.pem"), Certificats->Chemin("serveur-seulement.key")));
  auto sujetPresente = [&]() -> std::string {
    TServeurMemoire serveur(Fichier("serveur.pem"), Fichier("serveur.key"));
    // SSL_VERIFY_PEER makes the server ask for a certificate, and the callback accepts whatever
    // comes. The handshake thus succeeds even with a wrong certificate or none, and the test can
    // see what the client chose.
    SSL_CTX_set_verify(serveur.Contexte(), SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    // These authority names travel in the server's request and guide the client's choice. The
    // context takes ownership of the list.
    SSL_CTX_set_client_CA_list(serveur.Contexte(), SSL_load_client_CA_file(Certificats->Autorite().c_str()));
    TSessionTLSClient client;
    // The ASSERT macros return without a value, so they can't be used in this lambda, which
    // returns a string.
    Etablir(client, serveur);
    // The server has the client's last handshake message once it reads.
    serveur.Recevoir(client.ChiffrerDonnees(Octets("x")));
    serveur.Lire();
    // This call hands over a reference of its own, hence the X509_free below; null means that the
    // client presented nothing.
    X509* pair = SSL_get1_peer_certificate(serveur.Ssl());
    if (pair == nullptr) return "";
    char nom[256] = "";
    X509_NAME_oneline(X509_get_subject_name(pair), nom, sizeof nom);
    X509_free(pair);
    return nom;
  };
  // The store already holds two certificates, one from another authority and one for servers.
  // Neither may be presented, and the connection must still be established.
  EXPECT_EQ(sujetPresente(), "");
  ASSERT_NO_FATAL_FAILURE(ajouter(Certificats->Chemin("client.pem"), Certificats->Chemin("client.key")));
  EXPECT_EQ(sujetPresente(), "/CN=client");
  CertDefinirDossier("");
}

}  // namespace
