/*
 * Two entry fields: a text one that can replace typed characters, and a check mark one that draws
 * its own box. The second reports how its entry ended through the state shared in
 * TSingletonGestionSaisies, which its constructor sets to esInit.
 */
#include "ui/controls/saisie/ChampsSaisie.h"

#include <QLineEdit>

#include <algorithm>

#include "platform/vcl/graphique/Canvas.h"

// KeyOverride may swallow the key by setting it to 0 or change it. If a comma replaces a typed
// point, the comma is inserted here and AKey becomes 0, so the key isn't handled twice. Codes
// below 0x20 are not inserted.
void TChampsSaisieSimple::KeyPress(char16_t& AKey) {
  const char16_t tape = AKey;
  if (KeyOverride) KeyOverride(AKey);
  if (AKey == 0) return;
  TChampsSaisie::KeyPress(AKey);
  if (AKey != 0 && AKey != tape && AKey >= 0x20) {
    Ligne()->insert(QString(QChar(AKey)));
    AKey = 0;
  }
}

TChampsSaisieCoche::TChampsSaisieCoche(TWinControl* AControle) : TWinControl(AControle) {
  SetVisible(false);
  SetColor(clWhite);
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
}

void TChampsSaisieCoche::SetCoche(bool AValeur) {
  if (FCoche == AValeur) return;
  FCoche = AValeur;
  Invalidate();
}

// An empty rectangle hides the field; otherwise it is shown before taking the focus, which a
// hidden control can't receive.
void TChampsSaisieCoche::Placer(const TRect& ARect) {
  if (ARect.Width() <= 0 || ARect.Height() <= 0) {
    Hide();
    return;
  }
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  Show();
  if (CanFocus()) SetFocus();
}

void TChampsSaisieCoche::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_GETDLGCODE:
      // Claims Tab, the arrows and the other keys that dialog navigation would otherwise consume.
      AMessage.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case CM_WANTSPECIALKEY:
      AMessage.Result = 1;
      return;
    case WM_KEYDOWN: {
      uint16_t cle = uint16_t(AMessage.WParam);
      const TShiftState etat = TShiftState(AMessage.LParam);
      // Space with Ctrl or Alt doesn't toggle and goes on to TraiterToucheSaisie.
      if (cle == VK_SPACE && (etat & (ssCtrl | ssAlt)) == 0) {
        Basculer();
        AMessage.Result = 1;
        return;
      }
      if (TraiterToucheSaisie(this, cle, etat, true, true, FnTouche, false, ToucheValidation)) {
        AMessage.Result = 1;
        return;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      Basculer();
      AMessage.Result = 1;
      return;
    // The esInit test keeps an ending already recorded from being overwritten when the focus then
    // leaves.
    case WM_KILLFOCUS:
      // Another control of the program took the focus (not a window that came over it): the
      // entry ends with the mark as it is.
      if (TWinControl::ControleDuFocus() != nullptr && TSingletonGestionSaisies::EtatSaisie() == TEtatSaisie::esInit)
        TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esValidationParClickAilleurs);
      break;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

void TChampsSaisieCoche::Paint(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  ACanvas.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  ACanvas.FillRect(client);
  // A box of 11 pixels in the middle, ticked when on.
  const int cote = std::min({11, client.Width() - 2, client.Height() - 2});
  // A client area of 20 x 14 gives a box of 11 at (4, 1); one 6 high gives 4, too small, and the
  // focus frame is skipped too.
  if (cote < 5) return;
  const int x = client.Left + (client.Width() - cote) / 2, y = client.Top + (client.Height() - cote) / 2;
  ACanvas.Pen = TPen{clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  ACanvas.Polyline({{x, y}, {x + cote - 1, y}, {x + cote - 1, y + cote - 1}, {x, y + cote - 1}, {x, y}});
  if (FCoche) {
    ACanvas.Pen = TPen{0x008000, 2, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Polyline({{x + 2, y + cote / 2}, {x + cote / 2 - 1, y + cote - 3}, {x + cote - 3, y + 2}});
  }
  ACanvas.DrawFocusRect(client);
}
