/*
 * Runs the web administration console against real HTTP requests, mostly from curl on loopback
 * addresses, and checks routing, SOAP, access rules, journals, cached files and the reaction to a
 * taken port. The fixture builds a console whose journals lie in a temporary folder and whose
 * settings come from a closure that a test may replace before starting. A client closure then runs
 * while the main loop serves it, and a stop the console reports in the meantime fails the test.
 * Outside that path, some tests call Start directly, assemble a listener by hand or run the loop
 * until something terminates the application.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

#include "application/messages/GestionMessageJournal.h"
#include "application/messages/MessagesSimples.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/String.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapInvoker.h"
#include "tests/commun/Chromium.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web/serveur/ServeurHttpEssai.h"
#include "tests/web_connexion/ClientCurl.h"
#include "web/connexion/ServeurConnexionHttp.h"
#include "web/console/AdministrationHttpControleurSV.h"
#include "web/console/TraitementRequeteSoap.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/soap/InvocationSoap.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

// Registered below as an exception of IEssaiConsole, which is how its class name can reach a SOAP
// client inside a fault.
DECLARE_EXCEPTION(ERefusConsoleEssai, Exception)

namespace {

// Each entry gives a method's return type, name, parameter list and argument names. The two lists
// are in parentheses so that their commas do not split the macro's arguments; a method without
// parameters still needs both empty pairs.
#define IESSAICONSOLE_METHODES(M)                \
  M(String, Saluer, (const String& ANom), (ANom)) \
  M(void, Refuser, (), ())
// The identifier must differ from that of the next interface: one class implements both, and the
// exception below is attached to this one by its iid.
DECLARE_INTERFACE_INVOCABLE(IEssaiConsole, "{8D0C5E1B-4A77-4F0B-9C3E-2B6A1D9E7F01}", IESSAICONSOLE_METHODES)
#define IESSAICONSOLE12_METHODES(M) M(Integer, Doubler, (Integer A), (A))
DECLARE_INTERFACE_INVOCABLE(IEssaiConsole12, "{8D0C5E1B-4A77-4F0B-9C3E-2B6A1D9E7F02}", IESSAICONSOLE12_METHODES)

class TEssaiConsole : public TObjetInterfacable, public IEssaiConsole, public IEssaiConsole12 {
  DECLARE_CLASS(TEssaiConsole, TObjetInterfacable)
  INTERFACES(TEssaiConsole, TObjetInterfacable, IEssaiConsole, IEssaiConsole12)

 public:
  TEssaiConsole() : TObjetInterfacable(true) {}
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  // The accented letter is deliberate work for the encoding: the SOAP test looks for the same text
  // in the UTF-8 body of the fault.
  void Refuser() override { throw ERefusConsoleEssai(u"Refusé"); }
  Integer Doubler(Integer A) override { return 2 * A; }
};

constexpr char16_t kNamespace[] = u"urn:EssaiConsole";
// SOLVARA_RACINE_SOURCES has to be a string literal, since it is joined to the rest of the path by
// literal concatenation.
const String KSite = Utf8Decode(SOLVARA_RACINE_SOURCES "/tests/web_console/site");
// Kept in UTF-8 without a final slash, because requests append "/soap" or "/log.html" to it; the
// console receives it decoded.
const std::string KRacine = "/sv/administration/controleur";

// Builds its page on demand and counts how often.
class TGestionnaireEssai : public TGestionnaireTraductionHttp {
 public:
  // Stays at 1 after two downloads when the manager keeps the page it built, which is what the
  // cache test reads.
  int Constructions = 0;

 protected:
  // Space 1 is the one translated, hence the "E_1" in the addresses the tests ask for.
  bool EspaceTraduit(Byte AEspace) override { return AEspace == 1; }
  void ConstruirePage(Byte) override {
    ++Constructions;
    FPage = u"var T = {\"Bonjour\": \"Hello\"};";
  }
};

// The console of the tests: its own services, a SOAP treatment that may raise, the stops told.
class TTraitementSoapEssai : public TTraitementRequeteSoap {
 public:
  using TTraitementRequeteSoap::TTraitementRequeteSoap;
  // Empty lets requests through; a text makes AvantDispatch raise an exception with that text as
  // its message.
  String Casser;

 protected:
  void AvantDispatch(IConnexionHttp*, const String&) override {
    if (!Casser.empty()) throw EInvalidOperation(Casser);
  }
};

class TConsoleEssai : public TAdministrationADistanceHttp {
 public:
  // Each journal path is a folder and a bare extension: the day goes between them, so the events
  // of 2001-02-03 are in Evenements/2001-02-03.log. The translations and the declaration may be
  // null, as in the test of a console that must not listen.
  TConsoleEssai(const String& ADossier, std::unique_ptr<TGestionnaireTraductionHttp> ATraductions,
                std::unique_ptr<TDeclarationFichiersHttp> ADeclaration)
      : TAdministrationADistanceHttp(Utf8Decode(KRacine), ADossier + u"/TracesICS/.txt", ADossier + u"/Traces/.txt",
                                     ADossier + u"/Evenements/.log", u"AdminControleurSV.wsdl", u"WsdlAdminControleur",
                                     std::move(ATraductions), nullptr, std::move(ADeclaration)) {}
  // Read when the services are recorded, so a test that needs the debugging service sets it before
  // Start.
  bool AvecDebogage = false;
  // Message and detail of each reported stop, in order. AvecConsole turns an entry into a failure,
  // while the test of refused addresses expects exactly one per start.
  std::vector<std::pair<String, String>> Arrets;

 protected:
  void RecenserServicesSoap(unsigned AOptions) override {
    RegistreSoap().EnregistrerInterface<IEssaiConsole>(kNamespace, AOptions);
    // The extra option makes this interface a SOAP 1.2 one, so one console offers both versions on
    // the same path and the tests can compare their answers.
    RegistreSoap().EnregistrerInterface<IEssaiConsole12>(u"urn:EssaiConsole12", AOptions | soap::ioSoap12);
    RegistreSoap().EnregistrerException<ERefusConsoleEssai>(kNamespace, IEssaiConsole::iid);
    // The same class is registered once for each interface, since a call finds its implementation
    // through the interface it names.
    RegistreSoap().EnregistrerClasse<IEssaiConsole, TEssaiConsole>();
    RegistreSoap().EnregistrerClasse<IEssaiConsole12, TEssaiConsole>();
    if (AvecDebogage) RecenserSWDebogage(RegistreSoap(), kNamespace, AOptions);
  }
  void SignalerArret(const String& AMessage, const String& ADetail) override { Arrets.emplace_back(AMessage, ADetail); }
};

// Port 0 lets the system choose a free port, so tests do not collide with a running service; the
// number obtained is then read from PortEcoute. The taken-port test passes a real number instead.
TParametresConsoleHttp Parametres(bool AAdministrable, const String& APort = u"0") {
  TParametresConsoleHttp p;
  p.Administrable = AAdministrable;
  p.PortTcp = APort;
  return p;
}

class Console : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    // These parameters are global to the process. The copy taken before the change is put back in
    // TearDown, otherwise diagnostic mode would leak into later tests.
    FSauve = ParametresFichiersInternet();
    ParametresFichiersInternet().ModeDiagnostic = true;
    auto traductions = std::make_unique<TGestionnaireEssai>();
    // The pointer is taken before the move, as the console becomes the owner. It is valid until
    // TearDown resets FConsole.
    Traductions = traductions.get();
    FConsole = std::make_unique<TConsoleEssai>(Utf8Decode(FDossier.string()), std::move(traductions),
                                               std::make_unique<TDeclarationFichiersHttp>(KSite, u"web", u"Declaration.xml"));
    // The source returns a fresh value at each call. A test that wants other settings replaces it
    // before starting the console.
    FConsole->DefinirSourceParametres([] { return std::optional<TParametresConsoleHttp>(Parametres(true)); });
  }
  void TearDown() override {
    // The console goes first, while its folder and the parameters it ran with still exist; the
    // base class's TearDown comes last.
    FConsole.reset();
    ParametresFichiersInternet() = FSauve;
    DossierTemporaire::TearDown();
  }

  // The console started on a free loopback port while AClient runs.
  void AvecConsole(const std::function<void(int)>& AClient) {
    // The 80 given to Start is not the port used: the settings' own port 0 prevails, as the prefix
    // ending in ":0" shows. PortEcoute is therefore read in the client closure, once the console
    // has started.
    AvecBoucle([&] { FConsole->Start(false, u"80"); }, [&] { AClient(FConsole->PortEcoute()); });
    for (const auto& arret : FConsole->Arrets) ADD_FAILURE() << Utf8Encode(arret.first + u" " + arret.second);
    FConsole->Stop();
  }

  // A SOAP 1.1 call of an operation of IEssaiConsole, with SOAPAction.
  TReponseCurl Appeler(int APort, const char16_t* AOperation, std::vector<soap::SoapValue> AArgs) {
    // FindByPort gives null for a service that is not registered, and the result is dereferenced
    // at once. AOperation must likewise name an operation of IEssaiConsole.
    const soap::SoapService& service = *FConsole->RegistreSoap().Registre().FindByPort(u"IEssaiConsole");
    const soap::SoapOperation& op = *service.FindOperation(AOperation);
    // The envelope and the SOAPAction are both written from the console's own registry, so they
    // agree with what the server expects without a copy of the names here.
    const std::string corps = soap::WriteRequest(service, op, AArgs);
    return RequeteCurl(APort, "POST", KRacine + "/soap",
                       {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + Utf8Encode(soap::SoapAction(service, op)) + "\""},
                       &corps);
  }

  TypeParametresFichiersInternet FSauve;
  TGestionnaireEssai* Traductions = nullptr;
  std::unique_ptr<TConsoleEssai> FConsole;
};

// Leaves Kind at its default, which suits a String argument; an Integer one must set Kind as well,
// as the SOAP 1.2 test does.
soap::SoapValue Texte(const char16_t* ATexte) {
  soap::SoapValue v;
  v.Text = ATexte;
  return v;
}

// Asks the router directly, without a request. The pointer starts null, so a search that finds
// nothing gives false.
bool TraitementPost(TAdministrationADistanceHttp& AConsole) {
  TTraitementRequeteHttp* t = nullptr;
  AConsole.Aiguilleur()->ChercherTraitement(GRH_Post, u"/soap", t);
  return t != nullptr;
}

// Runs the main loop after AAvant until something terminates the application; false when the
// guard (which only bounds a hang) had to.
bool BouclerJusquALaFin(const std::function<void()>& AAvant) {
  // The application and its loop are local, so each call starts from a fresh state. The guard is
  // armed before AAvant, and its flag is what tells a hang from an expected end: both finish by
  // Terminate.
  TApplication application;
  TBouclePrincipale boucle(application);
  TTimer garde;
  bool gardeEchue = false;
  garde.SetInterval(kGardeBoucleMs);
  garde.SetOnTimer([&] {
    gardeEchue = true;
    application.Terminate();
  });
  garde.SetEnabled(true);
  AAvant();
  boucle.Executer();
  return !gardeEchue;
}

TEST_F(Console, WsdlNamesTheHostAndPostIsRoutedOnlyWhileStarted) {
  FConsole->DefinirSourceParametres([] {
    TParametresConsoleHttp p = Parametres(true);
    // Adds a host name to those the console answers to, so the request below can carry
    // "console.example" in its Host header and still be served.
    p.NomsHote = {u"console.example"};
    return std::optional<TParametresConsoleHttp>(p);
  });
  EXPECT_FALSE(TraitementPost(*FConsole));
  AvecConsole([&](int APort) {
    ASSERT_NE(APort, 0);
    // The prefix keeps the port asked for, 0, and not the one obtained; addresses given to clients
    // must therefore be composed from the request or the real port.
    EXPECT_EQ(FConsole->PrefixeUrl(), u"http://127.0.0.1:0" + Utf8Decode(KRacine) + u"/");
    EXPECT_TRUE(TraitementPost(*FConsole));
    const std::string hote = "console.example:" + std::to_string(APort);
    // The served WSDL must have its {RequestHost} mark replaced by the Host header, port included,
    // so that a client calls back the name it used.
    const TReponseCurl avecHote = RequeteCurl(APort, "GET", KRacine + "/AdminControleurSV.wsdl", {"Host: " + hote});
    EXPECT_EQ(avecHote.Statut, 200);
    EXPECT_EQ(avecHote.Entete("content-type"), "text/xml; charset=utf-8");
    EXPECT_NE(avecHote.Corps.find("http://" + hote + "/sv/administration/controleur/"), std::string::npos);
    EXPECT_EQ(avecHote.Corps.find("{RequestHost}"), std::string::npos);
    // A header name with nothing after the colon makes curl leave the header out. The WSDL then
    // has to fall back on the listening address and the real port.
    const TReponseCurl sansHote = RequeteCurl(APort, "GET", KRacine + "/AdminControleurSV.wsdl", {"Host:"});
    EXPECT_NE(sansHote.Corps.find("http://127.0.0.1:" + std::to_string(APort) + "/sv/"), std::string::npos) << sansHote.Corps;
  });
  EXPECT_FALSE(FConsole->Demarre());
  EXPECT_FALSE(TraitementPost(*FConsole));
}

TEST_F(Console, NothingListensWhenNotAdministrable) {
  // Two ways of not being administrable: no source of settings at all, then a source that says no.
  // Start must return quietly in both, without a listener or a POST route.
  for (const bool avecParametres : {false, true}) {
    TConsoleEssai console(Utf8Decode(FDossier.string()), nullptr, nullptr);
    if (avecParametres) console.DefinirSourceParametres([] { return std::optional<TParametresConsoleHttp>(Parametres(false)); });
    console.Start(false, u"0");
    EXPECT_FALSE(console.Demarre());
    EXPECT_FALSE(TraitementPost(console));
  }
}

TEST_F(Console, ListensOnTheSettingsAddressAndBelievesOnlyItsTrustedProxies) {
  // The log page asked from 127.0.0.2, as a local proxy would, for the clients it names.
  struct Cas {
    std::vector<String> Proxies;
    const char* Client;
    long Statut;
  };
  for (const Cas& c : {Cas{{}, "127.0.0.1", 403}, Cas{{u"127.0.0.2", u"10.1.0.0-10.1.255.255"}, "127.0.0.1", 200},
                       Cas{{u"127.0.0.2"}, "192.0.2.7", 403}}) {
    // The closure refers to the current case, so it must be used within the same turn of the loop;
    // the source is replaced on the next turn and again after the last.
    FConsole->DefinirSourceParametres([&] {
      TParametresConsoleHttp p = Parametres(true);
      p.ProxiesAutorises = c.Proxies;
      return std::optional<TParametresConsoleHttp>(p);
    });
    AvecConsole([&](int APort) {
      EXPECT_EQ(FConsole->PrefixeUrl(), u"http://127.0.0.1:0/sv/administration/controleur/");
      // The final argument is the local address the request leaves from, which makes the caller
      // look like a proxy distinct from 127.0.0.1.
      const TReponseCurl r = RequeteCurl(APort, "GET", KRacine + "/log.html",
                                         {std::string("X-Forwarded-For: ") + c.Client}, nullptr, "127.0.0.2");
      EXPECT_EQ(r.Statut, c.Statut) << c.Proxies.size() << " " << c.Client;
    });
  }
  // Another listening address takes the place of the default; none gives the loopback.
  FConsole->DefinirSourceParametres([] {
    TParametresConsoleHttp p = Parametres(true);
    p.AdresseEcoute = u"127.0.0.2";
    return std::optional<TParametresConsoleHttp>(p);
  });
  AvecConsole([&](int APort) {
    EXPECT_EQ(FConsole->PrefixeUrl(), u"http://127.0.0.2:0/sv/administration/controleur/");
    EXPECT_TRUE(RequeteCurl(APort, "GET", KRacine + "/AdminControleurSV.wsdl").Erreur) << "not on 127.0.0.1";
  });
  FConsole->DefinirSourceParametres([] { return std::optional<TParametresConsoleHttp>(Parametres(true)); });
  AvecConsole([&](int) { EXPECT_EQ(FConsole->PrefixeUrl(), u"http://127.0.0.1:0/sv/administration/controleur/"); });
}

TEST_F(Console, SoapOverHttpAnswersEachVersionWithItsTypeAndFaultsWithStatus200) {
  AvecConsole([&](int APort) {
    const TReponseCurl r11 = Appeler(APort, u"Saluer", {Texte(u"Ada")});
    EXPECT_EQ(r11.Statut, 200);
    EXPECT_EQ(r11.Entete("content-type"), "text/xml; charset=utf-8");
    EXPECT_NE(r11.Corps.find("Bonjour Ada"), std::string::npos) << r11.Corps;

    // SOAP 1.2: the action in the Content-Type, no SOAPAction.
    const soap::SoapService& s12 = *FConsole->RegistreSoap().Registre().FindByPort(u"IEssaiConsole12");
    const soap::SoapOperation& op = *s12.FindOperation(u"Doubler");
    soap::SoapValue a;
    // The kind tells the writer which member holds the value; 21 goes out as an integer and the
    // answer must contain 42.
    a.Kind = soap::SoapKind::Integer;
    a.Integer = 21;
    const std::string corps = soap::WriteRequest(s12, op, {a});
    const TReponseCurl r12 = RequeteCurl(
        APort, "POST", KRacine + "/soap",
        {"Content-Type: application/soap+xml; charset=utf-8; action=\"" + Utf8Encode(soap::SoapAction(s12, op)) + "\""}, &corps);
    EXPECT_EQ(r12.Statut, 200);
    EXPECT_EQ(r12.Entete("content-type"), "application/soap+xml; charset=utf-8");
    EXPECT_NE(r12.Corps.find(">42<"), std::string::npos) << r12.Corps;

    // A remotable exception keeps its class.
    const TReponseCurl refus = Appeler(APort, u"Refuser", {});
    // Faults come back with status 200, so a test cannot rely on the status to know whether the
    // call succeeded and has to look in the body.
    EXPECT_EQ(refus.Statut, 200);
    EXPECT_NE(refus.Corps.find("ERefusConsoleEssai"), std::string::npos) << refus.Corps;
    EXPECT_NE(refus.Corps.find("Refusé"), std::string::npos);

    // A malformed envelope is a fault, not a failure.
    const std::string casse = "<soapenv:Envelope";
    // The SOAPAction has no meaning here but must be present: without it the request would be
    // refused with 403 and the broken envelope would not be reached.
    const TReponseCurl malforme =
        RequeteCurl(APort, "POST", KRacine + "/soap", {"Content-Type: text/xml", "SOAPAction: \"x\""}, &casse);
    EXPECT_EQ(malforme.Statut, 200);
    EXPECT_NE(malforme.Corps.find("Fault"), std::string::npos);
  });
}

// What a page of another site can make a browser send: a simple POST (no SOAPAction, a type a
// form may have), a request carrying its origin or "cross-site", or, after a DNS rebinding, a
// request naming its own host. Each is refused before anything runs; the console's own clients
// are served.
TEST_F(Console, RequestsABrowserCouldSendForAnotherSiteAreRefused) {
  AvecConsole([&](int APort) {
    const soap::SoapService& service = *FConsole->RegistreSoap().Registre().FindByPort(u"IEssaiConsole");
    const soap::SoapOperation& op = *service.FindOperation(u"Saluer");
    const std::string corps = soap::WriteRequest(service, op, {Texte(u"Ada")});
    const std::string action = "SOAPAction: \"" + Utf8Encode(soap::SoapAction(service, op)) + "\"";
    const std::string port = std::to_string(APort);
    const struct Cas {
      std::vector<std::string> Entetes;
      long Statut;
    } cas[] = {
        {{"Content-Type: text/xml; charset=utf-8", action}, 200},
        {{"Content-Type: text/xml", action, "Host: localhost:" + port, "Origin: http://localhost:" + port}, 200},
        {{"Content-Type: text/xml", action, "Origin: http://127.0.0.1:" + port, "Sec-Fetch-Site: same-origin"}, 200},
        {{"Content-Type: application/soap+xml; charset=utf-8; action=\"" + Utf8Encode(soap::SoapAction(service, op)) + "\""}, 200},
        {{"Content-Type: text/plain"}, 403},
        {{"Content-Type: text/plain", action}, 403},
        {{"Content-Type: application/x-www-form-urlencoded", action}, 403},
        {{"Content-Type: text/xml"}, 403},
        {{"Content-Type: text/xml", "SOAPAction: \"\""}, 403},
        {{"Content-Type: text/xml", action, "Origin: http://autre.example"}, 403},
        {{"Content-Type: text/xml", action, "Origin: null"}, 403},
        {{"Content-Type: text/xml", action, "Origin: http://127.0.0.1:1"}, 403},
        {{"Content-Type: text/xml", action, "Sec-Fetch-Site: cross-site"}, 403},
        {{"Content-Type: text/xml", action, "Sec-Fetch-Site: same-site"}, 403},
        {{"Content-Type: text/xml", action, "Host: attacker.example:" + port}, 403},
        {{"Content-Type: text/xml", action, "Host: 127.0.0.1:1"}, 403},
    };
    for (const Cas& c : cas) {
      const TReponseCurl r = RequeteCurl(APort, "POST", KRacine + "/soap", c.Entetes, &corps);
      EXPECT_EQ(r.Statut, c.Statut) << c.Entetes.back();
      // The greeting must be present exactly when 200 is expected. The body is checked both ways
      // because a fault also has status 200, and because a 403 must not carry the result of a call
      // that ran anyway.
      EXPECT_EQ(r.Corps.find("Bonjour Ada") != std::string::npos, c.Statut == 200) << c.Entetes.back() << r.Corps;
    }
    // The same rules for a GET.
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/AdminControleurSV.wsdl", {"Host: attacker.example:" + port}).Statut, 403);
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/log.html", {"Sec-Fetch-Site: cross-site"}).Statut, 403);
    // "none" is what a browser sends when the user typed the address or opened a bookmark, so no
    // other page caused the request.
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/log.html", {"Sec-Fetch-Site: none"}).Statut, 200);
  });
}

TEST_F(Console, ErrorsAreAnsweredInTheProgramsLanguage) {
  AvecConsole([&](int APort) {
    // One path outside the console's root and one below it, in the published files: both must give
    // the same French page and not a default English one.
    for (const std::string& chemin : {std::string("/"), KRacine + "/E_1/absent.js"}) {
      const TReponseCurl r = RequeteCurl(APort, "GET", chemin);
      EXPECT_EQ(r.Statut, 404) << chemin;
      EXPECT_NE(r.Corps.find("<html lang=\"fr\">"), std::string::npos) << r.Corps;
      EXPECT_NE(r.Corps.find("404 Page introuvable"), std::string::npos) << r.Corps;
      EXPECT_EQ(r.Corps.find("Not Found"), std::string::npos) << r.Corps;
    }
    // A Host outside the accepted names is the simplest way to obtain a refusal here, and shows
    // that the 403 page is translated like the 404.
    const TReponseCurl refus = RequeteCurl(APort, "GET", KRacine + "/log.html", {"Host: attacker.example"});
    EXPECT_EQ(refus.Statut, 403);
    EXPECT_NE(refus.Corps.find("403 Accès refusé"), std::string::npos) << refus.Corps;
  });
}

TEST_F(Console, TheEventsJournalsStyleSheetIsServedBesideItsPage) {
  AvecConsole([&](int APort) {
    // The events file names its style sheet by the relative address
    // "Journaux/Console_Evenements.xsl". Seen from log.html, a browser resolves it to this path.
    const TReponseCurl xsl = RequeteCurl(APort, "GET", KRacine + "/Journaux/Console_Evenements.xsl");
    EXPECT_EQ(xsl.Statut, 200);
    EXPECT_EQ(xsl.Entete("content-type"), "text/xsl; charset=utf-8");
    EXPECT_NE(xsl.Corps.find("<xsl:stylesheet"), std::string::npos) << xsl.Corps;
  });
}

// The console offers neither TLS nor an authentication of its own: it starts on loopback addresses
// only, and says why it did not start elsewhere.
TEST_F(Console, ItDoesNotStartOnAnAddressOutsideTheLoopback) {
  // Two addresses that cover all interfaces, one that is simply not loopback, and a "+" that is
  // not an address: each must be refused before listening.
  for (const char16_t* adresse : {u"0.0.0.0", u"192.0.2.1", u"::", u"+"}) {
    FConsole->DefinirSourceParametres([&] {
      TParametresConsoleHttp p = Parametres(true);
      p.AdresseEcoute = adresse;
      return std::optional<TParametresConsoleHttp>(p);
    });
    // Emptied on each turn, since exactly one stop is expected per address.
    FConsole->Arrets.clear();
    // No loop is needed: the refusal is recorded before Start returns, and the checks follow
    // directly.
    FConsole->Start(false, u"80");
    EXPECT_FALSE(FConsole->Demarre()) << Utf8Encode(adresse);
    ASSERT_EQ(FConsole->Arrets.size(), 1u);
    EXPECT_EQ(FConsole->Arrets[0].first, TAdministrationADistanceHttp::kMessageArret);
    EXPECT_NE(FConsole->Arrets[0].second.find(u"l'adresse " + String(adresse) + u" demanderait une connexion chiffrée (TLS)"),
              String::npos)
        << Utf8Encode(FConsole->Arrets[0].second);
  }
  FConsole->Arrets.clear();
}

TEST_F(Console, AnExceptionOfTheTreatmentIsAServerFaultWithItsMessageEscaped) {
  // The listener is assembled by hand because the fixture's console uses its own SOAP treatment,
  // and this test needs one that raises. The declaration order matters: the server is declared
  // last, after the objects it is given pointers to.
  TAiguilleurHttp aiguilleur;
  TRegistreInvocationSoap registre;
  soap::SoapInvoker invocateur(registre.Registre());
  TTraitementSoapEssai soap(&invocateur);
  // Holds the three characters that would break the XML of the fault if the message were copied as
  // it is.
  soap.Casser = u"<a & b>";
  aiguilleur.SetTraitementParDefaut(GRH_Post, &soap);
  TGestionnaireJournauxHttp journaux;
  TGestionnaireCompresseursHttp compresseurs;
  std::unique_ptr<TServeurConnexionHttp> serveur;
  AvecBoucle(
      [&] {
        serveur.reset(Creer<TServeurConnexionHttp>(u"http://127.0.0.1:0/r/", &journaux, &compresseurs, &aiguilleur, true));
      },
      [&] {
        const std::string corps = "<x/>";
        const TReponseCurl r =
            RequeteCurl(serveur->PortEcoute(), "POST", "/r/soap", {"Content-Type: text/xml", "SOAPAction: \"a#b\""}, &corps);
        EXPECT_EQ(r.Statut, 200);
        EXPECT_EQ(r.Entete("content-type"), "text/xml; charset=utf-8");
        EXPECT_NE(r.Corps.find("<faultcode>soapenv:Server</faultcode>"), std::string::npos) << r.Corps;
        EXPECT_NE(r.Corps.find("<faultstring>&lt;a &amp; b&gt;</faultstring>"), std::string::npos) << r.Corps;
      });
  // The server is destroyed while the router, journals and compressors it points to are still
  // alive. The router is then cleared, because it was declared before the treatment and so
  // outlives it.
  serveur.reset();
  aiguilleur.SetTraitementParDefaut(GRH_Post, nullptr);
  // The action is read without its quotes and ends at the closing one, leaving out the parameter
  // that follows. A type without an action gives an empty string, not an error.
  EXPECT_EQ(TTraitementRequeteSoap::ActionDuTypeContenu(u"application/soap+xml;action=\"urn:a#b\";x=1"), u"urn:a#b");
  EXPECT_EQ(TTraitementRequeteSoap::ActionDuTypeContenu(u"application/soap+xml"), u"");
}

TEST_F(Console, ArreterServeurEndsTheLoop) {
  // Adds the ISWDebogage service whose ArreterServeur operation is called below; without it
  // FindByPort would return null.
  FConsole->AvecDebogage = true;
  // Written by the client thread and read by the test after the join.
  std::atomic<bool> appele{false};
  std::thread client;
  EXPECT_TRUE(BouclerJusquALaFin([&] {
    FConsole->Start(false, u"0");
    const int port = FConsole->PortEcoute();
    // The call needs a thread of its own because this one is about to run the loop that serves it.
    // The port is captured by value: it is a local of a closure that has returned by the time the
    // thread may read it, while the other captures live in the test.
    client = std::thread([&, port] {
      const soap::SoapService& s = *FConsole->RegistreSoap().Registre().FindByPort(u"ISWDebogage");
      const soap::SoapOperation& op = *s.FindOperation(u"ArreterServeur");
      const std::string corps = soap::WriteRequest(s, op, {});
      RequeteCurl(port, "POST", KRacine + "/soap",
                  {"Content-Type: text/xml", "SOAPAction: \"" + Utf8Encode(soap::SoapAction(s, op)) + "\""}, &corps);
      // Set whatever the answer is, so it proves only that the request returned. That the server
      // was stopped is shown by the loop ending before its guard.
      appele = true;
    });
  }));
  // The join comes before Stop, so the client has finished with the connection when the console is
  // taken down.
  client.join();
  FConsole->Stop();
  EXPECT_TRUE(appele);
}

// Fetches the page of a journal list from 127.0.0.1 (or another local address).
TReponseCurl Log(int APort, const std::string& AParametres, const char* AInterface = nullptr) {
  return RequeteCurl(APort, "GET", KRacine + "/log.html" + AParametres, {}, nullptr, AInterface);
}

// The token of the forms of a page.
std::string Jeton(const std::string& APage) {
  std::smatch m;
  // Takes the first token of the page, a run of lower-case hexadecimal digits, or gives an empty
  // string when no form has one.
  return std::regex_search(APage, m, std::regex("name=\"jeton\" value=\"([0-9a-f]+)\"")) ? m[1].str() : std::string();
}

// An action of the log page as its form posts it, with the token of a list page just fetched
// (or AJeton).
TReponseCurl Action(int APort, const std::string& ANom, const std::string& AAction, const std::string& APeriode = "",
                    const std::optional<std::string>& AJeton = std::nullopt) {
  // A token serves once, so each action without AJeton first downloads the list to get a new one.
  // An AJeton that is present but empty is sent empty, which lets a test post a wrong token on
  // purpose.
  std::string corps = "n=" + ANom + "&a=" + AAction + "&jeton=" + (AJeton ? *AJeton : Jeton(Log(APort, "").Corps));
  if (!APeriode.empty()) corps += "&d=" + APeriode;
  return RequeteCurl(APort, "POST", KRacine + "/log.html", {"Content-Type: application/x-www-form-urlencoded"}, &corps);
}

TEST_F(Console, LogPageListsTheJournalsAndServesOnlyTheirListedPeriods) {
  AvecConsole([&](int APort) {
    const TReponseCurl liste = Log(APort, "");
    EXPECT_EQ(liste.Statut, 200);
    for (const char* nom : {"Console_Evenements", "Console_Traces", "Console_TracesICS"}) {
      EXPECT_NE(liste.Corps.find(std::string("?n=") + nom + "><B>" + nom + "</B></a> - Le journal est désactivé."),
                std::string::npos)
          << nom << liste.Corps;
      EXPECT_NE(liste.Corps.find(std::string("name=\"n\" value=\"") + nom + "\"><input type=\"hidden\" name=\"a\" value=\"activer\">"),
                std::string::npos)
          << nom;
    }
    EXPECT_EQ(Log(APort, "", "127.0.0.2").Statut, 403);

    const TReponseCurl active = Action(APort, "Console_Traces", "activer");
    EXPECT_NE(active.Corps.find("Console_Traces</B></a> - Le journal est activé."), std::string::npos) << active.Corps;
    // The token is right here, so the 406 comes from the action's name.
    EXPECT_EQ(Action(APort, "Console_Traces", "autre").Statut, 406);
    // The trace journal now has a file of today.
    const TReponseCurl page = Log(APort, "?n=Console_Traces");
    std::smatch m;
    // The link's address has no quotes around it, so the period runs up to the closing ">". It is
    // read from the page, which avoids depending on today's date or its format.
    const std::regex lien("&d=([^>]+)>log du");
    ASSERT_TRUE(std::regex_search(page.Corps, m, lien)) << page.Corps;
    const std::string periode = m[1];
    const TReponseCurl fichier = Log(APort, "?n=Console_Traces&d=" + periode);
    EXPECT_EQ(fichier.Statut, 200);
    EXPECT_EQ(fichier.Entete("content-type"), "text/plain; charset=UTF-8");
    EXPECT_FALSE(fichier.Entete("last-modified").empty());
    EXPECT_NE(fichier.Entete("cache-control").find("no-cache"), std::string::npos) << fichier.Entete("cache-control");
    EXPECT_FALSE(fichier.Corps.empty());

    // A period the journal does not list, served or erased: 404, nothing touched.
    Poser("x", "garde");
    // The file "x" lies one level above the Traces folder, exactly where "../x" would lead from
    // it. The encoded and plain forms must both be unknown periods, as must a well-formed day that
    // has no file. Reading and erasing are tried for each, then the file is checked.
    for (const std::string& d : {std::string("..%2Fx"), std::string("../x"), std::string("2001-01-01")}) {
      EXPECT_EQ(Log(APort, "?n=Console_Traces&d=" + d).Statut, 404) << d;
      EXPECT_EQ(Action(APort, "Console_Traces", "effacer", d).Statut, 404) << d;
    }
    EXPECT_EQ(Octets("x"), "garde");
    EXPECT_EQ(Log(APort, "?n=Inconnu").Statut, 404);

    // Erasing a listed period does work, and the page returned must no longer link to it.
    const TReponseCurl efface = Action(APort, "Console_Traces", "effacer", periode);
    EXPECT_EQ(efface.Statut, 200);
    EXPECT_EQ(efface.Corps.find("log du " + periode), std::string::npos) << efface.Corps;
  });
}

// What Chromium asks for when it opens a page.
const std::string kAcceptNavigateur =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;q=0.8,"
    "application/signed-exchange;v=b3;q=0.7";

// A day of the events journal: a browser gets the page of its style sheet, applied here; a client
// asking for the XML gets the file as written, which stays as it is.
TEST_F(Console, AJournalDayIsAPageForABrowserAndTheFileForWhoAsksItsXml) {
  // Two backslashes at the start of a URI stand for the console's root: "\\log.html" must be shown
  // as "/sv/administration/controleur/log.html" and "\\" alone as the root with its slash. The
  // third entry has an action instead of a URI.
  const std::string jour =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
      "type=\"text/xsl\"?><Console_Evenements>\r\n"
      "<E H=\"09:14:02\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\log.html\" />\r\n"
      "<E H=\"09:14:03\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\\" S=\"404\" />\r\n"
      "<E H=\"09:14:04\" IP=\"127.0.0.1\" M=\"POST\" A=\"ISWParametresSecurite.GetParametres\" />\r\n"
      "</Console_Evenements>";
  std::filesystem::create_directories(FDossier / "Evenements");
  Poser("Evenements/2001-02-03.log", jour);
  // Cut in the middle of a line, as no write of the console leaves it.
  Poser("Evenements/2001-02-04.log", jour.substr(0, 200));
  // The 200 bytes kept of the second file stop inside its second E element, so the document is not
  // well-formed.
  AvecConsole([&](int APort) {
    const std::string page = KRacine + "/log.html?n=Console_Evenements&d=2001-02-03";
    struct Cas {
      std::string Parametre;
      std::vector<std::string> Entetes;
      bool Xml;
    } cas[] = {
        {"", {kAcceptNavigateur}, false},
        {"", {"Accept: text/html"}, false},
        {"", {"Accept: text/xml;q=0.2, text/*;q=0.5"}, false},
        // Curl's "*/*", as every reader of the file had it so far.
        {"", {}, true},
        {"", {"Accept: text/xml"}, true},
        {"", {"Accept: text/html;q=0.5, application/xml"}, true},
        {"", {"Accept: text/*"}, true},
        {"&f=xml", {kAcceptNavigateur}, true},
    };
    for (const Cas& c : cas) {
      const TReponseCurl r = RequeteCurl(APort, "GET", page + c.Parametre, c.Entetes);
      const std::string quoi = c.Parametre + (c.Entetes.empty() ? std::string() : c.Entetes[0]);
      EXPECT_EQ(r.Statut, 200) << quoi;
      if (c.Xml) {
        EXPECT_EQ(r.Entete("content-type"), "text/xml; charset=UTF-8") << quoi;
        // Byte for byte the file on disk, with its style sheet instruction and line ends.
        EXPECT_EQ(r.Corps, jour) << quoi;
        continue;
      }
      EXPECT_EQ(r.Entete("content-type"), "text/html; charset=utf-8") << quoi;
      EXPECT_EQ(r.Corps.find("xml-stylesheet"), std::string::npos) << r.Corps;
      // The addresses as the browser sent them, below the console's root.
      for (const std::string& attendu : {"<td>" + KRacine + "/log.html</td>", "<td>" + KRacine + "/</td>",
                                         std::string("<td>ISWParametresSecurite.GetParametres</td>"), std::string("<td>404</td>")})
        EXPECT_NE(r.Corps.find(attendu), std::string::npos) << attendu << "\n" << r.Corps;
    }
    // A file that cannot be laid out gives an error page that says why and links to the raw XML,
    // so the day remains readable; the following request takes that way.
    const TReponseCurl casse = RequeteCurl(APort, "GET", KRacine + "/log.html?n=Console_Evenements&d=2001-02-04", {kAcceptNavigateur});
    EXPECT_EQ(casse.Statut, 500);
    EXPECT_NE(casse.Corps.find("Le journal Console_Evenements n'a pas pu être mis en page : document is not well-formed"),
              std::string::npos)
        << casse.Corps;
    EXPECT_NE(casse.Corps.find("?n=Console_Evenements&amp;d=2001-02-04&amp;f=xml\">"), std::string::npos) << casse.Corps;
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/log.html?n=Console_Evenements&d=2001-02-04&f=xml", {kAcceptNavigateur}).Corps,
              jour.substr(0, 200));
  });
  EXPECT_EQ(Octets("Evenements/2001-02-03.log"), jour);
}

