/*
 * Turns mouse presses and drags into a clamped position and paints the bar that shows it. The
 * rectangles are not stored: button length gives the buttons, these give the track, and track,
 * range and position give the thumb, so painting and hit testing agree. Moves made with the mouse
 * all go through SetPosition, which clamps, repaints and notifies. PositionDepuisPoint is the
 * reverse of ThumbRect, and a change to one must be matched in the other.
 */
#include "platform/skinpack/SkinScrollBar.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

bool NonVide(const TRect& R) { return R.Width() > 0 && R.Height() > 0; }

void Fleche(TCanvas& C, const TRect& R, int ADirection) {
  // 0 up, 1 down, 2 left, 3 right.
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  C.Pen = TPen{};
  C.Brush.Color = clBlack;
  C.Brush.Style = TBrushStyle::bsSolid;
  switch (ADirection) {
    case 0: C.Polygon({{cx, cy - 2}, {cx - 3, cy + 1}, {cx + 3, cy + 1}}); break;
    case 1: C.Polygon({{cx, cy + 2}, {cx - 3, cy - 1}, {cx + 3, cy - 1}}); break;
    case 2: C.Polygon({{cx - 2, cy}, {cx + 1, cy - 3}, {cx + 1, cy + 3}}); break;
    default: C.Polygon({{cx + 2, cy}, {cx - 1, cy - 3}, {cx - 1, cy + 3}}); break;
  }
}

}  // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TWinControl* AParent, TScrollBarKind AKind) : TbsSkinControl(AParent), FKind(AKind) {
  // It takes no key: a press on it leaves the keyboard in the control that has it.
  SetFocusAuClic(false);
  FSkinDataName = Vertical() ? u"vscrollbar" : u"hscrollbar";
  SetBounds(0, 0, Vertical() ? 17 : 150, Vertical() ? 150 : 17);
}

void TbsSkinScrollBar::SetKind(TScrollBarKind AValue) {
  if (AValue == FKind) return;
  FKind = AValue;
  // Height and width change places, so a 17 by 150 bar becomes 150 by 17 at the same corner.
  SetBounds(Left(), Top(), Height(), Width());
  SetSkinDataName(Vertical() ? u"vscrollbar" : u"hscrollbar");
}

// With 0 to 100 and a page of 10 the highest position is 91. A page longer than the range gives
// FMin, which keeps the bounds in order for std::clamp.
int TbsSkinScrollBar::MaxPosition() const { return FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax; }

void TbsSkinScrollBar::SetRange(int AMin, int AMax, int APageSize) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  FPageSize = std::max(0, APageSize);
  const int avant = FPosition;
  // The new bounds must be stored first, since MaxPosition reads them. A position of 95 drops to
  // 91 when the range becomes 0 to 100 with a page of 10, and only such a shift fires OnChange.
  FPosition = std::clamp(FPosition, FMin, MaxPosition());
  Invalidate();
  if (FPosition != avant && OnChange) OnChange(this);
}

void TbsSkinScrollBar::SetPosition(int AValue) {
  const int valeur = std::clamp(AValue, FMin, MaxPosition());
  // At a limit the clamped value equals the current one, so there is neither repaint nor OnChange.
  if (valeur == FPosition) return;
  FPosition = valeur;
  Invalidate();
  if (OnChange) OnChange(this);
}

int TbsSkinScrollBar::LongueurBouton() const {
  const int epaisseur = Vertical() ? ClientRect().Width() : ClientRect().Height();
  const int longueur = Vertical() ? ClientRect().Height() : ClientRect().Width();
  int bouton = epaisseur;
  if (const TbsSkinEntry* entree = Entry()) {
    const TRect haut = entree->Rectangle(u"upbuttonrect");
    if (NonVide(haut)) bouton = Vertical() ? haut.Height() : haut.Width();
  }
  // Half the length at most, so the two buttons cannot overlap: a bar 17 thick and 20 long gets
  // buttons of 10 and an empty track.
  return std::min(bouton, longueur / 2);
}

TRect TbsSkinScrollBar::UpButtonRect() const {
  const TRect c = ClientRect();
  const int b = LongueurBouton();
  return Vertical() ? Rect(0, 0, c.Width(), b) : Rect(0, 0, b, c.Height());
}

