#pragma once
// TServiceCommunication: a named-pipe channel service on the main thread. It owns the I/O thread
// (TThreadCommunication) over an attach point, hands every event of the thread, in arrival order,
// to its subscribers (IAbonneServiceCommunication: the local end, the remote ends and the waiters
// of synchronous calls) from an idle application service, draws the call numbers and runs the
// message-loop wait of every synchronous call. Main thread only. Registered with the application
// services at creation; its owner calls Liberer before dropping it.
#include <memory>
#include <vector>

#include "application/services/ServiceKelvane.h"
#include "comm/canal/HorlogeTicks.h"
#include "comm/canal/ThreadCommunication.h"

struct IAbonneServiceCommunication : IInterface {
  DECLARE_IID(IAbonneServiceCommunication, "{581B698A-882A-4299-B450-C270CD3C26DA}")
  virtual void SurDemarrage() = 0;
  virtual void SurOuvertureCanal(TCanal ACanal) = 0;
  virtual void SurFermetureCanal(TCanal ACanal) = 0;
  virtual void SurEnvoiDonnees(TCanal ACanal, Integer ANumeroAppel) = 0;
  // A subscriber may take the bytes (empty them) so that later ones do not see them.
  virtual void SurReceptionDonnees(TCanal ACanal, TBytes& ADonnees) = 0;
  virtual void SurDiffusionParametre(TCanal ACanal, IInterface* AParametre) = 0;
  virtual void SurTrace(const String& AMessage) = 0;
  // CANAL_AUCUN for an error of the service itself.
  virtual void SurErreur(TCanal ACanal, const String& AMessage) = 0;
  virtual void SurArret() = 0;
};

// A subscriber that ends a wait: the service hands it the flag to set, then asks it for the
// outcome (it raises what ended the wait badly).
struct IParamAppelSynchroneServiceCommunication : IAbonneServiceCommunication {
  DECLARE_IID(IParamAppelSynchroneServiceCommunication, "{DBBFE09B-6F68-4875-A72D-0D3F5DFB05C4}")
  virtual void DeclPtrAttenteTerminee(bool* APtrAttenteTerminee) = 0;
  virtual void AttenteTerminee() = 0;
};

// A subscriber that ignores everything it does not override.
class TAbonneServiceCommunication : public TObjetInterfacable, public IAbonneServiceCommunication {
  DECLARE_CLASS(TAbonneServiceCommunication, TObjetInterfacable)
  INTERFACES(TAbonneServiceCommunication, TObjetInterfacable, IAbonneServiceCommunication)

 public:
  TAbonneServiceCommunication() : TObjetInterfacable(true) {}
  void SurDemarrage() override {}
  void SurOuvertureCanal(TCanal) override {}
  void SurFermetureCanal(TCanal) override {}
  void SurEnvoiDonnees(TCanal, Integer) override {}
  void SurReceptionDonnees(TCanal, TBytes&) override {}
  void SurDiffusionParametre(TCanal, IInterface*) override {}
  void SurTrace(const String&) override {}
  void SurErreur(TCanal, const String&) override {}
  void SurArret() override {}
};

// The base of waiters: ignores every event it does not override, keeps the flag to set.
class TParamAppelSynchroneServiceCommunication : public TObjetInterfacable, public IParamAppelSynchroneServiceCommunication {
  DECLARE_CLASS(TParamAppelSynchroneServiceCommunication, TObjetInterfacable)
  INTERFACES(TParamAppelSynchroneServiceCommunication, TObjetInterfacable, IParamAppelSynchroneServiceCommunication,
             IAbonneServiceCommunication)

 public:
  TParamAppelSynchroneServiceCommunication() : TObjetInterfacable(true) {}
  void SurDemarrage() override {}
  void SurOuvertureCanal(TCanal) override {}
  void SurFermetureCanal(TCanal) override {}
  void SurEnvoiDonnees(TCanal, Integer) override {}
  void SurReceptionDonnees(TCanal, TBytes&) override {}
  void SurDiffusionParametre(TCanal, IInterface*) override {}
  void SurTrace(const String&) override {}
  void SurErreur(TCanal, const String&) override {}
  void SurArret() override {}
  void DeclPtrAttenteTerminee(bool* APtrAttenteTerminee) override { FTermine = APtrAttenteTerminee; }