// The icon a browser asks for beside every page, at the site's root as below the console's.
TEST_F(Console, TheProgramsIconIsServedWhereABrowserAsksForIt) {
  // Reads four bytes in little-endian order, the last one first: 16 00 00 00 gives 0x16, that is
  // 22. The cast to unsigned char keeps bytes of 0x80 and above from being extended with their
  // sign.
  const auto mot32 = [](const std::string& AOctets, std::size_t APosition) {
    std::uint32_t valeur = 0;
    for (int i = 3; i >= 0; --i) valeur = (valeur << 8) | static_cast<unsigned char>(AOctets[APosition + static_cast<std::size_t>(i)]);
    return valeur;
  };
  AvecConsole([&](int APort) {
    for (const std::string& chemin : {std::string("/favicon.ico"), KRacine + "/favicon.ico"}) {
      const TReponseCurl r = RequeteCurl(APort, "GET", chemin, {kAcceptNavigateur});
      EXPECT_EQ(r.Statut, 200) << chemin;
      EXPECT_EQ(r.Entete("content-type"), "image/x-icon") << chemin;
      // One 32 × 32 picture in 32-bit colour whose bitmap fills the file after the directory.
      ASSERT_GE(r.Corps.size(), 62u) << chemin;
      // The length is given because the string contains zero bytes, at which it would otherwise
      // end. These are the reserved word, type 1 for an icon, a count of one picture, and its
      // width and height, 32 each.
      EXPECT_EQ(r.Corps.substr(0, 8), std::string("\0\0\1\0\1\0\x20\x20", 8)) << chemin;
      // The picture starts after a 6-byte header and one 16-byte entry, hence 22. Its size, at
      // offset 14, must then reach the end of the file exactly.
      EXPECT_EQ(mot32(r.Corps, 18), 22u);
      EXPECT_EQ(22u + mot32(r.Corps, 14), r.Corps.size());
      EXPECT_EQ(mot32(r.Corps, 22), 40u);
      // After the 22 bytes come a 40-byte bitmap header, 4096 bytes of colour and a mask of one
      // bit per pixel, 4 bytes for each of 32 rows: 4286 in all.
      EXPECT_EQ(r.Corps.size(), 22u + 40u + 32u * 32u * 4u + 32u * 4u);
    }
    // Nothing else outside the root, nor another verb on the icon's path.
    const std::string corps = "<a/>";
    EXPECT_EQ(RequeteCurl(APort, "GET", "/autre.ico").Statut, 404);
    // The POST has the headers of an acceptable SOAP call, so that the 404 comes from the path and
    // not from the rules on foreign requests.
    EXPECT_EQ(RequeteCurl(APort, "POST", "/favicon.ico", {"Content-Type: text/xml", "SOAPAction: \"x\""}, &corps).Statut, 404);
  });
}

