#pragma once
// TGestionnaireTraductionHttp: the generated script of translated texts of each space, built once
// per space and kept with its version code (the CRC-32 of the page's UTF-16 little-endian code
// units, in decimal) for the life of the manager. A descendant says which spaces have a page and
// writes it; the declaration of published files is not owned. Main thread only.
#include <map>

#include "foundation/support/Types.h"

class TDeclarationFichiersHttp;

class TGestionnaireTraductionHttp {
 public:
  struct TypeValeurTraduction {
    String Valeur;
    String CRC32;
  };

  explicit TGestionnaireTraductionHttp(TDeclarationFichiersHttp* ADeclarationFichiersHttp = nullptr)
      : FDeclarationFichiersHttp(ADeclarationFichiersHttp) {}
  virtual ~TGestionnaireTraductionHttp() = default;
  TGestionnaireTraductionHttp(const TGestionnaireTraductionHttp&) = delete;
  TGestionnaireTraductionHttp& operator=(const TGestionnaireTraductionHttp&) = delete;

  // The page of the space, empty when it has none.
  String GetPage(Byte AEspace);
  // Its version code, empty when the space has no page.
  String GetCRC32(Byte AEspace);

 protected:
  virtual bool EspaceTraduit(Byte AEspace) = 0;
  // Writes the page of the space into FPage.
  virtual void ConstruirePage(Byte AEspace) = 0;

  TDeclarationFichiersHttp* FDeclarationFichiersHttp;
  String FPage;

 private:
  TypeValeurTraduction GetValeur(Byte AEspace);

  std::map<Byte, TypeValeurTraduction> FValeursTraductions;
};
