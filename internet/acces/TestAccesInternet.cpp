/*
 * Measures internet access as a set of flags and searches for proxy settings that work. A setting
 * on trial goes through Essayer to TesterAccesAvecProxy, which opens a separate session and hands
 * it to TesterAccesSitesTest; that calls TesterAccesSite per host, which resolves the name before
 * sending one request per scheme. Flags travel back up joined by OR, while response details go
 * into an optional result object. The trace and the progress display may be null, which the small
 * helpers check. The sites and profile folders are shared, modifiable settings read when a test
 * runs.
 */
#include "internet/acces/TestAccesInternet.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "foundation/fichiers/Directory.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "internet/acces/PrefsFirefox.h"
#include "internet/http/ClientHttp.h"
#include "platform/winhttp/ConfigProxyUtilisateur.h"
#include "platform/winhttp/DecouverteProxy.h"
#include "platform/winhttp/ResolutionNoms.h"

namespace {

const String kAgentTest = u"Test de connexion des paramètres utilisateur";
const String kEtoiles(47, u'*');

void Tracer(TCustomTraceur* ATrace, const String& ALigne) {
  if (ATrace != nullptr) ATrace->TracerChaine(ALigne);
}

void Titre(IProgression* AProgression, const String& ATexte) {
  if (AProgression != nullptr) AProgression->SetChangeTitre(ATexte);
}

void Info(IProgression* AProgression, const String& ATexte) {
  if (AProgression != nullptr) AProgression->SetTexteInfo(ATexte);
}

// Exception carries its text as a String and is used directly; another standard exception only
// offers the bytes of what(), which are decoded as UTF-8.
String MessageDe(const std::exception& AErreur) {
  if (const auto* e = dynamic_cast<const Exception*>(&AErreur)) return e->Message();
  return Utf8Decode(AErreur.what());
}

// The paragraph of one request in the trace, closed also after an exception.
class TParagrapheTest {
 public:
  TParagrapheTest(TCustomTraceur* ATrace, const String& ATitre) : FTrace(ATrace) {
    if (FTrace != nullptr) FTrace->TracerDebutParagraphe(u"test", ATitre);
  }
  ~TParagrapheTest() {
    if (FTrace != nullptr) FTrace->TracerFinParagraphe(u"test");
  }
  TParagrapheTest(const TParagrapheTest&) = delete;
  TParagrapheTest& operator=(const TParagrapheTest&) = delete;

