#include "store/fichier/ModeOuvertureFichier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ModeOuvertureFichier_RS_Partage_S, u"Le fichier %s est utilisé par un autre processus");

namespace {

// The marker bytes: far past any content a file of this program reaches.
constexpr off_t kOctetsVerrous = off_t(1) << 62;
enum : off_t { kAccesLecture = 1, kAccesEcriture = 2, kRefusLecture = 3, kRefusEcriture = 4 };

bool Verrou(int AFichier, short AType, off_t AOctet) {
  struct flock v{};
  v.l_type = AType;
  v.l_whence = SEEK_SET;
  v.l_start = kOctetsVerrous + AOctet;
  v.l_len = 1;
  return fcntl(AFichier, F_OFD_SETLK, &v) == 0;
}

// The step of checking and locking, one open at a time: a whole-file flock, which does not mix
// with the byte locks and needs no write access.
bool Exclure(int AFichier, bool AEntrer) {
  for (;;) {
    if (flock(AFichier, AEntrer ? LOCK_EX : LOCK_UN) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Another open file holds a lock on that byte.
bool Occupe(int AFichier, off_t AOctet) {
  struct flock v{};
  v.l_type = F_WRLCK;
  v.l_whence = SEEK_SET;
  v.l_start = kOctetsVerrous + AOctet;
  v.l_len = 1;
  if (fcntl(AFichier, F_OFD_GETLK, &v) != 0) return true;
  return v.l_type != F_UNLCK;
}

Word ModeFlux(Word AMot) { return (AMot & 0x0F) == fmOpenReadWrite ? fmOpenReadWrite : fmOpenRead; }

}  // namespace

Word MotOuverture(TypeModeOuvertureFichier AMode) {
  switch (AMode) {
    case GOF_LectureSeule: return fmOpenRead | fmShareDenyNone;
    case GOF_LectureEcriture: return fmOpenReadWrite | fmShareDenyWrite;
    case GOF_LectureEcritureExclusive: return fmOpenReadWrite | fmShareExclusive;
    case GOF_Aucun:
    case GOF_LectureSeuleExclusive:
    default: return fmOpenRead | fmShareDenyWrite;
  }
}

TFluxFichierPartage::TFluxFichierPartage(const String& AFichier, Word AMotOuverture)
    : TFileStream(AFichier, ModeFlux(AMotOuverture)), FMot(AMotOuverture) {
  const int f = Handle();
  const bool ecriture = (AMotOuverture & 0x0F) == fmOpenReadWrite;
  const Word partage = AMotOuverture & 0xF0;
  const bool refusEcriture = partage == fmShareExclusive || partage == fmShareDenyWrite;
  const bool refusLecture = partage == fmShareExclusive || partage == fmShareDenyRead;
  // The check and the taking of the locks form one step for every process.
  if (!Exclure(f, true)) throw EFOpenError(Format(ModeOuvertureFichier_RS_Partage_S.Texte(), {AFichier}));
  bool refuse = Occupe(f, kRefusLecture) || (ecriture && Occupe(f, kRefusEcriture)) ||
                (refusLecture && Occupe(f, kAccesLecture)) || (refusEcriture && Occupe(f, kAccesEcriture));
  if (!refuse)
    refuse = !Verrou(f, F_RDLCK, kAccesLecture) || (ecriture && !Verrou(f, F_RDLCK, kAccesEcriture)) ||
             (refusLecture && !Verrou(f, F_RDLCK, kRefusLecture)) || (refusEcriture && !Verrou(f, F_RDLCK, kRefusEcriture));
  Exclure(f, false);
  // The descriptor closes with the object, and its locks with it.
  if (refuse) throw EViolationPartage(Format(ModeOuvertureFichier_RS_Partage_S.Texte(), {AFichier}));
}

bool TFluxFichierPartage::EstValide() {
  struct stat parDescripteur{}, parNom{};
  if (fstat(Handle(), &parDescripteur) != 0) return false;
  if (stat(Utf8Encode(FileName()).c_str(), &parNom) != 0) return false;
  return parDescripteur.st_dev == parNom.st_dev && parDescripteur.st_ino == parNom.st_ino;
}
