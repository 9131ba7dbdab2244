#pragma once
// TTimer: calls OnTimer on the main thread, through the loop of TApplication, every Interval
// milliseconds while enabled; it runs only when Enabled, Interval above 0 and OnTimer set. Created, set and freed on the main thread while the application
// lives; an exception of OnTimer goes to the application's exception handler.
#include <functional>
#include <memory>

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
  void Appliquer();
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  int FInterval = 1000;
  bool FEnabled = true;
  std::function<void()> FOnTimer;
};
