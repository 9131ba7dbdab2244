#pragma once
// How a data or secondary server is published on the network; a value copied whole.
#include <vector>

#include "foundation/types/TypeInfo.h"

struct TypeParametresPublication {
  String AdresseIPEcoute;  // empty or "0.0.0.0": every address
  String PortTcpEcoute;    // decimal text
  String AdresseIPEcouteAdmin;
  String PortTcpAdmin;
  bool Chiffre = false;  // HTTP publication over TLS
  String Racine;
  std::vector<String> AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;  // or the public URL of an HTTP publication
  String PortTcpPublic;
  TDateTime DateDerniereUtilisation;
};
DECLARE_RECORD(TypeParametresPublication, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
               Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)