// A link or an image of another page can follow a GET: nothing changes by GET, and a POST counts
// only with the token of a page the console composed, once.
TEST_F(Console, LogPageChangesNothingWithoutAPostOfItsOwnToken) {
  // The journal object itself is kept, to check its state without going through the page under
  // test.
  Ref<IAdministrationJournal> traces = FConsole->ListeJournaux()->GetJournal(u"Console_Traces");
  AvecConsole([&](int APort) {
    const TReponseCurl parGet = Log(APort, "?n=Console_Traces&a=activer");
    EXPECT_EQ(parGet.Statut, 405);
    EXPECT_NE(parGet.Corps.find("lang=\"fr\""), std::string::npos) << parGet.Corps;
    EXPECT_FALSE(traces->GetActif());
    // An empty token, then one of a plausible form that the console did not give out.
    for (const std::optional<std::string>& jeton : {std::optional<std::string>(""), std::optional<std::string>("0123456789abcdef0123456789abcdef")})
      EXPECT_EQ(Action(APort, "Console_Traces", "activer", "", jeton).Statut, 403);
    // This token is genuine; what is wrong is the content type, one that a form of another site
    // may also send. The journal must stay off.
    const std::string corps = "n=Console_Traces&a=activer&jeton=" + Jeton(Log(APort, "").Corps);
    EXPECT_EQ(RequeteCurl(APort, "POST", KRacine + "/log.html", {"Content-Type: text/plain"}, &corps).Statut, 403);
    EXPECT_FALSE(traces->GetActif());

    const std::string jeton = Jeton(Log(APort, "").Corps);
    EXPECT_EQ(Action(APort, "Console_Traces", "activer", "", jeton).Statut, 200);
    EXPECT_TRUE(traces->GetActif());
    // The same token has just served to switch the journal on, so this second use is refused and
    // the journal stays on.
    EXPECT_EQ(Action(APort, "Console_Traces", "desactiver", "", jeton).Statut, 403);
    EXPECT_TRUE(traces->GetActif());
  });
}

