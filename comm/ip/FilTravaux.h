#pragma once
// TFilTravaux: one thread of its own running long jobs one after the other, in the order they
// came; what follows each job runs on the main loop afterwards (PosterAppel), unless the object
// was freed meanwhile. Freeing it waits for the job running and drops those still waiting.
// Made, fed and freed on the main thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TFilTravaux {
 public:
  TFilTravaux();
  ~TFilTravaux();
  TFilTravaux(const TFilTravaux&) = delete;
  TFilTravaux& operator=(const TFilTravaux&) = delete;

  // ATravail runs on the thread (an exception it raises is dropped: ATravail reports its own
  // failures to AEnsuite); AEnsuite then on the main loop.
  void Ajouter(std::function<void()> ATravail, std::function<void()> AEnsuite);

 private:
  struct TTravail {
    std::function<void()> Travail, Ensuite;
  };
  void Executer();

  std::mutex FVerrou;
  std::condition_variable FReveil;
  std::deque<TTravail> FAttente;
  bool FArret = false;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  std::thread FFil;
};
