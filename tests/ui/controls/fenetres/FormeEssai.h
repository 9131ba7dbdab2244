#pragma once
// The rounded form of the tests (a TKvSkinFormArrondie with an empty stored form), and the form
// whose picture is kept as a reference: its title band with close, maximise and help buttons and
// a two-line caption, and a client-aligned skinned frame holding a title band, skinned by the
// skin manager in a colour set. Shared by the offscreen tests and the X11 capture.
#include <memory>
#include <string>

#include "ui/controls/fenetres/FormArrondie.h"

struct IGestionSkin;

class TFicheEssai : public TKvSkinFormArrondie {
 public:
  using TKvSkinFormArrondie::TKvSkinFormArrondie;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
};

// Serves the stored form of TFicheEssai.
void InstallerDescriptionsEssai();
std::unique_ptr<TFicheEssai> FormeDeReference(IGestionSkin& AGestion, const std::u16string& AJeu);
