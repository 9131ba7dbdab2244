#pragma once
// The built controller as a process for the end-to-end tests: a fresh data root and port per test,
// everything started killed and removed after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

// The status code of an HTTP response read whole, 0 when it is none.
inline int Statut(const std::string& AReponse) {
  return AReponse.starts_with("HTTP/1.") && AReponse.size() >= 12 ? std::atoi(AReponse.substr(9, 3).c_str()) : 0;
}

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
