#include "ui/controls/menus/MenuUtilitaires.h"

#include <QLocale>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ImageList.h"

void TMenuUtilitaires::Menu_SetItemEvent(TMenuItem* AMenuItem, const TMenuItem::TMenuMeasureItemEvent& AMeasureItemEvent,
                                         const TMenuItem::TMenuDrawItemEvent& ADrawItemEvent) {
  if (AMenuItem == nullptr) return;
  AMenuItem->OnMeasureItem = AMeasureItemEvent;
  AMenuItem->OnDrawItem = ADrawItemEvent;
  for (int i = 0; i < AMenuItem->Count(); ++i) Menu_SetItemEvent(AMenuItem->Items(i), AMeasureItemEvent, ADrawItemEvent);
}

void TMenuUtilitaires::Menu_DrawBackGround(TCanvas& ACanvas, const TRect& ARect, TColor AColor) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = AColor;
  ACanvas.FillRect(ARect);
}

void TMenuUtilitaires::Menu_DrawBorder(TCanvas& ACanvas, const TRect& ARect, TColor AColor) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = AColor;
  ACanvas.FrameRect(ARect);
}

void TMenuUtilitaires::Menu_DrawLineItem(TCanvas& ACanvas, const TRect& ARect, TColor AColor, int ABarWidth, bool ALeftToRight) {
  const int y = (ARect.Top + ARect.Bottom) / 2;
  ACanvas.Pen.Color = AColor;
  ACanvas.Pen.Width = 1;
  if (ALeftToRight) {
    ACanvas.MoveTo(ARect.Left + ABarWidth + 4, y);
    ACanvas.LineTo(ARect.Right - 2, y);
  } else {
    ACanvas.MoveTo(ARect.Left + 2, y);
    ACanvas.LineTo(ARect.Right - ABarWidth - 4, y);
  }
}

void TMenuUtilitaires::Menu_GetSystemFont(TFont& AFont) {
  AFont = PoliceMenuSysteme();
  AFont.Color = clMenuText;
}

int TMenuUtilitaires::GetLastVisibleMenuIndex(const TMenuItem* AMenuItem) {
  if (AMenuItem == nullptr) return 0;
  for (int i = AMenuItem->Count() - 1; i >= 0; --i)
    if (AMenuItem->Items(i)->Visible()) return i;
  return 0;
}

int TMenuUtilitaires::GetFirstVisibleMenuIndex(const TMenuItem* AMenuItem) {
  if (AMenuItem == nullptr) return 0;
  for (int i = 0; i < AMenuItem->Count(); ++i)
    if (AMenuItem->Items(i)->Visible()) return i;
  return 0;
}

bool TMenuUtilitaires::IsLastMenuVisible(const TMenuItem* AMenuItem) {
  if (AMenuItem == nullptr || !AMenuItem->Visible()) return false;
  const TMenuItem* parent = AMenuItem->Parent();
  if (parent == nullptr) return true;
  for (int i = AMenuItem->MenuIndex() + 1; i < parent->Count(); ++i) {
    const TMenuItem* suivant = parent->Items(i);
    if (!suivant->Visible()) continue;
    return suivant->Break != TMenuBreak::mbNone;
  }
  return true;
}

bool TMenuUtilitaires::DroiteAGauche(const TMenu& AMenu) { return DroiteAGauche(AMenu.BiDiMode); }

bool TMenuUtilitaires::DroiteAGauche(TBiDiMode ABiDiMode) {
  return ABiDiMode != TBiDiMode::bdLeftToRight && QLocale().textDirection() == Qt::RightToLeft;
}

const TImageList& ImagesCoche() {
  static const TImageList images = [] {
    TImageList liste(13, 13);
    try {
      // No stock check-mark picture here: the round mark on white, white masked out.
      TBitmap coche(13, 13);
      TCanvas& c = coche.Canvas();
      c.Brush.Color = clWhite;
      c.FillRect(Rect(0, 0, 13, 13));
      c.Brush.Color = clBlack;
      c.Pen.Color = clBlack;
      c.Ellipse(2, 2, 11, 11);
      liste.AddMasked(coche, clWhite);
    } catch (...) {
      // The list stays empty: checked items then show no mark.
    }
    return liste;
  }();
  return images;
}
