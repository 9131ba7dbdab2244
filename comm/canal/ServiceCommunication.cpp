/*
 * Runs the main-thread side of a channel service. Requests are handed to the communication thread,
 * whose events come back through a list that Invoquer drains and Distribuer passes to the
 * subscribers. FThread doubles as the active state: it is set once the thread has started and
 * cleared when the stop event is dispatched. Synchronous waits keep the application's message loop
 * running, because the events that end them are delivered from that loop. Subscribers can
 * therefore be called while a wait is in progress.
 */
#include "comm/canal/ServiceCommunication.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "application/services/ReveilBoucle.h"
#include "application/services/ServicesApplication.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

RESOURCESTRING(ServiceCommunication_RS_Reentrance, u"Réentrance dans le service de communication, compteur = ");

namespace {

// The waiter of an activation (ends at the start or the stop, collects the errors meanwhile) or
// of a deactivation (ends at the stop, ignores the errors).
class TParamAppelSynchroneActivationServiceCommunication : public TParamAppelSynchroneServiceCommunication {
 public:
  explicit TParamAppelSynchroneActivationServiceCommunication(bool AActivation) : FActivation(AActivation) {}

  void SurDemarrage() override {
    if (FActivation) Terminer();
  }
  // Joins errors with line breaks, so "a" then "b" becomes two lines. Errors are dropped for a
  // deactivation and once the wait is over.
  void SurErreur(TCanal, const String& AMessage) override {
    if (!FActivation || !Attend()) return;
    if (!FErreurs.empty()) FErreurs += u"\r\n";
    FErreurs += AMessage;
  }
  void SurArret() override { Terminer(); }
  // Raises if any error was collected, even if the start event also came.
  void AttenteTerminee() override {
    if (!FErreurs.empty()) throw Exception(FErreurs);
  }

 private:
  bool FActivation;
  String FErreurs;
};

// Removes a waiter from the subscribers at the end of a scope, also when the wait raised.
struct TDesabonnement {
  TServiceCommunication& Service;
  IAbonneServiceCommunication* Abonne;
  ~TDesabonnement() { Service.RetirerAbonne(Abonne); }
};

}  // namespace

TServiceCommunication::TServiceCommunication() : TObjetInterfacable(true), FHorloge(&TicksSysteme) {}

TServiceCommunication::~TServiceCommunication() {
  // The owner normally stopped the thread already; stop it without dispatching.
  if (FThread) {
    FThread->DemanderArret(false);
    FThread.reset();
  }
}

void TServiceCommunication::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // Done here and not in the constructor because it hands out a reference to this object. FInscrit
  // records the outcome for Liberer.
  FInscrit = TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, false);
}

// Can be called repeatedly. Exceptions are swallowed because destructors call it; a thread that
// survives the normal stop is then ended directly, and events not yet dispatched are discarded.
void TServiceCommunication::Liberer() {
  Ref<IServiceKelvane> garde(this);
  try {
    SetServiceActif(false);
  } catch (...) {
  }
  if (FThread) {
    FThread->DemanderArret(false);
    FThread.reset();
  }
  FListeLocale.clear();
  if (FInscrit) {
    FInscrit = false;
    TServicesApplication::Enlever(this);
  }
}

void TServiceCommunication::AjouterAbonne(IAbonneServiceCommunication* AAbonne) {
  if (AAbonne == nullptr) return;
  for (const auto& a : FAbonnes)
    if (a.get() == AAbonne) return;
  FAbonnes.emplace_back(AAbonne);
}

void TServiceCommunication::RetirerAbonne(IAbonneServiceCommunication* AAbonne) {
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(), [&](const auto& a) { return a.get() == AAbonne; });
  if (it != FAbonnes.end()) FAbonnes.erase(it);
}

