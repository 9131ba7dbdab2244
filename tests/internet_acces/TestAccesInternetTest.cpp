// The access test over loopback servers: its flags, the fallback sites, the test page's details,
// the resolver's failures, and the search of working proxy settings through tinyproxy.
#include "internet/acces/TestAccesInternet.h"

#include <gtest/gtest.h>

#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "tests/commun/ProgressionEssai.h"
#include "tests/commun/ProxyEssai.h"
#include "tests/commun/Requis.h"
#include "tests/internet_acces/AccesEssai.h"

namespace {

using TestAcces = AccesEssai;

// The tracer keeps its text in memory as UTF-8 bytes; decoding them lets the tests search for
// accented u"" literals.
String Trace(const TCustomTraceur& ATrace) { return Utf8Decode(ATrace.Memoire()); }
bool Contient(const String& ATexte, const String& AMorceau) { return ATexte.find(AMorceau) != String::npos; }

TEST_F(TestAcces, ASiteAnsweringBothSchemesGivesEveryFlagAndAnAccessibleTestPage) {
  SitesLocaux();
  TResultatAccesReelSite site;
  TCustomTraceur trace;
  const Byte resultat = TesterAccesSitesTest(TSingletonSessionWinHttp::GetSession(false), false, &trace, true, &site, nullptr);
  // Every bit of the byte is expected, so both names, both schemes on the site and on its test
  // page, and the access itself were all flagged.
  EXPECT_EQ(resultat, 0xFF);
  EXPECT_TRUE(site.SiteAccessible());
  EXPECT_EQ(site.GetDetails(), u"Test protocole http : Ok\r\nTest protocole https : Ok");
  EXPECT_TRUE(Contient(Trace(trace), u"Code http 200 (OK)")) << Utf8Encode(Trace(trace));
}

TEST_F(TestAcces, AMissingTestPageStillCountsAsAnAnswerButIsNotAccessible) {
  SitesLocaux();
  SitesTestAcces().PageTest = u"fichier/absente.html";
  TResultatAccesReelSite site;
  // The fourth argument turns the fallback sites off, so the full 0xFF below comes from the
  // maker's site alone. A 404 is still an answer from a server that was reached; SiteAccessible()
  // is what tells it apart from a 200.
  const Byte resultat = TesterAccesSitesTest(TSingletonSessionWinHttp::GetSession(false), false, nullptr, false, &site, nullptr);
  EXPECT_EQ(resultat, 0xFF);
  EXPECT_FALSE(site.SiteAccessible());
  EXPECT_EQ(site.GetDetails(),
            u"Test protocole http : Code retour = 404 (Not Found)\r\nTest protocole https : Code retour = 404 (Not Found)");
}

TEST_F(TestAcces, HttpWithoutHttpsIsNoAccessSoTheFallbacksAreTried) {
  SitesLocaux();
  // Closes https on the maker's site alone. The two fallbacks keep the working https port that
  // SiteLocal() gave them, which is what lets the second call below succeed.
  SitesTestAcces().SiteKelvane.PortHttps = PortFerme();
  TResultatAccesReelSite site;
  const Ref<TProgressionEssai> progression(Creer<TProgressionEssai>());
  const Byte sansSecours =
      TesterAccesSitesTest(TSingletonSessionWinHttp::GetSession(false), false, nullptr, false, &site, progression.get());
  // Names resolved and http answered, yet neither an https flag nor TAI_Acces is set: http alone
  // is not taken for access.
  EXPECT_EQ(sansSecours, TAI_NomResolu | TAI_NomSiteTestResolu | TAI_SiteHttp | TAI_SiteTestHttp);
  EXPECT_FALSE(site.FResultatRequeteHttps.TexteException.empty());
  EXPECT_TRUE(Contient(site.GetDetails(), u"Test protocole https : Erreur = ")) << Utf8Encode(site.GetDetails());

  const Byte avecSecours =
      TesterAccesSitesTest(TSingletonSessionWinHttp::GetSession(false), false, nullptr, true, nullptr, progression.get());
  // The first fallback gives the access; the test page's own flags stay as they were.
  EXPECT_EQ(avecSecours, sansSecours | TAI_SiteHttps | TAI_Acces);
  // The sites are numbered from 1 in this text, so n°1 is Secours[0]. The text still names it at
  // the end because the first fallback that answers ends the attempts.
  EXPECT_EQ(progression->Texte, u"Tentative d'accès au site de test n°1");
}

TEST_F(TestAcces, AnUnresolvedNameSendsNoRequestAndSaysWhyInTheTrace) {
  SitesLocaux();
  EchecResolution(true);
  TCustomTraceur trace;
  TResultatAccesReelSite site;
  EXPECT_EQ(TesterAccesSite(TSingletonSessionWinHttp::GetSession(false), false, SitesTestAcces().SiteKelvane, &site,
                            &trace, SitesTestAcces().PageTest),
            0);
  // 0xFFFFFFFE is the resolver's CodeErreur of -2 written as an unsigned 32-bit number; the text
  // after the colon is its Message, unchanged.
  EXPECT_TRUE(Contient(Trace(trace), u"Échec de la résolution DNS de 127.0.0.1 (0xFFFFFFFE) : Name or service not known"))
      << Utf8Encode(Trace(trace));
  // No status was stored, which shows that the failure came before a request could get its answer.
  EXPECT_TRUE(site.FResultatRequeteHttp.StatutReponse.empty());
}

// A name only the program's resolver knows: the direct request goes where it said.
TEST_F(TestAcces, TheRequestsConnectWhereTheResolverSaid) {
  SitesLocaux();
  Connaitre("www.kelvane.essai");
  TypeSiteTestAcces site = SitesTestAcces().SiteKelvane;
  site.Hote = u"www.kelvane.essai";
  TResultatAccesReelSite resultat;
  const Byte drapeaux = TesterAccesSite(TSingletonSessionWinHttp::GetSession(false), false, site, &resultat, nullptr,
                                        SitesTestAcces().PageTest);
  // The mask limits the check to the name and to http; what https gives under this made-up host
  // name is left open.
  EXPECT_EQ(drapeaux & (TAI_NomResolu | TAI_SiteHttp), TAI_NomResolu | TAI_SiteHttp);
  EXPECT_EQ(resultat.FResultatRequeteHttp.StatutReponse, u"200");
}

// The search: the machine's configuration names a proxy that is down, so the first step fails
// and the second (no proxy) wins.
TEST_F(TestAcces, TheSearchTriesTheSystemsSettingsFirstThenNoProxy) {
  SitesLocaux();
  // Port 1 has no listener (see PortFerme), so a request sent through this default proxy fails at
  // once, while the sites behind it stay reachable directly.
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "127.0.0.1:1", ""}));
  TCustomTraceur trace;
  TypeInfoProxyHttp trouve;
  ASSERT_TRUE(ChercherProxyFonctionnel(trouve, false, false, nullptr, &trace));
  EXPECT_EQ(trouve.GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  const String texte = Trace(trace);
  const size_t systeme = texte.find(u"Tests avec les paramètres du système");
  const size_t sansProxy = texte.find(u"Tests sans proxy http");
  ASSERT_NE(systeme, String::npos);
  ASSERT_NE(sansProxy, String::npos);
  // The trace is written as the search goes, so the places of the two headings in the text give
  // the order of the steps. The two ASSERT_NE above keep a missing heading, whose position would
  // be npos, from passing as an order.
  EXPECT_LT(systeme, sansProxy);
  EXPECT_TRUE(Contient(texte, u"Test avec proxy : "));
}

