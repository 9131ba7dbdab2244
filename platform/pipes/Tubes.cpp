/*
 * Gives named pipes a Unix domain socket each, reached through a path that both ends derive from
 * the pipe's name. CheminTube turns the name into that path, which TEcouteTube::Ouvrir binds and
 * ConnecterTube connects to. Both ends then check the other's account and groups through
 * VerifierPair before a descriptor is handed out, already non-blocking. A lock file beside the
 * socket is held from Ouvrir to Fermer and keeps two servers off one path. Most functions return 0
 * or an errno value.
 */
#include "platform/pipes/Tubes.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/commun/DossierConfigurable.h"

namespace {

TDossierConfigurable gDossier("SOLVARA_TUBES", "/run/solvara/tubes");

// SOCK_SEQPACKET keeps the bounds of each message, SOCK_STREAM does not; both ends must ask for
// the same mode or connect fails.
int TypeSocket(TModeTube AMode) { return AMode == TModeTube::Messages ? SOCK_SEQPACKET : SOCK_STREAM; }

// Explicit ASCII ranges, so the result does not depend on the locale.
bool CaractereSur(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Makes one file name of a pipe name: "a\b c" gives "a+b%20c". A literal '+' or '%' is itself
// escaped ("%2B", "%25"), so two names never share an encoding, and '/' becomes "%2F", so a name
// cannot reach another folder.
std::string Encoder(const std::string& ANom) {
  static const char kHexa[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : ANom) {
    if (c == '\\') {
      r += '+';
    } else if (CaractereSur(c)) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += kHexa[c >> 4];
      r += kHexa[c & 15];
    }
  }
  // "." and ".." alone would name folders.
  if (r == "." || r == "..") r = "%2E" + r.substr(1);
  return r;
}

// FNV-1a over 64 bits; the product wraps, as unsigned arithmetic allows. The value ends up in a
// file name, so server and client must compute it alike.
std::uint64_t Empreinte(const std::string& ATexte) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : ATexte) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool PrefixeSansCasse(const std::string& ATexte, const std::string& APrefixe) {
  if (ATexte.size() < APrefixe.size()) return false;
  for (std::size_t i = 0; i < APrefixe.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(ATexte[i])) != std::tolower(static_cast<unsigned char>(APrefixe[i])))
      return false;
  return true;
}

