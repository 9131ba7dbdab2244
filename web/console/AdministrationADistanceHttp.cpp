/*
 * Assembles the administration console and runs its HTTP server. The constructor creates what
 * lasts as long as the object: journals, routes, compressors and SOAP registry. Start reads the
 * settings, refuses an address that is not a loopback one, then creates the server over those
 * parts and activates it last; Stop removes the server and leaves the parts for another Start.
 * Each request passes AdmettreAppelant first, which admits a local identified account or counts a
 * refusal. FRefus groups these refusals, and a timer writes them to the administration journal.
 * FDemarrer tells whether the console is to run and goes back to false when a start fails.
 */
#include "web/console/AdministrationADistanceHttp.h"

#include "application/lignecommande/LigneDeCommande.h"
#include "platform/soap/SoapInvoker.h"
#include "platform/httpsys/HttpSys.h"
#include "platform/soap/WsdlGenerator.h"
#include "platform/vcl/Timer.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "web/connexion/ControleOrigineHttp.h"
#include "web/connexion/ServeurConnexionHttp.h"
#include "web/console/CompteAppelantHttp.h"
#include "web/console/RefusConsoleHttp.h"
#include "web/console/TraitementRequeteSoap.h"
#include "web/console/TraitementsConsole.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"
#include "web/servicesadmin/ServicesAdministration.h"
#include "web/soap/InvocationSoap.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

// Every refusal's message starts with the first text: the administration journal knows them by it.
RESOURCESTRING(AdministrationADistanceHttp_RS_AccesRefuse, u"Accès à la console d'administration refusé");
RESOURCESTRING(AdministrationADistanceHttp_RS_AccesRefuseCompte, u"%s au compte %s depuis %s");
RESOURCESTRING(AdministrationADistanceHttp_RS_AccesRefuseRepete, u"%s au compte %s depuis %s (%d refus en une minute)");
// The first number is the count of refusals left out, the second the limit of lines in a minute
// (TRefusConsoleHttp::kLignesParMinute).
RESOURCESTRING(AdministrationADistanceHttp_RS_AccesRefusNonDetailles,
               u"%s %d fois en une minute sans être journalisé compte par compte (plus de %d lignes de refus en une minute)");
RESOURCESTRING(AdministrationADistanceHttp_RS_CompteInconnu, u"inconnu");
RESOURCESTRING(AdministrationADistanceHttp_RS_HorsBouclage,
               u"La console d'administration n'écoute que sur l'adresse de bouclage : l'adresse %s demanderait une "
               u"connexion chiffrée (TLS) et un administrateur authentifié, que la console n'offre pas.");

namespace {

constexpr Integer kTailleMaxJournauxMio = 5;
// Relative, as the router expects below the console's root. Start adds "/" in front to get the
// site's own path, "/favicon.ico".
constexpr const char16_t* kCheminIcone = u"favicon.ico";
// How often the refusals counted and not yet told are looked at.
constexpr int kIntervalleRefusMs = 5000;
// The refusals the administration journal keeps in its live file, the newest: a flood of them
// never pushes the other events out to the archives.
constexpr Integer kRefusGardes = 100;

// Does nothing when the administration journal cannot be obtained, so a refusal is still answered
// without it. The common refusal text is passed along with the limit, and each message given here
// starts with that text.
void JournaliserRefus(const String& AMessage) {
  Ref<IAdminJournalEvenement> journal;
  if (EssayerObtenirIAdminJournalEvenement(journal) && journal)
    journal->AjouterEvenementPlafonne(u"HIST", 2, AMessage, AdministrationADistanceHttp_RS_AccesRefuse.Texte(), kRefusGardes);
}

// Shared by the tracking record of the refused request and by the administration journal, which
// thus show the same words for a single refusal.
String MessageRefus(const String& ACompte, const String& AAdresse) {
  return Format(AdministrationADistanceHttp_RS_AccesRefuseCompte.Texte(),
                {AdministrationADistanceHttp_RS_AccesRefuse.Texte(), ACompte, AAdresse});
}

// The style sheet of the events journal.
constexpr const char16_t* kRessourceXslEvenements = u"XslJournalEvenementsHttp";

}  // namespace

