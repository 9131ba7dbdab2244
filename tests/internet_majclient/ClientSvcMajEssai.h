#pragma once
// What the update client's tests share: a temporary pipes and settings folder with the main loop
// (CanalEssai), the stand-in service, a tick clock near its wrap that the test moves, and the
// client the program creates.
#include <fstream>

#include "application/information/InformationApplication.h"
#include "application/services/ServicesApplication.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "internet/majclient/ClientSvcMajGraphique.h"
#include "internet/majclient/ParamClientSvcMaj.h"
#include "tests/comm_canal/CanalEssai.h"
#include "tests/internet_majclient/ServiceMajEssai.h"

namespace essai {

struct ClientSvcMajEssai : CanalEssai {
  Cardinal Maintenant = 0xFFFFF000u;  // near the wrap of the tick count
  ServiceMajEssai Stand;

  void TearDown() override {
    Stand.Arreter();
    CanalEssai::TearDown();
  }
  String CheminParametres() const { return Utf8Decode((Dossier / "config.xcfg").string()); }
  Ref<IPersistanceParametresApplicatif> Parametres() const {
    return TPersistanceParametresApplicatif::Creer(CheminParametres(), nullptr);
  }
  std::string Fichier() const {
    std::ifstream f(Dossier / "config.xcfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  Ref<TClientBasNiveauSvcMaj> CreerClient(Ref<IPersistanceParametresApplicatif> AParametres = nullptr) {
    return Ref<TClientBasNiveauSvcMaj>(Creer<TClientBasNiveauSvcMajGraphique>(
        CreerInformationApplication(), true, ParamClientSvcMajControleur(),
        AParametres ? AParametres : Parametres(), [this] { return Maintenant; }));
  }
  // One idle round of the application services.
  void TourDInactivite() { TServicesApplication::Invoquer(dsiIdle); }
};

}  // namespace essai
