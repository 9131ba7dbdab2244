#pragma once
// TFichierReseau: one stream (a shared-mode file, or a memory stream) with the binary formatter
// (UTF-8) that reads and writes it. Files are created with their folders; re-creating an existing
// file sets the old one aside under a temporary name until the new one is open, then removes it
// (or puts it back when the open fails).
#include <memory>

#include "foundation/serialisation/BinaryFormatter.h"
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
  TBinaryFormatter* Formateur() const { return FFormateur.get(); }
  // The stream is a file still reachable under its name.
  bool EstFichierValide() const;

 private:
  std::unique_ptr<TStream> FPossede;
  TStream* FFlux = nullptr;
  std::unique_ptr<TBinaryFormatter> FFormateur;
};

// Writes the bytes into a new file beside ANomFichier, flushes it to disk, renames it over
// ANomFichier and flushes the folder. Either the file holds the new bytes, or (an exception,
// EWriteError or EFCreateError with the system text) it is as it was and no temporary file is left.
void RemplacerFichierSurDisque(const String& ANomFichier, const void* AOctets, Int64 ATaille);
