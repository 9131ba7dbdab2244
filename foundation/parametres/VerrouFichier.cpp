/*
 * Lets cooperating processes take turns on a protected file through an exclusive flock on a
 * separate lock file. The constructor only derives the lock's name; Acquerir checks the run
 * folder, opens and checks the lock file, then polls until it gets the lock or the deadline
 * passes. The descriptor is stored only once the lock is held, so it doubles as the state that
 * Acquis and Liberer read. The forced folder and the delay are shared by the whole process.
 */
#include "foundation/parametres/VerrouFichier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Verrou_RS_Attente_SDS,
               u"Le fichier \"%s\" est verrouillé par un autre processus : attente abandonnée après %d ms (verrou \"%s\")");
RESOURCESTRING(Verrou_RS_Ouverture_SS, u"Impossible d'ouvrir le verrou \"%s\" : %s");
RESOURCESTRING(Verrou_RS_Dossier_SS, u"Dossier d'exécution \"%s\" inutilisable : %s");
RESOURCESTRING(Verrou_RS_DossierPasSur_S,
               u"Dossier d'exécution \"%s\" refusé : il n'appartient pas au compte courant ou d'autres comptes peuvent y écrire");
RESOURCESTRING(Verrou_RS_VerrouPasSur_S, u"Verrou \"%s\" refusé : il n'appartient pas au compte courant");

namespace {

String& DossierForce() {
  static String dossier;
  return dossier;
}

Integer& Delai() {
  static Integer delai = 30000;
  return delai;
}

// A variable set to an empty text counts as unset. With neither variable, uid 1000 gives
// /tmp/solvara-1000.
String DossierParDefaut() {
  if (const char* v = std::getenv("SOLVARA_DOSSIER_EXECUTION"); v && *v) return Utf8Decode(v);
  if (geteuid() == 0) return u"/run/solvara";
  if (const char* v = std::getenv("XDG_RUNTIME_DIR"); v && *v) return Utf8Decode(v) + u"/solvara";
  return u"/tmp/solvara-" + IntToStr(geteuid());
}

// The run folder, created when missing; refused unless it is ours and closed to other accounts.
String PreparerDossier() {
  String dossier = DossierExecution();
  const std::string d = Utf8Encode(dossier);
  // Creating first and accepting EEXIST lets two processes start together. Only the last level is
  // made, so a missing parent raises.
  if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST)
    throw EVerrouFichier(Verrou_RS_Dossier_SS, {dossier, SysErrorMessage(errno)});
  struct stat st {};
  // lstat does not follow links, so a symbolic link at this path fails the directory test below.
  if (lstat(d.c_str(), &st) != 0) throw EVerrouFichier(Verrou_RS_Dossier_SS, {dossier, SysErrorMessage(errno)});
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    throw EVerrouFichier(Verrou_RS_DossierPasSur_S, {dossier});
  return dossier;
}

}  // namespace

String DossierExecution() { return DossierForce().empty() ? DossierParDefaut() : DossierForce(); }
void DefinirDossierExecution(const String& ADossier) { DossierForce() = ADossier; }

Integer TVerrouFichier::DelaiMaximum() { return Delai(); }
void TVerrouFichier::DefinirDelaiMaximum(Integer AMillisecondes) { Delai() = AMillisecondes < 0 ? 0 : AMillisecondes; }

TVerrouFichier::TVerrouFichier(const String& ACheminProtege)
    : FCheminProtege(ACheminProtege), FNom(NomVerrou(ACheminProtege)) {}

TVerrouFichier::~TVerrouFichier() { Liberer(); }

String TVerrouFichier::NomVerrou(const String& ACheminProtege) {
  return EmpreinteMD5EnHexa(CalculerMD5Chaine(LowerCase(ACheminProtege)));
}

String TVerrouFichier::CheminVerrou() const {
  String dossier = DossierExecution();
  if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
  return dossier + FNom + u".lock";
}

void TVerrouFichier::Acquerir() {
  // Acquisitions are not counted: a second call does nothing, and a single Liberer gives the lock
  // up.
  if (Acquis()) return;
  PreparerDossier();
  const String chemin = CheminVerrou();
  const std::string c = Utf8Encode(chemin);
  int fd = open(c.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw EVerrouFichier(Verrou_RS_Ouverture_SS, {chemin, SysErrorMessage(errno)});
  struct stat st {};
  // The tests bear on the open descriptor, not on the path, so the file checked is the file
  // locked.
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !S_ISREG(st.st_mode)) {
    close(fd);
    throw EVerrouFichier(Verrou_RS_VerrouPasSur_S, {chemin});
  }
  if ((st.st_mode & 077) != 0) fchmod(fd, 0600);

  using Horloge = std::chrono::steady_clock;
  const auto limite = Horloge::now() + std::chrono::milliseconds(DelaiMaximum());
  auto pause = std::chrono::milliseconds(1);
  // flock takes no time limit, hence non-blocking tries with pauses of 1, 2, 4 and so on up to 64
  // ms, the last one cut to the time left. A delay of 0 still makes one try.
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int erreur = errno;
    if (erreur != EWOULDBLOCK && erreur != EINTR) {
      close(fd);
      throw EVerrouFichier(Verrou_RS_Ouverture_SS, {chemin, SysErrorMessage(erreur)});
    }
    const auto maintenant = Horloge::now();
    if (maintenant >= limite) {
      close(fd);
      EVerrouFichier e(Verrou_RS_Attente_SDS, {FCheminProtege, DelaiMaximum(), chemin});
      JournaliserParametres(e.Message());
      throw e;
    }
    std::this_thread::sleep_for(std::min<Horloge::duration>(pause, limite - maintenant));
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
  FDescripteur = fd;
}

// Does nothing when the lock is not held, so the destructor may follow an explicit release. The
// lock file stays on disk: deleting it could let two processes lock different files under one
// name.
void TVerrouFichier::Liberer() noexcept {
  if (FDescripteur < 0) return;
  flock(FDescripteur, LOCK_UN);
  close(FDescripteur);
  FDescripteur = -1;
}
