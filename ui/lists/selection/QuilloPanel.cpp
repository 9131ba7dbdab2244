/*
 * Paints a framed container and places its children inside the frame. The setters store a value,
 * then either only repaint or, when the frame's thickness changes, go through CadreModifie to lay
 * the children out again as well. LargeurCadre measures the frame for AdjustClientRect, and Paint
 * draws the same layers from the outside in, so the two must stay in step.
 */
#include "ui/lists/selection/QuilloPanel.h"

#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Panel.h"

TQuilloCustomPanel::TQuilloCustomPanel(TWinControl* AParent)
    : TWinControl(AParent), FCouleurs{clBtnHighlight, clBtnShadow, clBtnHighlight, clBtnShadow, clBtnFace} {
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

// With a band of 3, two bevels of width 2 and bsSingle this gives 3 + 2 + 2 + 1 = 8; the initial
// field values give 1, the raised outer bevel alone.
int TQuilloCustomPanel::LargeurCadre() const {
  int l = FBorderWidthPanneau;
  if (FBevelOuter != TBevelCut::bvNone) l += FBevelWidth;
  if (FBevelInner != TBevelCut::bvNone) l += FBevelWidth;
  if (FBorderStyle == TBorderStyle::bsSingle) ++l;
  return l;
}

// The children's area depends on the frame's thickness, so a repaint alone would leave them at
// their old places.
void TQuilloCustomPanel::CadreModifie() {
  Realign();
  Invalidate();
}

void TQuilloCustomPanel::SetCaption(const std::u16string& AValeur) {
  if (AValeur == FCaption) return;
  FCaption = AValeur;
  Invalidate();
}

void TQuilloCustomPanel::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  Invalidate();
}

void TQuilloCustomPanel::SetBevelInner(TBevelCut AValeur) {
  if (AValeur == FBevelInner) return;
  FBevelInner = AValeur;
  CadreModifie();
}

void TQuilloCustomPanel::SetBevelOuter(TBevelCut AValeur) {
  if (AValeur == FBevelOuter) return;
  FBevelOuter = AValeur;
  CadreModifie();
}

void TQuilloCustomPanel::SetBevelWidth(int AValeur) {
  if (AValeur == FBevelWidth) return;
  FBevelWidth = AValeur;
  CadreModifie();
}

// Sets only the painted band. The inherited border width is reserved for the single border, which
// SetBorderStyle sets.
void TQuilloCustomPanel::SetBorderWidth(int AValeur) {
  if (AValeur == FBorderWidthPanneau) return;
  FBorderWidthPanneau = AValeur;
  CadreModifie();
}

void TQuilloCustomPanel::SetBorderStyle(TBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  // The single border is the window's own one-pixel frame.
  TWinControl::SetBorderWidth(AValeur == TBorderStyle::bsSingle ? 1 : 0);
  CadreModifie();
}

// AIndex must be 0 to 4; it is not checked.
void TQuilloCustomPanel::SetCouleur(int AIndex, TColor AValeur) {
  if (FCouleurs[AIndex] == AValeur) return;
  FCouleurs[AIndex] = AValeur;
  Invalidate();
}

void TQuilloCustomPanel::AdjustClientRect(TRect& ARect) const {
  TWinControl::AdjustClientRect(ARect);
  // The single border's pixel is taken off because the window's own frame already holds it: a
  // total of 8 insets the children by 7.
  const int l = LargeurCadre() - (FBorderStyle == TBorderStyle::bsSingle ? 1 : 0);
  ARect = Rect(ARect.Left + l, ARect.Top + l, ARect.Right - l, ARect.Bottom - l);
}

void TQuilloCustomPanel::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_SIZE:
      if (!EnChargement) PreResize();
      TWinControl::WndProc(AMessage);
      if (!EnChargement) PostResize();
      return;
    // The base class handles the change first, and the state is read afterwards. A child disabled
    // on its own is enabled again when the panel is.
    case CM_ENABLEDCHANGED: {
      TWinControl::WndProc(AMessage);
      Invalidate();
      const bool actif = EnabledPropre();
      for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(actif);
      return;
    }
    default:
      TWinControl::WndProc(AMessage);
  }
}

void TQuilloCustomPanel::PreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TQuilloCustomPanel::PostResize() {
  if (OnPostResize) OnPostResize(this);
}

namespace {

// A bevel of AEpaisseur pixels on R (shrunk inside it): shadow then light for a lowered one.
void Biseau(TCanvas& ACanvas, TRect& R, TBevelCut ACoupe, TColor AClaire, TColor AOmbre, int AEpaisseur) {
  if (ACoupe == TBevelCut::bvNone) return;
  if (ACoupe == TBevelCut::bvLowered)
    Frame3D(ACanvas, R, AOmbre, AClaire, AEpaisseur);
  else
    Frame3D(ACanvas, R, AClaire, AOmbre, AEpaisseur);
}

}  // namespace

// Each frame call shrinks r, so the next layer starts inside the previous one and the caption gets
// what is left.
void TQuilloCustomPanel::Paint(TCanvas& ACanvas) {
  TRect r = ClientRect();
  Biseau(ACanvas, r, FBevelOuter, FCouleurs[2], FCouleurs[3], FBevelWidth);
  // The same colour on both edges makes the band flat.
  Frame3D(ACanvas, r, Color(), Color(), FBorderWidthPanneau);
  Biseau(ACanvas, r, FBevelInner, FCouleurs[0], FCouleurs[1], FBevelWidth);
  ACanvas.Brush = TBrush{!Enabled() && FCouleurs[4] != clNone ? FCouleurs[4] : Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(r);
  if (FCaption.empty()) return;
  ACanvas.Font = Font;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  const int h = ACanvas.TextHeight(u"W");
  // A caption is left out unless a line of text is lower than the remaining area. With 39 pixels
  // left and a text height of 13, it starts 13 pixels down.
  if (h >= r.Height()) return;
  r.Top = r.Top + (r.Height() - h) / 2;
  r.Bottom = r.Top + h;
  std::u16string texte = FCaption;
  if (DoublerEtCommercial) {
    texte.clear();
    // "A&B" becomes "A&&B", which DrawText shows as "A&B" instead of underlining the B.
    for (char16_t c : FCaption) {
      texte += c;
      if (c == u'&') texte += c;
    }
  }
  const unsigned alignement = FAlignment == TAlignment::taCenter          ? DT_CENTER
                              : FAlignment == TAlignment::taRightJustify ? DT_RIGHT
                                                                          : DT_LEFT;
  DrawText(ACanvas, texte, r, alignement | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
}

void TQuilloCustomPanel::PaintNC(TCanvas& ACanvas) {
  TWinControl::PaintNC(ACanvas);
  if (FBorderStyle != TBorderStyle::bsSingle) return;
  // Uses the whole window's size, not the client area, since this frame lies outside the client
  // area.
  TRect r = Rect(0, 0, Width(), Height());
  Frame3D(ACanvas, r, clBlack, clBlack, 1);
}

void ViderMenuPopup(TMenu& AMenu) {
  while (AMenu.Items()->Count() > 0) AMenu.Items()->Delete(0);
}
