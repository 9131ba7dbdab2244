#pragma once
// The built controller as a process for the end-to-end tests: a fresh data root and port per test,
// everything started killed and removed after it.
#include <gtest/gtest.h>

#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

class ControleurSV : public ::testing::Test, public ControleurLance {
 protected:
  void SetUp() override { Preparer(); }
  void TearDown() override { Nettoyer(); }
  // The controller started on a fresh data root, the supervisor's password AMotDePasse given on
  // its standard input; the test fails when it does not answer.
  pid_t DemarrerAvecMotDePasseSPR(const std::string& AMotDePasse) {
    PoserParametres(false);
    const pid_t p = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", AMotDePasse + "\n");
    EXPECT_TRUE(AttendreReponse(p)) << Lire(FRacine + "/erreurs");
    return p;
  }
};

}  // namespace e2e
