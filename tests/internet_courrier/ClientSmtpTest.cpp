// The SMTP client against aiosmtpd on a loopback port (STARTTLS, implicit TLS, AUTH LOGIN,
// certificates made by the test), and against a scripted server for the replies aiosmtpd never
// gives. Both modes: blocking, and non-blocking through the wait object on the main loop.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "platform/commun/Base64.h"
#include "internet/courrier/ClientSmtp.h"
#include "platform/vcl/Application.h"
#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/ServeurSmtpEssai.h"

namespace {

// Encodes a String as UTF-8 so that a failed check can print it through the std::ostream of a
// gtest assertion.
std::string U8(const String& S) { return Utf8Encode(S); }

// gtest builds a new fixture object for each test, so the application and the trace start empty
// every time, while the static Certificats is shared by the whole suite.
class ClientSmtp : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. "serveur" covers both names used to reach the
  // loopback; "autre" comes from the same Certificats object and names only another host, so the
  // refusal test differs from the passing ones by the host name.
  static void SetUpTestSuite() {
    Certificats = new essai::TCertificatsEssai();
    Certificats->Emettre("serveur", "DNS:localhost,IP:127.0.0.1");
    Certificats->Emettre("autre", "DNS:autre.exemple");
  }
  static void TearDownTestSuite() {
    delete Certificats;
    Certificats = nullptr;
  }
  // AAuthentification has to agree with the flag given to Parametres: the credentials set here are
  // the ones a client built from those settings presents.
  static essai::TOptionsServeurSmtp Options(const std::string& AMode, bool AAuthentification = true,
                                            const std::string& ACertificat = "serveur") {
    essai::TOptionsServeurSmtp o;
    o.Mode = AMode;
    // The certificate and its key share a base name: "autre" gives autre.pem and autre.key.
    o.Certificat = Certificats->Chemin(ACertificat + ".pem");
    o.Cle = Certificats->Chemin(ACertificat + ".key");
    if (AAuthentification) {
      o.Identifiant = "compte.planning";
      o.MotDePasse = "Secret du relais";
    }
    return o;
  }
  // Confirmes has to be set, because the constructor of TClientSmtp throws on incomplete settings.
  // TLSImplicite is left at its default, and a test of implicit TLS sets it itself.
  static TypeParametresSmtp Parametres(int APort, bool AAuthentification = true) {
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    p.Confirmes = true;
    // Has to be a name the "serveur" certificate carries, or the TLS handshake is refused.
    p.NomServeur = u"localhost";
    p.PortTcpServeur = static_cast<Word>(APort);
    p.NomExpediteur = u"Planning";
    p.AdresseExpediteur = u"planning@exemple.fr";
    p.AvecAuthentification = AAuthentification;
    if (AAuthentification) {
      p.Identifiant.SetValeur(u"compte.planning");
      p.MotDePasse.SetValeur(u"Secret du relais");
    }
    return p;
  }
  // A client of these settings, blocking or through a wait object, trusting the test's authority.
  std::unique_ptr<TClientSmtp> Client(const TypeParametresSmtp& AParametres, bool AAsynchrone) {
    // Stays null in blocking mode: a client given no wait object blocks.
    Ref<IAttenteRetourAsynchrone> attente;
    if (AAsynchrone) {
      // Made on the first non-blocking client and kept by the fixture, so a test that loops over
      // several modes reuses the same application.
      if (!FApplication) FApplication = std::make_unique<TApplication>();
      attente = CreerAttenteRetourAsynchrone();
    }
    // The client receives the bare address of FTrace. In these tests clients are locals of the
    // test body, so they are gone before the fixture and its trace.
    auto c = std::make_unique<TClientSmtp>(AParametres, attente, &FTrace);
    // Has to come before DebutSessionSmtp, which does the TLS handshake: the certificates made by
    // the test chain to no authority a machine would already know.
    c->SetFichierAutorites(Certificats->Autorite());
    return c;
  }
  std::string Trace() const { return FTrace.Memoire(); }

  // Owned from SetUpTestSuite to TearDownTestSuite. Options and Client dereference it without a
  // check, so they can only be called from within a test.
  static essai::TCertificatsEssai* Certificats;
  std::unique_ptr<TApplication> FApplication;
  TCustomTraceur FTrace;
};
essai::TCertificatsEssai* ClientSmtp::Certificats = nullptr;

