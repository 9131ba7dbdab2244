#pragma once
// The repetition of a button held down (scroll bars, up-downs): the action, already done once at
// the press, is done again after 400 ms, then every 50 ms, until Arreter or until it answers false.
// Its timer is made at each start, so that it counts on the test clock that exists then.
#include <functional>
#include <memory>

class TTimer;

class TRepetitionBouton {
 public:
  static constexpr int DelaiInitial = 400;
  static constexpr int Intervalle = 50;
  TRepetitionBouton();
  ~TRepetitionBouton();
  // AAction says whether to go on.
  void Demarrer(std::function<bool()> AAction);
  void Arreter();
  bool Active() const { return FMinuterie != nullptr; }

 private:
  std::unique_ptr<TTimer> FMinuterie;
  std::unique_ptr<TTimer> FAncienne;
  std::function<bool()> FAction;
};
