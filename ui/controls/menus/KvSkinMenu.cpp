#include "ui/controls/menus/KvSkinMenu.h"

#include <algorithm>

#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/controls/skins/Skinnable.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {

// The colour with its saturation and luminance (percent) moved by these amounts.
TColor Decaler(TColor ACouleur, double ASaturation, double ALuminance) {
  double teinte = 0, saturation = 0, luminance = 0;
  TUtilitairesCouleur::RGBtoHSL(ACouleur, teinte, saturation, luminance);
  return TUtilitairesCouleur::HSLtoRGB(teinte, std::clamp(saturation + ASaturation, 0.0, 100.0),
                                       std::clamp(luminance + ALuminance, 0.0, 100.0));
}

}  // namespace

void TKvSkinPopupMenu::Popup(int X, int Y) {
  TWinControl* controle = PopupComponent != nullptr ? PopupComponent : Owner();
  BrancherItems();
  TKvbsSkinData* skin = nullptr;
  if (controle != nullptr && TOutilSkinnable::ChercherSkinData(controle, skin) && skin != nullptr) {
    const TJeuxCouleurs& jeu = skin->SkinJeuxCouleurs();
    if (Degrade) {
      // Shifts of 0.3 and 0.07 on scales of 100, as the menus have always had them.
      const TColor debut = Decaler(jeu.CouleurLight, -0.3, -0.07);
      const TColor fin = Decaler(jeu.CouleurMoyen1, 0.3, 0.07);
      BarColor = debut;
      Color = debut;
      EndGradientColor = fin;
    } else {
      BarColor = jeu.CouleurClaire;
      Color = jeu.CouleurClaire;
    }
    BarWidth = 10;
    SelectedColor = jeu.CouleurFoncee;
    SelectedBorderColor = jeu.CouleurMoyen1;
    SeparatorColor = jeu.CouleurFoncee;
  }
  TKvPopupMenu::Popup(X, Y);
}