// Adds a real tinyproxy to the fixture, for the tests that must see a request pass through a
// proxy.
class TestAccesParProxy : public AccesEssai {
 protected:
  void SetUp() override {
    // The base comes first: the folder and the server ports used below come from it. The check for
    // tinyproxy follows before anything is started, so a machine without it stops here.
    AccesEssai::SetUp();
    EXIGER(TProxyEssai::Disponible(), essai::kManqueTinyproxy);
    SitesLocaux();
    FProxy = std::make_unique<TProxyEssai>(FDossier / "proxy", std::vector<int>{Port(true)});
    ASSERT_TRUE(FProxy->Pret());
  }
  std::unique_ptr<TProxyEssai> FProxy;
};

// Each source of settings, found and tested through the real proxy (its log names the request).
TEST_F(TestAccesParProxy, EachSourceOfSettingsGivesTheProxyItNames) {
  // The script offers the proxy first and DIRECT as a second choice. The loop below expects the
  // proxy's address alone, so the first entry is the one kept.
  const std::string pac = "function FindProxyForURL(url, host) { return \"PROXY " + FProxy->Adresse() + "; DIRECT\"; }";
  EcrireFichier(FDossier / "http" / "proxy.pac", pac);
  // The same script under the file name that automatic discovery asks for, on the host wpad of the
  // search domain: wpad.essai.example, made known below.
  EcrireFichier(FDossier / "http" / "wpad.dat", pac);
  const std::string urlScript = "http://pac.essai.example:" + std::to_string(Port(false)) + "/fichier/proxy.pac";
  Connaitre("pac.essai.example");
  Connaitre("wpad.essai.example");
  // The fixture sets this domain with port 0; here discovery is sent to the port of the loopback
  // http server, where wpad.dat can be served.
  WinHttpDefinirDecouverte({"essai.example"}, Port(false));
  const std::string http = FProxy->Adresse();
  const std::filesystem::path home = FDossier / "home";

  struct Cas {
    const char* Nom;
    std::function<void()> Preparer;
    std::function<bool(TypeInfoProxyHttp&)> Tester;
  };
  // The third argument is the script flag: it is true for the desktop script and for discovery,
  // which have to fetch a script, and false for the two sources that name the proxy directly.
  const Cas cas[] = {
      {"environment", [&] { ::setenv("http_proxy", ("http://" + http).c_str(), 1); },
       [](TypeInfoProxyHttp& p) { return TesterParametresInternetExplorer(p, false, false, nullptr, nullptr); }},
      {"desktop script", [&] { EcrireFichier(home / ".config/kioslaverc", "[Proxy Settings]\nProxyType=2\nProxy Config Script=" + urlScript + "\n"); },
       [](TypeInfoProxyHttp& p) { return TesterParametresInternetExplorer(p, false, true, nullptr, nullptr); }},
      {"prefs.js", [&] {
         EcrireFichier(home / ".mozilla/firefox/abc.default/prefs.js",
                       "user_pref(\"network.proxy.http\", \"127.0.0.1\");\nuser_pref(\"network.proxy.http_port\", " +
                           std::to_string(FProxy->Port()) + ");\nuser_pref(\"network.proxy.ssl\", \"127.0.0.1\");\n"
                           "user_pref(\"network.proxy.ssl_port\", " + std::to_string(FProxy->Port()) + ");\n");
       },
       [](TypeInfoProxyHttp& p) { return TesterParametresFirefox(p, false, false, nullptr, nullptr); }},
      {"discovery", [] {},
       [](TypeInfoProxyHttp& p) { return TesterDecouverteAutomatique(p, false, true, nullptr, nullptr); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ::unsetenv("http_proxy");
    // Each case must find its own source only. A variable or a file left by an earlier case could
    // answer in its place and name the same proxy, and the test would pass without having read the
    // new source.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    c.Preparer();
    TypeInfoProxyHttp trouve;
    ASSERT_TRUE(c.Tester(trouve));
    EXPECT_EQ(trouve.GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
    EXPECT_EQ(Utf8Encode(trouve.ServeurProxy), http);
  }
  // Read once, after the four cases: the test page's path in the proxy's log shows that the
  // settings were tried with a request through it, not just read.
  EXPECT_NE(FProxy->Journal().find("fichier/trs.html"), std::string::npos) << FProxy->Journal();
}

// Without the script flag, neither the user's script nor discovery is fetched or even resolved.
TEST_F(TestAcces, WithoutTheScriptFlagNoScriptIsFetchedNorDiscovered) {
  SitesLocaux();
  // Both names can be resolved, so the zero counts below mean that nobody asked for them, not that
  // a lookup failed.
  Connaitre("pac.essai.example");
  Connaitre("wpad.essai.example");
  EcrireFichier(FDossier / "home/.config/kioslaverc",
                "[Proxy Settings]\nProxyType=2\nProxy Config Script=http://pac.essai.example/proxy.pac\n");
  EcrireFichier(FDossier / "home/.mozilla/firefox/p/prefs.js",
                "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.essai.example/autre.pac\");\n");
  TypeInfoProxyHttp trouve;
  EXPECT_FALSE(TesterParametresInternetExplorer(trouve, false, false, nullptr, nullptr));
  EXPECT_FALSE(TesterParametresFirefox(trouve, false, false, nullptr, nullptr));
  EXPECT_FALSE(TesterDecouverteAutomatique(trouve, false, false, nullptr, nullptr));
  // The resolver counts a name before looking it up, so refused names would show here as well. The
  // count goes by prefix: "pac." covers pac.essai.example, the host of both scripts above.
  EXPECT_EQ(Demandes("pac."), 0);
  EXPECT_EQ(Demandes("wpad."), 0);
}

// A script from the network runs apart: an endless or broken one gives no proxy and the caller
// goes on.
TEST_F(TestAcces, ScriptsThatLoopOrFailGiveNoProxy) {
  Connaitre("pac.essai.example");
  struct Cas {
    const char* Fichier;
    const char* Texte;
    bool Trouve;
    const char* Erreur;
  };
  // boucle.pac never returns, so this case ends only because the wait for a script is bounded.
  // invalide.pac lacks its closing brace and vide.pac returns null instead of a string. direct.pac
  // is the opposite case: DIRECT is a real answer, so the call succeeds and says to use no proxy.
  const Cas cas[] = {
      {"boucle.pac", "function FindProxyForURL(url, host) { while (true) {} }", false, "à temps"},
      {"invalide.pac", "function FindProxyForURL(url, host) {", false, "invalide"},
      {"vide.pac", "function FindProxyForURL(url, host) { return null; }", false, ""},
      {"direct.pac", "function FindProxyForURL(url, host) { return \"DIRECT\"; }", true, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Fichier);
    EcrireFichier(FDossier / "http" / c.Fichier, c.Texte);
    TOptionsAutoProxyWinHttp options;
    // The script comes from the URL given next; discovery is not asked for.
    options.Drapeaux = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.UrlScript = "http://pac.essai.example:" + std::to_string(Port(false)) + "/fichier/" + c.Fichier;
    TProxyWinHttp proxy;
    std::string erreur;
    ASSERT_EQ(WinHttpGetProxyForUrl("http://www.kelvane.com/", options, proxy, erreur), c.Trouve) << erreur;
    EXPECT_NE(erreur.find(c.Erreur), std::string::npos) << erreur;
    if (c.Trouve) {
      EXPECT_EQ(proxy.TypeAcces, WINHTTP_ACCESS_TYPE_NO_PROXY);
    }
  }
}

// A script server asking for a logon gets no credentials, whatever the options allow.
TEST_F(TestAcces, NoLogonIsEverMadeToFetchAScript) {
  Connaitre("pac.essai.example");
  TypeOptionsAutoConfigProxyHttp options;
  options.Drapeaux = WINHTTP_AUTOPROXY_CONFIG_URL;
  options.UrlScript = Utf8Decode("http://pac.essai.example:" + std::to_string(Port(false)) + "/authentification");
  // Allows the automatic logon, so that the absence of credentials is put to the test in the case
  // where the options would permit them.
  options.AutoLogonSiDefi = true;
  TypeInfoProxyHttp trouve;
  EXPECT_FALSE(ChercherProxyPourUrl(options, trouve));
  TRequeteWinHttp compte;
  compte.NomServeur = "127.0.0.1";
  compte.PortTcp = Port(false);
  compte.Chemin = "/autorisations-recues";
  const TReponseWinHttp reponse = WinHttpExecuterRequete(compte);
  EXPECT_EQ(std::string(reponse.Corps.begin(), reponse.Corps.end()), "0");
}

}  // namespace
