#pragma once
// Memory faulted in ahead of the thread that fills it, by a thread of its own: the kernel finds and
// zeroes the pages there, not at the first write of the filling thread (a large table loaded
// spends a good part of its time in those faults otherwise). Asked zone by zone, a little ahead of
// what is filled, so that the end of a block never used stays without memory behind it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

class TPreremplissageMemoire {
 public:
  TPreremplissageMemoire() = default;
  TPreremplissageMemoire(const TPreremplissageMemoire&) = delete;
  TPreremplissageMemoire& operator=(const TPreremplissageMemoire&) = delete;
  // Waits for the zone being faulted in; the others asked are dropped.
  ~TPreremplissageMemoire();

  // Asks for [ADebut, ADebut + ATaille) (private anonymous memory, writable) to be faulted in.
  // A hint: nothing is done where the kernel cannot (before Linux 5.14) or no thread is to be had;
  // the filling thread then takes the faults itself, as it would have.
  void Demander(void* ADebut, std::size_t ATaille) noexcept;
  // Drops the zones not begun and waits for the one being faulted in: memory asked for may then
  // go back to the system. Never fails.
  void Arreter() noexcept;

 private:
  void Executer();

  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::deque<std::pair<void*, std::size_t>> FZones;
  bool FEnCours = false;  // a zone being faulted in, outside the lock
  bool FFini = true;      // the thread has nothing left and ends (joined at the next request)
  bool FIndisponible = false;  // the kernel refused once: not asked again
  bool FFin = false;           // going: the thread ends at once
  std::thread FFil;
};