// The calls in the body follow their dependencies: the invoker needs the SOAP registry, and the
// routes need the journals and their list, which CreerJournaux builds. No server exists until
// Start.
TAdministrationADistanceHttp::TAdministrationADistanceHttp(
    const String& ARacineServeur, const String& ACheminLogConsoleTracesICS, const String& ACheminLogConsoleTraces,
    const String& ACheminLogConsoleEvenements, const String& ANomWsdl, const String& ANomRessourceWsdl,
    std::unique_ptr<TGestionnaireTraductionHttp> AGestionnaireTraductions,
    Ref<IListeFournisseurLogStatistiques> AListeFournisseursLog,
    std::unique_ptr<TDeclarationFichiersHttp> ADeclarationFichiers, Ref<IPersistanceParametresApplicatif> APersistance)
    : FRacineServeur(ARacineServeur),
      FAiguilleur(CreerPossede<TAiguilleurHttp>()),
      FGestionnaireJournaux(std::make_unique<TGestionnaireJournauxHttp>()),
      FGestionnaireCompresseurs(std::make_unique<TGestionnaireCompresseursHttp>()),
      FRegistreSoap(std::make_unique<TRegistreInvocationSoap>()),
      FDeclarationFichiers(std::move(ADeclarationFichiers)),
      FGestionnaireTraductions(std::move(AGestionnaireTraductions)),
      FListeFournisseursLog(std::move(AListeFournisseursLog)),
      FNomRessourceWsdl(ANomRessourceWsdl),
      FNomWsdl(ANomWsdl),
      FCheminLogConsoleEvenements(ACheminLogConsoleEvenements),
      FCheminLogConsoleTraces(ACheminLogConsoleTraces),
      FCheminLogConsoleTracesICS(ACheminLogConsoleTracesICS),
      FRefus(std::make_unique<TRefusConsoleHttp>(
          [](const String& ACompte, const String& AAdresse, Integer ANombre) {
            // A single refusal is told without a count; from two on, the text gives the number
            // grouped for that account and address.
            JournaliserRefus(ANombre == 1 ? MessageRefus(ACompte, AAdresse)
                                          : Format(AdministrationADistanceHttp_RS_AccesRefuseRepete.Texte(),
                                                   {AdministrationADistanceHttp_RS_AccesRefuse.Texte(), ACompte, AAdresse, ANombre}));
          },
          [](Integer ANombre) {
            JournaliserRefus(Format(AdministrationADistanceHttp_RS_AccesRefusNonDetailles.Texte(),
                                    {AdministrationADistanceHttp_RS_AccesRefuse.Texte(), ANombre, TRefusConsoleHttp::kLignesParMinute}));
          })) {
  FInvocateurSoap = std::make_unique<soap::SoapInvoker>(FRegistreSoap->Registre());
  CreerJournaux(std::move(APersistance));
  CreerAiguillages();
  CreerCompresseurs();
  FGestionnaireCompresseurs->SetActif(true);
}

// The server goes first, because it holds plain pointers to the router, the journals and the
// compressors. Stop also writes the refusals still counted.
TAdministrationADistanceHttp::~TAdministrationADistanceHttp() {
  Stop();
  FGestionnaireJournaux->Vider();
  // The provider list came from outside and may outlive this object, so the events journal added
  // by CreerJournaux is taken out of it.
  if (FListeFournisseursLog && FJournalHttpEvenements)
    FListeFournisseursLog->Enlever(Ref<IFournisseurLogStatistiques>(FJournalHttpEvenements.get()));
  // The router holds these two default treatments without owning them; they are detached before
  // the members are destroyed.
  FAiguilleur->SetTraitementParDefaut(GRH_Post, nullptr);
  FAiguilleur->SetTraitementParDefaut(GRH_Get, nullptr);
  FGestionnaireCompresseurs->Vider();
}

// Each journal is registered twice: with the manager, which hands it the events of the requests,
// and with the list, from which the console's journal page reads it. The events journal is also
// given to the statistics providers when there is a list of them.
void TAdministrationADistanceHttp::CreerJournaux(Ref<IPersistanceParametresApplicatif> APersistance) {
  FJournalHttpEvenements = Ref<TJournalHttpEvenementsStats>(Creer<TJournalHttpEvenementsStats>(
      u"Console_Evenements", u"", true, kTailleMaxJournauxMio, true, FCheminLogConsoleEvenements, u"EvenementsConsole"));
  // Switched off before it is registered anywhere, so it starts inactive for everyone who receives
  // it.
  FJournalHttpEvenements->SetActif(false);
  if (FListeFournisseursLog)
    FListeFournisseursLog->Ajouter(Ref<IFournisseurLogStatistiques>(FJournalHttpEvenements.get()));
  FTracer = Ref<TTraceHttpCommun>(
      Creer<TTraceHttpCommun>(u"Console_Traces", u"", true, kTailleMaxJournauxMio, true, FCheminLogConsoleTraces));
  FTracerLogICS = Ref<TTraceHttpICS>(
      Creer<TTraceHttpICS>(u"Console_TracesICS", u"", true, kTailleMaxJournauxMio, true, FCheminLogConsoleTracesICS));
  FGestionnaireJournaux->AjouterJournal(Ref<IJournalHttp>(FJournalHttpEvenements.get()));
  FGestionnaireJournaux->AjouterJournal(Ref<IJournalHttp>(FTracer.get()));
  FGestionnaireJournaux->AjouterJournal(Ref<IJournalHttp>(FTracerLogICS.get()));
  FListeJournaux = std::make_unique<TListeJournauxHttp>(std::move(APersistance));
  FListeJournaux->AjouterJournal(Ref<IAdministrationJournal>(FTracerLogICS.get()), u"TRACES_ICS");
  FListeJournaux->AjouterJournal(Ref<IAdministrationJournal>(FTracer.get()));
  FListeJournaux->AjouterJournal(Ref<IAdministrationJournal>(FJournalHttpEvenements.get()));
}

