#pragma once
// The controller's skin manager: three skins, each the common skin with its own list of named
// pictures that the lists, buttons and frames of the screens look up by name: skin 0 (the main
// window's panels), skin 1 (new windows and wait windows) and skin 4; the numbers 2 and 3 stay
// empty. A picture that the resources do not hold is added anyway under its name (the empty
// picture of ChargerImageRessource). Published under IGestionSkin at start-up. Main thread only.
#include <string>
#include <vector>

#include "ui/controls/skins/GestionSkin.h"

class TGestionSkinSV : public TGestionSkin {
  DECLARE_CLASS(TGestionSkinSV, TGestionSkin)

 public:
  using TGestionSkin::TGestionSkin;

  struct TImageSkin {
    std::u16string Nom;
    // Recoloured from "Olive" to the skin's current set as it is added.
    bool Recoloree;
  };
  // The named pictures of a skin number, in the order they are added; none for a number without
  // a skin of its own.
  static const std::vector<TImageSkin>& ImagesDuSkin(int ANumero);

 protected:
  void InitialiserSkins() override;
};

// The controller's manager with its colour sets: "Caramel" for skin 0, "Souris" (grey) for skin 1;
// the application's default and grey sets are taken from them (JeuxCouleursApplication.h).
Ref<IGestionSkin> CreerGestionSkinSV();
