/*
 * Redirects colour reads to the application's grey set and drops colour writes while the owning
 * collection is greyed, asking the collection again at each call instead of keeping a flag.
 */
#include "admin/apparence/KvGroupeDeTravail.h"

#include "admin/apparence/JeuxCouleursApplication.h"

// Also null without a collection, since dynamic_cast of a null pointer gives null.
TGroupesDeTravail* TKvGroupeDeTravail::GetGroupes() const { return dynamic_cast<TGroupesDeTravail*>(Collection()); }

bool TKvGroupeDeTravail::EnGris() const {
  const TGroupesDeTravail* groupes = GetGroupes();
  return groupes != nullptr && groupes->AffichageEnGris;
}

void TKvGroupeDeTravail::GetJeuxCouleurs(TJeuxCouleurs& ACouleurs) const {
  if (EnGris())
    ACouleurs = JeuCouleursGrisApplication();
  else
    inherited::GetJeuxCouleurs(ACouleurs);
}

void TKvGroupeDeTravail::SetJeuxCouleurs(const TJeuxCouleurs& ACouleurs) {
  if (!EnGris()) inherited::SetJeuxCouleurs(ACouleurs);
}
