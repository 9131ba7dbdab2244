/*
 * Shows a scrolling column of texts with at most one selected, and moves the selection by mouse
 * and keys. FTopIndex links everything: ItemRect and ItemAtPos convert between rows and pixels
 * from it, and the scroll bar mirrors it. Whatever changes the items or the size goes through
 * MettreAJourBarre, which makes, shows or hides the bar and brings FTopIndex back into range. Both
 * painting paths draw their background first and then the rows through DrawItem.
 */
#include "platform/skinpack/SkinListBox.h"

#include <QWidget>

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr int KLargeurBarre = 17;
}  // namespace

TbsSkinCustomListBox::TbsSkinCustomListBox(TWinControl* AParent) : TbsSkinControl(AParent) {
  FSkinDataName = u"listbox";
  SetColor(clWhite);
  SetBounds(0, 0, 121, 97);
}

TbsSkinCustomListBox::~TbsSkinCustomListBox() = default;

std::unique_ptr<TbsSkinScrollBar> TbsSkinCustomListBox::CreateScrollBar() {
  // Called at the first overflow rather than from the constructor, where a derived class's
  // override would not be reached.
  return std::make_unique<TbsSkinScrollBar>(this, TScrollBarKind::sbVertical);
}

void TbsSkinCustomListBox::SetSkinData(TbsSkinData* AValue) {
  TbsSkinControl::SetSkinData(AValue);
  // A bar made later receives the current skin in MettreAJourBarre.
  if (FScrollBar != nullptr) FScrollBar->SetSkinData(AValue);
}

void TbsSkinCustomListBox::SetItems(const std::vector<std::u16string>& AItems) {
  FItems = AItems;
  // The old selection and scroll position are dropped, as their indexes belong to the former
  // items; AddItem keeps both.
  FItemIndex = -1;
  FTopIndex = 0;
  MettreAJourBarre();
  Invalidate();
}

void TbsSkinCustomListBox::AddItem(const std::u16string& AItem) {
  FItems.push_back(AItem);
  MettreAJourBarre();
  Invalidate();
}

void TbsSkinCustomListBox::Clear() { SetItems({}); }

void TbsSkinCustomListBox::SetItemIndex(int AValue) {
  if (AValue < -1 || AValue >= ItemCount()) return;
  FItemIndex = AValue;
  if (AValue >= 0) {
    // Scrolls only as far as needed: with 5 rows visible from 0, selecting 7 makes 3 the top row,
    // so 7 is the last one shown. The count is raised to 1 so that a list too low for a whole row
    // still shows the selected one at the top. OnClick is left to the callers.
    if (AValue < FTopIndex) SetTopIndex(AValue);
    else if (AValue >= FTopIndex + std::max(1, VisibleCount())) SetTopIndex(AValue - std::max(1, VisibleCount()) + 1);
  }
  Invalidate();
}

void TbsSkinCustomListBox::SetTopIndex(int AValue) {
  // The last page stays full: 20 items with 6 visible rows allow a top index of 14 at most.
  const int maximum = std::max(0, ItemCount() - VisibleCount());
  FTopIndex = std::clamp(AValue, 0, maximum);
  if (FScrollBar != nullptr) FScrollBar->SetPosition(FTopIndex);
  Invalidate();
}

TRect TbsSkinCustomListBox::ZoneLignes() const {
  const TRect client = ClientRect();
  TRect zone = Rect(2, 2, client.Right - 2, client.Bottom - 2);
  if (const TbsSkinEntry* entree = Entry()) {
    const TRect legende = RectangleLegende(*entree, client.Width(), client.Height());
    if (legende.Width() > 0 && legende.Height() > 0) zone = legende;
  }
  // The bar narrows the rows only while it is visible, so hiding it gives them the full width
  // again.
  if (FScrollBar != nullptr && FScrollBar->Visible()) zone.Right = std::min(zone.Right, FScrollBar->Left());
  return zone;
}

int TbsSkinCustomListBox::VisibleCount() const {
  if (ItemHeight <= 0) return 0;
  return std::max(0, ZoneLignes().Height() / ItemHeight);
}

int TbsSkinCustomListBox::ItemAtPos(TPoint P) const {
  const TRect zone = ZoneLignes();
  if (!zone.Contient(P) || ItemHeight <= 0) return -1;
  // A last row that is only partly visible can be hit too, although VisibleCount leaves it out.
  const int index = FTopIndex + (P.Y - zone.Top) / ItemHeight;
  return index < ItemCount() ? index : -1;
}

TRect TbsSkinCustomListBox::ItemRect(int AIndex) const {
  const TRect zone = ZoneLignes();
  const int rang = AIndex - FTopIndex;
  if (AIndex < 0 || AIndex >= ItemCount() || rang < 0 || zone.Top + rang * ItemHeight >= zone.Bottom) return TRect{};
  const int haut = zone.Top + rang * ItemHeight;
  return Rect(zone.Left, haut, zone.Right, std::min(zone.Bottom, haut + ItemHeight));
}