TEST_F(Console, PublishedFilesAndTranslationsAreCachedAsDeclared) {
  AvecConsole([&](int APort) {
    const TReponseCurl js = RequeteCurl(APort, "GET", KRacine + "/E_1/js/principal.js");
    ASSERT_EQ(js.Statut, 200) << js.Corps;
    // Sending back the date received must give 304, with no need to download the script again.
    const TReponseCurl jsEncore =
        RequeteCurl(APort, "GET", KRacine + "/E_1/js/principal.js", {"If-Modified-Since: " + js.Entete("last-modified")});
    EXPECT_EQ(jsEncore.Statut, 304);

    const TReponseCurl image = RequeteCurl(APort, "GET", KRacine + "/E_1/img/logo.png");
    ASSERT_EQ(image.Statut, 200);
    const std::string etag = image.Entete("etag");
    EXPECT_TRUE(std::regex_match(etag, std::regex("\"[0-9A-F]{64}\""))) << etag;
    // The date matches but the tag does not. If-None-Match takes precedence over
    // If-Modified-Since, so the whole picture must come back instead of a 304.
    const TReponseCurl autre = RequeteCurl(APort, "GET", KRacine + "/E_1/img/logo.png",
                                           {"If-None-Match: \"AUTRE\"", "If-Modified-Since: " + image.Entete("last-modified")});
    EXPECT_EQ(autre.Statut, 200);
    EXPECT_EQ(autre.Corps, image.Corps);

    // Nothing outside the declaration.
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/E_1/../../../CMakeLists.txt").Statut, 404);

    // The address contains the checksum of the translations, so it changes with their content.
    // Obtaining the checksum and downloading twice must cost a single construction, and an address
    // with another checksum is unknown.
    const std::string crc = Utf8Encode(Traductions->GetCRC32(1));
    for (int i = 0; i < 2; ++i) {
      const TReponseCurl t = RequeteCurl(APort, "GET", KRacine + "/E_1_C_" + crc + "/traductions.js");
      EXPECT_EQ(t.Statut, 200);
      EXPECT_NE(t.Corps.find("Hello"), std::string::npos);
    }
    EXPECT_EQ(Traductions->Constructions, 1);
    EXPECT_EQ(RequeteCurl(APort, "GET", KRacine + "/E_1_C_1/traductions.js").Statut, 404);
  });
}

