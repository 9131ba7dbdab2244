#pragma once
// The started controller (the supervisor's password given at its start) with two peers logged in
// as the supervisor over the loopback: an observer, a client that receives what the replication
// sends, and a server process whose calls reach the services of the published user base.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairSuperviseurEssai.h"
#include "userbase/transfert/ServiceBasePubliee.h"

namespace e2e {

class ServeurConnecte : public ControleurSV {
 protected:
  explicit ServeurConnecte(String AMotDePasse) : FMotDePasse(std::move(AMotDePasse)) {}
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    AccepterOrdresReplication();
    PoserParametres(false);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", Utf8Encode(FMotDePasse) + "\n");
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
    FObservateur = ConnecterSuperviseur(FPort, GP_Client, FMotDePasse);
    FServeur = ConnecterSuperviseur(FPort, GP_ServeurHttp, FMotDePasse, &FIdentServeur);
    ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");
    FBout = Ref<TAppelControleur>(Creer<TAppelControleur>(*FServeur, FIdentServeur));
    TGUID notifications;
    ServiceControleur<IServiceBasePubliee>(FBout)->IdentifiantsReseauxBasePubliee(FServices, notifications);
  }
  // The service I of the published base as the server process calls it. Article numbers travel as
  // Idents: those the controller answers are given back as they are.
  template <class I>
  Ref<I> Service() {
    return ServiceControleur<I>(FBout, FServices);
  }
  // The server process gone (its calling end first).
  void FermerServeur() {
    FBout = nullptr;
    FServeur.reset();
  }
  // Both peers gone, the controller stopped: it ends cleanly.
  void Arreter() {
    FermerServeur();
    FObservateur.reset();
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(FControleur), 0);
  }

  String FMotDePasse;
  pid_t FControleur = 0;
  std::unique_ptr<essai::ClientBloquant> FObservateur;
  std::unique_ptr<essai::ClientBloquant> FServeur;
  Integer FIdentServeur = 0;
  Ref<TAppelControleur> FBout;
  TGUID FServices{};
};

}  // namespace e2e
