// The HTTP client against the scripted python3 server: synchronous and asynchronous requests,
// the response's headers, the proxy-version check, certificates and failures.
#include "internet/http/ClientHttp.h"

#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/commun/Leve.h"
#include "tests/internet_http/HttpEssai.h"

namespace {

using ClientHttp = HttpEssai;

// Builds the body that the server's /corps and /corps-lent answers must equal. Byte i is (i * 7) %
// 251: 0, 7, 14, up to 245 at i = 35, then 252 % 251 = 1 at i = 36. The sequence repeats only
// every 251 bytes, so a block of 4096 bytes lost or swapped shows as a difference, not just a
// wrong length.
TBytes Attendu(std::size_t ATaille) {
  TBytes octets(ATaille);
  for (std::size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<std::uint8_t>((i * 7) % 251);
  return octets;
}

TEST_F(ClientHttp, ASynchronousGetReadsTheWholeBodyAndTheStatus) {
  TClientHttp client(nullptr, u"127.0.0.1", Port());
  TRequeteHttp requete(client, u"GET", u"/corps/100000", false, false, u"HTTP/1.1");
  requete.Executer({}, String(), true);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_EQ(requete.StrStatutReponse(), u"OK");
  EXPECT_EQ(requete.VersionReponse(), u"HTTP/1.1");
  EXPECT_EQ(requete.TypeMimeReponse(), u"application/octet-stream");
  EXPECT_EQ(requete.Reponse(), Attendu(100000));
}

TEST_F(ClientHttp, AResponseWithoutBodyLeavesItEmpty) {
  TClientHttp client(nullptr, u"127.0.0.1", Port());
  TRequeteHttp requete(client, u"GET", u"/vide", false, false, u"HTTP/1.1");
  requete.Executer({}, String(), false);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_TRUE(requete.Reponse().empty());
  EXPECT_EQ(requete.TypeMimeReponse(), u"") << "absent header";
}

// The main loop keeps running while the body comes in pieces on the worker thread.
TEST_F(ClientHttp, AnAsynchronousBodyArrivesWholeWhileTheMainLoopRuns) {
  TApplication application;
  // The first Port() starts the python3 server and waits for its port line, so it is called before
  // the timer and the request.
  const Word port = Port();
  int tops = 0;
  TTimer minuterie;
  minuterie.SetInterval(10);
  minuterie.SetOnTimer([&] { ++tops; });
  minuterie.SetEnabled(true);
  TClientHttp client(CreerAttenteRetourAsynchrone(), u"127.0.0.1", port);
  TRequeteHttp requete(client, u"GET", u"/corps-lent/50000", false, false, u"HTTP/1.1");
  requete.Executer({}, String(), true);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  EXPECT_EQ(requete.Reponse(), Attendu(50000));
  // At one tick every 10 ms, five ticks need the loop to run for about 50 ms. A wait that blocked
  // the main thread would leave tops at 0.
  EXPECT_GE(tops, 5) << "the timer fired while the request ran";
}

TEST_F(ClientHttp, AnAsynchronousFailureEndsTheWaitWithItsCode) {
  TApplication application;
  TClientHttp client(CreerAttenteRetourAsynchrone(), u"127.0.0.1", 1);  // nobody listens there
  TRequeteHttp requete(client, u"GET", u"/", false, false, u"HTTP/1.1");
  // 0x00002EFD is 12029, the code the synchronous test below expects. Here the failure has to end
  // the asynchronous wait and come out of Executer as an exception on the calling thread.
  EXPECT_EQ(Leve([&] { requete.Executer({}, String(), false); }),
            "Échec de la requête http (0x00002EFD) : Impossible d'établir une connexion avec le serveur.");
}

TEST_F(ClientHttp, ASynchronousFailureRaisesTheWinHttpCode) {
  TClientHttp client(nullptr, u"127.0.0.1", 1);
  TRequeteHttp requete(client, u"GET", u"/", false, false, u"HTTP/1.1");
  try {
    requete.Executer({}, String(), false);
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code, 12029u);
  }
}

TEST_F(ClientHttp, AHeaderOfSixHundredCharactersReadsWhole) {
  TClientHttp client(nullptr, u"127.0.0.1", Port());
  TRequeteHttp requete(client, u"GET", u"/entete-long", false, false, u"HTTP/1.1");
  requete.Executer({}, String(), true);
  const String entetes = requete.TousLesEntetesReponse();
  // Searching for the CR LF after the 600 characters proves that the end of the value was not cut.
  EXPECT_NE(entetes.find(u"X-Long: " + String(600, u'x') + u"\r\n"), String::npos);
  // The status line is 15 characters plus CR LF, hence 17. The text starts with it and ends with
  // the blank line that closes the headers.
  EXPECT_EQ(entetes.substr(0, 17), u"HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(entetes.substr(entetes.size() - 4), u"\r\n\r\n");
}

// A proxy that speaks HTTP/1.0 cannot carry a Windows authentication: the check says so.
TEST_F(ClientHttp, TheVersionCheckExplainsAProxyThatSpeaksHttp10) {
  // The first and last rows ask for the same path and differ only in the check: with it the 407
  // raises, without it the 407 comes back as an ordinary answer. Only version 2.6 is named in the
  // message; 3.2 and a missing version share the general text.
  const struct {
    const char16_t* Chemin;
    bool Verifier;
    const char* Debut;  // of the message, empty: nothing raised
  } cas[] = {
      {u"/proxy407/2.6", true, "L'authentification Windows a échoué car vous utilisez la version 2.6 de Squid"},
      {u"/proxy407/3.2", true, "L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1"},
      {u"/proxy407/", true, "L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1"},
      {u"/proxy407/2.6", false, ""},
  };
  const Word port = Port();
  for (const auto& c : cas) {
    TClientHttp client(nullptr, u"127.0.0.1", port);
    TRequeteHttp requete(client, u"GET", c.Chemin, false, false, u"HTTP/1.1");
    const std::string message = Leve([&] { requete.Executer({}, String(), c.Verifier); });
    // Leve gives "rien" when nothing was raised, so the answer can then be read from the request.
    if (*c.Debut == '\0') {
      EXPECT_EQ(message, "rien") << Utf8Encode(c.Chemin);
      EXPECT_EQ(requete.StatutReponse(), u"407");
    } else {
      // With position 0, rfind tries the start of the message only, which makes this a prefix
      // test.
      EXPECT_EQ(message.rfind(c.Debut, 0), 0u) << message;
      EXPECT_NE(message.find("\r\nEntêtes HTTP :\r\nHTTP/1.0 407"), std::string::npos) << message;
    }
  }
}

TEST_F(ClientHttp, TheExtraHeadersAndTheBodyAreSentAsGiven) {
  TClientHttp client(nullptr, u"127.0.0.1", Port());
  TRequeteHttp requete(client, u"POST", u"/echo?x=1", false, true, u"HTTP/1.1");
  const std::string corps = "<a>corps</a>";
  // The lines are separated by CR LF, with none after the last. SOAPAction has nothing after its
  // colon and must still reach the server as a header with an empty value, not be dropped.
  requete.Executer(TBytes(corps.begin(), corps.end()), u"Content-Type: text/xml\r\nSOAPAction:\r\nX-Un: 1", false);
  const std::string recu(requete.Reponse().begin(), requete.Reponse().end());
  EXPECT_EQ(recu.rfind("POST /echo?x=1 HTTP/1.1\r\n", 0), 0u) << recu;
  // Content-Length is 12, the size of <a>corps</a>: 3 + 5 + 4.
  for (const char* ligne : {"\r\nContent-Type: text/xml\r\n", "\r\nSOAPAction: \r\n", "\r\nX-Un: 1\r\n",
                            "\r\nPragma: no-cache\r\n", "\r\nContent-Length: 12\r\n"})
    EXPECT_NE(recu.find(ligne), std::string::npos) << ligne << " in " << recu;
  EXPECT_EQ(recu.find("Accept:"), std::string::npos) << recu;
  EXPECT_EQ(recu.substr(recu.size() - corps.size()), corps);
}

TEST_F(ClientHttp, AnEmptyBodyAndNoExtraHeadersSendNothingMore) {
  TClientHttp client(nullptr, u"127.0.0.1", Port());
  TRequeteHttp requete(client, u"POST", u"/echo", false, false, u"HTTP/1.1");
  requete.Executer({}, String(), false);
  const std::string recu(requete.Reponse().begin(), requete.Reponse().end());
  // A POST without a body still states its zero length, and no content type is made up for it.
  EXPECT_NE(recu.find("\r\nContent-Length: 0\r\n"), std::string::npos) << recu;
  EXPECT_EQ(recu.find("Content-Type"), std::string::npos) << recu;
  EXPECT_EQ(recu.find("Pragma"), std::string::npos) << recu;
}

// The server's certificate and name are checked: against the configured authority file (the
// system's authorities stay trusted beside it).
TEST_F(ClientHttp, ServerCertificatesAndNamesAreChecked) {
  TServeurHttpEssai& serveur = Serveur(true);
  const Word port = static_cast<Word>(serveur.Port());
  // Each call builds its own client and request, so it runs under the authority file set just
  // before it.
  auto executer = [&](const char16_t* AServeur) {
    TClientHttp client(nullptr, AServeur, port);
    TRequeteHttp requete(client, u"GET", u"/vide", true, false, u"HTTP/1.1");
    requete.Executer({}, String(), false);
    return requete.StatutReponse();
  };
  WinHttpDefinirFichierAutorites(std::string());
  // The same call fails here and succeeds once the server's certificate is the authority file, so
  // that file alone makes the difference. A wrong name gives the same code 0x00002F0D, so the code
  // does not tell the two failures apart.
  EXPECT_NE(Leve([&] { executer(u"127.0.0.1"); }).find("(0x00002F0D)"), std::string::npos) << "untrusted authority";
  WinHttpDefinirFichierAutorites(serveur.Certificat());
  EXPECT_EQ(executer(u"127.0.0.1"), u"200");
  // The certificate names 127.0.0.1 only.
  EXPECT_NE(Leve([&] { executer(u"localhost"); }).find("(0x00002F0D)"), std::string::npos) << "name not in the certificate";
  // The authority file is set through a free function, outside the fixture, so it is put back for
  // the tests that follow.
  WinHttpDefinirFichierAutorites(std::string());
}

}  // namespace

namespace {

// No Windows logon is made on the user's behalf: a server asking for NTLM gets its 401 back.
TEST_F(ClientHttp, NoAutomaticWindowsLogon) {
  const Word port = Port();
  auto get = [&](const char16_t* AChemin) {
    TClientHttp client(nullptr, u"127.0.0.1", port);
    TRequeteHttp requete(client, u"GET", AChemin, false, false, u"HTTP/1.1");
    requete.Executer({}, String(), true);
    return std::make_pair(requete.StatutReponse(), std::string(requete.Reponse().begin(), requete.Reponse().end()));
  };
  // This request must come first: the next one reads how many the server received for /ntlm. The
  // fixture starts a new server for each test, so the count begins afresh, and a client that
  // answered the challenge would bring it above 1.
  EXPECT_EQ(get(u"/ntlm").first, u"401");
  EXPECT_EQ(get(u"/ntlm-demandes").second, "1") << "one request, no logon attempt";
}

}  // namespace
