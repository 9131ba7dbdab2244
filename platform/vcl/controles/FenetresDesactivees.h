#pragma once
// The windows a wait disables (a wait window while it shows, the main thread awaiting a reply):
// every other visible and enabled top-level form of the application, enabled again, exactly those
// that still exist, when the wait ends. Main thread only.
#include <vector>

class TCustomForm;

class TFenetresDesactivees {
 public:
  TFenetresDesactivees() = default;
  // Enables again what is still disabled.
  ~TFenetresDesactivees() { Reactiver(); }
  TFenetresDesactivees(const TFenetresDesactivees&) = delete;
  TFenetresDesactivees& operator=(const TFenetresDesactivees&) = delete;

  // Disables the others of AFenetre (enabling first what an earlier call disabled).
  void Desactiver(const TCustomForm* AFenetre);
  void Reactiver();
  const std::vector<TCustomForm*>& Liste() const { return FListe; }

 private:
  std::vector<TCustomForm*> FListe;
};