 private:
  TCustomTraceur* FTrace;
};

// The exception text is looked at first and hides any status. Without one, a 404 over https gives
// "Test protocole https : Code retour = 404 (...)", with the server's text in the brackets.
String DetailProtocole(const String& AProtocole, const TypeResultatRequete& AResultat) {
  if (!AResultat.TexteException.empty())
    return Format(u"Test protocole %s : Erreur = %s", {AProtocole, AResultat.TexteException});
  if (AResultat.StatutReponse == u"200") return Format(u"Test protocole %s : Ok", {AProtocole});
  return Format(u"Test protocole %s : Code retour = %s (%s)",
                {AProtocole, AResultat.StatutReponse, AResultat.StrStatutReponse});
}

void TracerEntete(TCustomTraceur* ATrace, const String& ATitre, const String& ADetail = String()) {
  Tracer(ATrace, kEtoiles);
  Tracer(ATrace, ATitre);
  if (!ADetail.empty()) Tracer(ATrace, ADetail);
  Tracer(ATrace, kEtoiles);
}

TypeInfoProxyHttp ProxyNomme(const String& AServeur, const String& APasDeProxyPour) {
  TypeInfoProxyHttp info;
  info.GenreConfig = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  info.ServeurProxy = AServeur;
  info.PasDeProxyPour = APasDeProxyPour;
  return info;
}

// One setting tried: access when 0x40 is reached, the settings given back then.
bool Essayer(const TypeInfoProxyHttp& AEssai, const String& ATitre, TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone,
             IProgression* AProgression, TCustomTraceur* ATrace) {
  // The fallback sites are included (last argument), so a setting is accepted even when only a
  // public site answers over both schemes.
  if ((TesterAccesAvecProxy(AEssai, ATitre, AAsynchrone, ATrace, AProgression, nullptr, true) & TAI_Acces) == 0)
    return false;
  // Written only on success: the caller's settings survive failed attempts unchanged.
  AInfoProxy = AEssai;
  return true;
}

// The script case: the proxy the script at AUrl gives, then the test with it.
bool EssayerScript(const String& AUrl, const String& ATitre, TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone,
                   IProgression* AProgression, TCustomTraceur* ATrace) {
  TypeOptionsAutoConfigProxyHttp options;
  options.Drapeaux = WINHTTP_AUTOPROXY_CONFIG_URL;
  options.UrlScript = AUrl;
  options.AutoLogonSiDefi = true;
  TypeInfoProxyHttp trouve;
  // Without a proxy from the script no test is run, so this attempt leaves no header in the trace.
  if (!ChercherProxyPourUrl(options, trouve)) return false;
  return Essayer(trouve, ATitre, AInfoProxy, AAsynchrone, AProgression, ATrace);
}

std::vector<String> LignesFichier(const String& AFichier) {
  std::vector<String> lignes;
  // A file that cannot be opened simply yields no lines, which later reads as a profile without
  // proxy settings.
  std::ifstream fichier(Utf8Encode(AFichier));
  std::string ligne;
  while (std::getline(fichier, ligne)) {
    // getline removes only the LF, so the CR of a CR LF file has to be dropped here.
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    lignes.push_back(Utf8Decode(ligne));
  }
  return lignes;
}

std::vector<String> DossiersProfilsParDefaut() {
  const char* home = std::getenv("HOME");
  // Without a home folder there is nothing to search. The roots below are those of a classic, a
  // Snap and a Flatpak installation.
  if (home == nullptr || *home == '\0') return {};
  const String racine = Utf8Decode(home);
  return {racine + u"/.mozilla/", racine + u"/snap/firefox/common/.mozilla/",
          racine + u"/.var/app/org.mozilla.firefox/.mozilla/"};
}

}  // namespace

TypeSitesTestAcces& SitesTestAcces() {
  // Built with its defaults at first use and returned by reference, so a change made by a caller
  // applies to later tests.
  static TypeSitesTestAcces sites;
  return sites;
}

std::vector<String>& DossiersProfilsNavigateur() {
  static std::vector<String> dossiers;
  return dossiers;
}

// Stricter than the flags: TesterAccesSite counts a 404 as an answer, whereas here anything but
// 200 fails. A result that was never filled has empty statuses and so is not accessible.
bool TResultatAccesReelSite::SiteAccessible() const {
  for (const TypeResultatRequete* r : {&FResultatRequeteHttp, &FResultatRequeteHttps})
    if (!r->TexteException.empty() || r->StatutReponse != u"200") return false;
  return true;
}

String TResultatAccesReelSite::GetDetails() const {
  return DetailProtocole(u"http", FResultatRequeteHttp) + u"\r\n" + DetailProtocole(u"https", FResultatRequeteHttps);
}

// Returns true once a response has been read, whatever its status code. False means an exception
// occurred; it stops here, and its text is kept in AResultat and in the trace.
bool TesterRequeteSite(HSessionWinHttp ASession, bool AAsynchrone, const TypeSiteTestAcces& ASite, TCustomTraceur* ATrace,
                       bool AHttps, const String& APage, TypeResultatRequete& AResultat, const String& AAdresse) {
  // Cleared first, so that a reused result cannot mix an old error with a new status.
  AResultat = TypeResultatRequete();
  try {
    // In synchronous mode the client receives a null reference instead of a wait object.
    TClientHttp client(AAsynchrone ? CreerAttenteRetourAsynchrone() : Ref<IAttenteRetourAsynchrone>(), ASite.Hote,
                       AHttps ? ASite.PortHttps : ASite.PortHttp, ASession);
    TRequeteHttp requete(client, u"GET", u"/" + APage, AHttps, false, u"HTTP/1.1");
    requete.AffecterTimeOuts(2000, 10000, 10000, 10000);
    // Passes on the address TesterAccesSite has already found, which spares a direct request a
    // second name lookup.
    if (!AAdresse.empty()) requete.DefinirAdresseResolue(AAdresse);
    requete.Executer(TBytes(), String(), false);
    AResultat.StatutReponse = requete.StatutReponse();
    AResultat.StrStatutReponse = requete.StrStatutReponse();
    Tracer(ATrace, u"La connexion a pu être établie à partir de ce poste.");
    Tracer(ATrace, Format(u"Code http %s (%s)", {AResultat.StatutReponse, AResultat.StrStatutReponse}));
    return true;
  } catch (const std::exception& e) {
    AResultat.TexteException = MessageDe(e);
    Tracer(ATrace, u"La connexion a échoué à partir de ce poste.");
    Tracer(ATrace, AResultat.TexteException);
    return false;
  }
}

