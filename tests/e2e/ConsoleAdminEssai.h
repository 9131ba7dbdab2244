#pragma once
// The administration services of a started controller, called through its HTTP console: the
// settings section that opens the console on a free port of the loopback, the SOAP calls, and
// what the tests read in the answers.
#include <poll.h>

#include <string>

#include "tests/e2e/ProcessusControleurSV.h"

namespace e2e {

// The settings section of the console: administrable, on APort.
inline std::string SectionConsole(int APort) {
  return "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" + std::to_string(APort) +
         "</PORTTCP></PARAMETRESSERVICEWEBADMIN>";
}

// Waits until the console on APort serves its WSDL, at most ADelaiMs; false otherwise.
inline bool AttendreConsole(int APort, int ADelaiMs = 20000) {
  for (int i = 0; i < ADelaiMs / 20; ++i) {
    if (Get("127.0.0.1", APort, "/sv/administration/controleur/AdminControleurSV.wsdl").rfind("HTTP/1.1 200", 0) == 0)
      return true;
    ::poll(nullptr, 0, 20);
  }
  return false;
}

// One operation of an administration interface ("ISWParametresSecurite"...), its parameters as
// the elements of the call; the whole HTTP answer (empty when nothing answered).
inline std::string AppelAdmin(int APort, const std::string& AInterface, const std::string& AOperation,
                              const std::string& AParametres = std::string()) {
  const std::string espace = "urn:SVSvcAdminControleur-Port" + AInterface.substr(3);
  return PostSoap("127.0.0.1", APort, "/sv/administration/controleur/" + AInterface, espace + "#" + AOperation,
                  "<ns:" + AOperation + " xmlns:ns=\"" + espace + "\">" + AParametres + "</ns:" + AOperation + ">");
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