 protected:
  // Within a wait that has not ended yet.
  bool Attend() const { return FTermine != nullptr && !*FTermine; }
  void Terminer() {
    if (FTermine != nullptr) *FTermine = true;
  }
  bool* FTermine = nullptr;
};

class TServiceCommunication : public TObjetInterfacable, public IServiceKelvane {
  DECLARE_CLASS(TServiceCommunication, TObjetInterfacable)
  INTERFACES(TServiceCommunication, TObjetInterfacable, IServiceKelvane)

 public:
  // How long deactivation lets pending writes finish.
  static constexpr Cardinal DELAI_FIN_ENVOIS_MS = 3000;

  TServiceCommunication();
  ~TServiceCommunication() override;
  void AfterConstruction() override;
  // Deactivates the service and takes it out of the application services (idempotent).
  void Liberer();

  // Set by the owner before activation.
  Ref<IPointDAttacheCanauxCommunication> GetPointDAttache() const { return FPointDAttache; }
  void SetPointDAttache(const Ref<IPointDAttacheCanauxCommunication>& APointDAttache) { FPointDAttache = APointDAttache; }
  // The clock of the timed waits (the system ticks by default).
  void SetHorloge(THorlogeTicks AHorloge) { FHorloge = std::move(AHorloge); }

  // Subscribers are called in subscription order, each event to the subscribers present when
  // its dispatch starts.
  void AjouterAbonne(IAbonneServiceCommunication* AAbonne);
  void RetirerAbonne(IAbonneServiceCommunication* AAbonne);

  // Dropped when inactive. The bytes are taken; ANumeroAppel is reported by SurEnvoiDonnees once
  // written (0: not reported).
  void EnvoyerDonnees(TCanal ACanal, TBytes& ADonnees, Integer ANumeroAppel);
  // Through the thread when active (after every event already received), else to the
  // subscribers at once.
  void DiffuserParametre(TCanal ACanal, const Ref<IInterface>& AParametre);
  // Ignored when inactive.
  void FermerCanal(TCanal ACanal, const String& ARaison);
  // 1, 2, ... 2147483647, then 1 again: never 0.
  Integer NouveauNumeroAppel();
  // Runs the main loop until AParam's wait ends, the thread is gone, the application terminates
  // (unless AIgnorerFin) or more than ADelai ms passed (0: no limit); then AParam->AttenteTerminee.
  void AttendreFinAppel(IParamAppelSynchroneServiceCommunication* AParam, Cardinal ADelai, bool AIgnorerFin);
  // Creates the thread without waiting for its start (no-op when active).
  void Demarrer();

  // IServiceKelvane: active = a thread exists.
  bool GetServiceActif() override { return FThread != nullptr; }
  // True waits for the thread's start and raises the errors it met; false lets pending writes
  // finish for up to 3000 ms, then cuts.
  void SetServiceActif(bool AActif) override;
  // Dispatches every event of the thread; false when it dispatched some (the loop turns again).
  bool Invoquer() override;
  bool EntrerSiLibre() override {
    ++FCompteurReentrance;
    return true;
  }
  void Sortir() override { --FCompteurReentrance; }

 private:
  void Distribuer(TypeParamServiceCommunication& AParam);
  void CreerThread();

  std::unique_ptr<TThreadCommunication> FThread;
  TListeParamServiceCommunication FListeLocale;
  Ref<IPointDAttacheCanauxCommunication> FPointDAttache;
  std::vector<Ref<IAbonneServiceCommunication>> FAbonnes;
  Integer FDernierNumeroAppel = 0;
  Integer FCompteurReentrance = 0;
  THorlogeTicks FHorloge;
  bool FInscrit = false;
};
