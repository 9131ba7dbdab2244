#pragma once
// TBouclePrincipale: binds the application services to the loop of TApplication. Every round
// that finds the queue empty invokes the main-loop services (dsiBouclePrincApp); the idle cycle
// calls the idle handler that was installed before (chained, called first), then the idle
// services (dsiIdle), whose false answer runs the cycle again at once. A secondary thread that
// ends wakes the loop. Main thread only; one at a time.
#include <functional>

#include "platform/vcl/Application.h"

class TBouclePrincipale {
 public:
  // Installs the handlers on AApplication, keeping the former ones.
  explicit TBouclePrincipale(TApplication& AApplication);
  // Puts the former handlers back.
  ~TBouclePrincipale();
  TBouclePrincipale(const TBouclePrincipale&) = delete;
  TBouclePrincipale& operator=(const TBouclePrincipale&) = delete;

  // Runs the loop until the application terminates, then invokes the main-loop services one
  // last time.
  void Executer();

  bool OnIdleActif() const { return FOnIdleActif; }
  void SetOnIdleActif(bool AValeur) { FOnIdleActif = AValeur; }

 private:
  void Idle(bool& ADone);

  TApplication& FApplication;
  TApplication::TIdleEvent FAncienOnIdleProc;
  std::function<void()> FAncienOnQueueVide;
  std::function<void()> FAncienReveil;
  bool FOnIdleActif = true;
};
