#pragma once
// A tab of a work group (TOnglet), holding its displays (TAffichages), and the collection of the
// tabs of a group (TOnglets). A tab's colours come from its group's set. Main thread only.
#include "ui/controls/onglets/ObjetAffichage.h"

class TAffichages;
class TGroupeDeTravail;
class TOnglet;

class TOnglets : public TCollectionAffichage {
 public:
  using TCollectionAffichage::TCollectionAffichage;
  TOnglet* GetItemFromID(const String& AID) const;
  TOnglet* GetItemFromIndex(unsigned AIndex) const;
  TOnglet* OngletCourant() const;
  void SetOngletCourant(TOnglet* AOnglet);
};

class TOnglet : public TObjetAffichage {
  DECLARE_CLASS(TOnglet, TObjetAffichage)

 public:
  TOnglet(TCollectionAffichage* ACollection, const String& AID);
  // The owner of its collection as a group, or none.
  TGroupeDeTravail* GetGroupeDeTravail() const;
  TAffichages* GetAffichages() const;

  // CouleurSombre, CouleurClaire, CouleurFoncee and CouleurLight of its group's set; without a
  // group 0, clBtnFace, clHighlight and clHighlight.
  TColor GetCouleurSelection() const override;
  TColor GetCouleurFond() const override;
  TColor GetCouleurSurbrillance() const override;
  TColor GetCouleurBordure() const override;
};
