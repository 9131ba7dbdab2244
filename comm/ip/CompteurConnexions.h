#pragma once
// TCompteurConnexions: the identifiers the TCP server gives its connections (and the clients
// behind its relays), from one counter that the intake's thread and the main loop share. An
// identifier given out is never 0, never negative and never IdentMax + 1 (0x7FFFFFFF, which
// stands for the controller itself); past IdentMax the counter starts again at 1, and skips then
// the identifiers still held (Tenir, until Rendre): an identifier comes back only after every
// other one was given, and never while a record or a closing socket holds it.
// Prendre may be called from any thread; Tenir and Rendre from the server's (main) thread.
#include <mutex>
#include <unordered_set>

#include "foundation/support/Types.h"

class TCompteurConnexions {
 public:
  static constexpr Integer IdentMax = 0x7FFFFFFE;
  // APremier: the first identifier given (1 unless a test starts near the end); out of
  // [1, IdentMax], 1.
  explicit TCompteurConnexions(Integer APremier = 1);
  TCompteurConnexions(const TCompteurConnexions&) = delete;
  TCompteurConnexions& operator=(const TCompteurConnexions&) = delete;

  // The next identifier not held.
  Integer Prendre();
  // The one Prendre would give now (another thread may take it first).
  Integer Prochain() const;
  // AIdent is held from now (a record or a socket bears it) until Rendre.
  void Tenir(Integer AIdent);
  void Rendre(Integer AIdent);
  std::size_t Tenus() const;

 private:
  mutable std::mutex FVerrou;
  Integer FSuivant;
  std::unordered_set<Integer> FTenus;
};
