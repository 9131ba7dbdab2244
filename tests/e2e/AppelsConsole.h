#pragma once
// Calls of the built controller's HTTP console as the suite's own clients send them (SOAP 1.1,
// SOAPAction): the settings section that opens the console, its WSDL, the administration
// operations and what the callers read in the answers. No test framework here: the benchmarks use
// them too.
#include <poll.h>

#include <string>

#include "tests/e2e/ProcessusControleurSV.h"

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

// The settings section of the console: administrable, on APort.
inline std::string SectionConsole(int APort) {
  return "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" + std::to_string(APort) +
         "</PORTTCP></PARAMETRESSERVICEWEBADMIN>";
}

// Waits until the console on APort (at AAdresse) serves its WSDL, at most ADelaiMs (a start on a
// loaded machine can take tens of seconds; only a failing test waits it out); false otherwise.
inline bool AttendreConsole(int APort, int ADelaiMs = 90000, const char* AAdresse = "127.0.0.1") {
  for (int i = 0; i < ADelaiMs / 20; ++i) {
    if (Get(AAdresse, APort, std::string(kRacineConsole) + "/AdminControleurSV.wsdl").rfind("HTTP/1.1 200", 0) == 0)
      return true;
    ::poll(nullptr, 0, 20);
  }
  return false;
}

// One operation of an administration interface ("ISWParametresSecurite"...) of the console on
// APortConsole (at AAdresse), called as the suite's clients call it (SOAP 1.1, SOAPAction), its
// parameters as the elements of the call; the whole HTTP answer (empty when nothing answered).
inline std::string AppelAdmin(int APortConsole, const std::string& AInterface, const std::string& AOperation,
                              const std::string& AParametres = std::string(), const char* AAdresse = "127.0.0.1") {
  const std::string port = AInterface.substr(3);
  return PostSoap(AAdresse, APortConsole, std::string(kRacineConsole) + "/" + AInterface,
                  "urn:SVSvcAdminControleur-Port" + port + "#" + AOperation, OperationSoap(port, AOperation, AParametres));
}

inline std::string ParametreTexte(const std::string& ANom, const std::string& AValeur) {
  return "<" + ANom + " xsi:type=\"xsd:string\">" + AValeur + "</" + ANom + ">";
}
inline std::string ParametreBooleen(const std::string& ANom, bool AValeur) {
  return "<" + ANom + " xsi:type=\"xsd:boolean\">" + (AValeur ? "true" : "false") + "</" + ANom + ">";
}
// The publication parameters of SetParametresPublication.
inline std::string ParametresPublication(bool AUdp, const std::string& APortUdp, const std::string& APortTcp) {
  return "<AParam>" + ParametreBooleen("ActiverUdp", AUdp) + ParametreTexte("PortUdp", APortUdp) +
         ParametreTexte("PortTcp", APortTcp) + "</AParam>";
}

// A complete answer of success: status 200, no fault.
inline bool Reussi(const std::string& AReponse) {
  return AReponse.rfind("HTTP/1.1 200", 0) == 0 && AReponse.find("Fault>") == std::string::npos;
}
// A complete answer carrying a SOAP fault.
inline bool EnFaute(const std::string& AReponse) {
  return AReponse.find("faultstring") != std::string::npos && AReponse.find("</soap") != std::string::npos;
}

// The text of the first element named ANom in the answer (its prefix ignored); empty when none.
inline std::string ValeurDe(const std::string& AReponse, const std::string& ANom) {
  for (std::size_t p = AReponse.find(ANom); p != std::string::npos; p = AReponse.find(ANom, p + 1)) {
    const char avant = p > 0 ? AReponse[p - 1] : ' ';
    const char apres = p + ANom.size() < AReponse.size() ? AReponse[p + ANom.size()] : ' ';
    if ((avant != '<' && avant != ':') || (apres != '>' && apres != ' ')) continue;
    const std::size_t debut = AReponse.find('>', p);
    const std::size_t fin = AReponse.find('<', debut);
    if (debut == std::string::npos || fin == std::string::npos) return std::string();
    if (AReponse[debut - 1] == '/') return std::string();
    return AReponse.substr(debut + 1, fin - debut - 1);
  }
  return std::string();
}

}  // namespace e2e
