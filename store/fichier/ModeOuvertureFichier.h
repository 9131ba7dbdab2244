#pragma once
// The open modes of a database file and the file stream that honours their sharing between
// processes. A mode combines an access (read, or read-write) with what others may do meanwhile
// (nothing, only read, read and write). Sharing is kept with open-file-description locks on four
// marker bytes far past any real content: one for each access in use and one for each access
// denied to others. An open checks, under a short exclusive lock, that no open file denies its
// access and that no open file uses an access it denies; its locks live as long as its descriptor.
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"

enum TypeModeOuvertureFichier : Byte {
  GOF_Aucun = 0,
  GOF_LectureSeule = 1,
  GOF_LectureEcriture = 2,
  GOF_LectureEcritureExclusive = 3,
  GOF_LectureSeuleExclusive = 4,
};
using TModeOuvertureFichierDynArray = std::vector<TypeModeOuvertureFichier>;

// The open-mode word of a mode (access 0x00 or 0x02 with sharing 0x10, 0x20 or 0x40).
Word MotOuverture(TypeModeOuvertureFichier AMode);

// Raised when another open file's sharing refuses this open.
DECLARE_EXCEPTION(EViolationPartage, EFOpenError)

class TFluxFichierPartage : public TFileStream {
  DECLARE_CLASS(TFluxFichierPartage, TFileStream)

 public:
  // An existing file opened with the open-mode word (EFOpenError when missing, EViolationPartage
  // when another open refuses it).
  TFluxFichierPartage(const String& AFichier, Word AMotOuverture);

  Word MotOuvertureFichier() const { return FMot; }
  // The file still has a name on disk and this descriptor answers for it.
  bool EstValide();

 private:
  Word FMot;
};
