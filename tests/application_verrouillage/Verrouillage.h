#pragma once
// The fixture of the lock's tests: a real settings file in a temporary folder, a loop and a test
// clock for the timers; the offscreen widget application made once for the binary.
#include <gtest/gtest.h>

#include <memory>

#include "application/verrouillage/VerrouillageAdministration.h"
#include "platform/vcl/Application.h"
#include "tests/foundation/parametres/DossierParametres.h"

class Verrouillage : public DossierParametres {
 protected:
  void SetUp() override {
    DossierParametres::SetUp();
    Application = std::make_unique<TApplication>();
    Horloge = std::make_unique<THorlogeTest>();
  }
  void TearDown() override {
    Horloge.reset();
    Application.reset();
    DossierParametres::TearDown();
  }
  void PoserDelai(const std::string& ATexte) {
    Poser("ControleurSV.xcfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ControleurActiviteUtilisateur>"
                               "<Delai>" + ATexte + "</Delai></ControleurActiviteUtilisateur></ROOT>");
  }
  Ref<IPersistanceParametresApplicatif> Fichier() {
    return TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
  }
  Ref<TControleurActiviteUtilisateur> Moniteur(int& AExpirations) {
    return Ref<TControleurActiviteUtilisateur>(
        Creer<TControleurActiviteUtilisateur>(Fichier(), 0, [&AExpirations] { ++AExpirations; }));
  }

  std::unique_ptr<TApplication> Application;
  std::unique_ptr<THorlogeTest> Horloge;
};

