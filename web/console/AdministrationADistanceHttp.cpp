#include "web/console/AdministrationADistanceHttp.h"

#include "application/lignecommande/LigneDeCommande.h"
#include "platform/soap/SoapInvoker.h"
#include "web/connexion/ServeurConnexionHttp.h"
#include "web/console/TraitementRequeteSoap.h"
#include "web/console/TraitementsConsole.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/journauxhttp/ListeJournauxHttp.h"
#include "web/soap/InvocationSoap.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

namespace {

constexpr Integer kTailleMaxJournauxMio = 5;

}  // namespace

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
      FCheminLogConsoleTracesICS(ACheminLogConsoleTracesICS) {
  FInvocateurSoap = std::make_unique<soap::SoapInvoker>(FRegistreSoap->Registre());
  CreerJournaux(std::move(APersistance));
  CreerAiguillages();
  CreerCompresseurs();
  FGestionnaireCompresseurs->SetActif(true);
}

TAdministrationADistanceHttp::~TAdministrationADistanceHttp() {
  Stop();
  FGestionnaireJournaux->Vider();
  if (FListeFournisseursLog && FJournalHttpEvenements)
    FListeFournisseursLog->Enlever(Ref<IFournisseurLogStatistiques>(FJournalHttpEvenements.get()));
  FAiguilleur->SetTraitementParDefaut(GRH_Post, nullptr);
  FAiguilleur->SetTraitementParDefaut(GRH_Get, nullptr);
  FGestionnaireCompresseurs->Vider();
}

void TAdministrationADistanceHttp::CreerJournaux(Ref<IPersistanceParametresApplicatif> APersistance) {
  FJournalHttpEvenements = Ref<TJournalHttpEvenementsStats>(Creer<TJournalHttpEvenementsStats>(
      u"Console_Evenements", u"", true, kTailleMaxJournauxMio, true, FCheminLogConsoleEvenements, u"EvenementsConsole"));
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

void TAdministrationADistanceHttp::CreerAiguillages() {
  FTraitementRequeteSoap = std::make_unique<TTraitementRequeteSoap>(FInvocateurSoap.get());
  FTraitements.push_back(FTraitementRequeteSoap.get());

  auto wsdl = std::make_unique<TTraitementRequeteWsdlHttp>(FNomRessourceWsdl);
  FTraitements.push_back(wsdl.get());
  FAiguilleur->AjouterLien(GRH_Get, FNomWsdl, std::move(wsdl));

  auto log = std::make_unique<TTraitementRequeteConsultationJournalHttp>(FListeJournaux.get());
  FTraitementRequeteConsultationLogHttp = log.get();
  FTraitements.push_back(log.get());
  FAiguilleur->AjouterLien(GRH_Get, u"log.html", std::move(log));

  auto traduction = std::make_unique<TTraitementRequeteFichierTraductionHttp>(FGestionnaireTraductions.get());
  FTraitements.push_back(traduction.get());
  FAiguilleur->AjouterFiltre(std::make_unique<TFiltreRequeteFichierTraductionHttp>(), std::move(traduction));

  FTraitementFichiersPublies = std::make_unique<TTraitementRequeteFichierHttpPublieHttp>(FDeclarationFichiers.get());
  FTraitements.push_back(FTraitementFichiersPublies.get());
  FAiguilleur->SetTraitementParDefaut(GRH_Get, FTraitementFichiersPublies.get());
}

void TAdministrationADistanceHttp::CreerCompresseurs() {
  FZCompresseur = Ref<TZCompresseurHttp>(Creer<TZCompresseurHttp>());
  FGestionnaireCompresseurs->AjouterCompresseur(Ref<ICompresseurHttp>(FZCompresseur.get()));
  FGestionnaireCompresseurs->SetActif(true);
}

void TAdministrationADistanceHttp::AppliquerProxies(const String& APlages) {
  for (TTraitementRequeteHttp* traitement : FTraitements) traitement->DefinirProxiesDeConfiance(APlages);
}

void TAdministrationADistanceHttp::Start(bool ARpcLitteral, const String& APortDefaut) {
  (void)ARpcLitteral;
  if (FServeur) return;
  String port;
  if (!TLigneDeCommande::ValeurParam(u"Port", port)) port = APortDefaut;
  String adresse = kAdresseParDefaut;
  String proxies;
  if (FSourceParametres) {
    if (const std::optional<TParametresConsoleHttp> parametres = FSourceParametres()) {
      FDemarrer = parametres->Administrable;
      if (!parametres->PortTcp.empty()) port = parametres->PortTcp;
      if (!parametres->AdresseEcoute.empty()) adresse = parametres->AdresseEcoute;
      for (const String& plage : parametres->ProxiesAutorises) {
        if (!proxies.empty()) proxies += u";";
        proxies += plage;
      }
    }
  }
  if (!FDemarrer) return;
  if (FDeclarationFichiers && FDeclarationFichiers->ExisteFichiersIncorrects()) {
    FDemarrer = false;
    SignalerArret(kMessageArret, FDeclarationFichiers->GetMessageFichiersIncorrects());
    return;
  }
  AppliquerProxies(proxies);
  RecenserServicesSoap(soap::ioDefault);
  // An IPv6 address goes between brackets.
  if (adresse.find(u':') != String::npos && !adresse.starts_with(u"[")) adresse = u"[" + adresse + u"]";
  FPrefixeUrl = u"http://" + adresse + u":" + port + FRacineServeur + u"/";
  try {
    FServeur.reset(Creer<TServeurConnexionHttp>(FPrefixeUrl, FGestionnaireJournaux.get(),
                                                FGestionnaireCompresseurs.get(), FAiguilleur.get(), true));
  } catch (const Exception& e) {
    // A prefix the listener refuses (a malformed address or port in the settings): told like any
    // other listener failure, and the console stays stopped.
    FDemarrer = false;
    SignalerArret(kMessageArret, e.Message());
    return;
  }
  FServeur->SetRacine(FRacineServeur);
  FServeur->SurExceptionAbonnes()->AjouterAbonne(
      TypeProcSurExceptionServeurHttp::De<&TAdministrationADistanceHttp::SurExceptionServeur>(this));
  FAiguilleur->SetTraitementParDefaut(GRH_Post, FTraitementRequeteSoap.get());
}

void TAdministrationADistanceHttp::Stop() {
  if (!FServeur) return;
  FServeur->SurExceptionAbonnes()->RetirerAbonne(
      TypeProcSurExceptionServeurHttp::De<&TAdministrationADistanceHttp::SurExceptionServeur>(this));
  FServeur.reset();
  FAiguilleur->SetTraitementParDefaut(GRH_Post, nullptr);
}

void TAdministrationADistanceHttp::SurExceptionServeur(const String& AMessage) { SignalerArret(kMessageArret, AMessage); }

bool TAdministrationADistanceHttp::EnEcoute() const { return FServeur && FServeur->EstActif(); }

Word TAdministrationADistanceHttp::PortEcoute() const { return FServeur ? FServeur->PortEcoute() : 0; }
