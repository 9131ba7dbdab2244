/*
 * Holds a list of texts with a selected index, and lets a popup list, the keys or the mouse change
 * that index. WndProc turns input into DropDown, CloseUp or SetItemIndex. The popup receives the
 * items and the index at each opening, and its own index comes back only when the closing is
 * accepted. While it shows, FFermeture cancels it on an outside press. Painting draws field and
 * button first, then the text through DessinerTexte.
 */
#include "platform/skinpack/SkinComboBox.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// Button width used without a skin entry, or when its "buttonrect" has no width.
constexpr int KLargeurBouton = 17;
}

TbsSkinComboBox::TbsSkinComboBox(TWinControl* AParent) : TbsSkinControl(AParent) {
  FSkinDataName = u"combobox";
  TabStop = true;
  SetColor(clWhite);
  SetBounds(0, 0, 121, 20);
}

TbsSkinComboBox::~TbsSkinComboBox() = default;

std::unique_ptr<TbsPopupListBox> TbsSkinComboBox::CreatePopupList() { return std::make_unique<TbsPopupListBox>(); }

TbsPopupListBox* TbsSkinComboBox::PopupList() {
  if (!FPopupList) {
    FPopupList = CreatePopupList();
    FPopupList->SetSkinData(FSD);
    FPopupList->Hide();
    FPopupList->OnClick = [this](TWinControl*) {
      // A press on a row accepts it; the keys passed on by the combo only move the selection.
      if (!FTransmission) CloseUp(true);
    };
  }
  return FPopupList.get();
}

void TbsSkinComboBox::SetSkinData(TbsSkinData* AValue) {
  TbsSkinControl::SetSkinData(AValue);
  // A list not made yet receives the skin in PopupList instead.
  if (FPopupList) FPopupList->SetSkinData(AValue);
}

void TbsSkinComboBox::SetItems(const std::vector<std::u16string>& AItems) {
  FItems = AItems;
  const int avant = FItemIndex;
  // Set directly, because the old index may not exist in the new items; OnChange then fires only
  // if something was selected.
  FItemIndex = -1;
  Invalidate();
  if (avant != -1 && OnChange) OnChange(this);
}

void TbsSkinComboBox::AddItem(const std::u16string& AItem) { FItems.push_back(AItem); }

void TbsSkinComboBox::Clear() { SetItems({}); }

void TbsSkinComboBox::SetItemIndex(int AValue) {
  // -1 is accepted and clears the selection. Leaving on an equal index keeps OnChange to real
  // changes.
  if (AValue < -1 || AValue >= int(FItems.size()) || AValue == FItemIndex) return;
  FItemIndex = AValue;
  Invalidate();
  if (OnChange) OnChange(this);
}

std::u16string TbsSkinComboBox::Text() const { return FItemIndex >= 0 ? FItems[size_t(FItemIndex)] : std::u16string(); }

bool TbsSkinComboBox::DroppedDown() const { return FPopupList && FPopupList->Visible(); }

void TbsSkinComboBox::DropDown() {
  // Fired before the items are handed to the list, so a handler can still fill them.
  if (OnDropDown) OnDropDown(this);
  TbsPopupListBox* liste = PopupList();
  liste->SetItems(FItems);
  // Twelve items with a DropDownCount of 8 give 8 rows, and no items still give one. The inner max
  // keeps the upper bound of clamp from falling below the lower one.
  const int lignes = std::clamp(int(FItems.size()), 1, std::max(1, DropDownCount));
  const int largeur = ListWidth > 0 ? ListWidth : Width();
  const TPoint coin = ClientToScreen({0, ClientRect().Height()});
  liste->SetBounds(coin.X, coin.Y, largeur, lignes * liste->ItemHeight + 4);
  liste->SetItemIndex(FItemIndex);
  liste->Show();
  // The combo is passed as owner so that a press on its field is left to WndProc. Otherwise the
  // filter would close the list and the same press would open it again.
  FFermeture.Armer(liste, this, [this] { CloseUp(false); });
  Invalidate();
}

void TbsSkinComboBox::CloseUp(bool AAccept) {
  FFermeture.Desarmer();
  // Lets callers such as the focus loss call this at any time; OnCloseUp fires only if the list
  // was showing.
  if (!DroppedDown()) return;
  FPopupList->Hide();
  // The list is already hidden here, so an OnChange handler sees DroppedDown false; OnCloseUp
  // follows.
  if (AAccept) SetItemIndex(FPopupList->ItemIndex());
  Invalidate();
  if (OnCloseUp) OnCloseUp(this);
}