// Records what it is asked to show.
class TGestionEnregistreuse : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TGestionEnregistreuse, TObjetInterfacable, IGestionMessageSimple)

 public:
  TGestionEnregistreuse() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String&, Byte, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    Messages.push_back(AMessage);
    return mrYes;
  }
  Integer AfficherMessageAvecDelai(const String& AMessage, const String&, Cardinal ADelai, Byte, TBoutonsMessage, bool,
                                   bool) override {
    Messages.push_back(AMessage);
    Delais.push_back(ADelai);
    // Ends the loop that the test is running. The instance may be null when no application exists,
    // hence the check.
    if (TApplication* application = TApplication::Instance()) application->Terminate();
    return mrYes;
  }
  bool EstAffiche() override { return false; }
  std::vector<String> Messages;
  // Filled only by the form with a delay, so the index of an entry matches Messages only when no
  // plain message came before it.
  std::vector<Cardinal> Delais;
};

TEST_F(Console, ATakenPortStopsTheControllersConsoleWithTheListenersMessage) {
  Ref<IPileGestionMessageSimple> pile(Creer<TPileGestionMessageSimple>(Creer<TGestionMessageJournal>()));
  // The dictionary is shared by the whole process: the message stack is put there so that the
  // console finds the recorder on top of it, and must be withdrawn at the end for the tests that
  // follow.
  TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, pile.get());
  Ref<TGestionEnregistreuse> enregistreuse(Creer<TGestionEnregistreuse>());
  pile->Empiler(enregistreuse.get());

  const int occupe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at zero, so the system picks a free one; the socket then keeps it and
  // getsockname tells which, for the console to be sent to it.
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(occupe, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(occupe, 1), 0);
  socklen_t taille = sizeof adresse;
  ::getsockname(occupe, reinterpret_cast<sockaddr*>(&adresse), &taille);
  const String port = Utf8Decode(std::to_string(ntohs(adresse.sin_port)));

  {
    // The inner block destroys the console before the port is freed and the message stack
    // withdrawn.
    TAdministrationHttpControleurSV console(Utf8Decode(FDossier.string()) + u"/", nullptr);
    console.DefinirSourceParametres([&] { return std::optional<TParametresConsoleHttp>(Parametres(true, port)); });
    // The message ends the loop.
    EXPECT_TRUE(BouclerJusquALaFin([&] { console.Start(false, u"80"); }));
    ASSERT_EQ(enregistreuse->Messages.size(), 1u);
    EXPECT_TRUE(enregistreuse->Messages[0].starts_with(u"La console d'administration s'est arretée.\r\n"));
    EXPECT_NE(enregistreuse->Messages[0].find(u"Arrêt du serveur HTTP"), String::npos) << Utf8Encode(enregistreuse->Messages[0]);
    EXPECT_EQ(enregistreuse->Delais[0], 10000u);
    EXPECT_FALSE(console.EnEcoute());
    // The debugging service exists only in builds that ask for it.
#ifdef SOLVARA_DEBOGAGE_SOAP
    EXPECT_NE(console.RegistreSoap().Registre().FindByPort(u"ISWDebogage"), nullptr);
#else
    EXPECT_EQ(console.RegistreSoap().Registre().FindByPort(u"ISWDebogage"), nullptr);
#endif
  }
  ::close(occupe);
  // Undone in the reverse order of the set-up: the recorder leaves the stack, then the stack
  // leaves the dictionary.
  pile->Depiler();
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid);
}

}  // namespace

