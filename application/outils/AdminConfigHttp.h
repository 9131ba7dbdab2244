#pragma once
// The machine's URL reservations and certificate bindings for the HTTP servers
// (platform/httpsys/ConfigurationHttpSys.h): read, changed (root only), certificates checked for
// HTTPS, access lists told in words. Every method raises Exception with the message of its
// failure, except SddlEnClair and DroitsEnClair. Main thread.
#include <array>
#include <vector>

#include "foundation/securite/Certificat.h"
#include "foundation/support/Types.h"

// A prefix in its parts; all empty when it does not split.
struct TypePrefixeUrlDecompose {
  bool Https = false;
  String Hote;  // "+", "*", a name or an address
  Integer Port = 0;
  String ParamUrl;   // the path, from its first "/"
  String ExtraInfo;  // what follows a "?", when any
  static TypePrefixeUrlDecompose Decomposer(const String& APrefixe);
};

struct TypeReservationUrl {
  String PrefixeUrl;
  String Sddl;
  TypePrefixeUrlDecompose PrefixeUrlDecompose;
};

struct TypeLiaisonCertificat {
  String MasqueReseau;  // "0.0.0.0:443", "[::]:443" or an address and port
  Integer TypeAdresse = 2;  // 2 IPv4, 23 IPv6
  TEmpreinteSha1 Sha1Certificat{};
  std::array<Byte, 16> AppId{};
  String NomMagasin = u"MY";
  String StrTypeAdresse;
  String ObjetCertificat;  // the certificate's subject, or "Certificat introuvable <thumbprint>"
};

// The order of reservations: HTTPS first, then the host ("+" first, named hosts in locale order,
// "*" last), the port, the path and the extra information (locale order, case-sensitive).
struct TComparateurReservationsUrl {
  static int Compare(const TypeReservationUrl& A, const TypeReservationUrl& B);
  bool operator()(const TypeReservationUrl& A, const TypeReservationUrl& B) const { return Compare(A, B) < 0; }
};

class TAdminConfigHttp {
 public:
  // FAccesRefuse when the process is not root: the configuration is then only read.
  TAdminConfigHttp();
  bool AccesRefuse() const { return FAccesRefuse; }

  void CreerReservation(const TypeReservationUrl& AReservation);
  void SupprimerReservation(const TypeReservationUrl& AReservation);
  std::vector<TypeReservationUrl> ListerReservationsUrl();
  static void TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AReservations);
  bool ChercherReservationParPrefixe(TypeReservationUrl& AReservation);
  bool PrefixeUrlDejaReserve(const String& APrefixe);

  // Raises when the certificate does not suit an HTTPS server (none, no server-authentication
  // usage, no private key, out of its validity).
  static void VerifierCertificat(ICertificat* ACertificat);
  // Binds the certificate; its private key is then readable by root and by AGroupeCle (the
  // service account's group; -1 none) only.
  void CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison, Integer AGroupeCle = -1);
  void SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  std::vector<TypeLiaisonCertificat> ListerLiaisonsCertificats();
  void VerifierLiaisonsCertificatsAveclePort(Integer APortTcp);

  // The access list in words, one line an entry (the accounts named after their uid and gid);
  // empty when it cannot be read.
  static String SddlEnClair(const String& ASddl, bool AInclureSddl);
  static std::vector<String> DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AInclureSddl);

 private:
  bool FAccesRefuse;
};

// The SDDL of a new reservation: the one of the machine's registry value
// "SOFTWARE\Kelvane\ConfigAdminWindows\SddlReservations" when set (such as "D:(A;;GX;;;BU)",
// every member of the local group "users"), else the service account's group alone ("users"
// while that account does not exist).
String SddlNouvelleReservation();
