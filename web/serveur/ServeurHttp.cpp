/*
 * Runs an HTTP server whose network side lives on a listener thread while requests are treated on
 * the main thread. A request is queued for the main thread once its headers are in, to be checked,
 * and again with its body, to be treated; each time the main loop is woken, and
 * ExecuterServiceIdle runs the call and gives the request back. A treatment may hold its exchange,
 * which is then run again at later steps until it lets go or its delay runs out. Start failures
 * and trace lines also wait for the main thread under the listener's lock.
 */
#include "web/serveur/ServeurHttp.h"

#include <cerrno>
#include <chrono>
#include <mutex>

#include "application/information/InformationApplication.h"
#include "application/services/ReveilBoucle.h"
#include "application/services/ServicesApplication.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "platform/httpsys/HttpSys.h"
#include "platform/vcl/Timer.h"
#include "web/serveur/ConnexionHttp.h"
#include "web/serveur/EchangeConnexionHttp.h"

RESOURCESTRING(ServeurHttp_RS_ArretServeur, u"Arrêt du serveur HTTP (0x%0:.8x) : %1:s.");
RESOURCESTRING(ServeurHttp_RS_RaisonsPossibles,
               u"Les raisons possibles sont :\r\n- Le préfixe d'URL %s n'est pas réservé ou vous n'avez pas les "
               u"droits nécessaires\r\n- Une autre application écoute actuellement sur la même adresse");

