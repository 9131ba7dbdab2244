/*
 * Runs the interactive check of the proxy settings on screen. It tests them and, if they fail for
 * an administrator, searches for working ones and offers to apply them; it then tests the main
 * site alone with the settings retained. A wait window and an optional trace surround that
 * sequence, and an exception ends in an error box.
 */
#include "internet/acces/TestParametresAffiches.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "internet/acces/MessagesAccesInternet.h"
#include "internet/acces/TestAccesInternet.h"
#include "internet/acces/TraceTestAcces.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/winhttp/ProxyWinHttp.h"

namespace {

constexpr std::u16string_view kTitreTestAffiches = u"Tests avec les paramètres affichés";
constexpr std::u16string_view kTitreTestSiteKelvane = u"Tests spécifiques sur le site Kelvane";
constexpr std::u16string_view kMsgProblemeSiteKelvane =
    u"%s parvient à accéder à internet, mais a des problèmes d'accès au site de Kelvane.\r\n\r\nDétails techniques :\r\n%s";

// Hides the wait window at the end, in every case.
class TMasquageTest {
 public:
  explicit TMasquageTest(IProgression* AFenetre) : FFenetre(AFenetre) {}
  ~TMasquageTest() {
    if (FFenetre != nullptr) FFenetre->Masquer();
  }
  TMasquageTest(const TMasquageTest&) = delete;
  TMasquageTest& operator=(const TMasquageTest&) = delete;

 private:
  IProgression* FFenetre;
};

// Steps 3 to 5; false when the procedure ends before the test page.
bool Tester(const TypeInfoProxyHttp& AInfoProxy, bool AAdministrateur, TCustomTraceur* ATrace, IProgression* AFenetre,
            const TAppliquerProxyTrouve& AAppliquer) {
  const String application = NomApplicationPourMessages();
  const Byte test = TesterAccesAvecProxy(AInfoProxy, String(kTitreTestAffiches), true, ATrace, AFenetre, nullptr, true);
  // The settings the tab shows for the test page: the found ones once taken (type 0: the machine's
  // default, shown again).
  TypeInfoProxyHttp affiches = AInfoProxy;
  // The fallback sites count here, so trouble limited to the main site passes on to the specific
  // test below.
  if ((test & TAI_Acces) == 0) {
    TypeInfoProxyHttp trouve;
    if (AAdministrateur && ChercherProxyFonctionnel(trouve, true, true, AFenetre, ATrace)) {
      // A refusal ends the procedure with no further message and nothing applied.
      if (DemanderConfirmation(Format(kMsgProxyTrouve, {application})) != mrYes) return false;
      // The callback may be empty; the found settings still serve for the next test.
      if (AAppliquer) AAppliquer(trouve);
      affiches = trouve;
    } else {
      // The flags are a union over the sites tried, so the DNS text appears only when none of
      // their names resolved.
      AfficherErreur(MessageEchecAccesInternet((test & TAI_NomResolu) != 0), Format(kTitreEchecAccesInternet, {application}));
      return false;
    }
  }
  TResultatAccesReelSite site;
  // The returned flags are ignored because they accept any HTTP status, whereas SiteAccessible
  // requires 200 on both schemes.
  TesterAccesAvecProxy(affiches, String(kTitreTestSiteKelvane), true, nullptr, AFenetre, &site, false);
  if (site.SiteAccessible()) {
    AfficherInformation(Format(kMsgAccesInternetOk, {application}));
  } else {
    AfficherErreur(Format(kMsgProblemeSiteKelvane, {application, site.GetDetails()}));
  }
  return true;
}

}  // namespace

void TesterParametresAffiches(const TypeInfoProxyHttp& AInfoProxy, bool AAdministrateur, bool AAvecTrace,
                              const TAppliquerProxyTrouve& AAppliquer) {
  const Ref<IProgression> fenetre = CreerFenetrePatienceParDefaut(KvPOInfinie);
  // Declared outside the try so that the trace outlives an exception and can still be opened.
  std::unique_ptr<TCustomTraceur> trace;
  try {
    // Being inside the try, it hides the window during unwinding, before a handler shows its error
    // box.
    const TMasquageTest masquage(fenetre.get());
    if (fenetre) fenetre->Afficher();
    if (AAvecTrace) trace = OuvrirTraceTestParametresInternet();
    Tester(AInfoProxy, AAdministrateur, trace.get(), fenetre.get(), AAppliquer);
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  } catch (const std::exception& e) {
    AfficherErreur(Utf8Decode(e.what()));
  }
  if (trace) {
    // The trace object is destroyed before its file is handed to the viewer.
    trace.reset();
    try {
      OuvrirDocument(Utf8Encode(FichierTraceTestParametresInternet()));
    } catch (const std::exception&) {
      // Without a desktop opener the trace stays in its file.
    }
  }
}