// Most treatments are moved into the router, which then owns them. FTraitements keeps a plain
// pointer to every one, owned here or there, so that AppliquerProxies reaches them all; a new
// treatment must be added to it before its std::move, after which the local pointer is empty.
void TAdministrationADistanceHttp::CreerAiguillages() {
  FTraitementRequeteSoap = std::make_unique<TTraitementRequeteSoap>(FInvocateurSoap.get());
  // Owned here and not linked yet: Start makes it the default for POST and Stop removes it.
  FTraitements.push_back(FTraitementRequeteSoap.get());

  auto wsdl = std::make_unique<TTraitementRequeteWsdlHttp>(FNomRessourceWsdl);
  FTraitements.push_back(wsdl.get());
  // Kept so that Start can replace the embedded WSDL when the services are literal.
  FTraitementWsdl = wsdl.get();
  FAiguilleur->AjouterLien(GRH_Get, FNomWsdl, std::move(wsdl));

  auto log = std::make_unique<TTraitementRequeteConsultationJournalHttp>(FListeJournaux.get());
  // The events journal's days go to a browser as its style sheet's page.
  if (const std::optional<std::string_view> xsl = TRessourcesEmbarquees::Chercher(kRessourceXslEvenements))
    log->DefinirFeuilleStyle(FJournalHttpEvenements->GetNom(), std::string(*xsl));
  // Kept because the actions treatment below works on this consultation treatment. The two share
  // one page name, GET to read and POST to act.
  FTraitementRequeteConsultationLogHttp = log.get();
  FTraitements.push_back(log.get());
  FAiguilleur->AjouterLien(GRH_Get, kPageJournauxHttp, std::move(log));
  auto actions = std::make_unique<TTraitementRequeteActionJournalHttp>(FTraitementRequeteConsultationLogHttp);
  FTraitements.push_back(actions.get());
  FAiguilleur->AjouterLien(GRH_Post, kPageJournauxHttp, std::move(actions));

  // What the events journal's files point to, beside the page that serves them.
  auto feuille = std::make_unique<TTraitementRequeteFeuilleStyleHttp>(kRessourceXslEvenements);
  FTraitements.push_back(feuille.get());
  // The name is taken from the journal itself, so the sheet's address follows the journal if it is
  // renamed.
  FAiguilleur->AjouterLien(GRH_Get, u"Journaux/" + FJournalHttpEvenements->GetNom() + u".xsl", std::move(feuille));

  // The icon a browser asks for beside every page, at the site's root ("/favicon.ico", let through
  // by the server) as below the console's.
  auto icone = std::make_unique<TTraitementRequeteIconeHttp>();
  FTraitements.push_back(icone.get());
  FAiguilleur->AjouterLien(GRH_Get, kCheminIcone, std::move(icone));

  auto traduction = std::make_unique<TTraitementRequeteFichierTraductionHttp>(FGestionnaireTraductions.get());
  FTraitements.push_back(traduction.get());
  // Translation files are recognised by a filter on the request and not by one fixed path, unlike
  // the links above.
  FAiguilleur->AjouterFiltre(std::make_unique<TFiltreRequeteFichierTraductionHttp>(), std::move(traduction));

  FTraitementFichiersPublies = std::make_unique<TTraitementRequeteFichierHttpPublieHttp>(FDeclarationFichiers.get());
  FTraitements.push_back(FTraitementFichiersPublies.get());
  // The default for GET: a path that no link or filter takes is looked for among the published
  // files. The object stays owned here, hence the detachment in the destructor.
  FAiguilleur->SetTraitementParDefaut(GRH_Get, FTraitementFichiersPublies.get());
}