namespace {

// Read when a server is constructed without its own header text, so it must be set before that;
// servers that already exist keep theirs.
String gEnteteServeurProgramme;

// While exchanges are held, the loop is woken this often so that they are run again.
constexpr int CIntervalReveilAttenteMs = 50;

// The Server header of the program's servers: the one set, else the program's name and the first
// four numbers of its version, as the application information composes them.
String EnteteServeurProgramme() {
  if (!gEnteteServeurProgramme.empty()) return gEnteteServeurProgramme;
  Ref<IInformationApplication> information;
  if (EssayerObtenirIInformationApplication(information))
    return information->TitreVersion(4, Ref<IFournisseurChaineVS>(), 0);
  // With an empty text, CreerNouvelEchange adds no Server header.
  return String();
}

// The body a request may carry for its verb before a header check says more: none for the verbs
// that carry none; a little for those the server reads only to refuse; POST is left to the check.
constexpr UInt64 CTailleMaxCorpsAutresVerbes = 64 * 1024;

UInt64 TailleMaxCorpsVerbe(const std::string& AMethode) {
  switch (NumeroVerbeHttp(AMethode)) {
    case HttpVerbPOST:
      return TEchangeServeurHttp::CSansBorne;
    case HttpVerbGET:
    case HttpVerbHEAD:
    case HttpVerbDELETE:
    case HttpVerbOPTIONS:
    case HttpVerbTRACE:
    case HttpVerbTRACK:
    case HttpVerbCONNECT:
      return 0;
    default:
      // PUT, for example, may carry 64 * 1024 = 65536 bytes.
      return CTailleMaxCorpsAutresVerbes;
  }
}

// A steady clock, so setting the system time does not shorten or prolong a hold. The value is cut
// to a Cardinal and wraps, so it is fit for differences, not for comparing two instants.
Cardinal TickCount() {
  return static_cast<Cardinal>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

EExceptionServeurHttp::EExceptionServeurHttp(Cardinal ACode, const String& AComplement)
    : Exception(Format(ServeurHttp_RS_ArretServeur.Texte(), {ACode, SysErrorMessage(static_cast<int>(ACode))}) +
                (AComplement.empty() ? String() : u"\r\n" + AComplement)),
      Code(ACode) {}

// The listener: the request queue's thread hands requests over here; the calls for the main
// thread and the trace lines wait in two lists under one lock.
class TThreadEcouteServeurHttp final : public IRecepteurHttpSys {
 public:
  TThreadEcouteServeurHttp(IFabriqueEchangesServeurHttp* AFabrique, const String& APrefixeUrl, bool ATracer,
                           const TLimitesHttpSys& ALimites, const TServeurHttp::TypeIdentification& AIdentification)
      : FFabriqueEchanges(AFabrique), FPrefixeUrl(APrefixeUrl), FTracer(ATracer), FHttp(*this, ALimites) {
    if (AIdentification) FHttp.DefinirIdentification(AIdentification);
  }

  ~TThreadEcouteServeurHttp() {
    // The queue is stopped before the lists are emptied, since its callbacks edit them.
    FHttp.Arreter();
    // Exchanges the queue did not end.
    std::vector<TEchangeServeurHttp*> restants;
    {
      std::lock_guard verrou(FSectionCritique);
      // Taken out under the lock but freed outside it, so no exchange is destroyed while the lock
      // is held. The waiting calls are dropped too, as they point to these exchanges.
      restants.swap(FListeEchanges);
      FAppelsThreadPrincEnAttente.clear();
    }
    for (TEchangeServeurHttp* e : restants) FFabriqueEchanges->LibererEchange(e);
  }

  // Starts listening; a failure stays in the exception slot for the main thread's next step.
  void Demarrer() {
    try {
      FHttp.Demarrer(TPrefixeHttpSys::Analyser(Utf8Encode(FPrefixeUrl)));
      Tracer(u"HttpAddUrl OK");
      FNotifierEcoute = true;
    } catch (const EHttpSysErreur& e) {
      const int code = e.Code();
      Tracer(Format(u"Échec de %s (%d) - %s", {u"HttpAddUrl", code, SysErrorMessage(code)}));
      // The hint about a reserved prefix or another listener is added for the two errors it
      // explains; the others carry the system's message alone.
      const String complement = code == EADDRINUSE || code == EACCES
                                    ? Format(ServeurHttp_RS_RaisonsPossibles.Texte(), {FPrefixeUrl})
                                    : String();
      std::lock_guard verrou(FSectionCritique);
      FExceptionARedeclencher = std::make_unique<EExceptionServeurHttp>(static_cast<Cardinal>(code), complement);
    }
    // Needed on success and on failure alike: the main thread's next step announces the one or
    // raises the other.
    ReveillerBouclePrincipale();
  }

  void Arreter() {
    FHttp.Arreter();
    Tracer(u"Arrêt du serveur");
  }

  // Main thread: the call is done; the exchange goes back to the listener.
  void SignalerAppelThreadPrincTermine(const TypeParamAppelThreadPrincServeurHttp& AAppel) {
    TEchangeServeurHttp* e = AAppel.Echange;
    TRequeteHttpSys* r = e->GetRequete();
    // Status 0 after the header check means the request may go on, so its body is read. A status
    // set by the check, even a successful one, or an error reply ends the exchange without reading
    // the body.
    if (AAppel.Genre == atpVerifierEntetes && e->GetStatutCode() == 0) {
      // The header check may have changed the limit, so it is copied before reading resumes.
      r->CorpsMaxRequete = e->TailleMaxCorps;
      FHttp.Reprendre(*r, TSuiteHttpSys::LireCorps);
      return;
    }
    e->PreparerStructureReponse();
    Tracer(u"Réponse prête à être envoyée");
    // The exchange must not be used after this call: the listener may finish the request and free
    // it in SurRequeteTerminee.
    FHttp.Reprendre(*r, TSuiteHttpSys::Envoyer);
  }

  std::vector<TypeParamAppelThreadPrincServeurHttp> PrendreAppels() {
    std::lock_guard verrou(FSectionCritique);
    std::vector<TypeParamAppelThreadPrincServeurHttp> appels;
    // Swapping empties the shared list in one short lock, so the listener is not blocked while the
    // calls run.
    appels.swap(FAppelsThreadPrincEnAttente);
    return appels;
  }
  std::vector<String> PrendreTraces() {
    std::lock_guard verrou(FSectionCritique);
    std::vector<String> traces;
    traces.swap(FTracesEnAttente);
    return traces;
  }
  std::unique_ptr<Exception> PrendreException() {
    std::lock_guard verrou(FSectionCritique);
    // The move leaves the slot null, so a failure is delivered once.
    return std::move(FExceptionARedeclencher);
  }
  bool PrendreNotification() { return FNotifierEcoute.exchange(false); }
  Word Port() const { return FHttp.Port(); }

  // IRecepteurHttpSys, on the listener thread.
  void SurEntetesRecus(TRequeteHttpSys& ARequete) override {
    TEchangeServeurHttp* e = FFabriqueEchanges->CreerEchange();
    e->AttacherRequete(&ARequete);
    e->TailleMaxCorps = TailleMaxCorpsVerbe(ARequete.Methode);
    // The later callbacks find the exchange through this pointer.
    ARequete.Contexte = e;
    Tracer(u"Requête entrante - Entêtes disponibles");
    // True registers the exchange in FListeEchanges, so the destructor can free it if the queue
    // does not end it. The call for the body passes false because it is already there.
    AjouterAppelThreadPrinc(atpVerifierEntetes, e, true);
  }
  void SurCorpsRecu(TRequeteHttpSys& ARequete) override {
    auto* e = static_cast<TEchangeServeurHttp*>(ARequete.Contexte);
    e->PrendreCorpsRecu(std::move(ARequete.Corps));
    Tracer(u"Requête entrante - Corps reçu");
    AjouterAppelThreadPrinc(atpTraiterRequete, e, false);
  }
  void SurRequeteTerminee(TRequeteHttpSys& ARequete, bool AEnvoyee) override {
    auto* e = static_cast<TEchangeServeurHttp*>(ARequete.Contexte);
    if (e == nullptr) return;
    if (AEnvoyee) {
      Tracer(Format(u"Réponse envoyée (%d octets)", {static_cast<Int64>(ARequete.CorpsReponse.size())}));
    } else {
      Tracer(u"La réponse n'a pas été envoyée");
    }
    {
      std::lock_guard verrou(FSectionCritique);
      // Taken off the list before it is freed, otherwise the destructor would free it again.
      std::erase(FListeEchanges, e);
    }
    e->AttacherRequete(nullptr);
    FFabriqueEchanges->LibererEchange(e);
  }

 private:
  void AjouterAppelThreadPrinc(TypeGenreAppelThreadPrincServeurHttp AGenre, TEchangeServeurHttp* AEchange, bool ANouvel) {
    {
      // The inner block releases the lock before the main loop is woken, so the loop does not wake
      // only to wait for it.
      std::lock_guard verrou(FSectionCritique);
      if (ANouvel) FListeEchanges.push_back(AEchange);
      FAppelsThreadPrincEnAttente.push_back({AGenre, AEchange});
    }
    ReveillerBouclePrincipale();
  }

  void Tracer(const String& ALigne) {
    // The flag is fixed at construction and can be read without the lock. Lines are queued rather
    // than written, so the tracer itself is used from ViderTracesEnAttente and not from the
    // listener thread.
    if (!FTracer) return;
    std::lock_guard verrou(FSectionCritique);
    FTracesEnAttente.push_back(ALigne);
  }

  IFabriqueEchangesServeurHttp* FFabriqueEchanges;
  String FPrefixeUrl;
  bool FTracer;
  std::atomic<bool> FNotifierEcoute{false};
  std::mutex FSectionCritique;
  std::vector<TEchangeServeurHttp*> FListeEchanges;
  std::vector<TypeParamAppelThreadPrincServeurHttp> FAppelsThreadPrincEnAttente;
  std::unique_ptr<Exception> FExceptionARedeclencher;
  std::vector<String> FTracesEnAttente;
  // Declared last, so it is built after the lock and lists its callbacks use, and destroyed before
  // them.
  THttpSys FHttp;
};

TServeurHttp::TServeurHttp(const String& APrefixeUrl, bool AActiver, TCustomTraceur* ATraceur)
    : TServeurHttp(APrefixeUrl, ATraceur, AActiver, psiIndifferent, dsiIdle, EnteteServeurProgramme()) {}

TServeurHttp::TServeurHttp(const String& APrefixeUrl, TCustomTraceur* ATraceur, bool AActiver,
                           TypePrioriteServiceKelvane APriorite, TypeDeclenchementServiceKelvane ADeclenchement,
                           const String& AEnteteServeur)
    : TObjetInterfacable(false),
      FTraceur(ATraceur),
      FEnteteServeur(AEnteteServeur),
      FPrefixeUrl(APrefixeUrl),
      FHorloge(TickCount),
      FLimites(std::make_unique<TLimitesHttpSys>()) {
  // The path of the prefix, with its final "/" (the port may be 0: a free one).
  try {
    // A root "/sv" becomes "/sv/", which each exchange strips from its path in GetUrlRelative.
    // Parsing here also makes a malformed prefix fail at construction instead of at activation.
    FRacine = Utf8Decode(TPrefixeHttpSys::Analyser(Utf8Encode(FPrefixeUrl)).Racine) + u"/";
  } catch (const EHttpSysErreur& e) {
    throw EExceptionServeurHttp(static_cast<Cardinal>(e.Code()), Utf8Decode(e.what()));
  }
  FInvocateurException = FInvocateurs.GetInvocateur<TypeProcSurExceptionServeurHttp>();
  FInvocateurActivation = FInvocateurs.GetInvocateur<TypeProcSurActivationServeurHttp>();
  // Registered last, when the root and the invokers are in place.
  TServicesApplication::Ajouter(this, ADeclenchement, APriorite, AActiver);
}

TServeurHttp::~TServeurHttp() {
  // Stops the listener while this object is still whole, because freeing the remaining exchanges
  // calls back LibererEchange.
  SetActif(false);
  TServicesApplication::Enlever(this);
}

void TServeurHttp::DefinirEnteteServeurProgramme(const String& AEntete) { gEnteteServeurProgramme = AEntete; }

void TServeurHttp::DefinirLimites(const TLimitesHttpSys& ALimites) { *FLimites = ALimites; }

Word TServeurHttp::PortEcoute() const { return FThread ? FThread->Port() : 0; }

// Asking for the current state does nothing. A treatment may call this with false in the middle of
// a step, which is why TraiterAppelsThreadPrinc keeps testing FThread.
void TServeurHttp::SetActif(bool AActif) {
  if (AActif && !FThread) {
    FThread = std::make_unique<TThreadEcouteServeurHttp>(this, FPrefixeUrl, FTraceur != nullptr, *FLimites, FIdentification);
    FThread->Demarrer();
  } else if (!AActif && FThread) {
    // Held calls are forgotten first, because stopping the listener frees the exchanges they point
    // to.
    FAppelsEnAttente.clear();
    FReveilAttente.reset();
    FThread->Arreter();
    // After Arreter, so that its closing trace line is collected, and before reset, which would
    // lose it.
    ViderTracesEnAttente();
    FThread.reset();
  }
}

TEchangeServeurHttp* TServeurHttp::CreerEchange() { return CreerNouvelEchange(); }

TEchangeServeurHttp* TServeurHttp::CreerNouvelEchange() {
  auto* e = Creer<TEchangeConnexionHttp>(FRacine);
  // Set at creation, so a treatment can still replace or empty it.
  if (!FEnteteServeur.empty()) e->SetEnteteReponse(HttpHeaderServer, FEnteteServeur);
  return e;
}

void TServeurHttp::LibererEchange(TEchangeServeurHttp* AEchange) {
  if (AEchange != nullptr) AEchange->Free();
}

bool TServeurHttp::EntrerSiLibre() {
  // A nested call gets false until the counter is back to 0.
  if (FCompteurEntrees != 0) return false;
  FCompteurEntrees = 1;
  return true;
}

bool TServeurHttp::Invoquer() {
  ExecuterServiceIdle();
  return true;
}

// By default the failure is raised again, so ExecuterServiceIdle calls this last.
void TServeurHttp::SurException(const Exception& AException) { AException.Raise(); }

void TServeurHttp::ViderTracesEnAttente() {
  if (!FThread) return;
  for (const String& ligne : FThread->PrendreTraces())
    if (FTraceur != nullptr) FTraceur->TracerChaine(ligne);
}

void TServeurHttp::ExecuterServiceIdle() {
  if (!FThread) return;
  // The exception is owned by this step, so it survives the reset of the listener. The server is
  // fully stopped before anyone is told, and a handler already finds it inactive.
  if (std::unique_ptr<Exception> exception = FThread->PrendreException()) {
    FAppelsEnAttente.clear();
    FReveilAttente.reset();
    FThread->Arreter();
    ViderTracesEnAttente();
    FThread.reset();
    FInvocateurException->Instance()(exception->Message());
    SurException(*exception);
    return;
  }
  if (FThread->PrendreNotification()) {
    FInvocateurActivation->Instance()();
    SurActivation();
  }
  ViderTracesEnAttente();
  TraiterAppelsThreadPrinc();
}

void TServeurHttp::TraiterAppelsThreadPrinc() {
  std::vector<TypeParamAppelThreadPrincServeurHttp> appels = FThread->PrendreAppels();
  const std::size_t nouveaux = appels.size();
  // New calls come first and held ones after them: with 2 new and 3 held, indexes 0 and 1 are new
  // and 2 to 4 are held. The loop runs on this local list because it changes FAppelsEnAttente; an
  // exchange held now is run again at the next step, not in this one.
  appels.insert(appels.end(), FAppelsEnAttente.begin(), FAppelsEnAttente.end());
  for (std::size_t i = 0; i < appels.size(); ++i) {
    // A treatment may deactivate the server: what is left went with the listener.
    if (!FThread) return;
    const TypeParamAppelThreadPrincServeurHttp& appel = appels[i];
    TEchangeServeurHttp* e = appel.Echange;
    const bool dejaEnAttente = i >= nouveaux;
    // A held exchange expires when the clock has moved more than its delay: held at 1000 with the
    // default 300000, it still waits at 301000 and gets a 500 at 301001. The unsigned difference
    // stays right when the clock wraps, and a delay of 0 means no limit.
    if (e->EnAttente && dejaEnAttente && e->DelaiAttenteMax != 0 &&
        static_cast<Cardinal>(FHorloge() - static_cast<Cardinal>(e->EnAttenteDepuis)) > e->DelaiAttenteMax) {
      e->EnAttente = false;
      e->RepondreErreurInterne(String());
    } else {
      try {
        // The URL is split before the check needs it, inside the try, so a path that cannot be
        // split is answered 500 like any other failure.
        if (auto* c = dynamic_cast<TEchangeConnexionHttp*>(e); c != nullptr && appel.Genre == atpVerifierEntetes)
          c->InitialiserAdresses();
        if (appel.Genre == atpVerifierEntetes) {
          VerifierEntetes(e);
        } else {
          TraiterRequete(e);
        }
      } catch (const Exception& ex) {
        // An error ends the hold, otherwise the finished answer would wait and the treatment would
        // run again.
        e->EnAttente = false;
        e->RepondreErreurInterne(ex.Message());
      } catch (const std::exception& ex) {
        e->EnAttente = false;
        e->RepondreErreurInterne(Utf8Decode(ex.what()));
      }
    }
    // Tested before e is touched: if the treatment stopped the server, the exchange was freed with
    // the listener.
    if (!FThread) return;
    if (!e->EnAttente) {
      // Removed before the hand-back, after which the exchange may already be gone and the next
      // step would run a dangling pointer.
      if (dejaEnAttente) std::erase_if(FAppelsEnAttente, [e](const auto& a) { return a.Echange == e; });
      FThread->SignalerAppelThreadPrincTermine(appel);
    } else if (!dejaEnAttente) {
      // The delay counts from the first hold; further passes of the same call do not restart it.
      e->EnAttenteDepuis = FHorloge();
      FAppelsEnAttente.push_back(appel);
    }
  }
  // Held exchanges are run again at every step: a timer keeps the steps coming.
  if (FAppelsEnAttente.empty()) {
    FReveilAttente.reset();
  } else if (!FReveilAttente) {
    FReveilAttente = std::make_unique<TTimer>();
    FReveilAttente->SetInterval(CIntervalReveilAttenteMs);
    // The handler has nothing to do: the tick itself makes the loop turn.
    FReveilAttente->SetOnTimer([] {});
    FReveilAttente->SetEnabled(true);
  }
}