// The third line of the body starts with a dot on purpose. In SMTP a line holding a single dot
// ends the mail, so the sender doubles a leading dot and the receiver takes one off.
const String Message = u"Subject: Essai\r\n\r\nPremiere ligne\r\n.ligne qui commence par un point\r\nFin\r\n";

// STARTTLS and implicit TLS, each with AUTH LOGIN, deliver; the second mail of a session begins
// with RSET; a line beginning with "." arrives whole; the trace holds no credential.
TEST_F(ClientSmtp, DeliversOverStartTlsAndImplicitTlsWithAuthLogin) {
  struct Cas {
    const char* Mode;
    bool Asynchrone;
  };
  // Crosses the two TLS modes with the two waiting modes. Each case starts its own server, so
  // mails are numbered from 1 again and the command log is empty.
  for (const Cas& c : {Cas{"starttls", false}, Cas{"implicite", false}, Cas{"starttls", true}, Cas{"implicite", true}}) {
    SCOPED_TRACE(std::string(c.Mode) + (c.Asynchrone ? " asynchrone" : " bloquant"));
    essai::TServeurSmtpEssai serveur(Options(c.Mode));
    TypeParametresSmtp p = Parametres(serveur.Port());
    // Building a std::string compares the text; two const char* would compare addresses. Client
    // and server have to agree, since implicit TLS starts with the handshake and STARTTLS with a
    // greeting in clear.
    p.TLSImplicite = std::string(c.Mode) == "implicite";
    // The four cases share one trace: without this, the lines of an earlier case could satisfy the
    // checks on "Info TLS" and the masked credentials.
    FTrace.Effacer();
    auto client = Client(p, c.Asynchrone);
    client->DebutSessionSmtp();
    client->Envoyer(Message, {u"un@exemple.fr"});
    client->Envoyer(Message, {u"deux@exemple.fr", u"trois@exemple.fr"});
    client->FinSessionSmtp();
    const std::string premier = serveur.Courrier(1);
    // AUTH:oui comes right after the only recipient, so the match also shows that no second
    // address was added to the first mail.
    EXPECT_NE(premier.find("RCPT TO:un@exemple.fr\nAUTH:oui\n"), std::string::npos) << premier;
    // Finding exactly one dot proves the doubling: had the client sent the line as it stands, the
    // server would have removed its only dot.
    EXPECT_NE(premier.find("\r\n.ligne qui commence par un point\r\nFin\r\n"), std::string::npos) << premier;
    const std::string second = serveur.Courrier(2);
    EXPECT_NE(second.find("RCPT TO:deux@exemple.fr\nRCPT TO:trois@exemple.fr\n"), std::string::npos) << second;
    const std::string commandes = serveur.Lire("commandes.log");
    // One unbroken run from AUTH to the second MAIL: the second mail goes through the same
    // session, after a RSET and without a new login.
    EXPECT_NE(commandes.find("AUTH LOGIN ok\nMAIL planning@exemple.fr TLS\nRCPT un@exemple.fr\nDATA\nRSET\nMAIL"),
              std::string::npos)
        << commandes;
    const std::string trace = Trace();
    EXPECT_NE(trace.find("Info TLS : "), std::string::npos) << trace;
    EXPECT_NE(trace.find(">> ********"), std::string::npos);
    // AUTH LOGIN sends the credentials in Base64, which anyone can decode, so the encoded forms
    // must be as absent from the trace as the plain ones.
    for (const std::string& secret : {std::string("compte.planning"), std::string("Secret du relais"),
                                     EncoderBase64("compte.planning", false), EncoderBase64("Secret du relais", false)})
      EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  }
}

TEST_F(ClientSmtp, ASilentServerRunsOutOfTime) {
  for (const bool asynchrone : {false, true}) {
    SCOPED_TRACE(asynchrone);
    // A script with no steps: the connection opens, but the greeting the client waits for does not
    // come.
    essai::TServeurScripte serveur({});
    TypeParametresSmtp p = Parametres(serveur.Port(), false);
    // Sets the limit the client waits under, so that each of the two modes gives up quickly.
    p.TimeOut = 700;
    auto client = Client(p, asynchrone);
    // A try block instead of EXPECT_THROW, because the text matters too: both modes must end with
    // the same message.
    try {
      client->DebutSessionSmtp();
      ADD_FAILURE() << "no time-out";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.") << U8(e.Message());
    }
  }
}

