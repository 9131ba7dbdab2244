#pragma once
// One running copy per name: a lock file "<name>.lock" in the run folder, held (flock) for the
// life of the object and removed when it is freed. The run folder is "<racine>/run/solvara" for
// the service, else "<racine>" + $XDG_RUNTIME_DIR + "/solvara" (or "/tmp/solvara-<uid>"); it is
// created with mode 0700 (0750 for the service). Main thread.
#include <memory>

#include "foundation/support/Types.h"

class TInstanceUnique {
 public:
  // False when another process holds the name (or the lock file cannot be opened).
  bool Acquerir(const String& ADossier, const String& ANom);
  ~TInstanceUnique();
  const String& Fichier() const { return FFichier; }
  bool Acquise() const { return FDescripteur >= 0; }

 private:
  int FDescripteur = -1;
  String FFichier;
};

String DossierExecution(bool AModeService);
