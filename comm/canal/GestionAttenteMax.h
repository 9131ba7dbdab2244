#pragma once
// Call watchdogs: plugged into the announcements of a local end (SurDebutAttenteAppelSynchrone,
// SurFinAttenteAppelSynchrone, see RelaisAttenteMax), a watchdog keeps the calls in progress with
// their start tick and checks them about once a second from an idle application service (a
// 1000 ms timer keeps the loop turning while calls wait); a call that must end is interrupted
// through its remote end (DemanderInterruption), and its caller raises EAbort with the
// watchdog's message. The time-out watchdog bounds every call; the patience watchdog shows a wait
// window after 1000 ms, whose button, when allowed, interrupts every call. Main thread only.
#include <memory>
#include <vector>

#include "comm/canal/HorlogeTicks.h"
#include "comm/canal/InterfacesServiceCommunication.h"
#include "foundation/attente/Progression.h"

class TTimer;
class TServiceAttenteMaxInterlocuteurServiceCommunication;

struct IGestionAttenteMaxInterlocuteurServiceCommunication : IInterface {
  DECLARE_IID(IGestionAttenteMaxInterlocuteurServiceCommunication, "{10E098C7-0DD6-4D16-A84D-F2928D0E8446}")
  virtual void DebutAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) = 0;
  virtual void FinAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) = 0;
};

struct TypeAppelEnCours {
  Ref<IInterlocuteur> Interlocuteur;
  Integer NumeroAppel = 0;
  Cardinal TickCountDebut = 0;
  bool InterruptionDemandee = false;
};

class TGestionAttenteMaxInterlocuteurServiceCommunication : public TObjetInterfacable,
                                                            public IGestionAttenteMaxInterlocuteurServiceCommunication {
  DECLARE_CLASS(TGestionAttenteMaxInterlocuteurServiceCommunication, TObjetInterfacable)
  INTERFACES(TGestionAttenteMaxInterlocuteurServiceCommunication, TObjetInterfacable,
             IGestionAttenteMaxInterlocuteurServiceCommunication)

 public:
  // AHorloge: the tick count (the system's by default).
  explicit TGestionAttenteMaxInterlocuteurServiceCommunication(THorlogeTicks AHorloge = &TicksSysteme);
  void AfterConstruction() override;
  // Calls still in the list are forgotten.
  ~TGestionAttenteMaxInterlocuteurServiceCommunication() override;

  // Appends the call and starts watching.
  void DebutAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override;
  // Removes the first entry of that end (same object) and number; stops watching when none is left.
  void FinAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override;

  // The check of one idle pass.
  virtual void Verifier() = 0;

  const std::vector<TypeAppelEnCours>& AppelsEnCours() const { return FAppels; }
  bool Surveille() const;

 protected:
  // Asks the entry's remote end to interrupt its call, once.
  void Interrompre(std::size_t AIndice, const String& AMessage);
  void ArreterSurveillance();
  Cardinal Maintenant() const { return FHorloge(); }
  std::vector<TypeAppelEnCours> FAppels;

 private:
  THorlogeTicks FHorloge;
  Ref<TServiceAttenteMaxInterlocuteurServiceCommunication> FService;
  std::unique_ptr<TTimer> FTimer;
};

// Interrupts every call that lasted more than the maximum (0: no limit) with "La durée
// d'exécution maximale est dépassée.".
class TTimeoutInterlocuteurServiceCommunication : public TGestionAttenteMaxInterlocuteurServiceCommunication {
  DECLARE_CLASS(TTimeoutInterlocuteurServiceCommunication, TGestionAttenteMaxInterlocuteurServiceCommunication)

 public:
  explicit TTimeoutInterlocuteurServiceCommunication(Cardinal ADureeMaxMs, THorlogeTicks AHorloge = &TicksSysteme)
      : TGestionAttenteMaxInterlocuteurServiceCommunication(std::move(AHorloge)), FDureeMaxMs(ADureeMaxMs) {}
  void Verifier() override;

 private:
  Cardinal FDureeMaxMs;
};

// Shows the default wait window once the oldest call has lasted more than 1000 ms (hidden when the
// last call ends); with interruption allowed, its button interrupts every call with "Appel
// interrompu sur demande de l'utilisateur".
class TPatienceInterlocuteurServiceCommunication : public TGestionAttenteMaxInterlocuteurServiceCommunication {
  DECLARE_CLASS(TPatienceInterlocuteurServiceCommunication, TGestionAttenteMaxInterlocuteurServiceCommunication)

 public:
  static constexpr Cardinal DELAI_AFFICHAGE_MS = 1000;

  explicit TPatienceInterlocuteurServiceCommunication(bool APeutInterrompre, THorlogeTicks AHorloge = &TicksSysteme)
      : TGestionAttenteMaxInterlocuteurServiceCommunication(std::move(AHorloge)), FPeutInterrompre(APeutInterrompre) {}
  void Verifier() override;
  void FinAttente(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override;
  // Asked before a window is shown.
  virtual bool PeutAfficher() { return true; }
  Ref<IProgression> Fenetre() const { return FFenetre; }

 private:
  Ref<IProgression> FFenetre;
  bool FPeutInterrompre;
};

// A subscriber of a local end that forwards its two wait announcements to a watchdog.
Ref<IAbonneInterlocuteurServiceCommunication> RelaisAttenteMax(
    const Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>& AGestion);
