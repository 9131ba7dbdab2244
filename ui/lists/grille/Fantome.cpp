/*
 * Shows a short text in a floating window, in a classic rectangular look or as a rounded bubble.
 * PositionnerFantome places the window and derives its width from the caption; in the framed and
 * tailed modes the paint handler then measures the wrapped caption and corrects the size itself.
 * In the new style a resize only marks the region as stale, and the next paint rebuilds it before
 * outlining it. The public flags link these steps: the creator chooses the look, the placement
 * sets PointeADroite, and painting and region building read them.
 */
#include "ui/lists/grille/Fantome.h"

#include <algorithm>

#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/Region.h"
#include "ui/lists/grille/RoutinesTexte.h"

namespace {

const char* const KDescriptionFantome = R"(object Fantome: TFantome
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsNone
  ClientHeight = 23
  ClientWidth = 132
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  FormStyle = fsStayOnTop
  OnCreate = FormCreate
  OnPaint = FormPaint
  OnResize = FormResize
  Position = poDesigned
end
)";

// Runs during static initialisation, so the description is registered under the class name before
// a form is built from it.
[[maybe_unused]] const bool gFantomeEnregistre = (EnregistrerDescriptionIntegree(u"TFantome", KDescriptionFantome), true);

// A canvas measuring with the ghost's font, outside any paint.
struct TMesureFantome {
  // The 1 × 1 bitmap is there only to provide a canvas; text is measured on it, not drawn.
  explicit TMesureFantome(const TFantome& AForm) : Image(1, 1) { Image.Canvas().Font = AForm.Font; }
  TCanvas& Canvas() { return Image.Canvas(); }
  TBitmap Image;
};

// The edges of the whole desktop (every monitor).
TRect Bureau() {
  TRect bureau;
  for (int i = 0; i < Moniteurs().MonitorCount(); ++i) {
    const TRect m = Moniteurs().Monitors(i).BoundsRect;
    // The first monitor replaces the default rectangle instead of being merged with it, since a
    // merge would pull the origin into a desktop that does not contain it.
    bureau = i == 0 ? m : Rect(std::min(bureau.Left, m.Left), std::min(bureau.Top, m.Top), std::max(bureau.Right, m.Right),
                               std::max(bureau.Bottom, m.Bottom));
  }
  return bureau;
}

// The top of the ghost by the point and its height (both styles).
int HautFantome(const TFantome& AForm, int Y, int AHauteur, const TRect& AZone, int ADecalageSousLePoint) {
  if (AForm.SousLePoint) {
    if (Y < AZone.Top) return AZone.Top + 3;
    if (Y > AZone.Bottom - AHauteur - 3) return AZone.Bottom - AHauteur - 3;
    return Y + ADecalageSousLePoint;
  }
  // The window sits mostly above the point: a height of 23 gives q = 17, so a point at Y = 500
  // puts the top at 483.
  const int q = AHauteur * 3 / 4;
  if (Y < AZone.Top) return AZone.Top + q;
  if (Y > AZone.Bottom - AHauteur - q) return AZone.Bottom - AHauteur - q;
  return Y - q;
}

}  // namespace

TFantome::TFantome(TWinControl* AParent) : TForm(AParent) {
  (void)gFantomeEnregistre;
  SetSansActivation(true);
  // The published names must match the OnCreate, OnPaint and OnResize entries of the stored
  // description; rename them in both places.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* s) { FormCreate(s); }));
  FMethodes.Publier(u"FormPaint", TPaintEvent([this](TWinControl* s, TCanvas& c) { FormPaint(s, c); }));
  FMethodes.Publier(u"FormResize", TNotifyEvent([this](TWinControl* s) { FormResize(s); }));
}

const TClasseDescriptible& TFantome::Classe() {
  static const TClasseDescriptible classe = [] {
    TClasseDescriptible c;
    c.Nom = u"TFantome";
    c.Parent = &ClasseForm();
    return c;
  }();
  return classe;
}

void TFantome::FormCreate(TWinControl*) {
  // This handler resets the style flags, so a creator must set its own after it has run.
  Encadre = AvecPointe = SousLePoint = NouveauStyle = AncreEnBas = PointeADroite = false;
  RegionAReconstruire = true;
}

void TFantome::FormResize(TWinControl*) {
  // The classic look uses no window region, so it has nothing to rebuild.
  if (NouveauStyle) RegionAReconstruire = true;
}

void TFantome::FormPaint(TWinControl*, TCanvas& ACanvas) {
  if (NouveauStyle) PeindreBulle(ACanvas);
  else PeindreClassique(ACanvas);
}