void TbsSkinCustomListBox::MettreAJourBarre() {
  const TRect client = ClientRect();
  // The 4 pixels are the borders of 2 at top and bottom. A client height of 97 with rows of 16
  // holds 5, so the sixth item brings the bar.
  const int visibles = ItemHeight > 0 ? std::max(0, (client.Height() - 4) / ItemHeight) : 0;
  const bool deborde = ItemCount() > visibles;
  if (deborde && FScrollBar == nullptr) {
    std::unique_ptr<TbsSkinScrollBar> barre = CreateScrollBar();
    // The plain pointer is taken before the move, which leaves barre empty; Posseder receives the
    // ownership.
    FScrollBar = barre.get();
    Posseder(std::move(barre));
    FScrollBar->SetSkinData(FSD);
    FScrollBar->OnChange = [this](TWinControl*) {
      // Written directly, since SetTopIndex would set the position of the bar that is reporting
      // it.
      FTopIndex = FScrollBar->Position();
      Invalidate();
    };
  }
  if (FScrollBar == nullptr) return;
  // Once made, the bar is hidden rather than destroyed. Visibility and bounds are set before the
  // calls to VisibleCount, because ZoneLignes reads them.
  FScrollBar->SetVisible(deborde);
  const TRect zone = Rect(2, 2, client.Right - 2, client.Bottom - 2);
  FScrollBar->SetBounds(zone.Right - KLargeurBarre, zone.Top, KLargeurBarre, std::max(0, zone.Height()));
  FScrollBar->SetRange(0, std::max(0, ItemCount() - 1), std::max(1, VisibleCount()));
  FScrollBar->LargeChange = std::max(1, VisibleCount());
  // Needed when the list grows taller or loses items: with 20 items, a top index of 14 drops to 10
  // once 10 rows fit.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, ItemCount() - VisibleCount()));
  FScrollBar->SetPosition(FTopIndex);
}

void TbsSkinCustomListBox::Resize() {
  MettreAJourBarre();
  TbsSkinControl::Resize();
}

void TbsSkinCustomListBox::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN: {
      const int index = ItemAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      if (index >= 0 && Enabled()) {
        SetItemIndex(index);
        // A press on the row already selected fires OnClick again, whereas the keys fire it only
        // when the index changes.
        if (OnClick) OnClick(this);
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed, positive when the wheel turns away from the user. One notch of
      // 120 moves 3 rows, so a top index of 10 becomes 7.
      const int cran = int16_t(AMessage.WParam >> 16);
      SetTopIndex(FTopIndex - cran / 40);
      return;
    }
    case WM_KEYDOWN: {
      // The base class sees the key first, and a nonzero Result means it was handled, so the
      // selection stays.
      TbsSkinControl::WndProc(AMessage);
      if (AMessage.Result != 0 || ItemCount() == 0 || !Enabled()) return;
      int index = FItemIndex;
      const int page = std::max(1, VisibleCount());
      switch (AMessage.WParam) {
        case VK_UP: index = std::max(0, index - 1); break;
        case VK_DOWN: index = std::min(ItemCount() - 1, index + 1); break;
        case VK_HOME: index = 0; break;
        case VK_END: index = ItemCount() - 1; break;
        case VK_PRIOR: index = std::max(0, index - page); break;
        // With no selection the index is -1; it is raised to 0 first, so a page of 5 rows leads to
        // item 5 and not 4.
        case VK_NEXT: index = std::min(ItemCount() - 1, std::max(0, index) + page); break;
        default: return;
      }
      // Marked as handled even when the selection is already at the end and does not move.
      AMessage.Result = 1;
      if (index != FItemIndex) {
        SetItemIndex(index);
        if (OnClick) OnClick(this);
      }
      return;
    }
    default: break;
  }
  TbsSkinControl::WndProc(AMessage);
}

int TbsSkinCustomListBox::LargeurBarre() const { return FScrollBar != nullptr ? FScrollBar->Width() : KLargeurBarre; }

void TbsSkinCustomListBox::DrawItem(TBitmap& B, int AIndex, const TRect& R, bool ASelected) {
  TCanvas& c = B.Canvas();
  // The font is set before the colours below, which would otherwise be overwritten. Selection
  // colours take precedence over the disabled one.
  c.Font = PolicePeinture();
  const TbsSkinEntry* entree = Entry();
  if (ASelected) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = entree != nullptr ? entree->Entier(u"focusitemcolor", KSurlignage) : KSurlignage;
    c.FillRect(R);
    c.Font.Color = entree != nullptr ? entree->Entier(u"focusfontcolor", clWhite) : clWhite;
  } else if (!Enabled()) {
    c.Font.Color = entree != nullptr ? entree->DisabledFontColor() : clGray;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  TRect texte = Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom);
  DrawText(c, FItems[size_t(AIndex)], texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  B.LibererCanvas();
}

void TbsSkinCustomListBox::DessinerLignes(TBitmap& B) {
  for (int i = FTopIndex; i < ItemCount(); ++i) {
    const TRect r = ItemRect(i);
    // Rows run downwards, so the first empty rectangle ends the drawing. An ItemHeight of 0 stops
    // here at once.
    if (r.Height() <= 0) break;
    DrawItem(B, i, r, i == FItemIndex);
  }
}

void TbsSkinCustomListBox::CreateControlSkinImage(TBitmap& B) {
  TbsSkinControl::CreateControlSkinImage(B);
  DessinerLignes(B);
}

void TbsSkinCustomListBox::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  Cadre3D(c, Rect(0, 0, B.Width(), B.Height()), true);
  // Released before the rows are drawn, because DrawItem takes and releases the canvas for each
  // row.
  B.LibererCanvas();
  DessinerLignes(B);
}

TbsPopupListBox::TbsPopupListBox() : TbsSkinCustomListBox(nullptr) {
  FSkinDataName = u"popuplistbox";
  // These flags keep clicks from activating the window, while WA_ShowWithoutActivating covers only
  // the moment it is shown; both are needed to leave the focus where it was.
  Handle()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  ClientHandle()->setFocusPolicy(Qt::NoFocus);
}
