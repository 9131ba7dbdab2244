#pragma once
// The logos of the running application, by its kind (IInformationApplication, its low seven bits):
// the home logo that the main window shows while the administration is locked, and the picture of
// the about box. A logo is a JPEG picture read by name from the program's resources; a kind without
// a logo, or a name the resources do not hold, gives an empty picture, not an error. One call per
// object: the picture belongs to it. Main thread only.
#include <string>

#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Bitmap.h"

class TGestionLogo {
 public:
  // The kind of the published IInformationApplication (none published: no logo).
  TGestionLogo();
  explicit TGestionLogo(Byte AGenre);

  // The home logo; APetite asks for the client's small logo with its band.
  const TBitmap& GetGraphic(bool APetite);
  const TBitmap& GetGraphicAPropos();

  // The resource names; empty for a kind without logo.
  static std::u16string NomLogoAccueil(Byte AGenre, bool APetite);
  static std::u16string NomLogoAPropos(Byte AGenre);

 private:
  const TBitmap& Charger(const std::u16string& ANom);
  Byte FGenre;
  TBitmap FGraphic;
};
