#pragma once
// The deferred lock: before the lock engages every other window of the program is closed (a form
// shown modally gets the result "cancel" and its loop ends by itself; others are hidden; a window
// that is not a form gets Escape, then is closed) and an entry in progress is abandoned. The
// treatment is ready only once a tidy-up found nothing left to close, so a dialog open at time-out
// delays the lock to a later idle pass. Main thread only.
#include <functional>

#include "application/differes/TraitementDiffere.h"
#include "application/verrouillage/VerrouillageAdministration.h"

// Closes what is left open; true when it found something to close.
using TRangementFenetres = std::function<bool()>;

// The program's tidy-up: every visible form, the kept one excepted (none: every form), every other
// top-level window, and the entry in progress, which AAbandonSaisie abandons (true when there was
// one; none: no entry to end).
TRangementFenetres RangementParDefaut(const void* AFicheGardee = nullptr, std::function<bool()> AAbandonSaisie = {});

class TTraitementVerrouillageDiffere : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementVerrouillageDiffere, TTraitementDiffere)

 public:
  // Tidies up at once.
  TTraitementVerrouillageDiffere(Ref<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                 TRangementFenetres ARangement);
  // Tidies up again: ready when nothing was left.
  bool PeutEtreExecute() override { return !FRangement(); }
  // Locks now.
  bool Executer() override;

 protected:
  ~TTraitementVerrouillageDiffere() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Ref<IVerrouillageAdministrationAuthentification> FVerrouillage;
  TRangementFenetres FRangement;
};
