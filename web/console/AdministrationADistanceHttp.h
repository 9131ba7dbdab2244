#pragma once
// TAdministrationADistanceHttp: the HTTP administration console: one HTTP server on a URL root
// serving the SOAP services by POST, their WSDL, the log page (local machine only), translation
// scripts and published web files by GET, with deflate compression and three journals
// ("Console_Evenements", "Console_Traces", "Console_TracesICS"). Created with its journals,
// routes and compressors; Start creates the server, Stop frees it. Before Start and after Stop
// the router has no POST treatment. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"
#include "web/compression/CompresseurHttp.h"
#include "web/journauxhttp/JournauxHttp.h"
#include "web/routage/AiguilleurHttp.h"

class TDeclarationFichiersHttp;
class TEchangeConnexionHttp;
class TGestionnaireTraductionHttp;
class TListeJournauxHttp;
class TRegistreInvocationSoap;
class TServeurConnexionHttp;
class TTraitementRequeteConsultationJournalHttp;
class TTraitementRequeteSoap;
class TTraitementRequeteWsdlHttp;
class TRefusConsoleHttp;
class TTimer;
namespace soap {
class SoapInvoker;
}

// What the console reads of the web-administration settings.
struct TParametresConsoleHttp {
  bool Administrable = false;
  String PortTcp;                         // empty: the port of the command line or the default
  String AdresseEcoute;                   // empty: the loopback
  std::vector<String> ProxiesAutorises;   // ranges whose X-Forwarded-For is believed
  std::vector<String> NomsHote;           // host names requests may give besides the address
};
// Gives the settings when they are published, else nothing.
using TypeSourceParametresConsoleHttp = std::function<std::optional<TParametresConsoleHttp>()>;

class TAdministrationADistanceHttp {
 public:
  static constexpr const char16_t* kMessageArret = u"La console d'administration s'est arretée.";
  static constexpr const char16_t* kAdresseParDefaut = u"127.0.0.1";

  // The console owns the translation manager and the declaration (both may be absent). The
  // journal templates are full paths with an empty base name. APersistance: the application's
  // settings file, where the ICS traces keep their activity (none: not kept).
  TAdministrationADistanceHttp(const String& ARacineServeur, const String& ACheminLogConsoleTracesICS,
                               const String& ACheminLogConsoleTraces, const String& ACheminLogConsoleEvenements,
                               const String& ANomWsdl, const String& ANomRessourceWsdl,
                               std::unique_ptr<TGestionnaireTraductionHttp> AGestionnaireTraductions,
                               Ref<IListeFournisseurLogStatistiques> AListeFournisseursLog,
                               std::unique_ptr<TDeclarationFichiersHttp> ADeclarationFichiers,
                               Ref<IPersistanceParametresApplicatif> APersistance = nullptr);
  virtual ~TAdministrationADistanceHttp();
  TAdministrationADistanceHttp(const TAdministrationADistanceHttp&) = delete;
  TAdministrationADistanceHttp& operator=(const TAdministrationADistanceHttp&) = delete;

  // Where Start reads the web-administration settings; without them the console never starts.
  void DefinirSourceParametres(TypeSourceParametresConsoleHttp ASource) { FSourceParametres = std::move(ASource); }

  // Port: the command line's "Port", else APortDefaut, else the settings' port when set. Nothing
  // happens unless the settings say "administrable". Missing or altered published files stop
  // here (SignalerArret), and so does a listening address that is not a loopback one (also
  // journaled "HIST" 2 in the administration journal): the console offers neither TLS nor an
  // authentication of its own. Otherwise the SOAP services are registered, the server listens on
  // "http://<listening address>:<port><root>/" and POST goes to the SOAP treatment. Every request
  // must name the console's own host and origin (RefusOrigine, with the settings' host names) and
  // come from an account the pipe channel would admit (AdmettreAppelant); others get 403. A
  // listener failure later (port taken...) is told through SignalerArret; the console stays
  // stopped.
  // ARpcLitteral (or the switch "SoapLitteral" on the command line): the services are registered
  // document/literal and the WSDL served says so; otherwise rpc/encoded and the embedded WSDL.
  virtual void Start(bool ARpcLitteral, const String& APortDefaut);
  virtual void Stop();

