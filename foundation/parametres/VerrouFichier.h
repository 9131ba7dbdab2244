#pragma once
// The cross-process lock of a file (the settings files): a lock file in the program's run folder,
// named after the 32 upper-case hexadecimal digits of the MD5 of the UTF-8 bytes of the file's
// lower-cased full path, so two spellings of one path share it. The lock is an exclusive flock on
// it; the file is created readable and writable by its owner only (0600), in a run folder that
// must belong to the running account and be writable by nobody else. Every wait is bounded: past
// DelaiMaximum() the acquisition raises EVerrouFichier with a clear message and a journal line.
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

DECLARE_EXCEPTION(EVerrouFichier, Exception)

// The run folder: SOLVARA_DOSSIER_EXECUTION, else /run/solvara for root, else
// $XDG_RUNTIME_DIR/solvara, else /tmp/solvara-<uid>. Created (0700) on first use.
String DossierExecution();
// Another run folder (tests); empty goes back to the default.
void DefinirDossierExecution(const String& ADossier);

class TVerrouFichier {
 public:
  explicit TVerrouFichier(const String& ACheminProtege);
  ~TVerrouFichier();
  TVerrouFichier(const TVerrouFichier&) = delete;
  TVerrouFichier& operator=(const TVerrouFichier&) = delete;

  // "<32 hexadecimal digits>" for the path.
  static String NomVerrou(const String& ACheminProtege);
  // The lock file: the run folder, the name, ".lock".
  String CheminVerrou() const;

  // Waits for the lock at most DelaiMaximum() ms; raises EVerrouFichier past it, or when the run
  // folder or the lock file cannot be used.
  void Acquerir();
  void Liberer() noexcept;
  bool Acquis() const { return FDescripteur >= 0; }

  static Integer DelaiMaximum();
  static void DefinirDelaiMaximum(Integer AMillisecondes);

 private:
  String FCheminProtege;
  String FNom;
  int FDescripteur = -1;
};

// Holds the lock of a TVerrouFichier for a scope.
class TVerrouillage {
 public:
  explicit TVerrouillage(TVerrouFichier& AVerrou) : FVerrou(AVerrou) { FVerrou.Acquerir(); }
  ~TVerrouillage() { FVerrou.Liberer(); }
  TVerrouillage(const TVerrouillage&) = delete;
  TVerrouillage& operator=(const TVerrouillage&) = delete;

 private:
  TVerrouFichier& FVerrou;
};
