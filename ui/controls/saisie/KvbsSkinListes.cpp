/*
 * Sizes and colours the drop-down list, and colours the list and scroll boxes from the skin. On a
 * drop, the combo box measures its items with the list's font, stores the width, then lets the
 * pack open the list. The two boxes instead hook the skin delegate's callback, so their colour
 * follows each skin given to them.
 */
#include "ui/controls/saisie/KvbsSkinListes.h"

#include <algorithm>

#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Space left beside the longest item of a dropped list.
constexpr int KMargeListe = 20;
// A dropped list is never wider than three combo boxes.
constexpr int KLargeurListeMax = 3;

}  // namespace

TKvbsPopupListBox::TKvbsPopupListBox() { SetColor(clWhite); }

// The base erases first and white then covers what it drew, so the order matters. Result 1 tells
// Windows that the background is done.
void TKvbsPopupListBox::WndProc(TMessage& AMessage) {
  if (AMessage.Msg != WM_ERASEBKGND) {
    TbsPopupListBox::WndProc(AMessage);
    return;
  }
  TbsPopupListBox::WndProc(AMessage);
  if (TCanvas* canvas = CanvasDuMessage(AMessage)) {
    canvas->Brush = TBrush{clWhite, TBrushStyle::bsSolid};
    canvas->FillRect(Rect(0, 0, Width(), Height()));
  }
  AMessage.Result = 1;
}

TKvbsSkinComboBox::TKvbsSkinComboBox(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { HauteurParDefaut(); }

void TKvbsSkinComboBox::Vider() {
  SetItemIndex(-1);
  Clear();
}

std::unique_ptr<TbsPopupListBox> TKvbsSkinComboBox::CreatePopupList() { return std::make_unique<TKvbsPopupListBox>(); }

// With a longest item of 130 pixels the ideal is 150: a combo 160 wide returns 0, one 100 wide
// returns 150 plus the bar if there are more items than DropDownCount, and one 40 wide is capped
// at 120.
int TKvbsSkinComboBox::LargeurListe() {
  TbsPopupListBox* liste = PopupList();
  TBitmap mesure(1, 1);
  TCanvas& canvas = mesure.Canvas();
  // The skin entry's font when the list has one, else its own.
  canvas.Font = liste->PolicePeinture();
  int plusLarge = 0;
  for (const std::u16string& item : Items()) plusLarge = std::max(plusLarge, canvas.TextWidth(item));
  const int ideale = plusLarge + KMargeListe;
  if (Width() >= ideale) return 0;
  int largeur = ideale;
  if (DropDownCount < int(Items().size())) largeur += liste->LargeurBarre();
  return std::min(largeur, KLargeurListeMax * Width());
}

void TKvbsSkinComboBox::DropDown() {
  if (AutoListSize) ListWidth = LargeurListe();
  TKvbsSkinnablePack::DropDown();
}

void TKvbsSkinComboBox::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_GETDLGCODE) {
    AMessage.Result = KCodeDialogueComboBox;
    return;
  }
  TKvbsSkinnablePack::WndProc(AMessage);
}

TKvbsSkinListBox::TKvbsSkinListBox(TWinControl* AParent) : TKvbsSkinnablePack(AParent) {
  // A null skin leaves the colour as it was and raises no event.
  FKvSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) {
    if (ASkin == nullptr) return;
    SetColor(ASkin->SkinJeuxCouleurs().CouleurLight);
    if (OnPostInitSkinData) OnPostInitSkinData(ASkin);
  };
}

TKvbsSkinScrollBox::TKvbsSkinScrollBox(TWinControl* AParent) : TKvbsSkinnablePack(AParent) {
  FKvSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) {
    if (ASkin != nullptr) SetColor(ASkin->SkinJeuxCouleurs().CouleurLight);
  };
}