namespace {


TEST_F(Console, LogPageInHeadlessChromiumOffersTheFormThatSwitchesTheTraceJournalOn) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  AvecConsole([&](int APort) {
    const std::string base = "http://127.0.0.1:" + std::to_string(APort);
    // Chromium returns the page as it parsed it, with lower-case tags: the "<B>" that curl
    // receives is a "<b>" here.
    const std::string dom = essai::DomChromium(base + KRacine + "/log.html");
    for (const char* nom : {"Console_Evenements", "Console_Traces", "Console_TracesICS"})
      EXPECT_NE(dom.find(std::string("<b>") + nom + "</b>"), std::string::npos) << nom << dom;
    // The form of the trace journal, posted as the browser would.
    std::smatch m;
    // The hidden fields must follow one another in this order, which ties the token and the
    // address to the form of this journal. Group 1 is the form's absolute address, passed on
    // below, and group 2 the token.
    ASSERT_TRUE(std::regex_search(dom, m, std::regex("<form method=\"post\" action=\"([^\"]*)\"[^>]*><input type=\"hidden\" name=\"n\" "
                                                     "value=\"Console_Traces\"><input type=\"hidden\" name=\"a\" value=\"activer\">"
                                                     "<input type=\"hidden\" name=\"jeton\" value=\"([0-9a-f]+)\">")))
        << dom;
    const std::string corps = "n=Console_Traces&a=activer&jeton=" + m[2].str();
    // The page was only read by Chromium, and curl posts the form with the Origin and
    // Sec-Fetch-Site a browser would add. This shows that the rules on foreign requests let the
    // console's own form through.
    const TReponseCurl suivi = RequeteCurl(APort, "POST", m[1].str(), {"Content-Type: application/x-www-form-urlencoded",
                                                                      "Origin: " + base, "Sec-Fetch-Site: same-origin"},
                                           &corps);
    EXPECT_NE(suivi.Corps.find("Console_Traces</B></a> - Le journal est activé."), std::string::npos)
        << suivi.Statut << " " << m[1].str() << " " << suivi.Corps;
  });
  // Checked on the journal itself after the console has stopped, independently of what the page
  // said.
  EXPECT_TRUE(FConsole->ListeJournaux()->GetJournal(u"Console_Traces")->GetActif());
}

}  // namespace
