#include "application/outils/Administrateur.h"

#include <unistd.h>

#include <atomic>

namespace {
// -1: the effective user decides; 0 or 1: forced by a test.
std::atomic<int> GForce{-1};
}  // namespace

bool EstAdministrateurWindows() {
  const int force = GForce.load();
  if (force >= 0) return force == 1;
  return ::geteuid() == 0;
}

void DefinirTestAdministrateur(bool AAdministrateur) { GForce = AAdministrateur ? 1 : 0; }

void ReinitialiserTestAdministrateur() { GForce = -1; }