TRect TbsSkinScrollBar::DownButtonRect() const {
  const TRect c = ClientRect();
  const int b = LongueurBouton();
  return Vertical() ? Rect(0, c.Height() - b, c.Width(), c.Height()) : Rect(c.Width() - b, 0, c.Width(), c.Height());
}

TRect TbsSkinScrollBar::TrackRect() const {
  const TRect haut = UpButtonRect(), bas = DownButtonRect();
  return Vertical() ? Rect(0, haut.Bottom, haut.Right, bas.Top) : Rect(haut.Right, 0, bas.Left, haut.Bottom);
}

TRect TbsSkinScrollBar::ThumbRect() const {
  const TRect piste = TrackRect();
  const int longueurPiste = Vertical() ? piste.Height() : piste.Width();
  const int epaisseur = Vertical() ? piste.Width() : piste.Height();
  int pouce = epaisseur;
  if (const TbsSkinEntry* entree = Entry()) {
    const TRect image = entree->Rectangle(u"thumbrect");
    if (NonVide(image)) pouce = Vertical() ? image.Height() : image.Width();
  }
  const int etendue = FMax - FMin + 1;
  // The thumb takes the page's share of the track, but at least half its base length. Unskinned,
  // 17 by 150, the track is 116; a page of 10 in 0 to 100 gives 116 * 10 / 101 = 11, above the
  // floor of 8. The product is 64-bit so that large ranges do not overflow.
  if (FPageSize > 0 && etendue > 0) pouce = std::max(pouce / 2, int(int64_t(longueurPiste) * FPageSize / etendue));
  pouce = std::min(pouce, longueurPiste);
  const int course = MaxPosition() - FMin;
  // Position 45 of 91 with 105 pixels of free track puts the thumb 51 pixels in. When there is
  // nothing to scroll the thumb stays at the start, which also avoids dividing by zero.
  const int debut = course <= 0 ? 0 : int(int64_t(longueurPiste - pouce) * (FPosition - FMin) / course);
  return Vertical() ? Rect(0, piste.Top + debut, piste.Right, piste.Top + debut + pouce)
                    : Rect(piste.Left + debut, 0, piste.Left + debut + pouce, piste.Bottom);
}

int TbsSkinScrollBar::PositionDepuisPoint(int ACoordonnee) const {
  const TRect piste = TrackRect(), pouce = ThumbRect();
  const int libre = Vertical() ? piste.Height() - pouce.Height() : piste.Width() - pouce.Width();
  if (libre <= 0) return FMin;
  // Taking off the grab offset keeps the point of the thumb that was pressed under the mouse.
  const int decalage = ACoordonnee - FDecalageGlisse - (Vertical() ? piste.Top : piste.Left);
  // Adding half the divisor rounds to the nearest position: 52 pixels of 105 over 91 steps gives
  // 45.
  return FMin + int((int64_t(std::clamp(decalage, 0, libre)) * (MaxPosition() - FMin) + libre / 2) / libre);
}

void TbsSkinScrollBar::Deplacer(int ADelta, const TNotifyEvent& AEvenement) {
  SetPosition(FPosition + ADelta);
  // Fires after OnChange, and even when the position was already at its limit.
  if (AEvenement) AEvenement(this);
}

