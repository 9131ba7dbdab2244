#pragma once
// Closing a drop-down (list, calendar) when a mouse button goes down outside it and outside the
// control it belongs to, through the mouse pre-filter of the widget kernel; the press itself goes
// on to its target. Armed while the drop-down shows; disarmed when closed or destroyed.
#include <functional>

class TWinControl;

class TFermetureExterieure {
 public:
  TFermetureExterieure() = default;
  ~TFermetureExterieure() { Desarmer(); }
  TFermetureExterieure(const TFermetureExterieure&) = delete;
  TFermetureExterieure& operator=(const TFermetureExterieure&) = delete;
  void Armer(TWinControl* ADeroulant, TWinControl* AProprietaire, std::function<void()> AFermer);
  void Desarmer();
  bool Arme() const { return FIdentifiant != 0; }

 private:
  int FIdentifiant = 0;
};
