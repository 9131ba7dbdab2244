#pragma once
// The internet access test: does this machine reach the internet over HTTP and HTTPS, with the
// current settings or given proxy settings, and which proxy settings work when it does not. A
// test resolves a host name (WinHttpResoudreNom), then sends one GET over HTTP and one over HTTPS.
// No test raises for a network failure: it only leaves its flags unset and says why in the trace.
// Main thread; the asynchronous mode keeps the main loop running during the requests.
#include "foundation/attente/Progression.h"
#include "foundation/support/Types.h"
#include "internet/http/SessionWinHttp.h"

class TCustomTraceur;

// Result flags: the union of what a test reached.
constexpr Byte TAI_NomResolu = 0x01;             // a tested host name was resolved
constexpr Byte TAI_NomSiteTestResolu = 0x02;     // the host name of the test page was resolved
constexpr Byte TAI_SiteHttp = 0x04;              // a site answered over HTTP
constexpr Byte TAI_SiteTestHttp = 0x08;          // the test page answered over HTTP
constexpr Byte TAI_SiteHttps = 0x10;             // a site answered over HTTPS
constexpr Byte TAI_SiteTestHttps = 0x20;         // the test page answered over HTTPS
constexpr Byte TAI_Acces = 0x40;                 // one site answered over both
constexpr Byte TAI_AccesSiteTest = 0x80;         // access to the test page's site

// One site: a host name and its ports (the schemes' defaults unless a test moves them).
struct TypeSiteTestAcces {
  String Hote;
  Word PortHttp = 80;
  Word PortHttps = 443;
};

// The sites the test tries: the maker's host with its test page, then two public hosts at their root.
struct TypeSitesTestAcces {
  TypeSiteTestAcces SiteKelvane{u"www.kelvane.com", 80, 443};
  String PageTest = u"trs.html";
  TypeSiteTestAcces Secours[2] = {{u"www.debian.org", 80, 443}, {u"www.wikipedia.org", 80, 443}};
};
// The process-wide settings (main thread).
TypeSitesTestAcces& SitesTestAcces();

// The folders searched for the browser's "prefs.js" (the user's profiles): empty: those of the
// current user's home folder.
std::vector<String>& DossiersProfilsNavigateur();

struct TypeResultatRequete {
  String TexteException;    // the error message, empty when the request ran
  String StatutReponse;     // the HTTP status code as text
  String StrStatutReponse;  // its text
};

class TResultatAccesReelSite : public TObject {
 public:
  TypeResultatRequete FResultatRequeteHttp;
  TypeResultatRequete FResultatRequeteHttps;
  // Both requests ran and both answered "200".
  bool SiteAccessible() const;
  // "Test protocole http : ..." then the same for https, joined by CR LF.
  String GetDetails() const;
};

enum TypeEtatTestAccesInternet { ETAI_AucunTest, ETAI_InternetOK, ETAI_InternetKO };

// The automatic-proxy options of a search (WINHTTP_AUTOPROXY_* of platform/winhttp).
struct TypeOptionsAutoConfigProxyHttp {
  Cardinal Drapeaux = 0;
  Cardinal TypesDetection = 0;
  String UrlScript;
  bool AutoLogonSiDefi = false;  // never acted on: no logon to a discovered server or proxy
};

// AAdresse: what the site's name resolved to; a direct request connects there (empty: the
// request resolves the name itself).
bool TesterRequeteSite(HSessionWinHttp ASession, bool AAsynchrone, const TypeSiteTestAcces& ASite, TCustomTraceur* ATrace,
                       bool AHttps, const String& APage, TypeResultatRequete& AResultat,
                       const String& AAdresse = String());
Byte TesterAccesSite(HSessionWinHttp ASession, bool AAsynchrone, const TypeSiteTestAcces& ASite,
                     TResultatAccesReelSite* AResultatSite, TCustomTraceur* ATrace, const String& APage);
Byte TesterAccesSitesTest(HSessionWinHttp ASession, bool AAsynchrone, TCustomTraceur* ATrace, bool AAvecSitesSecours,
                          TResultatAccesReelSite* AResultatSite, IProgression* AProgression);
Byte TesterAccesInternetSessionCourante(bool AAsynchrone, TCustomTraceur* ATrace, IProgression* AProgression);
Byte TesterAccesAvecProxy(const TypeInfoProxyHttp& AInfoProxy, const String& ATitre, bool AAsynchrone,
                          TCustomTraceur* ATrace, IProgression* AProgression, TResultatAccesReelSite* AResultatSite,
                          bool AAvecSitesSecours);
// Raises nothing: false with no settings when no script was found or it gave none.
bool ChercherProxyPourUrl(const TypeOptionsAutoConfigProxyHttp& AOptions, TypeInfoProxyHttp& AInfoProxy);

bool TesterParametresSysteme(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, IProgression* AProgression,
                             TCustomTraceur* ATrace);
bool TesterSansProxy(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, IProgression* AProgression, TCustomTraceur* ATrace);
bool TesterParametresInternetExplorer(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                                      IProgression* AProgression, TCustomTraceur* ATrace);
bool TesterParametresFirefox(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                             IProgression* AProgression, TCustomTraceur* ATrace);
bool TesterDecouverteAutomatique(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                                 IProgression* AProgression, TCustomTraceur* ATrace);
// The first settings giving access, in that order: the system's, none, the user's, the browser's,
// discovery.
bool ChercherProxyFonctionnel(TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone, bool AAvecScript,
                              IProgression* AProgression, TCustomTraceur* ATrace);
