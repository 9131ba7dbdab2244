/*
 * Keeps URL reservations and certificate bindings as tab-separated lines in two files of one
 * folder, and answers from them whether a process may listen on a prefix and which certificate
 * serves a port. Changes go through AjouterLigne or SupprimerLignes, which hold an exclusive lock
 * while they read the file, edit the lines and replace it. Queries and checks take no lock: the
 * replacement is a rename, so they see either the old file or the new one. Nothing is cached; each
 * call finds the folder and reads the file again.
 */
#include "platform/commun/Ascii.h"
#include "platform/httpsys/ConfigurationHttpSys.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/commun/DossierConfigurable.h"
#include "platform/commun/Utf.h"
#include "platform/security/Certificates.h"
#include "platform/security/Sddl.h"

namespace {

TDossierConfigurable gDossier("SOLVARA_HTTPSYS", "/var/lib/solvara/httpsys");

constexpr const char* kReservations = "reservations";
constexpr const char* kLiaisons = "liaisons";

// A prefix "scheme://host:port/path/" in its parts.
struct TPrefixe {
  bool Https = false;
  std::string Hote;  // lower-cased
  std::uint16_t Port = 0;
  std::string Chemin;  // lower-cased, with its leading and final "/"
};

std::optional<TPrefixe> AnalyserPrefixe(const std::string& APrefixe) {
  TPrefixe p;
  std::string reste = APrefixe;
  if (MinusculesAscii(reste.substr(0, 7)) == "http://") {
    reste = reste.substr(7);
  } else if (MinusculesAscii(reste.substr(0, 8)) == "https://") {
    p.Https = true;
    reste = reste.substr(8);
  } else {
    return std::nullopt;
  }
  const std::size_t barre = reste.find('/');
  if (barre == std::string::npos) return std::nullopt;
  const std::string autorite = reste.substr(0, barre);
  p.Chemin = MinusculesAscii(reste.substr(barre));
  if (p.Chemin.back() != '/') p.Chemin += '/';
  // The last colon is taken because an IPv6 host has its own: "[::1]:80" splits before 80. In
  // "[::1]" the last colon still has a "]" after it, which shows that the port is missing.
  const std::size_t deuxPoints = autorite.rfind(':');
  if (deuxPoints == std::string::npos || deuxPoints == 0 || autorite.find(']', deuxPoints) != std::string::npos)
    return std::nullopt;
  p.Hote = MinusculesAscii(autorite.substr(0, deuxPoints));
  const std::string port = autorite.substr(deuxPoints + 1);
  // Five digits at most keep the sum below from overflowing; 99999 passes here and is refused by
  // the range test.
  if (port.empty() || port.size() > 5) return std::nullopt;
  unsigned valeur = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    valeur = valeur * 10 + static_cast<unsigned>(c - '0');
  }
  if (valeur == 0 || valeur > 65535) return std::nullopt;
  p.Port = static_cast<std::uint16_t>(valeur);
  // Control characters matter beyond syntax: a tab or a line break in a prefix would split its
  // entry in the store into other fields or lines.
  for (char c : APrefixe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\t' || c == ' ' || c == '"' || c == '\\')
      return std::nullopt;
  return p;
}

// A prefix without its scheme, lower-cased: one port serves HTTP or HTTPS, so the two prefixes of
// the same host, port and path are one reservation.
std::string Cle(const std::string& APrefixe) {
  const std::string bas = MinusculesAscii(APrefixe);
  const std::size_t p = bas.find("://");
  return p == std::string::npos ? bas : bas.substr(p + 3);
}

std::string AvecBarreFinale(std::string APrefixe) {
  if (APrefixe.empty() || APrefixe.back() != '/') APrefixe += '/';
  return APrefixe;
}

// A folder or file of the store nobody but root (or this account, for its own tests) can change;
// a missing one is trusted (an empty store).
bool Fiable(const std::string& AChemin) {
  // lstat looks at the link itself, so a symbolic link is refused whatever it points to. A failure
  // other than "does not exist" also refuses.
  struct stat etat {};
  if (::lstat(AChemin.c_str(), &etat) != 0) return errno == ENOENT;
  if (S_ISLNK(etat.st_mode)) return false;
  return (etat.st_uid == 0 || etat.st_uid == ::geteuid()) && (etat.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The lines of a file of the store, each split at its tabs; false when the store is not trusted.
bool LireFichier(const char* ANom, std::vector<std::vector<std::string>>& ALignes) {
  // Emptied first, so a refused store leaves no old lines with the caller. A file that does not
  // exist yet gives true and no lines.
  ALignes.clear();
  const std::string dossier = HttpSysDossierConfiguration();
  const std::string chemin = dossier + "/" + ANom;
  if (!Fiable(dossier) || !Fiable(chemin)) return false;
  std::ifstream f(chemin, std::ios::binary);
  for (std::string ligne; std::getline(f, ligne);) {
    if (ligne.empty()) continue;
    std::vector<std::string> champs;
    std::size_t debut = 0;
    // Empty fields are kept, and a line without a tab gives one field. Each entry thus has at
    // least one, which is why callers read l[0] unchecked but test the size before reading further
    // fields.
    for (;;) {
      const std::size_t tab = ligne.find('\t', debut);
      champs.push_back(ligne.substr(debut, tab == std::string::npos ? std::string::npos : tab - debut));
      if (tab == std::string::npos) break;
      debut = tab + 1;
    }
    ALignes.push_back(std::move(champs));
  }
  return true;
}

// Replaces a file of the store by those lines, root only; the lock held by the caller.
DWORD EcrireFichier(const char* ANom, const std::vector<std::vector<std::string>>& ALignes) {
  const std::string chemin = HttpSysDossierConfiguration() + "/" + ANom;
  std::string texte;
  for (const auto& champs : ALignes) {
    for (std::size_t i = 0; i < champs.size(); ++i) texte += (i == 0 ? "" : "\t") + champs[i];
    texte += "\n";
  }
  // The text is written beside the target and renamed over it, so a failure halfway leaves the
  // previous file in place. The temporary name is fixed, which is one more reason for the caller
  // to hold the lock.
  const std::string temporaire = chemin + ".nouveau";
  const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return ERROR_CANTWRITE;
  ::fchmod(fd, 0644);
  // A short write counts as a failure, not as something to continue.
  bool ok = ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
  // The flush comes before the rename, so that the new name does not reach the disk ahead of its
  // contents. fsync stands first in the expression and so runs even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  if (!ok || ::rename(temporaire.c_str(), chemin.c_str()) != 0) {
    ::unlink(temporaire.c_str());
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// The store's lock for a change: root only, the folder created (0755) and trusted.
class TVerrouModification {
 public:
  // Failures are kept in FErreur, not thrown: the caller must look at Erreur() before touching the
  // store, as the object exists even when no lock was obtained.
  TVerrouModification() {
    if (::geteuid() != 0) {
      FErreur = ERROR_ACCESS_DENIED;
      return;
    }
    const std::string dossier = HttpSysDossierConfiguration();
    // Creates the parents one by one: for "/var/lib/solvara/httpsys" it tries "/", "/var",
    // "/var/lib" and "/var/lib/solvara"; the last level is made after the loop. Results are
    // ignored because existing folders fail too; a folder that could not be made shows up when the
    // lock file is opened.
    for (std::size_t p = 1; p != std::string::npos; p = dossier.find('/', p + 1)) {
      const std::string partie = dossier.substr(0, p == std::string::npos ? dossier.size() : p);
      if (!partie.empty()) ::mkdir(partie.c_str(), 0755);
    }
    ::mkdir(dossier.c_str(), 0755);
    if (!Fiable(dossier)) {
      FErreur = ERROR_ACCESS_DENIED;
      return;
    }
    // The lock is on a file of its own because the data files are replaced by rename: a lock on
    // one of them would stay with the old file while the next writer locked the new one.
    FFd = ::open((dossier + "/.verrou").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Waits for as long as another writer holds the lock.
    if (FFd < 0 || ::flock(FFd, LOCK_EX) != 0) FErreur = ERROR_CANTWRITE;
  }
  ~TVerrouModification() {
    // Closing the descriptor also releases the lock.
    if (FFd >= 0) ::close(FFd);
  }
  // A copy would close the same descriptor twice.
  TVerrouModification(const TVerrouModification&) = delete;
  TVerrouModification& operator=(const TVerrouModification&) = delete;
  DWORD Erreur() const { return FErreur; }

 private:
  int FFd = -1;
  DWORD FErreur = ERROR_SUCCESS;
};

// Upper case, two digits a byte (0x0F gives "0F"). The thumbprint written this way later forms the
// file names of the certificate and key, so changing the case would stop them being found.
std::string Hexa(const BYTE* AOctets, std::size_t ATaille) {
  static const char kChiffres[] = "0123456789ABCDEF";
  std::string r;
  for (std::size_t i = 0; i < ATaille; ++i) {
    r += kChiffres[AOctets[i] >> 4];
    r += kChiffres[AOctets[i] & 15];
  }
  return r;
}

template <std::size_t N>
bool DepuisHexa(const std::string& ATexte, std::array<BYTE, N>& AOctets) {
  // Exactly two characters a byte: 40 for a thumbprint, 32 for an AppId.
  if (ATexte.size() != 2 * N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    unsigned v = 0;
    if (std::sscanf(ATexte.substr(2 * i, 2).c_str(), "%2x", &v) != 1) return false;
    AOctets[i] = static_cast<BYTE>(v);
  }
  return true;
}

// Parsing to binary and printing back gives each address one spelling, so that bindings can be
// compared as text: "[0:0:0:0:0:0:0:1]:0443" becomes "[::1]:443". Host names are refused, as is an
// IPv6 address without brackets. ANormalisee is left alone on failure.
bool NormaliserAdresse(const std::string& AIpPort, std::string& ANormalisee) {
  const std::size_t deuxPoints = AIpPort.rfind(':');
  if (deuxPoints == std::string::npos || deuxPoints == 0) return false;
  std::string hote = AIpPort.substr(0, deuxPoints);
  const std::string port = AIpPort.substr(deuxPoints + 1);
  // The digit and length tests come before std::stoul, which would throw on text that is not a
  // number.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned valeur = static_cast<unsigned>(std::stoul(port));
  if (valeur == 0 || valeur > 65535) return false;
  char texte[INET6_ADDRSTRLEN];
  if (hote.size() >= 2 && hote.front() == '[' && hote.back() == ']') {
    in6_addr a{};
    if (::inet_pton(AF_INET6, hote.substr(1, hote.size() - 2).c_str(), &a) != 1) return false;
    ::inet_ntop(AF_INET6, &a, texte, sizeof texte);
    ANormalisee = "[" + std::string(texte) + "]:" + std::to_string(valeur);
    return true;
  }
  in_addr a{};
  if (::inet_pton(AF_INET, hote.c_str(), &a) != 1) return false;
  ::inet_ntop(AF_INET, &a, texte, sizeof texte);
  ANormalisee = std::string(texte) + ":" + std::to_string(valeur);
  return true;
}

bool Lire(const std::string& AChemin, std::string& AContenu) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  AContenu = s.str();
  return true;
}

using TLigne = std::vector<std::string>;

// Adds ALigne to a file of the store under its lock, unless a line AMemeCle says is the same
// entry is there (ERROR_ALREADY_EXISTS).
DWORD AjouterLigne(const char* ANom, const std::function<bool(const TLigne&)>& AMemeCle, TLigne ALigne) {
  // Held until the function returns, so the duplicate test and the write act on the same state;
  // released between them, two callers could both add the same entry.
  TVerrouModification verrou;
  if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  std::vector<TLigne> lignes;
  if (!LireFichier(ANom, lignes)) return ERROR_ACCESS_DENIED;
  for (const TLigne& l : lignes)
    if (AMemeCle(l)) return ERROR_ALREADY_EXISTS;
  lignes.push_back(std::move(ALigne));
  return EcrireFichier(ANom, lignes);
}

// Removes the lines AASupprimer chooses from a file of the store under its lock;
// ERROR_FILE_NOT_FOUND when none is there.
DWORD SupprimerLignes(const char* ANom, const std::function<bool(const TLigne&)>& AASupprimer) {
  TVerrouModification verrou;
  if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  std::vector<TLigne> lignes;
  if (!LireFichier(ANom, lignes)) return ERROR_ACCESS_DENIED;
  // remove_if keeps the order of the remaining lines, on which the numbering of the queries rests.
  // When nothing matched, the file is not rewritten.
  const auto fin = std::remove_if(lignes.begin(), lignes.end(), AASupprimer);
  if (fin == lignes.end()) return ERROR_FILE_NOT_FOUND;
  lignes.erase(fin, lignes.end());
  return EcrireFichier(ANom, lignes);
}

// The AJeton-th line of a file of the store.
DWORD LigneNumero(const char* ANom, DWORD AJeton, TLigne& ALigne) {
  // The file is read again at each call, so going through it with 0, 1, 2... can skip or repeat an
  // entry if another process changes the store meanwhile.
  std::vector<TLigne> lignes;
  if (!LireFichier(ANom, lignes)) return ERROR_ACCESS_DENIED;
  if (AJeton >= lignes.size()) return ERROR_NO_MORE_ITEMS;
  ALigne = lignes[AJeton];
  return ERROR_SUCCESS;
}

}  // namespace

void HttpSysDefinirDossierConfiguration(const std::string& ADossier) { gDossier.Definir(ADossier); }

std::string HttpSysDossierConfiguration() { return gDossier.Dossier(); }

DWORD HttpSetServiceConfiguration(const HTTP_SERVICE_CONFIG_URLACL_SET& AReservation) {
  const std::string prefixe = AvecBarreFinale(Utf8(AReservation.pUrlPrefix));
  DACL_SDDL dacl;
  // Both texts are checked before the lock is taken, so a bad argument gives
  // ERROR_INVALID_PARAMETER even to an account that may not change the store.
  if (!AnalyserPrefixe(prefixe) || !LireDaclSddl(AReservation.pStringSecurityDescriptor.c_str(), dacl))
    return ERROR_INVALID_PARAMETER;
  return AjouterLigne(
      kReservations, [&](const TLigne& l) { return Cle(l[0]) == Cle(prefixe); },
      {prefixe, Utf8(AReservation.pStringSecurityDescriptor)});
}

DWORD HttpDeleteServiceConfiguration(const HTTP_SERVICE_CONFIG_URLACL_SET& AReservation) {
  const std::string prefixe = MinusculesAscii(AvecBarreFinale(Utf8(AReservation.pUrlPrefix)));
  const std::string sddl = Utf8(AReservation.pStringSecurityDescriptor);
  return SupprimerLignes(kReservations, [&](const TLigne& l) {
    return MinusculesAscii(l[0]) == prefixe && (sddl.empty() || (l.size() > 1 && l[1] == sddl));
  });
}

DWORD HttpQueryServiceConfiguration(DWORD AJeton, HTTP_SERVICE_CONFIG_URLACL_SET& AReservation) {
  TLigne l;
  if (const DWORD code = LigneNumero(kReservations, AJeton, l); code != ERROR_SUCCESS) return code;
  AReservation.pUrlPrefix = Utf16(l[0]);
  AReservation.pStringSecurityDescriptor = l.size() > 1 ? Utf16(l[1]) : std::u16string();
  return ERROR_SUCCESS;
}

DWORD HttpQueryServiceConfigurationExacte(const std::u16string& APrefixe, HTTP_SERVICE_CONFIG_URLACL_SET& AReservation) {
  const std::string prefixe = MinusculesAscii(AvecBarreFinale(Utf8(APrefixe)));
  std::vector<std::vector<std::string>> lignes;
  if (!LireFichier(kReservations, lignes)) return ERROR_ACCESS_DENIED;
  for (const auto& l : lignes)
    if (MinusculesAscii(l[0]) == prefixe) {
      AReservation.pUrlPrefix = Utf16(l[0]);
      AReservation.pStringSecurityDescriptor = l.size() > 1 ? Utf16(l[1]) : std::u16string();
      return ERROR_SUCCESS;
    }
  return ERROR_FILE_NOT_FOUND;
}

bool HttpSysNormaliserAdresse(const std::u16string& AIpPort, std::u16string& ANormalisee) {
  std::string n;
  if (!NormaliserAdresse(Utf8(AIpPort), n)) return false;
  ANormalisee = Utf16(n);
  return true;
}

DWORD HttpSetServiceConfiguration(const HTTP_SERVICE_CONFIG_SSL_SET& ALiaison) {
  std::string adresse;
  // The store name becomes a folder name when the certificate is read, hence no "/", "." or "..";
  // a tab or line break would break the entry's line.
  const std::string magasin = ALiaison.pSslCertStoreName.empty() ? "MY" : Utf8(ALiaison.pSslCertStoreName);
  if (!NormaliserAdresse(Utf8(ALiaison.IpPort), adresse) || magasin.find_first_of("/\t\n") != std::string::npos ||
      magasin == "." || magasin == "..")
    return ERROR_INVALID_PARAMETER;
  // The address alone is the key: another certificate for a bound address gives
  // ERROR_ALREADY_EXISTS, and the old binding has to be deleted first.
  return AjouterLigne(
      kLiaisons, [&](const TLigne& l) { return l[0] == adresse; },
      {adresse, Hexa(ALiaison.pSslHash.data(), 20), Hexa(ALiaison.AppId.data(), 16), magasin});
}

DWORD HttpDeleteServiceConfiguration(const HTTP_SERVICE_CONFIG_SSL_SET& ALiaison) {
  std::string adresse;
  if (!NormaliserAdresse(Utf8(ALiaison.IpPort), adresse)) return ERROR_INVALID_PARAMETER;
  return SupprimerLignes(kLiaisons, [&](const TLigne& l) { return l[0] == adresse; });
}

DWORD HttpQueryServiceConfiguration(DWORD AJeton, HTTP_SERVICE_CONFIG_SSL_SET& ALiaison) {
  TLigne l;
  if (const DWORD code = LigneNumero(kLiaisons, AJeton, l); code != ERROR_SUCCESS) return code;
  // Reset first, so that fields absent from a shorter line come back as zeros and not as the
  // caller's earlier values.
  ALiaison = HTTP_SERVICE_CONFIG_SSL_SET();
  ALiaison.IpPort = Utf16(l[0]);
  if (l.size() > 1) DepuisHexa(l[1], ALiaison.pSslHash);
  if (l.size() > 2) DepuisHexa(l[2], ALiaison.AppId);
  ALiaison.pSslCertStoreName = l.size() > 3 ? Utf16(l[3]) : std::u16string(u"MY");
  return ERROR_SUCCESS;
}

int HttpSysVerifierReservation(bool AHttps, const std::string& AHote, std::uint16_t APort, const std::string& ARacine,
                               std::string& AMotif) {
  std::vector<std::vector<std::string>> lignes;
  if (!LireFichier(kReservations, lignes)) {
    AMotif = "les réservations de " + HttpSysDossierConfiguration() + " peuvent être modifiées par d'autres comptes que root";
    return EACCES;
  }
  // Host and path are put in the form AnalyserPrefixe gives the reserved ones, so plain
  // comparisons suffice: a root "App" becomes "/app/".
  const std::string hote = MinusculesAscii(AHote);
  std::string chemin = MinusculesAscii(ARacine);
  if (chemin.empty() || chemin.front() != '/') chemin = "/" + chemin;
  if (chemin.back() != '/') chemin += '/';
  // The most specific reservation covering the prefix: longest path, then a named host, "+", "*".
  const std::vector<std::string>* choisie = nullptr;
  // Pairs compare by path length first, then by host rank. For host "srv" and path "/app/x/", a
  // reservation "+" on "/app/" ranks (5, 1) and beats "srv" on "/", which ranks (1, 2).
  std::pair<std::size_t, int> meilleure{0, -1};
  for (const auto& l : lignes) {
    const std::optional<TPrefixe> p = AnalyserPrefixe(l[0]);
    // Both paths end in "/", so the match falls on whole segments: "/app/" covers "/app/x/" but
    // not "/application/". A stored line that does not parse is passed over.
    if (!p || p->Https != AHttps || p->Port != APort || chemin.compare(0, p->Chemin.size(), p->Chemin) != 0) continue;
    int rangHote;
    if (p->Hote == "+") rangHote = 1;
    else if (p->Hote == "*") rangHote = 0;
    else if (p->Hote == hote) rangHote = 2;
    else continue;
    const std::pair<std::size_t, int> rang{p->Chemin.size(), rangHote};
    // Strictly greater: between equal ranks the first line in the file decides.
    if (choisie == nullptr || rang > meilleure) {
      choisie = &l;
      meilleure = rang;
    }
  }
  if (choisie == nullptr) return 0;
  // The extra slot keeps the size above zero, since getgroups with size 0 only returns the count
  // and fills nothing.
  std::vector<gid_t> groupes(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)) + 1);
  const int n = ::getgroups(static_cast<int>(groupes.size()), groupes.data());
  groupes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  // Added by hand because POSIX leaves open whether getgroups includes the effective group.
  groupes.push_back(::getegid());
  DACL_SDDL dacl;
  const std::u16string sddl = Utf16(choisie->size() > 1 ? (*choisie)[1] : std::string());
  // A stored SDDL that is absent or cannot be read refuses access; it does not count as no
  // reservation.
  if (LireDaclSddl(sddl.c_str(), dacl) && DaclSddlAccorde(dacl, ::geteuid(), groupes, GENERIC_EXECUTE)) return 0;
  AMotif = "le préfixe d'URL " + (*choisie)[0] + " est réservé à d'autres comptes";
  return EACCES;
}

int HttpSysCertificatLie(const std::string& AHote, std::uint16_t APort, std::string& ACertificat, std::string& ACle,
                         std::string& AMotif) {
  std::vector<std::vector<std::string>> lignes;
  if (!LireFichier(kLiaisons, lignes)) {
    AMotif = "les liaisons de " + HttpSysDossierConfiguration() + " peuvent être modifiées par d'autres comptes que root";
    return EACCES;
  }
  std::string hote = AHote;
  // The brackets come off because inet_pton takes a bare address; they are put back below to build
  // the key.
  if (hote.size() >= 2 && hote.front() == '[' && hote.back() == ']') hote = hote.substr(1, hote.size() - 2);
  in6_addr a6{};
  const bool v6 = ::inet_pton(AF_INET6, hote.c_str(), &a6) == 1;
  std::string exacte;
  NormaliserAdresse((v6 ? "[" + hote + "]" : hote) + ":" + std::to_string(APort), exacte);
  const std::string joker = std::string(v6 ? "[::]" : "0.0.0.0") + ":" + std::to_string(APort);
  const std::vector<std::string>* liaison = nullptr;
  // An exact address replaces a wildcard found earlier, while a wildcard is taken only when
  // nothing has been found, so the order of the lines does not matter between the two. The size
  // test also covers the reads of fields 1 and 3 below.
  for (const auto& l : lignes)
    if (l.size() > 3 && (l[0] == exacte || (liaison == nullptr && l[0] == joker))) liaison = &l;
  if (liaison == nullptr) {
    AMotif = "aucune liaison avec un certificat n'a été définie pour le port " + std::to_string(APort);
    return ENOENT;
  }
  const std::string& empreinte = (*liaison)[1];
  const std::string dossier = CertDossier();
  // Certificates are filed by store name, keys in one folder for all stores, both named by the
  // thumbprint. When only the key fails, ACertificat is already filled, so callers must go by the
  // return value.
  if (!Lire(dossier + "/machine/" + (*liaison)[3] + "/" + empreinte + ".pem", ACertificat) ||
      !Lire(dossier + "/cles/" + empreinte + ".key", ACle)) {
    AMotif = "le certificat " + empreinte + " lié au port " + std::to_string(APort) + " ou sa clé privée est illisible";
    return EACCES;
  }
  return 0;
}
