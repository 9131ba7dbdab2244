#pragma once
// A file replaced whole, never seen missing nor half written: the new content goes into a new
// temporary file of the same folder, which takes the file's place only when it is complete (its
// bytes flushed to the disk, then renamed over the file, then the folder flushed so that the
// rename lasts). Until then the file is untouched; a replacement given up, or failed before the
// rename, removes its temporary file. A large content can be written as it is produced: the
// system starts writing it to the disk meanwhile, and the final flush waits for the last part.
#include <functional>
#include <memory>

#include "foundation/support/Types.h"

class TFileStream;

class TRemplacementFichier {
 public:
  // Steps told to a test hook by Valider: 1 content written, 2 flushed to the disk, 3 renamed
  // over the file (and the folder flushed).
  using TCrochet = std::function<void(Integer AEtape)>;

  // ATemporaire: the temporary file's path, in the file's folder; empty for the program's own
  // naming: the file's path followed by ".tmp-sv-", the writing process's number, "-" and six
  // random characters (EstTemporaireRemplacement knows it).
  explicit TRemplacementFichier(String AFichier, String ATemporaire = {});
  // Removes the temporary file unless it took the file's place.
  ~TRemplacementFichier();
  TRemplacementFichier(const TRemplacementFichier&) = delete;
  TRemplacementFichier& operator=(const TRemplacementFichier&) = delete;

  // Creates the temporary file (never over an existing one) with its final permissions from the
  // start: the data mode of the folder (DroitsDonnees.h: 0600, 0660 in a folder that hands its
  // group down), narrowed to the replaced file's own when it has fewer; false, with CodeErreur,
  // on failure.
  bool Creer();
  // The stream over the temporary file, once created: buffered, its failures raise EWriteError
  // (and show in Valider). The system is asked to write every megabyte out as it comes.
  TFileStream& Flux();
  // Writes bytes at the stream's position; false, with CodeErreur, on failure.
  bool Ecrire(const void* AOctets, Int64 ATaille);
  // Puts the temporary file in the file's place; false, with CodeErreur, on failure: before the
  // rename the temporary file is removed and the file untouched; after it (only the folder could
  // not be flushed) Remplace answers true.
  bool Valider(const TCrochet& ACrochet = {});
  bool Remplace() const { return FRemplace; }
  // The system code of the failure (0 when none).
  int CodeErreur() const { return FCode; }
  const String& Temporaire() const { return FTemporaire; }

 private:
  // Closes the stream and removes the temporary file unless it took the file's place.
  void Abandonner();
  bool Echouer(int ACode);

  String FFichier;
  String FTemporaire;
  std::unique_ptr<TFileStream> FFlux;
  int FCode = 0;
  unsigned FDroits = 0600;
  bool FRemplace = false;
};

// Whether the name (a path or a file name) is one that a replacement gives its temporary file;
// AProcessus receives the writer's process number.
bool EstTemporaireRemplacement(const String& ANom, Integer* AProcessus = nullptr);
// Removes, in the folder and its sub-folders, the temporary files of replacements that a process
// killed while writing left behind: files of this account named as above, whose writer no longer
// runs and which were written before this process started (a file of another program, or one
// being written now, stays). Answers how many were removed.
Integer SupprimerTemporairesAbandonnes(const String& ADossier);
