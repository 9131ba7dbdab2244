#pragma once
// A file opened through its POSIX descriptor: the one POSIX file wrapper, under the text files, the
// file traces and TFileStream (Stream.h). Failures raise EFOpenError, EFCreateError, EReadError or
// EWriteError with the path and the system text. A folder is no file: opening one fails (EISDIR).
#include <cstddef>
#include <string>

#include "foundation/support/Types.h"

class TFichierPosix {
 public:
  enum TypeOuverture {
    foLecture,           // an existing file, read only
    foLectureEcriture,   // an existing file, read and write
    foEcriture,          // an existing file, write only
    foCreation,          // created, or emptied when it exists; read and write
    foAjout,             // an existing file, or a new one; read and write, positioned at the end
  };

  TFichierPosix() = default;
  TFichierPosix(const String& AChemin, TypeOuverture AOuverture) { Ouvrir(AChemin, AOuverture); }
  ~TFichierPosix();
  TFichierPosix(const TFichierPosix&) = delete;
  TFichierPosix& operator=(const TFichierPosix&) = delete;

  // Raises on failure; EssayerOuvrir answers false instead.
  void Ouvrir(const String& AChemin, TypeOuverture AOuverture);
  bool EssayerOuvrir(const String& AChemin, TypeOuverture AOuverture);
  void Fermer();
  // The open descriptor, which this object forgets: the caller closes it (-1 when closed).
  int Detacher() {
    const int fd = FDescripteur;
    FDescripteur = -1;
    return fd;
  }
  bool EstOuvert() const { return FDescripteur >= 0; }
  // The open descriptor (-1 when closed), for callers that drive the system calls themselves.
  int Descripteur() const { return FDescripteur; }
  const String& Chemin() const { return FChemin; }

  Int64 Taille() const;
  Int64 Position() const;
  void Positionner(Int64 APosition);
  // Reads up to ATaille bytes; fewer only at the end of the file.
  std::size_t Lire(void* ATampon, std::size_t ATaille);
  void Ecrire(const void* ADonnees, std::size_t ATaille);
  void Ecrire(std::string_view AOctets) { Ecrire(AOctets.data(), AOctets.size()); }
  // Cuts (or extends) the file to ATaille bytes; the position does not move.
  void Tronquer(Int64 ATaille);
  // The whole content, whatever the position (which is left at the end).
  std::string LireTout();

 private:
  [[noreturn]] void Echec(int AErreur, bool AEcriture) const;

  int FDescripteur = -1;
  String FChemin;
};
