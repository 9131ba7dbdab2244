#pragma once
// TBarreAvancement: the browser's status line (EdStatus) and progress bar, as a load or a join
// reports them (IAvancementAffichage). Each status and the bar are painted at once, in place, the
// bar at most every 50 ms of progress: no event of the loop runs in the middle of a load or a
// join (nothing else reaches the rows being made). The bar keeps its place in the layout while
// hidden. The widgets belong to the window's layout. Main thread only.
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

  void Statut(const String& ATexte) override;
  void MontrerProgression(int AMaximum) override;
  void Progression(int APosition) override;
  void CacherProgression() noexcept override;

 private:
  void Peindre();

  QLabel* FStatut;
  QProgressBar* FBarre;
  std::chrono::steady_clock::time_point FDernierePeinture;
};
