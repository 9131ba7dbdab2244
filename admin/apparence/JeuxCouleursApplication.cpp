/*
 * Holds two colour sets in function-local statics, created on first use and later overwritten with
 * the skin manager's sets.
 */
#include "admin/apparence/JeuxCouleursApplication.h"

#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/JeuxPredefinis.h"

TJeuxCouleurs& JeuCouleursParDefautApplication() {
  static TJeuxCouleurs jeu = JeuCouleursPredefini(jpSouris);
  return jeu;
}

TJeuxCouleurs& JeuCouleursGrisApplication() {
  static TJeuxCouleurs jeu = JeuCouleursPredefini(jpSouris);
  return jeu;
}

// Assigning into the existing objects lets references obtained earlier see the new colours.
void RemplirJeuxCouleursApplication(IGestionSkin& AGestion) {
  JeuCouleursParDefautApplication() = AGestion.GetJeuCouleurs(0);
  JeuCouleursGrisApplication() = AGestion.GetJeuCouleurs(1);
}
