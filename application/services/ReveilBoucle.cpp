/*
 * Keeps one replaceable wake-up callback behind a mutex and runs it on the calling thread.
 */
#include "application/services/ReveilBoucle.h"

#include <mutex>

namespace {
std::mutex gVerrou;
std::function<void()> gReveil;
}  // namespace

void ReveillerBouclePrincipale() {
  std::function<void()> reveil;
  {
    std::lock_guard<std::mutex> verrou(gVerrou);
    reveil = gReveil;
  }
  // Runs a copy outside the lock, so the callback may itself call DefinirReveilBouclePrincipale.
  if (reveil) reveil();
}

std::function<void()> DefinirReveilBouclePrincipale(std::function<void()> AReveil) {
  std::lock_guard<std::mutex> verrou(gVerrou);
  std::function<void()> ancien = std::move(gReveil);
  gReveil = std::move(AReveil);
  return ancien;
}