// Without a thread the data is dropped and the caller's buffer emptied.
void TServiceCommunication::EnvoyerDonnees(TCanal ACanal, TBytes& ADonnees, Integer ANumeroAppel) {
  if (!FThread) {
    ADonnees.clear();
    return;
  }
  FThread->DemanderEnvoiDonnees(ACanal, ADonnees, ANumeroAppel);
}

// With a thread, the broadcast is requested from it; without one, the subscribers are called
// directly before this returns.
void TServiceCommunication::DiffuserParametre(TCanal ACanal, const Ref<IInterface>& AParametre) {
  if (FThread) {
    FThread->DemanderDiffusionParametre(ACanal, AParametre);
    return;
  }
  const std::vector<Ref<IAbonneServiceCommunication>> abonnes = FAbonnes;
  for (const auto& a : abonnes) a->SurDiffusionParametre(ACanal, AParametre.get());
}

void TServiceCommunication::FermerCanal(TCanal ACanal, const String& ARaison) {
  if (FThread) FThread->DemanderFermetureCanal(ACanal, ARaison);
}

Integer TServiceCommunication::NouveauNumeroAppel() {
  // After 2147483647 comes 1, which avoids signed overflow and skips 0.
  FDernierNumeroAppel = FDernierNumeroAppel >= 2147483647 ? 1 : FDernierNumeroAppel + 1;
  return FDernierNumeroAppel;
}

