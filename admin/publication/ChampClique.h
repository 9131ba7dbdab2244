#pragma once
// TChampClique: a field of the publication screens that is clicked, not typed into: its caption is
// the value shown, a click opens an in-place entry over it unless it is read-only or disabled.
// Main thread only.
#include <functional>

#include "ui/controls/boutons/KvbsSkinCtrls.h"

class TChampClique : public TKvbsSkinPanelEdit {
 public:
  explicit TChampClique(TWinControl* AParent = nullptr);
  bool LectureSeule = false;
  // Run on a click of an enabled field that is not read-only.
  std::function<void()> SurSaisie;
  // The caption cleared, the field disabled.
  void Vider();
  // A click as the user makes it.
  void Cliquer();
};
