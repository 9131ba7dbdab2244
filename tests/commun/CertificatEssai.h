#pragma once
// A self-signed certificate for 127.0.0.1 (CN localhost, the address alone in its names) and its
// key, made by openssl for a test's own HTTPS server; false when openssl failed.
#include <chrono>
#include <string>

#include "tests/commun/ProgrammeExterne.h"

namespace essai {

inline bool CreerCertificatLoopback(const std::string& ACertificat, const std::string& ACle) {
  const std::string commande = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                               "-addext subjectAltName=IP:127.0.0.1 -keyout '" + ACle + "' -out '" + ACertificat +
                               "' >/dev/null 2>&1";
  return ExecuterCommande(commande, std::chrono::seconds(120)).Reussi();
}

}  // namespace essai
