/*
 * Watches synchronous calls that are waiting and asks for their interruption when they last too
 * long or the user gives up. The relay at the end turns a subscriber's start and end notifications
 * into DebutAttente and FinAttente, which maintain FAppels and switch the idle service and the
 * timer on and off. While they are on, each idle pass runs the Verifier of the concrete class: one
 * compares durations with a limit, the other manages a waiting window. AfterConstruction must have
 * run before the first call is recorded, since it creates both the service and the timer.
 */
#include "comm/canal/GestionAttenteMax.h"

#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/ServicesApplication.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Timer.h"

RESOURCESTRING(TimeoutInterlocuteurServiceCommunication_RS_Timeout, u"La durée d'exécution maximale est dépassée.");
RESOURCESTRING(PatienceInterlocuteurServiceCommunication_RS_Interruption, u"Appel interrompu sur demande de l'utilisateur");

// The idle service of a watchdog: each pass runs its check.
class TServiceAttenteMaxInterlocuteurServiceCommunication : public TServiceKelvaneNonReentrant {
 public:
  explicit TServiceAttenteMaxInterlocuteurServiceCommunication(TGestionAttenteMaxInterlocuteurServiceCommunication* AGestion)
      : FGestion(AGestion) {}
  // Cuts the link back to the watchdog; a later pass of the service then does nothing.
  void Oublier() { FGestion = nullptr; }

 protected:
  bool Executer() override {
    if (FGestion != nullptr) FGestion->Verifier();
    return true;
  }

 private:
  TGestionAttenteMaxInterlocuteurServiceCommunication* FGestion;  // not counted: it owns this service
};

TGestionAttenteMaxInterlocuteurServiceCommunication::TGestionAttenteMaxInterlocuteurServiceCommunication(
    THorlogeTicks AHorloge)
    : TObjetInterfacable(true), FHorloge(std::move(AHorloge)) {}

void TGestionAttenteMaxInterlocuteurServiceCommunication::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  FService = Creer<TServiceAttenteMaxInterlocuteurServiceCommunication>(this);
  TServicesApplication::Ajouter(FService.get(), dsiIdle, psiIndifferent, false);
  FTimer = std::make_unique<TTimer>();
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1000);
  // Only keeps the loop and its idle processing turning while calls wait.
  FTimer->SetOnTimer([] {});
}

TGestionAttenteMaxInterlocuteurServiceCommunication::~TGestionAttenteMaxInterlocuteurServiceCommunication() {
  FTimer.reset();
  if (FService) {
    // Done before the removal, because another reference may keep the service alive after the
    // watchdog is gone.
    FService->Oublier();
    TServicesApplication::Enlever(FService.get());
  }
}

bool TGestionAttenteMaxInterlocuteurServiceCommunication::Surveille() const { return FService && FService->GetServiceActif(); }

void TGestionAttenteMaxInterlocuteurServiceCommunication::DebutAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) {
  // Appended at the end, so the front entry is the one that has waited longest; the patience
  // window relies on this order.
  FAppels.push_back({Ref<IInterlocuteur>(AInterlocuteur), ANumeroAppel, FHorloge(), false});
  FService->SetServiceActif(true);
  FTimer->SetEnabled(true);
}

void TGestionAttenteMaxInterlocuteurServiceCommunication::FinAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) {
  for (auto it = FAppels.begin(); it != FAppels.end(); ++it)
    if (it->Interlocuteur.get() == AInterlocuteur && it->NumeroAppel == ANumeroAppel) {
      FAppels.erase(it);
      break;
    }
  if (FAppels.empty()) ArreterSurveillance();
}

void TGestionAttenteMaxInterlocuteurServiceCommunication::ArreterSurveillance() {
  FTimer->SetEnabled(false);
  FService->SetServiceActif(false);
}

void TGestionAttenteMaxInterlocuteurServiceCommunication::Interrompre(std::size_t AIndice, const String& AMessage) {
  if (AIndice >= FAppels.size() || FAppels[AIndice].InterruptionDemandee) return;
  // Set before the request, so later passes do not ask again for a call that is slow to end.
  FAppels[AIndice].InterruptionDemandee = true;
  // A copy, whose counted reference and number stay valid even if the request causes the entry to
  // leave FAppels.
  const TypeAppelEnCours appel = FAppels[AIndice];
  if (Ref<IInterlocuteurDistantServiceCommunication> distant =
          Supports<IInterlocuteurDistantServiceCommunication>(appel.Interlocuteur))
    distant->DemanderInterruption(appel.NumeroAppel, AMessage);
}

void TTimeoutInterlocuteurServiceCommunication::Verifier() {
  // Zero means no limit.
  if (FDureeMaxMs == 0) return;
  const Cardinal maintenant = Maintenant();
  // The unsigned difference survives a wrap of the tick counter: from 4294967290 to 10 gives 16
  // ms. The size is read again on each turn because an interruption may shorten the list.
  for (std::size_t i = 0; i < FAppels.size(); ++i)
    if (static_cast<Cardinal>(maintenant - FAppels[i].TickCountDebut) > FDureeMaxMs)
      Interrompre(i, LoadResString(TimeoutInterlocuteurServiceCommunication_RS_Timeout));
}

void TPatienceInterlocuteurServiceCommunication::Verifier() {
  if (!FFenetre) {
    // No window is open yet: it waits until the oldest call has passed the delay and display is
    // allowed. If creation returns null, the next pass tries again.
    if (FAppels.empty() || static_cast<Cardinal>(Maintenant() - FAppels.front().TickCountDebut) <= DELAI_AFFICHAGE_MS ||
        !PeutAfficher())
      return;
    FFenetre = CreerFenetrePatienceParDefaut(FPeutInterrompre ? KvPOAvecInterruption | KvPOInfinie : KvPOInfinie);
    if (FFenetre) FFenetre->Afficher();
    return;
  }
  if (!FFenetre->InterruptionDemandee()) return;
  for (std::size_t i = 0; i < FAppels.size(); ++i)
    Interrompre(i, LoadResString(PatienceInterlocuteurServiceCommunication_RS_Interruption));
  // The entries remain until their FinAttente, which also closes the window; a new DebutAttente
  // turns the checks back on.
  ArreterSurveillance();
}

void TPatienceInterlocuteurServiceCommunication::FinAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) {
  TGestionAttenteMaxInterlocuteurServiceCommunication::FinAttente(AInterlocuteur, ANumeroAppel);
  if (FFenetre && FAppels.empty()) {
    // The field is emptied before hiding, so code that runs during Masquer no longer finds a
    // window here.
    Ref<IProgression> fenetre = std::move(FFenetre);
    FFenetre = nullptr;
    fenetre->Masquer();
  }
}

namespace {
class TRelaisAttenteMax : public TAbonneInterlocuteurServiceCommunication {
 public:
  explicit TRelaisAttenteMax(Ref<IGestionAttenteMaxInterlocuteurServiceCommunication> AGestion)
      : FGestion(std::move(AGestion)) {}
  void SurDebutAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override {
    FGestion->DebutAttente(AInterlocuteur, ANumeroAppel);
  }
  void SurFinAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override {
    FGestion->FinAttente(AInterlocuteur, ANumeroAppel);
  }

 private:
  // Counted, so the watchdog lives at least as long as its relay.
  Ref<IGestionAttenteMaxInterlocuteurServiceCommunication> FGestion;
};
}  // namespace

Ref<IAbonneInterlocuteurServiceCommunication> RelaisAttenteMax(
    const Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>& AGestion) {
  return Ref<IAbonneInterlocuteurServiceCommunication>(Creer<TRelaisAttenteMax>(AGestion));
}