// Tests one site and returns its flags. Name resolved, HTTP answered and HTTPS failed gives 0x01 |
// 0x04 = 0x05; when both answer, 0x10 and 0x40 are added and the result is 0x55.
Byte TesterAccesSite(HSessionWinHttp ASession, bool AAsynchrone, const TypeSiteTestAcces& ASite,
                     TResultatAccesReelSite* AResultatSite, TCustomTraceur* ATrace, const String& APage) {
  Tracer(ATrace, u"Tentative résolution DNS de " + ASite.Hote);
  const TResolutionNom resolution = WinHttpResoudreNom(Utf8Encode(ASite.Hote));
  // Without an address neither request is sent, and AResultatSite is left as the caller passed it.
  if (!resolution.Resolu) {
    Tracer(ATrace, Format(u"Échec de la résolution DNS de %0:s (0x%1:.8x) : %2:s",
                          {ASite.Hote, resolution.CodeErreur, Utf8Decode(resolution.Message)}));
    return 0;
  }
  Byte resultat = TAI_NomResolu;
  Tracer(ATrace, u"Fin tentative résolution DNS de " + ASite.Hote);
  for (const bool https : {false, true}) {
    TypeResultatRequete requete;
    bool ok;
    {
      // The inner block ends the paragraph right after its request, so the http one is closed
      // before the https one starts.
      const TParagrapheTest paragraphe(ATrace, (https ? u"Test https sur https://" : u"Test http sur http://") + ASite.Hote);
      ok = TesterRequeteSite(ASession, AAsynchrone, ASite, ATrace, https, APage, requete,
                             Utf8Decode(resolution.Adresse));
    }
    if (ok) resultat |= https ? TAI_SiteHttps : TAI_SiteHttp;
    if (AResultatSite != nullptr) (https ? AResultatSite->FResultatRequeteHttps : AResultatSite->FResultatRequeteHttp) = requete;
  }
  // Access requires both schemes on the same site. Deciding it here, before callers merge several
  // sites, keeps one site's HTTP and another's HTTPS from adding up to access.
  if ((resultat & TAI_SiteHttp) != 0 && (resultat & TAI_SiteHttps) != 0) resultat |= TAI_Acces;
  return resultat;
}

Byte TesterAccesSitesTest(HSessionWinHttp ASession, bool AAsynchrone, TCustomTraceur* ATrace, bool AAvecSitesSecours,
                          TResultatAccesReelSite* AResultatSite, IProgression* AProgression) {
  // The copy keeps the same sites for the whole test, even if the shared settings change while
  // asynchronous requests let the main loop run.
  const TypeSitesTestAcces sites = SitesTestAcces();
  Info(AProgression, u"Tentative d'accès au site de Kelvane");
  // Each flag's twin is the next higher bit: 0x05 becomes 0x0F, and 0x55 becomes 0xFF. The
  // doubling must come before the fallback sites are tried, so that the twins describe the main
  // site alone.
  Byte resultat = TesterAccesSite(ASession, AAsynchrone, sites.SiteKelvane, AResultatSite, ATrace, sites.PageTest);
  // Each flag of the test page gets its odd twin.
  for (const Byte drapeau : {TAI_NomResolu, TAI_SiteHttp, TAI_SiteHttps, TAI_Acces})
    if ((resultat & drapeau) != 0) resultat |= static_cast<Byte>(drapeau << 1);
  if (AAvecSitesSecours) {
    // Stops as soon as a site gives access; the second fallback is asked only when the first has
    // failed too.
    for (int i = 0; i < 2 && (resultat & TAI_Acces) == 0; ++i) {
      Info(AProgression, Format(u"Tentative d'accès au site de test n°%d", {i + 1}));
      // The null result object keeps the main site's details intact, and the empty page name
      // requests "/".
      resultat |= TesterAccesSite(ASession, AAsynchrone, sites.Secours[i], nullptr, ATrace, String());
    }
  }
  return resultat;
}