// Creates the missing folders of the path (0755).
int CreerDossiers(const std::string& ADossier) {
  std::string partiel;
  std::size_t debut = 0;
  // For "/run/a" the prefixes are "" (skipped), "/run" and "/run/a"; the start then passes the
  // length and the loop ends.
  while (debut <= ADossier.size()) {
    std::size_t fin = ADossier.find('/', debut);
    if (fin == std::string::npos) fin = ADossier.size();
    partiel = ADossier.substr(0, fin);
    if (!partiel.empty() && mkdir(partiel.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    debut = fin + 1;
  }
  // EEXIST above is also what mkdir says of a plain file, so the final path is checked to be a
  // folder.
  struct stat st {};
  if (stat(ADossier.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int Adresse(const std::string& AChemin, sockaddr_un& AAdresse) {
  std::memset(&AAdresse, 0, sizeof(AAdresse));
  AAdresse.sun_family = AF_UNIX;
  // With an empty path the zeroed sun_path would be an address in Linux's abstract namespace, not
  // a file.
  if (AChemin.empty()) return ENOENT;
  // Equality is refused too: the last byte stays for the terminating zero.
  if (AChemin.size() >= sizeof(AAdresse.sun_path)) return ENAMETOOLONG;
  std::memcpy(AAdresse.sun_path, AChemin.data(), AChemin.size());
  return 0;
}

int FermerDescripteur(int& ADescripteur) {
  if (ADescripteur < 0) return 0;
  const int r = close(ADescripteur) == 0 ? 0 : errno;
  // Forgotten even when close fails: Linux has released the number by then, and a second close
  // could hit a descriptor opened since.
  ADescripteur = -1;
  return r;
}

}  // namespace

namespace {
std::mutex gVerrouGroupe;
// Kept apart from the value, so that setting the group to -1 (no group) still overrides the
// environment.
bool gGroupeDefini = false;
gid_t gGroupe = static_cast<gid_t>(-1);
}  // namespace

TAccesTube AccesTubesConfigure() {
  {
    std::lock_guard<std::mutex> v(gVerrouGroupe);
    if (gGroupeDefini) return TAccesTube{gGroupe};
  }
  const char* texte = std::getenv("SOLVARA_GROUPE_TUBES");
  if (texte == nullptr || *texte == 0) return TAccesTube{};
  char* fin = nullptr;
  const unsigned long numero = std::strtoul(texte, &fin, 10);
  // Only a text that is a number to its end is taken as a group id; "12abc" is looked up as a
  // name.
  if (fin != nullptr && *fin == 0) return TAccesTube{static_cast<gid_t>(numero)};
  group entree{};
  group* trouve = nullptr;
  std::vector<char> tampon(16384);
  if (getgrnam_r(texte, &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr)
    return TAccesTube{trouve->gr_gid};
  // An unknown group gives no group: only the same account and root.
  return TAccesTube{};
}

void DefinirGroupeTubes(gid_t AGroupe) {
  std::lock_guard<std::mutex> v(gVerrouGroupe);
  gGroupeDefini = true;
  gGroupe = AGroupe;
}

std::string DossierTubes() { return gDossier.Dossier(); }
void DefinirDossierTubes(const std::string& ADossier) { gDossier.Definir(ADossier); }

// The device prefix is dropped in any case, but the rest of the name keeps its case. A path too
// long for sun_path becomes "h-" and 16 hexadecimal digits of the bare name's hash; an empty name
// gives an empty path, which Adresse refuses.
std::string CheminTube(const std::string& ANomTube) {
  std::string nom = ANomTube;
  if (PrefixeSansCasse(nom, "\\\\.\\pipe\\")) nom = nom.substr(9);
  if (nom.empty()) return std::string();
  std::string dossier = DossierTubes();
  if (!dossier.empty() && dossier.back() != '/') dossier += '/';
  std::string chemin = dossier + Encoder(nom);
  if (chemin.size() < sizeof(sockaddr_un::sun_path)) return chemin;
  static const char kHexa[] = "0123456789abcdef";
  std::string empreinte = "h-";
  const std::uint64_t h = Empreinte(nom);
  for (int i = 15; i >= 0; --i) empreinte += kHexa[(h >> (4 * i)) & 15];
  return dossier + empreinte;
}

// The same account and root always pass; a group of -1 admits nobody else.
bool IdentiteAutorisee(const TIdentitePair& APair, const TAccesTube& AAcces, uid_t ASoi) {
  if (APair.Uid == ASoi || APair.Uid == 0) return true;
  if (AAcces.Groupe == static_cast<gid_t>(-1)) return false;
  return APair.Gid == AAcces.Groupe ||
         std::find(APair.Groupes.begin(), APair.Groupes.end(), AAcces.Groupe) != APair.Groupes.end();
}

int VerifierPair(int ADescripteur, const TAccesTube& AAcces) {
  ucred credits{};
  socklen_t taille = sizeof(credits);
  if (getsockopt(ADescripteur, SOL_SOCKET, SO_PEERCRED, &credits, &taille) != 0) return errno;
  TIdentitePair pair;
  pair.Uid = credits.uid;
  pair.Gid = credits.gid;
  if (AAcces.Groupe != static_cast<gid_t>(-1)) {
    // The supplementary groups the peer had when it connected.
    std::vector<gid_t> groupes(64);
    // On ERANGE the kernel stores the size it needs in octets. A peer with 100 groups fails with
    // room for 64, the list grows to max(128, 100) = 128, and the second call trims it to 100.
    // Growth stops at 65536 entries.
    for (;;) {
      socklen_t octets = static_cast<socklen_t>(groupes.size() * sizeof(gid_t));
      if (getsockopt(ADescripteur, SOL_SOCKET, SO_PEERGROUPS, groupes.data(), &octets) == 0) {
        groupes.resize(octets / sizeof(gid_t));
        break;
      }
      // A kernel that cannot tell: the primary group alone decides.
      if (errno == ENOPROTOOPT) {
        groupes.clear();
        break;
      }
      if (errno != ERANGE || groupes.size() >= 65536) return errno;
      groupes.resize(std::max<std::size_t>(groupes.size() * 2, octets / sizeof(gid_t)));
    }
    pair.Groupes = std::move(groupes);
  }
  return IdentiteAutorisee(pair, AAcces, geteuid()) ? 0 : EACCES;
}

TEcouteTube::~TEcouteTube() { Fermer(); }

// Takes the lock, removes a stale socket, binds, sets access, then listens; a failure releases
// whatever was taken.
int TEcouteTube::Ouvrir(const std::string& AChemin, TModeTube AMode, const TAccesTube& AAcces) {
  Fermer();
  sockaddr_un adresse;
  if (int e = Adresse(AChemin, adresse)) return e;
  const std::size_t barre = AChemin.rfind('/');
  if (barre != std::string::npos && barre > 0)
    if (int e = CreerDossiers(AChemin.substr(0, barre))) return e;

  // The lock tells a living server from the socket file of a dead one.
  const std::string verrou = AChemin + ".verrou";
  // O_CLOEXEC matters here: a flock lives as long as any copy of its descriptor, so a program
  // started by the server would otherwise keep the path locked.
  FVerrou = open(verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FVerrou < 0) return errno;
  if (flock(FVerrou, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno == EWOULDBLOCK ? EADDRINUSE : errno;
    FermerDescripteur(FVerrou);
    return e;
  }
  struct stat st {};
  if (lstat(AChemin.c_str(), &st) == 0) {
    // Only a socket is replaced, never another kind of file.
    if (!S_ISSOCK(st.st_mode)) {
      FermerDescripteur(FVerrou);
      return EEXIST;
    }
    // bind fails on an existing path, and the lock held here shows that no server using it still
    // owns this one.
    unlink(AChemin.c_str());
  }
  FDescripteur = socket(AF_UNIX, TypeSocket(AMode) | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int e = 0;
  if (FDescripteur < 0) {
    e = errno;
  } else if (bind(FDescripteur, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)) != 0) {
    e = errno;
  } else {
    // Set only once bind has succeeded, so that Fermer never removes a file this object did not
    // create.
    FChemin = AChemin;
    // Access is set before the socket listens: nobody connects in between.
    if (chmod(AChemin.c_str(), 0660) != 0 ||
        (AAcces.Groupe != static_cast<gid_t>(-1) && chown(AChemin.c_str(), static_cast<uid_t>(-1), AAcces.Groupe) != 0) ||
        listen(FDescripteur, SOMAXCONN) != 0)
      e = errno;
  }
  if (e != 0) {
    Fermer();
    return e;
  }
  FAcces = AAcces;
  return 0;
}

// On 0 the caller owns the descriptor. EAGAIN means no connection waits; EACCES means one peer was
// refused and closed, and others may still be queued.
int TEcouteTube::Accepter(int& ADescripteur) {
  ADescripteur = -1;
  if (FDescripteur < 0) return EBADF;
  int client = accept4(FDescripteur, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return errno == EWOULDBLOCK ? EAGAIN : errno;
  if (int e = VerifierPair(client, FAcces)) {
    close(client);
    return e;
  }
  ADescripteur = client;
  return 0;
}

// The lock goes last: released earlier, a new server could bind the path and have its fresh socket
// file unlinked here. The first error is returned, but every step runs.
int TEcouteTube::Fermer() {
  int e = FermerDescripteur(FDescripteur);
  if (!FChemin.empty()) {
    // The lock file stays: removing it could let two servers lock two different files.
    unlink(FChemin.c_str());
    FChemin.clear();
  }
  if (int v = FermerDescripteur(FVerrou); e == 0) e = v;
  return e;
}

int ConnecterTube(const std::string& AChemin, TModeTube AMode, const TAccesTube& AAcces, int& ADescripteur) {
  ADescripteur = -1;
  sockaddr_un adresse;
  if (int e = Adresse(AChemin, adresse)) return e;
  // Left blocking for connect, which waits while the server's backlog is full instead of failing
  // with EAGAIN; O_NONBLOCK is added once the peer is accepted.
  int d = socket(AF_UNIX, TypeSocket(AMode) | SOCK_CLOEXEC, 0);
  if (d < 0) return errno;
  int e = 0;
  if (connect(d, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)) != 0) {
    e = errno;
  } else if ((e = VerifierPair(d, AAcces)) == 0) {
    const int drapeaux = fcntl(d, F_GETFL);
    if (drapeaux < 0 || fcntl(d, F_SETFL, drapeaux | O_NONBLOCK) != 0) e = errno;
  }
  if (e != 0) {
    close(d);
    return e;
  }
  ADescripteur = d;
  return 0;
}