// Always verified: a certificate made for another host is refused before anything is sent.
TEST_F(ClientSmtp, RefusesACertificateForAnotherHost) {
  // The authority is still the one the client trusts; only the name in the certificate,
  // autre.exemple, differs from the localhost it connects to. With implicit TLS the handshake
  // precedes all SMTP commands.
  essai::TServeurSmtpEssai serveur(Options("implicite", true, "autre"));
  TypeParametresSmtp p = Parametres(serveur.Port());
  p.TLSImplicite = true;
  auto client = Client(p, false);
  try {
    client->DebutSessionSmtp();
    ADD_FAILURE() << "certificate accepted";
  } catch (const Exception& e) {
    // The comparison stops at "0x" because the error code that follows is not fixed by this test.
    EXPECT_TRUE(e.Message().starts_with(u"Impossible de sécuriser l'échange avec TLS (0x")) << U8(e.Message());
  }
  // An empty log means that not even EHLO reached the server.
  EXPECT_EQ(serveur.Lire("commandes.log"), "");
}

TEST_F(ClientSmtp, AGreetingNamingAProxyIsFollowedByTheServersOwn) {
  struct Cas {
    // The steps the scripted server plays in order; those beginning with "<" carry its replies.
    std::vector<std::string> Etapes;
    const char* Commande;
  };
  // The second greeting decides the command: with the word ESMTP the client says EHLO, without it
  // HELO. "proxy" and "Proxy" are both recognised. The first case also splits a reply in two:
  // "250-" announces a further line and "250 " is the last, so the client has to wait for the
  // second piece.
  for (const Cas& c :
       {Cas{{"<220 relais.exemple proxy pret\r\n", "~", "<220 mail.exemple ESMTP pret\r\n", "", "<250-mail.exemple\r\n", "~",
             "<250 HELP\r\n",
             "", "<221 au revoir\r\n"},
            "EHLO "},
        Cas{{"<220 relais.exemple Proxy pret\r\n", "~", "<220 mail.exemple pret\r\n", "", "<250 mail.exemple\r\n", "",
             "<221 au revoir\r\n"},
            "HELO "}}) {
    SCOPED_TRACE(c.Commande);
    essai::TServeurScripte serveur(c.Etapes);
    // Without authentication a server that does not offer STARTTLS is accepted; with credentials
    // to send, the session would be refused.
    auto client = Client(Parametres(serveur.Port(), false), false);
    client->DebutSessionSmtp();
    client->FinSessionSmtp();
    // Closes the connection first, so that what the server received is read once the exchange is
    // over.
    client.reset();
    // In the first case the proxy's greeting lacks ESMTP, so a client that answered it would begin
    // with HELO instead of EHLO.
    EXPECT_TRUE(serveur.Recu().starts_with(c.Commande)) << serveur.Recu();
    EXPECT_NE(serveur.Recu().find("QUIT\r\n"), std::string::npos);
  }
}

TEST_F(ClientSmtp, AFailedMailNamesItsRecipientsAndTheNextBeginsWithRset) {
  essai::TServeurSmtpEssai serveur(Options("starttls"));
  auto client = Client(Parametres(serveur.Port()), false);
  client->DebutSessionSmtp();
  try {
    // The refused address comes last, after two accepted ones. The mail is still given up as a
    // whole, so the message names all three.
    client->Envoyer(Message, {u"un@exemple.fr", u"deux@exemple.fr", u"refuse@exemple.fr"});
    ADD_FAILURE() << "refusal not reported";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Le courrier électronique n'a pas pu être délivré à :\r\n\tun@exemple.fr\r\n\tdeux@exemple.fr\r\n"
              u"\trefuse@exemple.fr\r\nEchec de l'échange SMTP. Message du serveur : 550 5.1.1 Destinataire inconnu\r\n")
        << U8(e.Message());
  }
  try {
    client->Envoyer(Message, {u"refuse@exemple.fr"});
    ADD_FAILURE() << "refusal not reported";
  } catch (const Exception& e) {
    // A single recipient is named within the sentence; several are listed below it, one to a line
    // after a tab.
    EXPECT_TRUE(e.Message().starts_with(u"Le courrier électronique n'a pas pu être délivré à refuse@exemple.fr.\r\nEchec"))
        << U8(e.Message());
  }
  // Two refusals in a row leave the session usable.
  client->Envoyer(Message, {u"un@exemple.fr"});
  client->FinSessionSmtp();
  // The third mail sent is number 1 on the server, because the two refused ones were not delivered
  // and do not count.
  EXPECT_NE(serveur.Courrier(1).find("RCPT TO:un@exemple.fr\n"), std::string::npos);
  const std::string commandes = serveur.Lire("commandes.log");
  // Each refusal is followed by RSET before the next MAIL, which clears the sender and recipients
  // already accepted for the abandoned mail.
  EXPECT_NE(commandes.find("RCPT refuse@exemple.fr\nRSET\nMAIL planning@exemple.fr TLS\nRCPT refuse@exemple.fr\nRSET\nMAIL"),
            std::string::npos)
      << commandes;
}