void TServiceCommunication::AttendreFinAppel(IParamAppelSynchroneServiceCommunication* AParam, Cardinal ADelai,
                                             bool AIgnorerFin) {
  // The waiter gets the address of this local flag. TRetrait takes it back on every way out,
  // exceptions included; otherwise a late event could write into a dead stack frame.
  bool termine = false;
  AParam->DeclPtrAttenteTerminee(&termine);
  struct TRetrait {
    IParamAppelSynchroneServiceCommunication* Param;
    ~TRetrait() { Param->DeclPtrAttenteTerminee(nullptr); }
  } retrait{AParam};
  const Cardinal debut = FHorloge();
  // A timed wait is woken at its end even when nothing else happens.
  std::unique_ptr<TTimer> reveil;
  TApplication* application = TApplication::Instance();
  if (ADelai != 0 && application != nullptr) {
    reveil = std::make_unique<TTimer>();
    // The empty callback only wakes the loop so the delay is checked again: a delay of 250 ticks
    // once after 250 ms, one of 5000 ticks every second.
    reveil->SetInterval(static_cast<int>(std::min<Cardinal>(ADelai, 1000)));
    reveil->SetOnTimer([] {});
  }
  // The wait also ends when the thread is gone, and does not run at all without an application.
  // AttenteTerminee is called in each case.
  while (!termine && FThread && application != nullptr) {
    if (!AIgnorerFin && application->Terminated()) break;
    // Unsigned subtraction survives a wrap of the clock: a start 6 ticks before it and a reading
    // 10 ticks after it give 16. A delay of 0 means no limit.
    if (ADelai != 0 && static_cast<Cardinal>(FHorloge() - debut) > ADelai) break;
    try {
      application->HandleMessage();
    } catch (...) {
      // An exception from an unrelated message goes to the application's handler, so it does not
      // cut the wait short.
      application->HandleException(std::current_exception());
    }
    // A terminating loop no longer sleeps between rounds: a wait that outlives it yields instead.
    if (application->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reveil.reset();
  AParam->AttenteTerminee();
}

void TServiceCommunication::CreerThread() {
  auto thread = std::make_unique<TThreadCommunication>(FPointDAttache, [] { ReveillerBouclePrincipale(); });
  thread->Demarrer();
  // Assigned after a successful start, so an exception leaves the service inactive.
  FThread = std::move(thread);
}

void TServiceCommunication::Demarrer() {
  if (FThread) return;
  CreerThread();
}

void TServiceCommunication::SetServiceActif(bool AActif) {
  if (AActif == (FThread != nullptr)) return;
  Ref<IServiceKelvane> garde(this);
  if (AActif) {
    Ref<TParamAppelSynchroneActivationServiceCommunication> attente(
        Creer<TParamAppelSynchroneActivationServiceCommunication>(true));
    // Subscribed before the thread starts, so the waiter is in place when the first events are
    // dispatched.
    AjouterAbonne(attente.get());
    TDesabonnement desabonnement{*this, attente.get()};
    Demarrer();
    AttendreFinAppel(attente.get(), 0, false);
    return;
  }
  Ref<TParamAppelSynchroneActivationServiceCommunication> attente(
      Creer<TParamAppelSynchroneActivationServiceCommunication>(false));
  AjouterAbonne(attente.get());
  TDesabonnement desabonnement{*this, attente.get()};
  // Stops in two stages: pending sends get up to DELAI_FIN_ENVOIS_MS, then a second request no
  // longer waits for them. The application's termination does not interrupt either wait.
  FThread->DemanderArret(true);
  AttendreFinAppel(attente.get(), DELAI_FIN_ENVOIS_MS, true);
  if (FThread) {
    FThread->DemanderArret(false);
    AttendreFinAppel(attente.get(), 0, true);
  }
  if (FThread) {
    // No loop to wait in: the thread is stopped here and its last events dispatched.
    FThread->DemanderArret(false);
    while (!FThread->Termine()) std::this_thread::yield();
    // Dispatches the stop event, whose handling joins the thread and clears FThread.
    Invoquer();
  }
}

// Answers true when nothing was pending. A subscriber that waits can cause a nested call, which
// shares FListeLocale and carries on with the remaining events in order; the outer loop then finds
// the list empty.
bool TServiceCommunication::Invoquer() {
  Ref<IServiceKelvane> garde(this);
  if (FCompteurReentrance > 1 && !FListeLocale.empty()) {
    const String trace = LoadResString(ServiceCommunication_RS_Reentrance) + IntToStr(FCompteurReentrance);
    const std::vector<Ref<IAbonneServiceCommunication>> abonnes = FAbonnes;
    for (const auto& a : abonnes) a->SurTrace(trace);
  }
  if (FThread) FThread->RecupererParamPourService(FListeLocale);
  const bool rien = FListeLocale.empty();
  while (!FListeLocale.empty()) {
    // Taken off the list before dispatch, so a nested call cannot deliver the same event twice.
    std::unique_ptr<TypeParamServiceCommunication> p = std::move(FListeLocale.front());
    FListeLocale.pop_front();
    Distribuer(*p);
  }
  // After a dispatch the loop runs again before it sleeps: a wait it ended sees it at once.
  return rien;
}

void TServiceCommunication::Distribuer(TypeParamServiceCommunication& AParam) {
  // The thread goes before the subscribers are told, so in SurArret they already see an inactive
  // service and may start it again.
  if (AParam.Genre == gpArret && FThread) {
    FThread.reset();  // joins: the thread posted its last event
  }
  const std::vector<Ref<IAbonneServiceCommunication>> abonnes = FAbonnes;
  for (const auto& a : abonnes) {
    switch (AParam.Genre) {
      case gpDemarrage: a->SurDemarrage(); break;
      case gpOuvertureCanal: a->SurOuvertureCanal(AParam.Canal); break;
      case gpFermetureCanal: a->SurFermetureCanal(AParam.Canal); break;
      case gpEnvoiDonnees: a->SurEnvoiDonnees(AParam.Canal, AParam.NumeroAppel); break;
      // Subscribers receive the same buffer in turn, so one that empties it leaves nothing for
      // those after it.
      case gpReceptionDonnees: a->SurReceptionDonnees(AParam.Canal, AParam.Donnees); break;
      case gpDiffusionParametre: a->SurDiffusionParametre(AParam.Canal, AParam.Parametre.get()); break;
      case gpTrace: a->SurTrace(AParam.StrMessage); break;
      case gpErreur: a->SurErreur(AParam.Canal, AParam.StrMessage); break;
      case gpArret: a->SurArret(); break;
    }
  }
}
