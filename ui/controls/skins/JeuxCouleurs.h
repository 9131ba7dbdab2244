#pragma once
// TJeuxCouleurs: a named colour set, eight shades from the lightest to the darkest (0x00BBGGRR).
// Every picture of the interface is drawn in "Olive" and recoloured into the chosen set.
#include <string>

#include "platform/vcl/graphique/Graphiques.h"

struct TJeuxCouleurs {
  TColor CouleurLight = 0;
  TColor CouleurLegere = 0;
  // Never reached through TypeEnumFlagCouleurs and never mapped by the recolouring.
  TColor CouleurLegere2 = 0;
  TColor CouleurClaire = 0;
  TColor CouleurMoyen1 = 0;
  TColor CouleurMoyen2 = 0;
  TColor CouleurFoncee = 0;
  TColor CouleurSombre = 0;
  std::u16string Nom;
  bool operator==(const TJeuxCouleurs&) const = default;
};

enum TypeEnumFlagCouleurs { fcLight = 0, fcLegere, fcClaire, fcMoyen1, fcMoyen2, fcFoncee, fcSombre };

// The shade of that flag; fcLight and any value outside 1 to 6 give CouleurLight.
TColor CouleurDuJeu(const TJeuxCouleurs& AJeu, int AFlag);
