#pragma once
// TServiceTraitementLongBloquantThreadSecondaire: the idle service that waits, without blocking
// the main thread, for the end of a work run on a secondary thread, then completes it on the main
// thread. Active while it holds its thread; once completed it leaves the application services.
#include <memory>

#include "foundation/objets/ObjetInterfacable.h"
#include "application/services/ServiceKelvane.h"
#include "application/services/ThreadTraitementLongBloquant.h"

class TServiceTraitementLongBloquantThreadSecondaire : public TObjetInterfacable, public IServiceKelvane {
  DECLARE_CLASS(TServiceTraitementLongBloquantThreadSecondaire, TObjetInterfacable)
  INTERFACES(TServiceTraitementLongBloquantThreadSecondaire, TObjetInterfacable, IServiceKelvane)

 public:
  // How long stopping waits for a running thread before abandoning it, by default.
  static constexpr int kDelaiArretParDefautMs = 5000;

  // AThread: the work, started by the subclass (it may be started later, before Demarrer).
  explicit TServiceTraitementLongBloquantThreadSecondaire(std::shared_ptr<TThreadTraitementLongBloquant> AThread);
  ~TServiceTraitementLongBloquantThreadSecondaire() override;

  // Registers the service at idle, priority psiIndifferent, active.
  void Demarrer();

  // Whether a thread is held.
  bool GetServiceActif() override { return FThread != nullptr; }
  // Deactivating while a thread is held stops waiting for it: the thread is waited for at most
  // DelaiArretMs, then abandoned (and the journal says so); the service lets it go either way.
  void SetServiceActif(bool AActif) override;
  // Nothing until the work has ended; then leaves the application services, joins the thread,
  // completes, and lets the thread go even when the completion raises. Answers true.
  bool Invoquer() override;
  bool EntrerSiLibre() override;
  void Sortir() override { --FCompteurEntrees; }

  int DelaiArretMs() const { return FDelaiArretMs; }
  void SetDelaiArretMs(int AValeur) { FDelaiArretMs = AValeur; }

 protected:
  // The completion, on the main thread, once the work has ended.
  virtual void Terminer() = 0;
  TThreadTraitementLongBloquant* Thread() const { return FThread.get(); }

 private:
  void LibererThread();

  std::shared_ptr<TThreadTraitementLongBloquant> FThread;
  int FDelaiArretMs = kDelaiArretParDefautMs;
  Integer FCompteurEntrees = 0;
};