Byte TesterAccesInternetSessionCourante(bool AAsynchrone, TCustomTraceur* ATrace, IProgression* AProgression) {
  TracerEntete(ATrace, u" Test sur session courante");
  // Uses the singleton's session rather than a new one, so this measures the session in current
  // use and not a setting on trial.
  return TesterAccesSitesTest(TSingletonSessionWinHttp::GetSession(AAsynchrone), AAsynchrone, ATrace, true, nullptr,
                              AProgression);
}

Byte TesterAccesAvecProxy(const TypeInfoProxyHttp& AInfoProxy, const String& ATitre, bool AAsynchrone,
                          TCustomTraceur* ATrace, IProgression* AProgression, TResultatAccesReelSite* AResultatSite,
                          bool AAvecSitesSecours) {
  Titre(AProgression, ATitre);
  TracerEntete(ATrace, ATitre,
               AInfoProxy.GenreConfig == WINHTTP_ACCESS_TYPE_NO_PROXY ? String(u"Test sans proxy")
                                                                      : u"Test avec proxy : " + AInfoProxy.ServeurProxy);
  // A trial proxy gets a session of its own, leaving the shared one alone. The object must stay
  // alive until the test returns, since its handle is used throughout.
  const TSessionWinHttpPropre session(kAgentTest, AInfoProxy, AAsynchrone);
  return TesterAccesSitesTest(session.Session(), AAsynchrone, ATrace, AAvecSitesSecours, AResultatSite, AProgression);
}

bool ChercherProxyPourUrl(const TypeOptionsAutoConfigProxyHttp& AOptions, TypeInfoProxyHttp& AInfoProxy) {
  TOptionsAutoProxyWinHttp options;
  options.Drapeaux = AOptions.Drapeaux;
  options.TypesDetection = AOptions.TypesDetection;
  options.UrlScript = Utf8Encode(AOptions.UrlScript);
  // Never handed on: no logon is ever made to a discovered script server or proxy.
  options.AutoLogonSiDefi = false;
  TProxyWinHttp proxy;
  std::string erreur;
  // The proxy is looked up for the main site's http address only; callers then use that one answer
  // for https and the fallback sites too. On failure AInfoProxy is left untouched and the error
  // text is not passed on.
  if (!WinHttpGetProxyForUrl("http://" + Utf8Encode(SitesTestAcces().SiteKelvane.Hote) + "/", options, proxy, erreur))
    return false;
  AInfoProxy.GenreConfig = proxy.TypeAcces;
  AInfoProxy.ServeurProxy = Utf8Decode(proxy.Proxy);
  AInfoProxy.PasDeProxyPour = Utf8Decode(proxy.PasDeProxyPour);
  return true;
}

bool TesterParametresSysteme(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, IProgression* AProgression,
                             TCustomTraceur* ATrace) {
  return Essayer(TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, {}, {}}, u"Tests avec les paramètres du système",
                 AInfoProxy, AAsynchrone, AProgression, ATrace);
}

bool TesterSansProxy(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, IProgression* AProgression, TCustomTraceur* ATrace) {
  return Essayer(TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}}, u"Tests sans proxy http", AInfoProxy,
                 AAsynchrone, AProgression, ATrace);
}