// Credentials never go in clear unless the settings chose "Communication non chiffrée".
TEST_F(ClientSmtp, SendsNoCredentialToAServerWithoutStartTlsUnlessClearWasChosen) {
  {
    // The server offers AUTH LOGIN but not STARTTLS, so the client could log in, though only in
    // clear.
    essai::TServeurScripte serveur({"<220 mail.exemple ESMTP\r\n", "", "<250-mail.exemple\r\n250 AUTH LOGIN\r\n"});
    auto client = Client(Parametres(serveur.Port()), false);
    try {
      client->DebutSessionSmtp();
      ADD_FAILURE() << "session opened";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(u"Le serveur SMTP ne propose pas STARTTLS")) << U8(e.Message());
    }
    client.reset();
    // Looks for the command and for the encoded identifier, so a credential sent in some other
    // form of AUTH would show too.
    EXPECT_EQ(serveur.Recu().find("AUTH"), std::string::npos) << serveur.Recu();
    EXPECT_EQ(serveur.Recu().find(EncoderBase64("compte.planning", false)), std::string::npos);
  }
  essai::TServeurSmtpEssai serveur(Options("clair"));
  TypeParametresSmtp p = Parametres(serveur.Port());
  // The explicit choice: with it the same credentials go out over the clear connection, and
  // AUTH:oui below shows that the server took them.
  p.IgnorerStartTls = true;
  auto client = Client(p, false);
  client->DebutSessionSmtp();
  client->Envoyer(Message, {u"un@exemple.fr"});
  client->FinSessionSmtp();
  EXPECT_NE(serveur.Courrier(1).find("AUTH:oui\n"), std::string::npos);
}

TEST_F(ClientSmtp, RefusesLineBreaksInAddressesAndReportsSocketErrors) {
  essai::TServeurSmtpEssai serveur(Options("starttls", false));
  auto client = Client(Parametres(serveur.Port(), false), false);
  client->DebutSessionSmtp();
  // Written as is between the brackets of RCPT TO, this address would close them and add a second
  // command with another recipient.
  EXPECT_THROW(client->Envoyer(Message, {u"un@exemple.fr>\r\nRCPT TO: <autre@exemple.fr"}), Exception);
  EXPECT_THROW(client->Envoyer(Message, {}), Exception);
  client->FinSessionSmtp();
  // Read after the session has ended normally: both mails were refused before any recipient was
  // sent.
  EXPECT_EQ(serveur.Lire("commandes.log").find("RCPT"), std::string::npos);

  // EcouterLoopback fills in the port it listens on and returns the socket. Once that is closed
  // nothing listens there, so a connection is refused.
  int port = 0;
  ::close(EcouterLoopback(port));
  TypeParametresSmtp p = Parametres(port, false);
  // A numeric address needs no name resolution, which keeps this case apart from the unknown name
  // below.
  p.NomServeur = u"127.0.0.1";
  for (const bool asynchrone : {false, true}) {
    auto ferme = Client(p, asynchrone);
    try {
      ferme->DebutSessionSmtp();
      ADD_FAILURE() << "connected";
    } catch (const Exception& e) {
      // 111 is ECONNREFUSED on Linux. The text is the same in blocking mode, despite its wording.
      EXPECT_EQ(e.Message(), u"Erreur socket asynchrone 111") << U8(e.Message());
    }
  }
  // A server name that does not resolve (".invalid" never does) is said in the program's
  // language, not with the resolver's English text.
  p.NomServeur = u"serveur-absent.invalid";
  auto inconnu = Client(p, false);
  try {
    inconnu->DebutSessionSmtp();
    ADD_FAILURE() << "connected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le nom du serveur SMTP « serveur-absent.invalid » n'a pas pu être résolu : vérifiez le nom "
                           u"du serveur et l'accès de cette machine au service de noms (DNS).")
        << U8(e.Message());
  }
}