void TAdministrationADistanceHttp::CreerCompresseurs() {
  FZCompresseur = Ref<TZCompresseurHttp>(Creer<TZCompresseurHttp>());
  FGestionnaireCompresseurs->AjouterCompresseur(Ref<ICompresseurHttp>(FZCompresseur.get()));
  FGestionnaireCompresseurs->SetActif(true);
}

// Covers every treatment created by CreerAiguillages, since all of them are in FTraitements.
void TAdministrationADistanceHttp::AppliquerProxies(const String& APlages) {
  for (TTraitementRequeteHttp* traitement : FTraitements) traitement->DefinirProxiesDeConfiance(APlages);
}

// Does nothing when a server already exists. Settings are read again at each call, so a Stop
// followed by a Start applies new ones. Every check that can refuse the start comes before the
// server is created.
void TAdministrationADistanceHttp::Start(bool ARpcLitteral, const String& APortDefaut) {
  if (FServeur) return;
  const bool litteral = ARpcLitteral || TLigneDeCommande::ParametrePresent(u"SoapLitteral");
  String port;
  // Three sources, the last one present wins: the default given, then the command line, then the
  // settings. With a default of 8080, 9000 on the command line and 9100 in the settings, the port
  // is 9100; with an empty port in the settings it is 9000.
  if (!TLigneDeCommande::ValeurParam(u"Port", port)) port = APortDefaut;
  String adresse = kAdresseParDefaut;
  String proxies;
  if (FSourceParametres) {
    // Without a value, FDemarrer and FNomsHote keep what they had, and the port and address keep
    // the values chosen above.
    if (const std::optional<TParametresConsoleHttp> parametres = FSourceParametres()) {
      FDemarrer = parametres->Administrable;
      if (!parametres->PortTcp.empty()) port = parametres->PortTcp;
      if (!parametres->AdresseEcoute.empty()) adresse = parametres->AdresseEcoute;
      for (const String& plage : parametres->ProxiesAutorises) {
        // Joins the ranges with ";" between them only: two ranges "A" and "B" give "A;B", and none
        // gives an empty text.
        if (!proxies.empty()) proxies += u";";
        proxies += plage;
      }
      FNomsHote = parametres->NomsHote;
    }
  }
  if (!FDemarrer) return;
  // Published files found incorrect stop the console before it listens; the owner is told with
  // their message.
  if (FDeclarationFichiers && FDeclarationFichiers->ExisteFichiersIncorrects()) {
    FDemarrer = false;
    SignalerArret(kMessageArret, FDeclarationFichiers->GetMessageFichiersIncorrects());
    return;
  }
  if (!EstAdresseBouclage(adresse)) {
    FDemarrer = false;
    const String raison = Format(AdministrationADistanceHttp_RS_HorsBouclage.Texte(), {adresse});
    JournaliserAdministration(u"HIST", 2, raison);
    SignalerArret(kMessageArret, raison);
    return;
  }
  // Also called with an empty text, so that a restart tells the treatments when the settings no
  // longer name a proxy.
  AppliquerProxies(proxies);
  // Must precede the WSDL generation below, which describes what the registry contains.
  RecenserServicesSoap(litteral ? soap::ioDocument : soap::ioDefault);
  // The embedded WSDL describes the encoded services; the literal ones are described as registered.
  if (litteral && FTraitementWsdl)
    FTraitementWsdl->Remplacer(Utf8Decode(soap::GenerateWsdl(FRegistreSoap->Registre(), u"http://{RequestHost}" + FRacineServeur)));
  // An IPv6 address goes between brackets.
  if (adresse.find(u':') != String::npos && !adresse.starts_with(u"[")) adresse = u"[" + adresse + u"]";
  FPrefixeUrl = u"http://" + adresse + u":" + port + FRacineServeur + u"/";
  try {
    // Created inactive (the last argument), so that the settings below are in place when
    // SetActif(true) opens the listening at the end.
    FServeur.reset(Creer<TServeurConnexionHttp>(FPrefixeUrl, FGestionnaireJournaux.get(),
                                                FGestionnaireCompresseurs.get(), FAiguilleur.get(), false));
    // Every rule in place before the first request can arrive: the caller's check above all.
    FServeur->SetRacine(FRacineServeur);
    FServeur->SetOriginesAutorisees(TOriginesAutorisees{FNomsHote});
    // The caller is told by its socket once, when its connection is accepted.
    FServeur->DefinirIdentification(&IdentifierAppelantConsole);
    // The guard captures this object, so the server must not outlive it; the destructor sees to it
    // by calling Stop first.
    FServeur->SetGarde([this](TEchangeConnexionHttp* AEchange) { return AdmettreAppelant(AEchange); });
    FServeur->SetPagesErreurTraduites(true);
    FServeur->SetCheminsHorsRacine({u"/" + String(kCheminIcone)});
    FServeur->SurExceptionAbonnes()->AjouterAbonne(
        TypeProcSurExceptionServeurHttp::De<&TAdministrationADistanceHttp::SurExceptionServeur>(this));
    FAiguilleur->SetTraitementParDefaut(GRH_Post, FTraitementRequeteSoap.get());
    // The refusals are grouped over time, so something other than a new request has to write the
    // groups that are due. Created before the listening starts and destroyed first by Stop.
    FMinuterieRefus = std::make_unique<TTimer>();
    FMinuterieRefus->SetInterval(kIntervalleRefusMs);
    FMinuterieRefus->SetOnTimer([this] {
      FRefus->JournaliserEchus();
      // The count of a journal's lines left out comes when it is due, whether a request comes or not.
      FJournalHttpEvenements->EcrireCompteEchu();
      FTracer->EcrireCompteEchu();
    });
    FMinuterieRefus->SetEnabled(true);
    FServeur->SetActif(true);
  } catch (const Exception& e) {
    // A prefix the listener refuses (a malformed address or port in the settings): told like any
    // other listener failure, and the console stays stopped.
    FDemarrer = false;
    // Undoes what was already set: timer, subscription, server and POST route. When the creation
    // of the server itself failed, FServeur is empty and there is nothing to undo.
    if (FServeur) Stop();
    SignalerArret(kMessageArret, e.Message());
    return;
  }
}

