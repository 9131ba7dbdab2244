#pragma once
// TFichierReseau: one stream (a shared-mode file, or a memory stream) with the binary formatter
// (UTF-8) that reads and writes it. Files are created with their folders; re-creating an existing
// file sets the old one aside under a temporary name until the new one is open, then removes it
// (or puts it back when the open fails).
#include <memory>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/RemplacementFichier.h"
#include "store/fichier/ModeOuvertureFichier.h"

class TFichierReseau {
 public:
  // Over a stream, owned when AProprietaire.
  TFichierReseau(TStream* AFlux, bool AProprietaire);
  // Over a file: missing, it is created (with its folders) when ACreer, else EFCreateError
  // "Impossible de créer le fichier %s"; existing and ARecreer, it starts empty. AReessayer tries
  // a failed open once more at once.
  TFichierReseau(const String& ANomFichier, TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer, bool AReessayer);
  ~TFichierReseau();
  TFichierReseau(const TFichierReseau&) = delete;
  TFichierReseau& operator=(const TFichierReseau&) = delete;

  TStream* Flux() const { return FFlux; }
  // The stream is this object's own (a file it opened, or one given with AProprietaire).
  bool PossedeFlux() const { return FPossede != nullptr; }
  TBinaryFormatter* Formateur() const { return FFormateur.get(); }
  // The stream is a file still reachable under its name.
  bool EstFichierValide() const;

 private:
  std::unique_ptr<TStream> FPossede;
  TStream* FFlux = nullptr;
  std::unique_ptr<TBinaryFormatter> FFormateur;
};

// The replacement of ANomFichier by a new file beside it named from a new GUID and the file's
// extension, created (EFCreateError "Impossible de créer le fichier %s" on failure); its content
// is written through Flux() and put in place by ValiderRemplacement.
std::unique_ptr<TRemplacementFichier> CreerRemplacement(const String& ANomFichier);
// The new file in ANomFichier's place (see TRemplacementFichier::Valider), or EWriteError with the
// system text: the file is then as it was (unless only its folder could not be flushed) and no
// temporary file is left.
void ValiderRemplacement(TRemplacementFichier& ARemplacement, const String& ANomFichier);
// Frees the file object, its descriptor being closed on another thread: the last descriptor of a
// file replaced on disk going, the system frees the file's blocks, which takes time in proportion
// to its size. A stream that cannot write out its buffer is closed here, as usual; one the object
// does not own stays open, to its owner.
void FermerHorsDuThread(std::unique_ptr<TFichierReseau> AFichier);
// The file replaced by these bytes, as the two above.
void RemplacerFichierSurDisque(const String& ANomFichier, const void* AOctets, Int64 ATaille);