// A sender of the maker's domains confirms each recipient outside them; one refused is left out.
TEST_F(ClientSmtp, ASenderOfTheMakersDomainsConfirmsOutsideRecipients) {
  essai::TServeurSmtpEssai serveur(Options("starttls", false));
  TypeParametresSmtp p = Parametres(serveur.Port(), false);
  // This sender address is what makes the client ask; the other tests send from exemple.fr and set
  // no Confirmation.
  p.AdresseExpediteur = u"support@kelvane.fr";
  auto client = Client(p, false);
  std::vector<String> demandes;
  client->Confirmation = [&](const String& AMessage, const String& ATitre) {
    demandes.push_back(AMessage);
    EXPECT_EQ(ATitre, u"Message interne : confirmation d'envoi d'un courrier électronique");
    return AMessage.find(u"oui@") != String::npos;
  };
  client->DebutSessionSmtp();
  client->Envoyer(Message, {u"collegue@kelvane.fr", u"oui@exemple.fr", u"non@exemple.fr"});
  // Two questions for three recipients, in the order given: the colleague in the sender's own
  // domain needs none.
  EXPECT_EQ(demandes, (std::vector<String>{
                          u"Veuillez confirmer ou annuler l'envoi d'un courrier électronique à oui@exemple.fr (hors du domaine kelvane)",
                          u"Veuillez confirmer ou annuler l'envoi d'un courrier électronique à non@exemple.fr (hors du domaine kelvane)"}));
  try {
    // Refusing the only recipient leaves an empty list, which is an error and not a mail silently
    // dropped.
    client->Envoyer(Message, {u"non@exemple.fr"});
    ADD_FAILURE() << "sent without recipient";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'envoyer un courrier électronique sans destinataire.");
  }
  client->FinSessionSmtp();
  // AUTH follows the second recipient directly, so the refused third one was left out of the
  // envelope.
  EXPECT_NE(serveur.Courrier(1).find("RCPT TO:collegue@kelvane.fr\nRCPT TO:oui@exemple.fr\nAUTH"), std::string::npos)
      << serveur.Courrier(1);
}

TEST(ParametresSmtp, AreIncompleteUntilConfirmedWithServerSenderAndCredentials) {
  TypeParametresSmtp complets = ParametresSmtpParDefaut();
  complets.Confirmes = true;
  complets.NomServeur = u"smtp.exemple.fr";
  complets.NomExpediteur = u"Planning";
  complets.AdresseExpediteur = u"planning@exemple.fr";
  // Complete without an identifier or password: these count only once AvecAuthentification is set.
  EXPECT_FALSE(complets.SontIncomplets());
  EXPECT_TRUE(ParametresSmtpParDefaut().SontIncomplets());
  using Retouche = void (*)(TypeParametresSmtp&);
  // Each change breaks one condition, among them keeping copies without giving an address for
  // them. The lambdas capture nothing, so they convert to the plain function pointer Retouche.
  for (const Retouche r : std::initializer_list<Retouche>{
           [](TypeParametresSmtp& p) { p.Confirmes = false; }, [](TypeParametresSmtp& p) { p.NomServeur.clear(); },
           [](TypeParametresSmtp& p) { p.PortTcpServeur = 0; }, [](TypeParametresSmtp& p) { p.NomExpediteur.clear(); },
           [](TypeParametresSmtp& p) { p.AdresseExpediteur.clear(); },
           [](TypeParametresSmtp& p) { p.ConserverUneCopie = true; },
           [](TypeParametresSmtp& p) {
             // Half of the credentials is not enough: here the password is missing, in the next
             // change the identifier.
             p.AvecAuthentification = true;
             p.Identifiant.SetValeur(u"compte");
           },
           [](TypeParametresSmtp& p) {
             p.AvecAuthentification = true;
             p.MotDePasse.SetValeur(u"secret");
           }}) {
    // Works on a copy, so that one change does not hide the effect of the next.
    TypeParametresSmtp p = complets;
    r(p);
    EXPECT_TRUE(p.SontIncomplets());
  }
  complets.AvecAuthentification = true;
  complets.Identifiant.SetValeur(u"compte");
  complets.MotDePasse.SetValeur(u"secret");
  EXPECT_FALSE(complets.SontIncomplets());
  // The constructor checks the settings itself, so incomplete ones fail before any connection is
  // tried.
  EXPECT_THROW(TClientSmtp(ParametresSmtpParDefaut(), nullptr, nullptr), Exception);
}

}  // namespace
