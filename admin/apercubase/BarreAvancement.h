#pragma once
// TBarreAvancement: the browser's status line (EdStatus) and progress bar, as a load or a join
// reports them (IAvancementAffichage). Each text and the bar are painted as they change: the
// loop's events, the user's input excepted, are processed at each status and at most every 50 ms
// of progress, so that a long load keeps its window painted and the program's other work going
// without the user starting anything in the middle of it. The widgets belong to the window's
// layout. Main thread only.
#include <chrono>

#include "admin/apercubase/AffichageTableXi.h"

class QLabel;
class QProgressBar;

class TBarreAvancement final : public IAvancementAffichage {
 public:
  // Both widgets made here, the bar hidden; the caller places them in its layout.
  TBarreAvancement();
  QLabel* EdStatus() const { return FStatut; }
  QProgressBar* Barre() const { return FBarre; }
  // While a load or a join runs (between MontrerProgression and CacherProgression).
  bool EnCours() const { return FEnCours; }

  void Statut(const String& ATexte) override;
  void MontrerProgression(int AMaximum) override;
  void Progression(int APosition) override;
  void CacherProgression() noexcept override;

 private:
  void Peindre();

  QLabel* FStatut;
  QProgressBar* FBarre;
  bool FEnCours = false;
  std::chrono::steady_clock::time_point FDernierePeinture;
};