  bool Demarre() const { return FServeur != nullptr; }
  // Started and its listener running.
  bool EnEcoute() const;
  // The port listened on; 0 when not listening.
  Word PortEcoute() const;
  // The prefix of the last Start that got that far.
  const String& PrefixeUrl() const { return FPrefixeUrl; }
  const String& RacineServeur() const { return FRacineServeur; }

  TAiguilleurHttp* Aiguilleur() const { return FAiguilleur.get(); }
  TListeJournauxHttp* ListeJournaux() const { return FListeJournaux.get(); }
  TRegistreInvocationSoap& RegistreSoap() { return *FRegistreSoap; }
  TTraitementRequeteSoap* TraitementSoap() const { return FTraitementRequeteSoap.get(); }

 protected:
  // Registers the SOAP services (soap::SoapInvokeOption bits).
  virtual void RecenserServicesSoap(unsigned AOptions) = 0;
  // Tells the user that the console stopped.
  virtual void SignalerArret(const String& AMessage, const String& ADetail) = 0;

 private:
  void CreerJournaux(Ref<IPersistanceParametresApplicatif> APersistance);
  void CreerAiguillages();
  void CreerCompresseurs();
  void SurExceptionServeur(const String& AMessage);
  void AppliquerProxies(const String& APlages);
  // The account owning the client's end of the connection as identified when the connection was
  // accepted (IdentifierAppelantConsole), when the peer is on the loopback and the account is
  // admitted by the pipe channel's rule (kept on the exchange for the services); otherwise 403
  // and the refusal counted (TRefusConsoleHttp: journaled "HIST" 2 at most once a minute per
  // account and address, the loopback one address, within a budget of lines a minute, with the
  // count; the administration journal keeps the newest 100 of them in its live file, so that
  // they never push the other events out).
  bool AdmettreAppelant(TEchangeConnexionHttp* AEchange);

  bool FDemarrer = false;
  std::unique_ptr<TServeurConnexionHttp> FServeur;
  String FRacineServeur;
  TPossede<TAiguilleurHttp> FAiguilleur;
  std::unique_ptr<TGestionnaireJournauxHttp> FGestionnaireJournaux;
  std::unique_ptr<TGestionnaireCompresseursHttp> FGestionnaireCompresseurs;
  Ref<TJournalHttpEvenementsStats> FJournalHttpEvenements;
  Ref<TTraceHttpCommun> FTracer;
  Ref<TTraceHttpICS> FTracerLogICS;
  Ref<TZCompresseurHttp> FZCompresseur;
  std::unique_ptr<TRegistreInvocationSoap> FRegistreSoap;
  std::unique_ptr<soap::SoapInvoker> FInvocateurSoap;
  std::unique_ptr<TDeclarationFichiersHttp> FDeclarationFichiers;
  std::unique_ptr<TGestionnaireTraductionHttp> FGestionnaireTraductions;
  Ref<IListeFournisseurLogStatistiques> FListeFournisseursLog;
  std::unique_ptr<TListeJournauxHttp> FListeJournaux;
  std::unique_ptr<TTraitementRequeteSoap> FTraitementRequeteSoap;
  TTraitementRequeteWsdlHttp* FTraitementWsdl = nullptr;  // the router's
  std::unique_ptr<TTraitementRequeteHttp> FTraitementFichiersPublies;  // the default GET, not the router's
  TTraitementRequeteConsultationJournalHttp* FTraitementRequeteConsultationLogHttp = nullptr;
  String FNomRessourceWsdl;
  String FNomWsdl;
  std::vector<TTraitementRequeteHttp*> FTraitements;  // owned by their links, for the proxies
  String FCheminLogConsoleEvenements;
  String FCheminLogConsoleTraces;
  String FCheminLogConsoleTracesICS;
  String FPrefixeUrl;
  std::vector<String> FNomsHote;
  TypeSourceParametresConsoleHttp FSourceParametres;
  std::unique_ptr<TRefusConsoleHttp> FRefus;
  std::unique_ptr<TTimer> FMinuterieRefus;
};
