#pragma once
// A stand-in update service beside the built controller: the server end of the update pipe in
// the controller's pipes folder (ProcessusControleurSV.h), driven by this process's own loop.
#include <functional>
#include <memory>

#include "application/boucle/BouclePrincipale.h"
#include "platform/pipes/Tubes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/commun/PompeBoucle.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/internet_majclient/ServiceMajEssai.h"

namespace e2e {

class ServiceMajAcote : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DefinirDossierTubes(FRacine + "/tubes");
    FApplication = std::make_unique<TApplication>();
    FBoucle = std::make_unique<TBouclePrincipale>(*FApplication);
  }
  void TearDown() override {
    FStand.Arreter();
    FBoucle.reset();
    FApplication.reset();
    DefinirDossierTubes(std::string());
    ControleurSV::TearDown();
  }
  // The loop runs until ACondition holds, woken every 20 ms to look at what happens outside it.
  bool Pomper(const std::function<bool()>& ACondition, unsigned ADelaiMs = 10000) {
    TTimer reveil;
    reveil.SetInterval(20);
    reveil.SetOnTimer([] {});
    return PomperBoucle(*FApplication, ACondition, ADelaiMs);
  }

  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TBouclePrincipale> FBoucle;
  essai::ServiceMajEssai FStand;
};

}  // namespace e2e