void TbsSkinScrollBar::WndProc(TMessage& AMessage) {
  if (Enabled()) switch (AMessage.Msg) {
      case WM_LBUTTONDOWN:
      // Windows may send the second press of a quick pair as a double click; handled alike, fast
      // clicking loses no step.
      case WM_LBUTTONDBLCLK: {
        if (PeutDefiler && !PeutDefiler(this)) break;
        const TPoint p{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
        const TRect pouce = ThumbRect();
        if (UpButtonRect().Contient(p)) {
          Deplacer(-SmallChange, OnUpButtonClick);
          FRepetition.Demarrer([this] {
            Deplacer(-SmallChange, OnUpButtonClick);
            return CanScrollUp();
          });
        } else if (DownButtonRect().Contient(p)) {
          Deplacer(SmallChange, OnDownButtonClick);
          FRepetition.Demarrer([this] {
            Deplacer(SmallChange, OnDownButtonClick);
            return CanScrollDown();
          });
        } else if (pouce.Contient(p)) {
          FGlisse = true;
          FDecalageGlisse = Vertical() ? p.Y - pouce.Top : p.X - pouce.Left;
        } else if (TrackRect().Contient(p)) {
          const bool avant = Vertical() ? p.Y < pouce.Top : p.X < pouce.Left;
          const int coordonnee = Vertical() ? p.Y : p.X;
          // One page, then pages again until the thumb reaches the point pressed.
          auto page = [this, avant, coordonnee] {
            const TRect r = ThumbRect();
            const bool reste = avant ? coordonnee < (Vertical() ? r.Top : r.Left) : coordonnee >= (Vertical() ? r.Bottom : r.Right);
            if (!reste) return false;
            if (avant) Deplacer(-LargeChange, OnPageUp);
            else Deplacer(LargeChange, OnPageDown);
            return true;
          };
          page();
          FRepetition.Demarrer(page);
        }
        break;
      }
      case WM_MOUSEMOVE:
        if (FGlisse) SetPosition(PositionDepuisPoint(Vertical() ? GET_Y_LPARAM(AMessage.LParam) : GET_X_LPARAM(AMessage.LParam)));
        break;
      case WM_LBUTTONUP:
        FRepetition.Arreter();
        if (FGlisse) {
          FGlisse = false;
          // Fires at the end of a drag, even one that left the position unchanged.
          if (OnLastChange) OnLastChange(this);
        }
        break;
      default:
        break;
    }
  TbsSkinControl::WndProc(AMessage);
}

void TbsSkinScrollBar::DessinerPiste(TBitmap& B, const TRect& R) {
  // Needs both an entry and its picture; CreateControlSkinImage checks the picture before calling.
  const TbsSkinEntry& entree = *Entry();
  DessinerSelonMode(B, R, *FSD->Picture(entree.PictureIndex()), entree.SkinRect(), entree.ResizeMode(),
                    TPointsCoins{entree.LTPoint(), entree.RTPoint(), entree.LBPoint(), entree.RBPoint()});
}

void TbsSkinScrollBar::CreateControlSkinImage(TBitmap& B) {
  const TbsSkinEntry& entree = *Entry();
  const TBitmap* image = FSD->Picture(entree.PictureIndex());
  if (image == nullptr) {
    CreateControlDefaultImage(B);
    return;
  }
  // The track covers the whole bitmap, so it has to come before the buttons and the thumb.
  DessinerPiste(B, Rect(0, 0, B.Width(), B.Height()));
  CopierEtire(B, UpButtonRect(), *image, entree.Rectangle(u"upbuttonrect"));
  CopierEtire(B, DownButtonRect(), *image, entree.Rectangle(u"downbuttonrect"));
  // No thumb is drawn when there is nothing to scroll or the bar is disabled.
  if (MaxPosition() > FMin && Enabled()) {
    const int decalage = entree.Entier(u"thumboffset1");
    const TRect source = entree.Rectangle(u"thumbrect");
    TPointsCoins coins;
    if (Vertical()) {
      coins.LT = {0, decalage};
      // The second offset counts back from the far end of the thumb picture: height 20 and offset
      // 4 put the corner at 16.
      coins.LB = {0, source.Height() - entree.Entier(u"thumboffset2")};
    } else {
      coins.LT = {decalage, 0};
      coins.RT = {source.Width() - entree.Entier(u"thumboffset2"), 0};
    }
    DessinerSelonMode(B, ThumbRect(), *image, source, Vertical() ? rmVertical : rmHorizontal, coins);
  }
}

void TbsSkinScrollBar::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = clSilver;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  c.Brush.Color = Color();
  // Same rectangles as in the skinned bar, so the mouse handling works unchanged without a skin.
  for (const TRect& bouton : {UpButtonRect(), DownButtonRect()}) {
    c.FillRect(bouton);
    Cadre3D(c, bouton, false);
  }
  Fleche(c, UpButtonRect(), Vertical() ? 0 : 2);
  Fleche(c, DownButtonRect(), Vertical() ? 1 : 3);
  if (MaxPosition() > FMin && Enabled()) {
    c.Brush.Color = Color();
    c.FillRect(ThumbRect());
    Cadre3D(c, ThumbRect(), false);
  }
  B.LibererCanvas();
}