// Tries the named proxy first, then the script if that gave no access. Both may be tested in one
// call, unlike in TesterParametresFirefox, where a profile's HTTP host rules out its script.
bool TesterParametresInternetExplorer(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                                      IProgression* AProgression, TCustomTraceur* ATrace) {
  static const String kTitre = u"Tests avec les paramètres d'Internet Explorer";
  TConfigProxyUtilisateur configuration;
  if (!WinHttpGetIEProxyConfigForCurrentUser(configuration)) return false;
  if (!configuration.Proxy.empty() &&
      Essayer(ProxyNomme(Utf8Decode(configuration.Proxy), Utf8Decode(configuration.PasDeProxyPour)), kTitre, AInfoProxy,
              AAsynchrone, AProgression, ATrace))
    return true;
  return AAvecScript && !configuration.UrlScript.empty() &&
         EssayerScript(Utf8Decode(configuration.UrlScript), kTitre, AInfoProxy, AAsynchrone, AProgression, ATrace);
}

bool TesterParametresFirefox(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                             IProgression* AProgression, TCustomTraceur* ATrace) {
  static const String kTitre = u"Tests avec les paramètres de Firefox";
  std::vector<String> dossiers = DossiersProfilsNavigateur();
  if (dossiers.empty()) dossiers = DossiersProfilsParDefaut();
  for (const String& dossier : dossiers) {
    // A configured folder may lack its final slash; the default ones already have it.
    const String racine = !dossier.empty() && dossier.back() == u'/' ? dossier : dossier + u"/";
    for (const String& fichier : TDirectory::SearchFile(racine, u"prefs.js")) {
      const TypeProxyFirefox proxy = LirePrefsFirefox(LignesFichier(fichier));
      // A profile with an HTTP host is judged on that host alone: if it fails, the search goes on
      // to the next file without trying this profile's script.
      if (!proxy.HoteHttp.empty()) {
        if (Essayer(ProxyNomme(ServeurProxyFirefox(proxy), proxy.PasDeProxyPour), kTitre, AInfoProxy, AAsynchrone,
                    AProgression, ATrace))
          return true;
      } else if (AAvecScript && !proxy.UrlScript.empty()) {
        if (EssayerScript(proxy.UrlScript, kTitre, AInfoProxy, AAsynchrone, AProgression, ATrace)) return true;
      }
    }
  }
  return false;
}

bool TesterDecouverteAutomatique(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                                 IProgression* AProgression, TCustomTraceur* ATrace) {
  // Automatic discovery works by locating a proxy script, so a caller that refuses scripts skips
  // it entirely.
  if (!AAvecScript) return false;
  TypeOptionsAutoConfigProxyHttp options;
  options.Drapeaux = WINHTTP_AUTOPROXY_AUTO_DETECT;
  // Allows both discovery routes, the DHCP option and the DNS lookup.
  options.TypesDetection = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  options.AutoLogonSiDefi = true;
  TypeInfoProxyHttp trouve;
  if (!ChercherProxyPourUrl(options, trouve)) return false;
  return Essayer(trouve, u"Tests de découverte automatique des proxies http", AInfoProxy, AAsynchrone, AProgression,
                 ATrace);
}

bool ChercherProxyFonctionnel(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                              IProgression* AProgression, TCustomTraceur* ATrace) {
  // The || chain stops at the first success, so its order is the order of preference, with a
  // direct connection ahead of the browsers' proxies. If all fail, AInfoProxy is unchanged.
  return TesterParametresSysteme(AInfoProxy, AAsynchrone, AProgression, ATrace) ||
         TesterSansProxy(AInfoProxy, AAsynchrone, AProgression, ATrace) ||
         TesterParametresInternetExplorer(AInfoProxy, AAsynchrone, AAvecScript, AProgression, ATrace) ||
         TesterParametresFirefox(AInfoProxy, AAsynchrone, AAvecScript, AProgression, ATrace) ||
         TesterDecouverteAutomatique(AInfoProxy, AAsynchrone, AAvecScript, AProgression, ATrace);
}
