/*
 * Lays out the top and bottom bands of an import window at fixed pixel positions and works out the
 * least size the window may take. The two builders return structs of plain pointers to the
 * controls they made; texts and click handlers are left to the caller.
 */
#include "import/ecrans/ControlesImport.h"

#include "import/ecrans/OutilsEcrans.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/KvbsSkinListes.h"

namespace ecrans_import {

// Positions are relative to the direct parent, so both inner panels restart at 0: BtnSaveFormat at
// 325 ends at 400 in a panel 404 wide.
TBandeHaute CreerBandeHaute(TWinControl& AFiche, const std::u16string& ANomLabelType) {
  TBandeHaute b;
  b.PanelHaut = Ajouter<TPanel>(AFiche, u"PanelHaut", 0, 0, 792, 150);
  b.PanelHaut->BevelOuter = TBevelCut::bvNone;
  b.PanelHaut->SetAlign(TAlign::alTop);
  b.PanelTypeImport = Ajouter<TPanel>(*b.PanelHaut, u"PanelTypeImport", 8, 4, 360, 28);
  b.PanelTypeImport->BevelOuter = TBevelCut::bvNone;
  b.LabelType = Ajouter<TLabel>(*b.PanelTypeImport, ANomLabelType, 0, 6, 160, 14);
  b.CBChoixDonnees = Ajouter<TKvbsSkinComboBox>(*b.PanelTypeImport, u"CBChoixDonnees", 165, 2, 190, 21);
  b.PanelFormatImport = Ajouter<TPanel>(*b.PanelHaut, u"PanelFormatImport", 380, 4, 404, 28);
  b.PanelFormatImport->BevelOuter = TBevelCut::bvNone;
  b.LabelLibelleNomFormat = Ajouter<TLabel>(*b.PanelFormatImport, u"LabelLibelleNomFormat", 0, 6, 100, 14);
  b.LabelNomFormat = Ajouter<TLabel>(*b.PanelFormatImport, u"LabelNomFormat", 100, 6, 140, 14);
  b.BtnLoadFormat = Ajouter<TKvbsSkinButton>(*b.PanelFormatImport, u"BtnLoadFormat", 245, 2, 75, 23);
  b.BtnSaveFormat = Ajouter<TKvbsSkinButton>(*b.PanelFormatImport, u"BtnSaveFormat", 325, 2, 75, 23);
  return b;
}

// Outer width minus client width is what the frame adds. With panels of 764, a window 800 wide and
// a client area of 784, MinWidth is 764 + 25 + 16 = 805.
void ContraindreTaille(TWinControl& AFiche, int ALargeurPanneaux, int AHauteurBandes, int AMarge) {
  const TRect client = AFiche.ClientRect();
  TSizeConstraints contraintes = AFiche.Constraints();
  contraintes.MinWidth = ALargeurPanneaux + 25 + AFiche.Width() - client.Width();
  contraintes.MinHeight = AHauteurBandes + AMarge + AFiche.Height() - client.Height();
  AFiche.SetConstraints(contraintes);
}

TBandeBasse CreerBandeBasse(TWinControl& AFiche, const std::u16string& ANomPanel) {
  TBandeBasse b;
  b.Panel = Ajouter<TPanel>(AFiche, ANomPanel, 0, 474, 792, 36);
  b.Panel->BevelOuter = TBevelCut::bvNone;
  b.Panel->SetAlign(TAlign::alBottom);
  b.CheckBoxFermerImport = Ajouter<TKvSkinCheckBox>(*b.Panel, u"CheckBoxFermerImport", 8, 10, 420, 17);
  b.BtnImporter = Ajouter<TKvbsSkinButton>(*b.Panel, u"BtnImporter", 620, 6, 75, 23);
  b.BtnFermer = Ajouter<TKvbsSkinButton>(*b.Panel, u"BtnFermer", 705, 6, 75, 23);
  // A modal result on the button ends a modal window without a click handler here.
  b.BtnFermer->ModalResult = mrOk;
  return b;
}

}  // namespace ecrans_import
