#pragma once
// TInfoColonneServeurPlanning: the column "Nom" of the plannings list. A data-server row shows its
// expand box (the skin's "DeployerDetailLigneOuvert" or "DeployerDetailLigneFerme"), the server's
// picture and its name in bold; a publication row, further right, the picture of its kind and its
// name. A stopped element takes the grey variant of its picture, a stopped publication not selected
// is written in grey, any element not in service in italics. The rename in place opens over the
// name, right of the pictures; the frame saves the name (and says a refusal). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "foundation/support/Types.h"
#include "ui/lists/grille/InfoColonne.h"

class TAffichageListeServeurPlanning;
class TBitmap;
class TKvbsSkinData;

class TInfoColonneServeurPlanning : public TInfoColonne {
 public:
  // The rename of the row at list position APosition to a text typed (untrimmed): false when
  // refused, the entry then stops.
  using TRenommer = std::function<bool(Integer APosition, const String& ANom)>;

  static constexpr char16_t KNom[] = u"Nom";
  static constexpr int KLargeur = 262;
  // Where a publication's picture starts, right of its data server's.
  static constexpr int KRetraitPublication = 35;
  // The space kept for a picture the program lacks, and after every picture.
  static constexpr int KCoteImage = 16, KEspace = 5;

  TInfoColonneServeurPlanning(const std::u16string& ANom, int ALargeur, const std::u16string& AHint,
                              TAffichageListeServeurPlanning* ATableAffichage, TRenommer ARenommer);
  ~TInfoColonneServeurPlanning() override;

  // The pictures of the applications, from the image cache (else the resources).
  void Initialiser() override;
  void SetTableAffichage(TAffichageListeServeurPlanning* ATable) { FTableAffichage = ATable; }
  // The skin whose expand boxes are drawn (none: the space is left empty).
  void SetSkinData(TKvbsSkinData* ASkinData) { FSkinData = ASkinData; }
  bool EnEdition() const { return FEnEdition; }

  void DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override;
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) override;
  bool EditableAvecProcedureEdition() const override { return GetEditable(); }

  // The rectangle of the rename of the cell (ACol, ARow): the cell's, its left moved past the
  // pictures (the server picture's width + 43 on a publication row, + 21 on a data-server row) and
  // its top 2 pixels down; empty for a row without element.
  TRect RectangleEdition(int ACol, int ARow);

 private:
  // The picture's width, KCoteImage for a picture the program lacks.
  static int LargeurImage(const std::shared_ptr<TBitmap>& AImage);

  TAffichageListeServeurPlanning* FTableAffichage;
  TRenommer FRenommer;
  TKvbsSkinData* FSkinData = nullptr;
  std::shared_ptr<TBitmap> FImageApplicationNet, FImageApplicationServiceWeb, FImageApplicationServeur;
  std::shared_ptr<TBitmap> FImageApplicationNetGris, FImageApplicationServiceWebGris, FImageApplicationServeurGris;
  bool FEnEdition = false;
};
