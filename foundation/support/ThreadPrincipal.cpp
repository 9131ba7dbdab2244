/*
 * Keeps one thread id for the whole program, read by the checks and replaced by
 * DefinirThreadPrincipal.
 */
#include "foundation/support/ThreadPrincipal.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::thread::id& IdPrincipal() {
  // A local static is set on first use, so static initialisers of other units may ask before
  // gEnregistrement is built.
  static std::thread::id id = std::this_thread::get_id();
  return id;
}
// Static initialisation runs on the main thread.
[[maybe_unused]] const std::thread::id gEnregistrement = IdPrincipal();
}  // namespace

std::thread::id MainThreadId() { return IdPrincipal(); }
bool EstThreadPrincipal() { return std::this_thread::get_id() == IdPrincipal(); }
void DefinirThreadPrincipal() { IdPrincipal() = std::this_thread::get_id(); }

void EchecThreadPrincipal(const char* AFichier, int ALigne) {
  std::fprintf(stderr, "Appel hors du thread principal (%s:%d)\n", AFichier, ALigne);
  std::abort();
}
