/*
 * Keeps a list of text rows, one selection and a first visible row, and draws the rows that fit
 * from there down. Rows share one height or have a measured one each, and Hauteur hides the
 * difference from the code that scrolls, hit-tests and paints. FTopIndex is the scroll position:
 * MettreAJourBarre copies it to the scroll bar, and the bar's signal comes back through
 * SetTopIndex. Adding, removing or remeasuring rows ends with both MettreAJourBarre and
 * Invalidate. Keys select through Choisir, which raises OnClick; SetItemIndex itself raises none.
 */
#include "platform/vcl/standard/ListBox.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "platform/vcl/controles/ControleWidgets.h"

namespace {
constexpr int KLargeurBarre = 17;
}  // namespace

TListBox::TListBox(TWinControl* AParent) : TWinControl(AParent), FBarre(new QScrollBar(Qt::Vertical, ClientHandle())) {
  TabStop = true;
  SetColor(clWhite);
  FBarre->hide();
  FBarre->setFocusPolicy(Qt::NoFocus);
  // The bar is a child of the client widget, which deletes it, and the connection ends with the
  // bar. The flag drops the signals that MettreAJourBarre itself causes.
  QObject::connect(FBarre, &QScrollBar::valueChanged, FBarre, [this](int AValeur) {
    if (!FMiseAJourBarre) SetTopIndex(AValeur);
  });
  SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() = default;

void TListBox::SetStyle(TListBoxStyle AValeur) {
  FStyle = AValeur;
  Remesurer();
}

void TListBox::SetItemHeight(int AValeur) {
  // In the variable style this changes the height offered to OnMeasureItem, but rows already
  // measured keep theirs until Remesurer.
  FItemHeight = std::max(1, AValeur);
  MettreAJourBarre();
  Invalidate();
}

int TListBox::Hauteur(int AIndex) const {
  return FStyle == TListBoxStyle::lbOwnerDrawVariable ? FItems[size_t(AIndex)].Hauteur : FItemHeight;
}

void TListBox::Remesurer() {
  if (FStyle == TListBoxStyle::lbOwnerDrawVariable)
    for (int i = 0; i < Count(); ++i) {
      int hauteur = FItemHeight;
      if (OnMeasureItem) OnMeasureItem(this, i, hauteur);
      FItems[size_t(i)].Hauteur = std::max(1, hauteur);
    }
  MettreAJourBarre();
  Invalidate();
}

int TListBox::Add(const std::u16string& AText, void* AObject) {
  Insert(Count(), AText, AObject);
  return Count() - 1;
}

void TListBox::Insert(int AIndex, const std::u16string& AText, void* AObject) {
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, TItem{AText, AObject, FItemHeight});
  if (FStyle == TListBoxStyle::lbOwnerDrawVariable && OnMeasureItem) {
    int hauteur = FItemHeight;
    OnMeasureItem(this, AIndex, hauteur);
    FItems[size_t(AIndex)].Hauteur = std::max(1, hauteur);
  }
  // The selection follows its item: with row 2 selected, an insertion at 1 makes it 3. No
  // selection (-1) stays as it is.
  if (FItemIndex >= AIndex) ++FItemIndex;
  MettreAJourBarre();
  Invalidate();
}

void TListBox::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
  if (FItemIndex == AIndex) FItemIndex = -1;
  else if (FItemIndex > AIndex) --FItemIndex;
  // With fewer rows, the old top could leave unused space below the last one.
  FTopIndex = std::min(FTopIndex, TopMax());
  MettreAJourBarre();
  Invalidate();
}

void TListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  FTopIndex = 0;
  MettreAJourBarre();
  Invalidate();
}

void TListBox::SetStrings(int AIndex, const std::u16string& AText) {
  FItems.at(size_t(AIndex)).Texte = AText;
  Invalidate();
}

int TListBox::IndexOf(const std::u16string& AText) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Texte == AText) return i;
  return -1;
}

void TListBox::SetItemIndex(int AValeur) {
  if (AValeur < -1 || AValeur >= Count()) AValeur = -1;
  if (AValeur == FItemIndex) return;
  FItemIndex = AValeur;
  if (AValeur >= 0) MontrerItem(AValeur);
  Invalidate();
}

int TListBox::TopMax() const {
  const int page = ClientRect().Height();
  int hauteur = 0;
  // Adds heights up from the last row until the view overflows: ten rows of 16 in a height of 40
  // overflow at row 7, so the answer is 8. The cap at the last row covers one that is taller than
  // the view by itself; a list that fits gives 0.
  for (int i = Count() - 1; i >= 0; --i) {
    hauteur += Hauteur(i);
    if (hauteur > page) return std::min(Count() - 1, i + 1);
  }
  return 0;
}

void TListBox::SetTopIndex(int AValeur) {
  AValeur = std::clamp(AValeur, 0, TopMax());
  if (AValeur == FTopIndex) return;
  FTopIndex = AValeur;
  MettreAJourBarre();
  Invalidate();
}

// Uses isHidden rather than isVisible, so the answer holds even while the list itself is not on
// screen.
bool TListBox::BarreVisible() const { return !FBarre->isHidden(); }

int TListBox::LargeurItems() const { return ClientRect().Width() - (BarreVisible() ? KLargeurBarre : 0); }

TRect TListBox::ItemRect(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return TRect{};
  // Heights are summed from the top row, so items above it get negative tops: with top row 3 and
  // rows of 16, item 5 is at 32 and item 2 at -16.
  int y = 0;
  if (AIndex >= FTopIndex)
    for (int i = FTopIndex; i < AIndex; ++i) y += Hauteur(i);
  else
    for (int i = AIndex; i < FTopIndex; ++i) y -= Hauteur(i);
  return Bounds(0, y, LargeurItems(), Hauteur(AIndex));
}

