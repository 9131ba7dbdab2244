#pragma once
// The machine-wide configuration of the request queue, under the Windows names of its
// configuration calls: URL reservations (a prefix and the SDDL of the accounts that may listen on
// it) and certificate bindings (an address and port, the SHA-1 thumbprint of a certificate of a
// machine store). They live in a store of our own, a folder that belongs to root: the files
// "reservations" and "liaisons", one entry a line, replaced whole under a lock. Only root changes
// them (ERROR_ACCESS_DENIED otherwise). THttpSys enforces them when it starts listening:
// - a prefix covered by a reservation (same scheme and port, the reserved path a prefix of its
//   path, compared without regard to case; host "+" or "*" covering every host) is listened on
//   only by an account the reservation's SDDL grants GENERIC_EXECUTE (GENERIC_ALL included), the
//   most specific reservation deciding (longest path, then a named host, "+", "*"); a prefix
//   that no reservation covers stays open to any account, as before reservations existed;
// - an "https://" prefix needs a binding for its port (its address, else the wildcard of its
//   family) whose certificate and private key the store holds.
// A store that another account could change is not trusted: nothing listens then (EACCES).
// The folder: the one set last, else the environment variable SOLVARA_HTTPSYS, else
// "/var/lib/solvara/httpsys". Any thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winerror/WinError.h"

struct HTTP_SERVICE_CONFIG_URLACL_SET {
  std::u16string pUrlPrefix;                 // with its final "/"
  std::u16string pStringSecurityDescriptor;  // SDDL
};

struct HTTP_SERVICE_CONFIG_SSL_SET {
  // "0.0.0.0:443", "[::]:443", or an address and port ("192.0.2.1:443", "[::1]:8443").
  std::u16string IpPort;
  std::array<BYTE, 20> pSslHash{};
  std::array<BYTE, 16> AppId{};
  std::u16string pSslCertStoreName;  // a store of the local machine; empty: "MY"
};

void HttpSysDefinirDossierConfiguration(const std::string& ADossier);
std::string HttpSysDossierConfiguration();

// Adds a reservation: ERROR_ALREADY_EXISTS when the prefix (with "/" appended when missing) is
// reserved, or its twin of the other scheme (one port serves HTTP or HTTPS); ERROR_INVALID_PARAMETER for a prefix that is not "http[s]://host:port/path/" or an
// SDDL outside the subset of platform/security; ERROR_ACCESS_DENIED for another account than
// root or a store it cannot trust; ERROR_CANTWRITE when it cannot be written.
DWORD HttpSetServiceConfiguration(const HTTP_SERVICE_CONFIG_URLACL_SET& AReservation);
// Removes the reservation of that prefix (and that SDDL when given): ERROR_FILE_NOT_FOUND when
// there is none.
DWORD HttpDeleteServiceConfiguration(const HTTP_SERVICE_CONFIG_URLACL_SET& AReservation);
// The AJeton-th reservation (0 the first) in the store's order; ERROR_NO_MORE_ITEMS past the last.
DWORD HttpQueryServiceConfiguration(DWORD AJeton, HTTP_SERVICE_CONFIG_URLACL_SET& AReservation);
// The reservation of exactly that prefix ("/" appended when missing, compared without regard to
// case); ERROR_FILE_NOT_FOUND when there is none.
DWORD HttpQueryServiceConfigurationExacte(const std::u16string& APrefixe, HTTP_SERVICE_CONFIG_URLACL_SET& AReservation);

// The same for the certificate bindings, keyed by their address and port (ERROR_INVALID_PARAMETER
// for an address that does not parse).
DWORD HttpSetServiceConfiguration(const HTTP_SERVICE_CONFIG_SSL_SET& ALiaison);
DWORD HttpDeleteServiceConfiguration(const HTTP_SERVICE_CONFIG_SSL_SET& ALiaison);
DWORD HttpQueryServiceConfiguration(DWORD AJeton, HTTP_SERVICE_CONFIG_SSL_SET& ALiaison);

// The address and port of a binding in its canonical text form, or false when it does not parse.
bool HttpSysNormaliserAdresse(const std::u16string& AIpPort, std::u16string& ANormalisee);

// May the running process (its effective uid and groups) listen on the prefix? 0, or EACCES
// with AMotif telling why.
int HttpSysVerifierReservation(bool AHttps, const std::string& AHote, std::uint16_t APort, const std::string& ARacine,
                               std::string& AMotif);
// The binding that serves an "https://" prefix: its certificate and key in PEM; ENOENT when none
// is bound, EACCES when they cannot be read.
int HttpSysCertificatLie(const std::string& AHote, std::uint16_t APort, std::string& ACertificat, std::string& ACle,
                         std::string& AMotif);
