#pragma once
// The work group of the program's main windows: while the collection of groups it belongs to is
// shown greyed (TGroupesDeTravail::AffichageEnGris), every shade it gives comes from the
// application's grey colour set and a new colour set given to it is ignored, so that it keeps its
// own colours for when the collection is shown normally again. Without a collection of groups it
// is a plain TGroupeDeTravail. Main thread only.
#include "ui/controls/onglets/GroupeDeTravail.h"

class TKvGroupeDeTravail : public TGroupeDeTravail {
  DECLARE_CLASS(TKvGroupeDeTravail, TGroupeDeTravail)

 public:
  using TGroupeDeTravail::TGroupeDeTravail;

  // The owning collection when it is a collection of groups; none otherwise.
  TGroupesDeTravail* GetGroupes() const;
  void GetJeuxCouleurs(TJeuxCouleurs& ACouleurs) const override;
  void SetJeuxCouleurs(const TJeuxCouleurs& ACouleurs) override;

 private:
  bool EnGris() const;
};