TRect TbsSkinComboBox::ButtonRect() const {
  const TRect c = ClientRect();
  int largeur = KLargeurBouton;
  if (const TbsSkinEntry* entree = Entry()) {
    const TRect bouton = entree->Rectangle(u"buttonrect");
    if (bouton.Width() > 0) largeur = bouton.Width();
  }
  // Only the width comes from the skin; the button is set against the right edge at full height. A
  // client width of 121 and a width of 17 give Left = 104.
  return Rect(std::max(0, c.Right - largeur), 0, c.Right, c.Bottom);
}

void TbsSkinComboBox::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
      if (Enabled()) {
        if (DroppedDown()) CloseUp(false);
        else DropDown();
      }
      break;
    case WM_KEYDOWN: {
      // The base class sees the key first, and one it marks as handled is left alone. Every path
      // of this case returns, so that the base is not called twice.
      TbsSkinControl::WndProc(AMessage);
      if (AMessage.Result != 0 || !Enabled()) return;
      const bool alt = (TShiftState(AMessage.LParam) & ssAlt) != 0;
      const uint16_t cle = uint16_t(AMessage.WParam);
      // Function key codes are consecutive, so this is F4.
      if (cle == VK_F1 + 3 || (alt && cle == VK_DOWN)) {
        if (DroppedDown()) CloseUp(true);
        else DropDown();
      } else if (DroppedDown() && (cle == VK_UP || cle == VK_DOWN || cle == VK_PRIOR || cle == VK_NEXT || cle == VK_HOME || cle == VK_END)) {
        FTransmission = true;
        FPopupList->Perform(WM_KEYDOWN, cle, 0);
        FTransmission = false;
      } else if (DroppedDown() && cle == VK_RETURN) {
        CloseUp(true);
      } else if (DroppedDown() && cle == VK_ESCAPE) {
        CloseUp(false);
      } else if (cle == VK_UP) {
        // With nothing selected, Up gives max(0, -2) = 0, the first item; in an empty list
        // SetItemIndex refuses that 0.
        SetItemIndex(std::max(0, FItemIndex - 1));
      } else if (cle == VK_DOWN) {
        SetItemIndex(std::min(int(FItems.size()) - 1, FItemIndex + 1));
      } else {
        return;
      }
      AMessage.Result = 1;
      return;
    }
    case WM_SETFOCUS:
      FFocus = true;
      Invalidate();
      break;
    case WM_KILLFOCUS:
      FFocus = false;
      CloseUp(false);
      Invalidate();
      break;
    default: break;
  }
  TbsSkinControl::WndProc(AMessage);
}

void TbsSkinComboBox::DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) {
  TCanvas& c = B.Canvas();
  c.Font = PolicePeinture();
  c.Font.Color = ACouleur;
  TRect r = R;
  // With the focus and a closed list the field is highlighted, and white replaces the colour
  // passed in.
  if (FFocus && !DroppedDown()) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = 0xD77800;
    c.FillRect(r);
    c.Font.Color = clWhite;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  r.Left += 2;
  DrawText(c, Text(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  B.LibererCanvas();
}

void TbsSkinComboBox::CreateControlSkinImage(TBitmap& B) {
  // Needs an entry: Entry() is dereferenced without a test.
  const TbsSkinEntry& entree = *Entry();
  const TBitmap* image = FSD->Picture(entree.PictureIndex());
  const TRect bouton = ButtonRect();
  DessinerEntree(B, Rect(0, 0, B.Width(), B.Height()), *FSD, entree);
  if (image != nullptr) CopierEtire(B, bouton, *image, entree.Rectangle(u"buttonrect"));
  TRect texte = RectangleLegende(entree, B.Width(), B.Height());
  // Keeps the text from running under the button.
  texte.Right = std::min(texte.Right, bouton.Left);
  DessinerTexte(B, texte, Enabled() ? entree.FontColor() : entree.DisabledFontColor());
}

void TbsSkinComboBox::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = Enabled() ? Color() : 0xF0F0F0;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  Cadre3D(c, Rect(0, 0, B.Width(), B.Height()), true);
  const TRect bouton = ButtonRect();
  c.Brush.Color = 0xF0F0F0;
  c.FillRect(bouton);
  Cadre3D(c, bouton, DroppedDown());
  // Arrow centred in the button: with Left 104, Right 121 and height 20, cx = 112 and cy = 10, so
  // its tip is at (112, 12).
  const int cx = (bouton.Left + bouton.Right) / 2, cy = bouton.Height() / 2;
  c.Brush.Color = clBlack;
  c.Pen = TPen{};
  c.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  B.LibererCanvas();
  DessinerTexte(B, Rect(2, 2, bouton.Left - 1, B.Height() - 2), Enabled() ? DefaultFont.Color : clGray);
}
