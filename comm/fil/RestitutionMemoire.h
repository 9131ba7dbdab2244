#pragma once
// TRestitutionMemoire: gives the allocator's free pages back to the system on a thread of its own,
// at most once per interval. Asking (Demander, any thread) never waits: asks that come while a
// giving back is due or under way are served by the next one, which runs once the interval since
// the last has passed. So a burst of large queues freed on the main thread costs that thread
// nothing, and what they freed is given back within the interval.
// The process's own (Processus) gives back with malloc_trim every 3 s at most (in a build under the
// address sanitizer, its allocator's purge) and is never freed.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TRestitutionMemoire {
 public:
  using TRendre = std::function<void()>;
  using THorloge = std::chrono::steady_clock;

  // ARendre runs on the object's thread, started at the first ask.
  TRestitutionMemoire(TRendre ARendre, std::chrono::milliseconds AIntervalle);
  // Waits for a giving back under way; one only asked for is dropped.
  ~TRestitutionMemoire();
  TRestitutionMemoire(const TRestitutionMemoire&) = delete;
  TRestitutionMemoire& operator=(const TRestitutionMemoire&) = delete;

  void Demander();
  // How many times it was asked, and how many givings back are done.
  std::uint64_t Demandes() const;
  std::uint64_t Faites() const;

  static TRestitutionMemoire& Processus();

  // Gives the whole pages within [ADebut, ADebut + ATaille) back to the system at once, the memory
  // staying its owner's: it reads as zeros afterwards. For a large buffer read once and about to
  // be dropped (a reply being compressed), so that it and what is made of it are not held whole
  // together. Never fails: a range the system keeps stays as it was.
  static void RendrePages(const void* ADebut, std::size_t ATaille) noexcept;

 private:
  void Executer();

  const TRendre FRendre;
  const std::chrono::milliseconds FIntervalle;
  mutable std::mutex FVerrou;
  std::condition_variable FReveil;
  std::thread FFil;
  bool FDemandee = false;
  bool FArret = false;
  std::optional<THorloge::time_point> FDerniere;
  std::uint64_t FDemandes = 0;
  std::uint64_t FFaites = 0;
};
