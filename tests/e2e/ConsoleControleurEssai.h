#pragma once
// The built controller with its HTTP console on a free loopback port, for the end-to-end tests of
// the console: its data folder, its administration journal, and SOAP calls as the suite's own
// clients send them (SOAP 1.1, SOAPAction).
#include "tests/e2e/ControleurSVEssai.h"

namespace e2e {

inline constexpr const char* kRacineConsole = "/sv/administration/controleur";

// The SOAP body of an operation of a port of the administration services.
inline std::string OperationSoap(const std::string& APort, const std::string& AOperation, const std::string& AParametres = "") {
  return "<ns:" + AOperation + " xmlns:ns=\"urn:SVSvcAdminControleur-Port" + APort + "\">" + AParametres + "</ns:" + AOperation + ">";
}

// The whole envelope, as a page would write it.
inline std::string EnveloppeSoap(const std::string& AOperation) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
         "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soapenv:Body>" +
         AOperation + "</soapenv:Body></soapenv:Envelope>";
}

class ConsoleControleur : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    PortConsole = PortLibre();
    PoserParametres(false, "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" +
                               std::to_string(PortConsole) + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
    Controleur = Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(Controleur)) << Lire(FRacine + "/erreurs");
    std::string reponse;
    for (int i = 0; i < 500 && reponse.empty(); ++i) {
      reponse = Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/AdminControleurSV.wsdl");
      if (reponse.empty()) ::poll(nullptr, 0, 20);
    }
    ASSERT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse.substr(0, 300);
  }
  void TearDown() override {
    if (Controleur > 0 && ::kill(Controleur, SIGTERM) == 0) {
      EXPECT_EQ(Attendre(Controleur), 0);
    }
    ControleurSV::TearDown();
  }

  fs::path DossierDonnees() const { return DossierApplication(false) / "VERSION 12-0 (2014)/FR"; }
  std::string JournalAdmin() const { return Lire(DossierDonnees() / "JournauxAdmin/JournalAdmin.xml"); }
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
    return PostSoap("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/ISW" + APort,
                    "urn:SVSvcAdminControleur-Port" + APort + "#" + AOperation, OperationSoap(APort, AOperation, AParametres));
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