int TListBox::ItemAtPos(TPoint APoint, bool AExisting) const {
  if (APoint.Y >= 0 && APoint.X >= 0 && APoint.X < LargeurItems()) {
    int y = 0;
    for (int i = FTopIndex; i < Count(); ++i) {
      y += Hauteur(i);
      if (APoint.Y < y) return i;
    }
  }
  return AExisting ? -1 : Count();
}

void TListBox::MontrerItem(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  if (AIndex < FTopIndex) {
    SetTopIndex(AIndex);
    return;
  }
  // Down from the item, as many items above it as fit.
  const int page = ClientRect().Height();
  int hauteur = Hauteur(AIndex);
  int haut = AIndex;
  while (haut > 0 && hauteur + Hauteur(haut - 1) <= page) hauteur += Hauteur(--haut);
  // haut is now the smallest top that shows the item whole: with three equal rows to a view, item
  // 5 gives 3. If the current top is already there or further down, nothing needs to scroll.
  if (haut > FTopIndex) SetTopIndex(haut);
}

void TListBox::MettreAJourBarre() {
  const int max = TopMax();
  // setRange may clamp the bar's value and emit valueChanged; without the flag that would move
  // FTopIndex before it is written to the bar.
  FMiseAJourBarre = true;
  FBarre->setRange(0, max);
  FBarre->setPageStep(std::max(1, ClientRect().Height() / std::max(1, FItemHeight)));
  FBarre->setValue(FTopIndex);
  FBarre->setGeometry(ClientRect().Width() - KLargeurBarre, 0, KLargeurBarre, ClientRect().Height());
  FBarre->setVisible(max > 0);
  FMiseAJourBarre = false;
}

void TListBox::Resize() {
  FTopIndex = std::min(FTopIndex, TopMax());
  MettreAJourBarre();
  TWinControl::Resize();
}

void TListBox::Paint(TCanvas& ACanvas) {
  TWinControl::Paint(ACanvas);
  const int bas = ClientRect().Height();
  for (int i = FTopIndex; i < Count(); ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= bas) break;
    TOwnerDrawState etat = 0;
    if (i == FItemIndex) etat |= odSelected;
    if (!Enabled()) etat |= odDisabled;
    if (i == FItemIndex && ClientHandle()->hasFocus()) etat |= odFocused;
    // Set again for each row, because drawing the previous one may have changed the canvas.
    ACanvas.Font = Font;
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = (etat & odSelected) ? clHighlight : Color();
    if (etat & odSelected) ACanvas.Font.Color = clHighlightText;
    DrawItem(i, r, etat);
  }
}

void TListBox::DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
  // lbStandard ignores OnDrawItem, and an owner-drawn style without a handler falls back to the
  // default drawing.
  if (FStyle != TListBoxStyle::lbStandard && OnDrawItem) {
    OnDrawItem(this, AIndex, ARect, AState);
    return;
  }
  TCanvas& canvas = *Canvas();
  canvas.FillRect(ARect);
  canvas.Brush.Style = TBrushStyle::bsClear;
  TRect texte = Rect(ARect.Left + 2, ARect.Top, ARect.Right, ARect.Bottom);
  DrawText(canvas, FItems[size_t(AIndex)].Texte, texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TListBox::Choisir(int AIndex) {
  if (Count() == 0) return;
  AIndex = std::clamp(AIndex, 0, Count() - 1);
  // Down on the last row, for example, is clamped back to it and raises no OnClick.
  if (AIndex == FItemIndex) return;
  SetItemIndex(AIndex);
  if (OnClick) OnClick(this);
}

void TListBox::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ClientHandle()->setFocus();
      const int indice = ItemAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)}, true);
      // A click below the last row gives -1 and keeps the selection. The message then goes on to
      // the base class.
      if (indice >= 0 && indice != FItemIndex) SetItemIndex(indice);
      break;
    }
    case WM_MOUSEWHEEL: {
      const int delta = int16_t(AMessage.WParam >> 16);
      // The high word is signed: 120 scrolls up three rows, -240 down six, and SetTopIndex keeps
      // the result in range.
      SetTopIndex(FTopIndex - delta / 120 * 3);
      AMessage.Result = 1;
      return;
    }
    case WM_KEYDOWN: {
      // The base class sees the key first, and a nonzero Result from it ends the handling here.
      TWinControl::WndProc(AMessage);
      if (AMessage.Result != 0) return;
      // One row less than fits, and at least 1: 96 pixels with rows of 16 move by 5.
      const int page = std::max(1, ClientRect().Height() / std::max(1, FItemHeight) - 1);
      int indice = -2;
      switch (AMessage.WParam) {
        // From no selection (-1), Down gives 0. Values past the end are left for Choisir to clamp.
        case VK_DOWN: indice = FItemIndex + 1; break;
        case VK_UP: indice = std::max(0, FItemIndex - 1); break;
        case VK_HOME: indice = 0; break;
        case VK_END: indice = Count() - 1; break;
        case VK_NEXT: indice = FItemIndex + page; break;
        case VK_PRIOR: indice = std::max(0, FItemIndex - page); break;
        default: return;
      }
      Choisir(indice);
      AMessage.Result = 1;
      Impl().RendreAQt = false;
      return;
    }
    default: break;
  }
  TWinControl::WndProc(AMessage);
}
