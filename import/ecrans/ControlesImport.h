#pragma once
// The controls both import windows lay out alike: the top band (the table to import, the format
// with its open and save buttons) and the bottom band (the close option, "Importer", "Fermer").
#include <string>

class TKvSkinCheckBox;
class TKvbsSkinButton;
class TKvbsSkinComboBox;
class TLabel;
class TPanel;
class TWinControl;

namespace ecrans_import {

struct TBandeHaute {
  TPanel* PanelHaut = nullptr;
  TPanel* PanelTypeImport = nullptr;
  TPanel* PanelFormatImport = nullptr;
  TLabel* LabelType = nullptr;
  TKvbsSkinComboBox* CBChoixDonnees = nullptr;
  TLabel* LabelLibelleNomFormat = nullptr;
  TLabel* LabelNomFormat = nullptr;
  TKvbsSkinButton* BtnLoadFormat = nullptr;
  TKvbsSkinButton* BtnSaveFormat = nullptr;
};

struct TBandeBasse {
  TPanel* Panel = nullptr;
  TKvSkinCheckBox* CheckBoxFermerImport = nullptr;
  TKvbsSkinButton* BtnImporter = nullptr;
  TKvbsSkinButton* BtnFermer = nullptr;
};

// The top band in AFiche (ANomLabelType names the label of the table).
TBandeHaute CreerBandeHaute(TWinControl& AFiche, const std::u16string& ANomLabelType);
// The least size of a window: its two top panels (ALargeurPanneaux) plus 25 pixels wide, the heights
// of its fixed bands plus AMarge high, both plus the window's frame (what it has around its client).
void ContraindreTaille(TWinControl& AFiche, int ALargeurPanneaux, int AHauteurBandes, int AMarge);
// The bottom band named ANomPanel in AFiche; "Fermer" closes with OK.
TBandeBasse CreerBandeBasse(TWinControl& AFiche, const std::u16string& ANomPanel);

}  // namespace ecrans_import
