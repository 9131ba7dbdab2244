#pragma once
// A work group: the root of the main window's display tree, holding its tabs (TOnglets) and the
// colour set its tabs, displays and menus take. TGroupesDeTravail is the collection type of the
// groups, with its own before-activation handler. Main thread only.
#include "ui/controls/onglets/ObjetAffichage.h"
#include "ui/controls/skins/JeuxCouleurs.h"

class TOnglets;

class TGroupeDeTravail : public TObjetAffichage {
  DECLARE_CLASS(TGroupeDeTravail, TObjetAffichage)

 public:
  explicit TGroupeDeTravail(const String& AID);
  // Then added to a collection of groups.
  TGroupeDeTravail(TCollectionAffichage* ACollection, const String& AID);
  TOnglets* Onglets() const;

  // A copy of the group's set (empty at first); a subclass may give another, or keep its own.
  virtual void GetJeuxCouleurs(TJeuxCouleurs& ACouleurs) const { ACouleurs = FJeuxCouleurs; }
  virtual void SetJeuxCouleurs(const TJeuxCouleurs& ACouleurs) { FJeuxCouleurs = ACouleurs; }

  TColor GetCouleurSelection() const override { return Jeu().CouleurMoyen1; }
  TColor GetCouleurFond() const override { return Jeu().CouleurClaire; }
  TColor GetCouleurSurbrillance() const override { return Jeu().CouleurFoncee; }
  TColor GetCouleurBordure() const override { return Jeu().CouleurLight; }

 private:
  TJeuxCouleurs Jeu() const {
    TJeuxCouleurs jeu;
    GetJeuxCouleurs(jeu);
    return jeu;
  }
  TJeuxCouleurs FJeuxCouleurs;
};

class TGroupesDeTravail : public TCollectionAffichage {
 public:
  using TCollectionAffichage::TCollectionAffichage;
  TGroupeDeTravail* GroupeDeTravailCourant() const { return dynamic_cast<TGroupeDeTravail*>(ObjetAffichageCourant()); }
  void SetGroupeDeTravailCourant(TGroupeDeTravail* AGroupe) { SetObjetAffichageCourant(AGroupe); }
  // The groups are shown greyed (a plain store; groups that know it read it when they draw).
  bool AffichageEnGris = false;
  // The handler that the tabs and displays of its groups take before activation.
  virtual void AvantActivation(TObjetAffichage* AObjetAffichage, bool AFromUserInterface, bool& AActivate) = 0;
};
