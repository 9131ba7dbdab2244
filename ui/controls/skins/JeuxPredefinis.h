#pragma once
// The 22 predefined colour sets, in their declaration order (the skin manager sorts them by name).
// Their names are resource strings, so a translation renames them; "Dauphin" is a fixed text.
#include <vector>

#include "ui/controls/skins/JeuxCouleurs.h"

std::vector<TJeuxCouleurs> JeuxCouleursPredefinis();

// The sets by their place in the declaration order.
enum TJeuPredefini {
  jpSouris, jpDauphin, jpArdoise, jpTomette, jpOlive, jpCaramel, jpIris, jpMenthe, jpGivre, jpViolette, jpChocolat,
  jpNoisette, jpAmande, jpBonbon, jpMauve, jpBleuet, jpMandarine, jpPrairie, jpFraise, jpChamois, jpBanquise, jpAzur
};
TJeuxCouleurs JeuCouleursPredefini(TJeuPredefini AJeu);

// "The first of the predefined colour sets", the default of the controls that take one: the first
// declared, "Souris" (the grey set; sorted by name, "Amande" comes first).
constexpr TJeuPredefini KPremierJeuCouleursPredefini = jpSouris;
// The reference set in which every picture is drawn.
constexpr TJeuPredefini KJeuCouleursReference = jpOlive;
// CouleurMoyen1 of "Souris": the default border grey.
constexpr TColor KGrisBordureDefaut = 0xB3B3B3;
