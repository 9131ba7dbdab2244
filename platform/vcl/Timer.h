#pragma once
// TTimer: calls OnTimer on the main thread, through the loop of TApplication, every Interval
// milliseconds while enabled; it runs only when Enabled, Interval above 0 and OnTimer set. Created, set and freed on the main thread while the application
// lives; an exception of OnTimer goes to the application's exception handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TTimer;

// A clock for the timers that moves only when told: while one exists, timers count on it instead
// of real time, and Avancer fires, in time order, every tick that falls due, a timer whose
// interval is N firing when the clock has moved N milliseconds since it started. One at a time,
// main thread only.
class THorlogeTest {
 public:
  THorlogeTest();
  ~THorlogeTest();
  THorlogeTest(const THorlogeTest&) = delete;
  THorlogeTest& operator=(const THorlogeTest&) = delete;
  static THorlogeTest* Active();
  // The active clock's number, unique to it for the whole process (0: none, real time). A clock
  // made where a freed one lay has another number: what was read on the old one is known stale.
  static uint64_t NumeroActif();
  int64_t Maintenant() const { return FMaintenant; }
  void Avancer(int64_t AMillisecondes);

 private:
  friend class TTimer;
  int64_t FMaintenant = 0;
  uint64_t FNumero;
  std::vector<TTimer*> FMinuteries;
};

class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return FInterval; }
  // Restarts the count; 0 (or less) stops the timer.
  void SetInterval(int AMillisecondes);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AActif);
  void SetOnTimer(std::function<void()> AEvenement);

 private:
  friend class THorlogeTest;
  void Appliquer();
  void Declencher();
  int64_t FEcheance = -1;  // on a test clock, the time of the next tick (-1: stopped)
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  int FInterval = 1000;
  bool FEnabled = true;
  std::function<void()> FOnTimer;
};
