#include "platform/vcl/standard/Panel.h"

namespace {


void Biseau(TCanvas& ACanvas, TRect& R, TBevelCut ACoupe, int AEpaisseur) {
  if (ACoupe == TBevelCut::bvNone) return;
  if (ACoupe == TBevelCut::bvSpace) {
    R = Rect(R.Left + AEpaisseur, R.Top + AEpaisseur, R.Right - AEpaisseur, R.Bottom - AEpaisseur);
    return;
  }
  const bool releve = ACoupe == TBevelCut::bvRaised;
  Frame3D(ACanvas, R, releve ? clBtnHighlight : clBtnShadow, releve ? clBtnShadow : clBtnHighlight, AEpaisseur);
}

}  // namespace

void Frame3D(TCanvas& ACanvas, TRect& R, TColor AHaut, TColor ABas, int AEpaisseur) {
  for (int i = 0; i < AEpaisseur && R.Width() > 0 && R.Height() > 0; ++i) {
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = AHaut;
    ACanvas.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
    ACanvas.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
    ACanvas.Brush.Color = ABas;
    ACanvas.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    ACanvas.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
}

TPanel::TPanel(TWinControl* AParent) : TWinControl(AParent) {
  SetFocusAuClic(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::u16string& AValeur) {
  FCaption = AValeur;
  Invalidate();
  Perform(CM_TEXTCHANGED);
}

void TPanel::Paint(TCanvas& ACanvas) {
  TWinControl::Paint(ACanvas);
  TRect r = ClientRect();
  Biseau(ACanvas, r, BevelOuter, BevelWidth);
  Biseau(ACanvas, r, BevelInner, BevelWidth);
  if (FCaption.empty()) return;
  ACanvas.Font = Font;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  const unsigned alignement = Alignment == TAlignment::taCenter ? DT_CENTER : Alignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
  DrawText(ACanvas, FCaption, r, alignement | DT_VCENTER | DT_SINGLELINE);
}

TGroupBox::TGroupBox(TWinControl* AParent) : TWinControl(AParent) {
  SetFocusAuClic(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 105);
}

void TGroupBox::SetCaption(const std::u16string& AValeur) {
  FCaption = AValeur;
  Invalidate();
  Perform(CM_TEXTCHANGED);
}

void TGroupBox::Paint(TCanvas& ACanvas) {
  TWinControl::Paint(ACanvas);
  ACanvas.Font = Font;
  const int hauteur = ACanvas.TextHeight(u"0");
  TRect cadre = Rect(0, hauteur / 2, Width(), Height());
  const TRect client = ClientRect();
  cadre.Right = client.Right;
  cadre.Bottom = client.Bottom;
  // An etched line: shadow, then highlight one pixel in.
  TRect exterieur = cadre;
  Frame3D(ACanvas, exterieur, clBtnShadow, clBtnHighlight, 1);
  TRect interieur = Rect(cadre.Left + 1, cadre.Top + 1, cadre.Right, cadre.Bottom);
  Frame3D(ACanvas, interieur, clBtnHighlight, clBtnShadow, 0);
  if (FCaption.empty()) return;
  TRect texte = Rect(8, 0, 8, hauteur);
  DrawText(ACanvas, FCaption, texte, DT_CALCRECT | DT_SINGLELINE);
  texte.Right += 4;
  texte.Left -= 2;
  ACanvas.Brush.Color = Color();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.FillRect(texte);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  texte.Left += 2;
  DrawText(ACanvas, FCaption, texte, DT_LEFT | DT_SINGLELINE);
}