// May be called at any time, even without a server or twice in a row. The timer goes first so that
// it no longer fires during the stop; the refusals still counted are then written, since no later
// tick would do it.
void TAdministrationADistanceHttp::Stop() {
  FMinuterieRefus.reset();
  FRefus->ToutJournaliser();
  if (!FServeur) return;
  FServeur->SurExceptionAbonnes()->RetirerAbonne(
      TypeProcSurExceptionServeurHttp::De<&TAdministrationADistanceHttp::SurExceptionServeur>(this));
  // Destroyed before the SOAP treatment is withdrawn from the router, so no request can arrive on
  // a router without its POST treatment.
  FServeur.reset();
  FAiguilleur->SetTraitementParDefaut(GRH_Post, nullptr);
}

// The guard given to the server. A caller must be identified by its connection, come from a
// loopback address and be admitted; failing one of them, the request is answered as forbidden, its
// reason recorded and the refusal counted. The treatments are reached only after it returns true.
bool TAdministrationADistanceHttp::AdmettreAppelant(TEchangeConnexionHttp* AEchange) {
  const String ip = AEchange->GetIpDistante();
  const TRequeteHttpSys* requete = AEchange->GetRequete();
  // Without a request of the listener the caller is taken as neither identified nor admitted,
  // hence refused.
  const TAppelantHttpSys appelant = requete != nullptr ? requete->Appelant : TAppelantHttpSys{false, 0, false};
  const bool identifie = appelant.Identifie && EstAdresseBouclage(ip);
  // An account is named only when the identification holds. Otherwise the refusal is counted under
  // "inconnu", which groups all such callers of one address.
  const String nom = identifie ? Utf8Decode(NomCompteConnu(appelant.Compte)) : AdministrationADistanceHttp_RS_CompteInconnu.Texte();
  if (identifie && appelant.Admis) {
    // Attached to the exchange under a fixed key, so that later steps can find which account made
    // the request.
    AEchange->AssocierObjet(TCompteAppelantHttp::kCle, new TCompteAppelantHttp(nom), true);
    return true;
  }
  AEchange->GetSuivi()->Erreur = MessageRefus(nom, ip);
  AEchange->RepondreInterdit();
  // Only counted here: FRefus decides when a line is written and whether several refusals share
  // it, so a flood of requests does not write one line each.
  FRefus->Compter(nom, ip);
  return false;
}

// A failure told by the running server reaches the owner with the same title as a failed start.
// The server itself is not destroyed here.
void TAdministrationADistanceHttp::SurExceptionServeur(const String& AMessage) { SignalerArret(kMessageArret, AMessage); }

// Both conditions are needed: a server can exist without listening, as it does during Start before
// its activation.
bool TAdministrationADistanceHttp::EnEcoute() const { return FServeur && FServeur->EstActif(); }

// 0 means there is no server. Otherwise the port comes from the server and not from the settings.
Word TAdministrationADistanceHttp::PortEcoute() const { return FServeur ? FServeur->PortEcoute() : 0; }
