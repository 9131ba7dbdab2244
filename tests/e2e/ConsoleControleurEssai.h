#pragma once
// The built controller with its HTTP console on a free loopback port, for the end-to-end tests of
// the console and of the administration services (the calls themselves: AppelsConsole.h).
#include <string>

#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/ControleurSVEssai.h"

namespace e2e {

class ConsoleControleur : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    PortConsole = PortLibre();
    PoserParametres(false, SectionConsole(PortConsole));
    Controleur = Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(Controleur)) << Lire(FRacine + "/erreurs");
    ASSERT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
  }
  void TearDown() override {
    if (Controleur > 0 && ::kill(Controleur, SIGTERM) == 0) {
      EXPECT_EQ(Attendre(Controleur), 0);
    }
    ControleurSV::TearDown();
  }

  // The bytes of the user-base file (where the supervisor's password lives); empty when none.
  std::string BaseUtilisateurs() const {
    for (const auto& f : fs::recursive_directory_iterator(FRacine))
      if (f.path().filename() == "SrvLicSV.profils") return Lire(f.path());
    return std::string();
  }
  std::string UrlConsole(const std::string& AHote = "127.0.0.1") const {
    return "http://" + AHote + ":" + std::to_string(PortConsole) + kRacineConsole + "/";
  }

  // An operation called as the suite's clients call it; the whole answer, headers included.
  std::string Appeler(const std::string& APort, const std::string& AOperation, const std::string& AParametres = "") {
    return AppelAdmin(PortConsole, "ISW" + APort, AOperation, AParametres);
  }
  bool ModePasDeBlacklistage() {
    const std::string r = Appeler("ParametresSecurite", "GetModePasDeBlacklistage");
    EXPECT_EQ(r.rfind("HTTP/1.1 200", 0), 0u) << r;
    return r.find(">true<") != std::string::npos;
  }
  // The log page's list, as the test's own account sees it.
  std::string ListeJournaux() { return Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/log.html"); }

  int PortConsole = 0;
  pid_t Controleur = -1;
};

}  // namespace e2e
