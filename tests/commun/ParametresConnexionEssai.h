#pragma once
// A settings file whose connection section has the controller listen on TCP only, on the loopback
// port given.
#include <string>

inline std::string ParametresConnexionLoopback(int APortTcp) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><ParametresConnexionServeur VERSION=\"1\">"
         "<ActivationUDP>false</ActivationUDP><PortTCP>" +
         std::to_string(APortTcp) +
         "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur></ROOT>";
}