TRect TFantome::MesurerLegende(TCanvas& ACanvas) const {
  // DT_CALCRECT makes DrawText adjust the rectangle instead of drawing, which is why the height
  // can start at 0. DT_NOPREFIX keeps an "&" in the caption as a plain character.
  TRect r = Rect(0, 0, ClientRect().Width(), 0);
  DrawText(ACanvas, Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r;
}

void TFantome::PeindreUneLigne(TCanvas& ACanvas) {
  // Centred only when the text fits with 2 pixels to spare; a longer one starts at the left so
  // that its beginning stays readable.
  const bool centre = ClientRect().Width() >= ACanvas.TextWidth(Caption()) + 2;
  DessinerTexte(ACanvas, ClientRect(), Caption(), DT_VCENTER | (centre ? DT_CENTER : 0u));
  if (!SousLePoint) {
    ACanvas.Brush = TBrush{Font.Color, TBrushStyle::bsSolid};
    ACanvas.FrameRect(ClientRect());
  }
}

void TFantome::PeindreBulle(TCanvas& ACanvas) {
  if (Encadre || AvecPointe) {
    const TRect texte = MesurerLegende(ACanvas);
    const int largeur = texte.Width() + 27;
    const int hauteur = texte.Height() + 4 + (AvecPointe ? 5 : 0);
    // Resizing from inside a paint must stop once the size is right, hence the test. A text of 100
    // × 13 with a tail wants 127 × 22. Shrinking from a width of 150 with PointeADroite moves the
    // left edge 23 pixels right, so the right edge stays put.
    if (largeur != Width() || hauteur != Height())
      SetBounds(PointeADroite ? Left() + Width() - largeur : Left(), AncreEnBas ? Top() + Height() - hauteur : Top(), largeur,
                hauteur);
    // With the tail at the left the bubble's body starts 5 pixels further in, and the text moves
    // with it.
    const int decalage = PointeADroite ? 11 : 16;
    TRect r = Rect(texte.Left + decalage, texte.Top + 1, texte.Right + 6 + decalage, texte.Bottom + 4 + 1);
    // The text is as high as it was measured: centred in its rectangle, 2 pixels from its top.
    r.Top += 2;
    ACanvas.Brush.Style = TBrushStyle::bsClear;
    DrawText(ACanvas, Caption(), r, DT_WORDBREAK | DT_NOPREFIX);
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
  } else {
    PeindreUneLigne(ACanvas);
  }
  // Done after the resize above, so the region gets the final size, and before the outline below,
  // which follows it. The flag is cleared first so that a mark set while the region is applied is
  // kept.
  if (RegionAReconstruire) {
    RegionAReconstruire = false;
    AppliquerRegion();
  }
  if (WindowRgn() != nullptr) {
    ACanvas.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
    FrameRgn(ACanvas, *WindowRgn(), 1, 1);
  }
}

void TFantome::PeindreClassique(TCanvas& ACanvas) {
  if (!(Encadre || AvecPointe)) {
    PeindreUneLigne(ACanvas);
    return;
  }
  const TRect texte = MesurerLegende(ACanvas);
  // The text starts at (3, 1), which leaves 3 pixels on each side, 1 above and 3 below: 100 × 13
  // gives a window of 106 × 17.
  const int largeur = texte.Width() + 6, hauteur = texte.Height() + 4;
  if (largeur != Width() || hauteur != Height()) SetBounds(Left(), Top(), largeur, hauteur);
  TRect r = Rect(3, 1, 3 + texte.Width(), 1 + texte.Height());
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  DrawText(ACanvas, Caption(), r, DT_WORDBREAK | DT_NOPREFIX);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  const TRect client = ClientRect();
  // White on the left and top with the font colour on the right and bottom gives a raised edge;
  // the tail-only case gets a plain frame in one colour.
  if (Encadre) {
    ACanvas.Pen = TPen{clWhite, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    ACanvas.Polyline({{client.Left, client.Bottom - 1}, {client.Left, client.Top}, {client.Right, client.Top}});
    ACanvas.Pen.Color = Font.Color;
    ACanvas.Polyline({{client.Right - 1, client.Top + 1}, {client.Right - 1, client.Bottom - 1}, {client.Left - 1, client.Bottom - 1}});
  } else {
    ACanvas.Brush = TBrush{Font.Color, TBrushStyle::bsSolid};
    ACanvas.FrameRect(client);
  }
}

void TFantome::AppliquerRegion() {
  const int w = Width(), h = Height();
  // The corners shrink with a small window: 132 × 12 gives a diameter of 12 instead of 16.
  const int diametre = (w < 16 || h < 16) ? std::min(w, h) : 16;
  TRegion region;
  if (!AvecPointe) {
    region = TRegion::CreateRoundRectRgn(0, 0, w + 1, h + 1, diametre, diametre);
  } else if (PointeADroite) {
    region = TRegion::CreateRoundRectRgn(0, 0, w - 4, h - 4, diametre, diametre);
    // The body leaves 5 pixels free at the right and bottom for the tail. For 127 × 22 the
    // triangle runs from (122, 9) to the tip (127, 22) and back to (114, 17), overlapping the body
    // so that both join into one shape. The other branch mirrors this at the left.
    region.Combine(TRegion::CreatePolygonRgn({{w - 5, h - 13}, {w, h}, {w - 13, h - 5}}), RGN_OR);
  } else {
    region = TRegion::CreateRoundRectRgn(5, 0, w + 1, h - 4, diametre, diametre);
    region.Combine(TRegion::CreatePolygonRgn({{5, h - 13}, {0, h}, {13, h - 5}}), RGN_OR);
  }
  SetWindowRgn(&region, true);
}

void PositionnerFantome(TFantome& AForm, TPoint APoint, bool AAjuster) {
  TMesureFantome mesure(AForm);
  const int hauteur = AForm.Height();
  // The first limits below use the window's present width. The width computed from the caption
  // replaces it afterwards, and AAjuster checks the position again with that one. The height is
  // not changed here.
  int largeur = AForm.Width();
  int gauche, haut;
  if (AForm.NouveauStyle) {
    if (AForm.AvecPointe) APoint.Y += 5;
    const int indice = MonitorFromPoint(APoint);
    const TRect m = indice >= 0 ? Moniteurs().Monitors(indice).BoundsRect : Rect(0, 0, 0, 0);
    if (APoint.X < m.Left) gauche = m.Left + 3;
    else if (APoint.X <= m.Right - largeur - 3 || AAjuster) gauche = APoint.X;
    else gauche = m.Right - largeur - 3;
    haut = HautFantome(AForm, APoint.Y, hauteur, m, 0);
    largeur = LargeurTexteMultiligne(mesure.Canvas(), AForm.Caption()) + 26;
    if (AAjuster) {
      // On a monitor ending at 1920, a width of 200 at X = 1800 would reach 2000, past 1917, so
      // the window flips to 1600 with its tail at the right.
      AForm.PointeADroite = gauche + largeur > m.Right - 3;
      if (AForm.PointeADroite) gauche -= largeur;
      gauche = std::max(gauche, m.Left + 3);
      if (haut + hauteur > m.Bottom - 3) haut = m.Bottom - hauteur - 3;
      haut = std::max(haut, m.Top + 3);
    }
  } else {
    const TRect d = Bureau();
    if (APoint.X < d.Left) gauche = d.Left + 3;
    else if (APoint.X > d.Right - largeur - 3) gauche = d.Right - largeur - 3;
    else gauche = APoint.X + 3;
    haut = HautFantome(AForm, APoint.Y, hauteur, d, 3);
    largeur = mesure.Canvas().TextWidth(AForm.Caption()) + 10;
    if (AAjuster) {
      // The upper limit is applied first and the lower one last, so a window wider than the
      // desktop keeps its left edge visible.
      gauche = std::max(std::min(gauche, d.Right - largeur - 3), d.Left + 3);
      haut = std::max(std::min(haut, d.Bottom - hauteur - 3), d.Top + 3);
    }
  }
  AForm.SetBounds(gauche, haut, largeur, hauteur);
}

// APoint is in screen coordinates, while APointZone is relative to the corner of the zone it is
// tested against.
void PositionnerFantomeSelonZone(TFantome& AForm, TPoint APoint, TPoint APointZone, int AHauteur, int ALargeur) {
  PositionnerFantome(AForm, APoint, false);
  if (Rect(0, 0, ALargeur, AHauteur).Contient(APointZone)) {
    AForm.SetColor(clYellow);
    AForm.Font.Color = clBlack;
  } else {
    AForm.SetColor(clRed);
    AForm.Font.Color = clWhite;
  }
  // The colours may change while the bounds stay the same, so the repaint is requested explicitly.
  AForm.Invalidate();
}

// Works on the caller's own pointer and leaves it null, so a second call does nothing.
void LibererFantome(std::unique_ptr<TFantome>& AForm) {
  if (!AForm) return;
  AForm->Hide();
  AForm.reset();
}
