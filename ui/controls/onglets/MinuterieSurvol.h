#pragma once
// The hover timer of the tab bars: one for the whole process (100 ms, 1500 ms of rest), created at
// the first mouse entry into a tab. It holds the hovered tab, which forgets itself when freed, the
// count of rest and when the last tab menu closed. It counts on THorlogeTest when one exists.
// Main thread only.
#include <cstdint>
#include <optional>

class TGraphicTab;

class TUTabTimer {
 public:
  static constexpr int KIntervalle = 100;
  static constexpr int KDelai = 1500;

  // The process's timer, created when asked to (none before the first mouse entry).
  static TUTabTimer* Instance(bool ACreer);
  // Counts again from 0 for ATab.
  void Redemarrer(TGraphicTab* ATab);
  // Stops and forgets its tab.
  void Arreter();
  // Stops when ATab is its tab (a tab left or freed).
  void Oublier(const TGraphicTab* ATab);
  TGraphicTab* Onglet() const { return FOnglet; }
  int Compteur() const { return FCompteur; }
  bool Actif() const;
  void NoterFermetureMenu();
  // Milliseconds of the timers' clock (the test clock while one exists).
  static int64_t Maintenant();

  ~TUTabTimer();

 private:
  TUTabTimer() = default;
  void Tick();
  void OuvrirMenuApres(TGraphicTab* ATab);
  void AssurerMinuterie();
  struct TImpl;
  TImpl* FImpl = nullptr;
  TGraphicTab* FOnglet = nullptr;
  int FCompteur = 0;
  std::optional<int64_t> FFermetureMenu;
};
