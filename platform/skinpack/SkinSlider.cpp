/*
 * Maps a value in a range to a thumb position along a track and back again. Mouse messages go
 * through ValeurDepuisPoint and keys compute a value directly; both end in SetValue, which clamps,
 * repaints and notifies. Painting and hit mapping both take the thumb's size from TaillePouce, so
 * an override of it changes the two together. Lengths are handled as along and across the slider,
 * and FVertical decides which is x and which is y.
 */
#include "platform/skinpack/SkinSlider.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"

TbsSkinSlider::TbsSkinSlider(TWinControl* AParent, bool AVertical) : TbsSkinControl(AParent), FVertical(AVertical) {
  FSkinDataName = AVertical ? u"vslider" : u"hslider";
  TabStop = true;
  SetBounds(0, 0, AVertical ? 17 : 150, AVertical ? 150 : 17);
}

// An inverted range collapses to its minimum: SetRange(50, 20) gives 50 to 50. OnChange fires only
// if the clamp moved the value.
void TbsSkinSlider::SetRange(int AMin, int AMax) {
  FMinValue = AMin;
  FMaxValue = std::max(AMin, AMax);
  const int avant = FValue;
  FValue = std::clamp(FValue, FMinValue, FMaxValue);
  Invalidate();
  if (avant != FValue && OnChange) OnChange(this);
}

void TbsSkinSlider::SetValue(int AValue) {
  const int valeur = std::clamp(AValue, FMinValue, FMaxValue);
  // A drag that stays on the same value stops here, without a repaint or an event.
  if (valeur == FValue) return;
  FValue = valeur;
  Invalidate();
  if (OnChange) OnChange(this);
}

// X is the length along the slider and Y the size across it, so a vertical thumb picture 17 wide
// and 11 high gives {11, 17}.
TPoint TbsSkinSlider::TaillePouce() const {
  if (const TbsSkinEntry* entree = Entry()) {
    const TRect image = entree->Rectangle(u"thumbrect");
    if (image.Width() > 0 && image.Height() > 0)
      return FVertical ? TPoint{image.Height(), image.Width()} : TPoint{image.Width(), image.Height()};
  }
  return {11, FVertical ? ClientRect().Width() : ClientRect().Height()};
}

TRect TbsSkinSlider::ThumbRect() const {
  const TRect c = ClientRect();
  const TPoint taille = TaillePouce();
  const int longueur = FVertical ? c.Height() : c.Width();
  const int course = std::max(0, longueur - taille.X);
  const int etendue = FMaxValue - FMinValue;
  // The thumb's start travels over the track less its own length: 150 - 11 = 139 pixels, so value
  // 50 of 0 to 100 starts at 69. An empty range must not reach the division, and the 64-bit
  // product cannot overflow for large ranges.
  const int debut = etendue <= 0 ? 0 : int(int64_t(course) * (FValue - FMinValue) / etendue);
  if (FVertical) {
    const int x = (c.Width() - taille.Y) / 2;
    return Rect(x, debut, x + taille.Y, debut + taille.X);
  }
  const int y = (c.Height() - taille.Y) / 2;
  return Rect(debut, y, debut + taille.X, y + taille.Y);
}

int TbsSkinSlider::ValeurDepuisPoint(TPoint P) const {
  const TRect c = ClientRect();
  const int pouce = TaillePouce().X;
  const int course = (FVertical ? c.Height() : c.Width()) - pouce;
  if (course <= 0) return FMinValue;
  // Half the thumb is taken off so that it centres on the pointer, and adding course / 2 below
  // rounds to the nearest value: x = 75 gives position 70, then (7000 + 69) / 139 = 50.
  const int position = std::clamp((FVertical ? P.Y : P.X) - pouce / 2, 0, course);
  return FMinValue + int((int64_t(position) * (FMaxValue - FMinValue) + course / 2) / course);
}

void TbsSkinSlider::WndProc(TMessage& AMessage) {
  if (Enabled()) switch (AMessage.Msg) {
      case WM_LBUTTONDOWN:
        FGlisse = true;
        SetValue(ValeurDepuisPoint({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)}));
        break;
      case WM_MOUSEMOVE:
        // Moves count only between a press and its release.
        if (FGlisse) SetValue(ValeurDepuisPoint({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)}));
        break;
      case WM_LBUTTONUP: FGlisse = false; break;
      case WM_KEYDOWN:
        if (AMessage.WParam == VK_LEFT || AMessage.WParam == VK_UP) SetValue(FValue - 1);
        else if (AMessage.WParam == VK_RIGHT || AMessage.WParam == VK_DOWN) SetValue(FValue + 1);
        else if (AMessage.WParam == VK_HOME) SetValue(FMinValue);
        else if (AMessage.WParam == VK_END) SetValue(FMaxValue);
        break;
      default: break;
    }
  TbsSkinControl::WndProc(AMessage);
}

// Needs a non-null Entry() and FSD. The track is composed in its own bitmap and laid over the
// background, so its transparent pixels show BackgroundColor; the thumb follows in the same way,
// on top.
void TbsSkinSlider::CreateControlSkinImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = BackgroundColor;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  B.LibererCanvas();
  const TbsSkinEntry& entree = *Entry();
  const TBitmap* image = FSD->Picture(entree.PictureIndex());
  if (image == nullptr) return;
  TBitmap piste(B.Width(), B.Height());
  DessinerEntree(piste, Rect(0, 0, B.Width(), B.Height()), *FSD, entree);
  PoserTransparent(B, 0, 0, piste);
  const TRect pouce = ThumbRect();
  TBitmap imagePouce(pouce.Width(), pouce.Height());
  CopierEtire(imagePouce, Rect(0, 0, pouce.Width(), pouce.Height()), *image, entree.Rectangle(u"thumbrect"));
  PoserTransparent(B, pouce.Left, pouce.Top, imagePouce);
}

void TbsSkinSlider::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = BackgroundColor;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  const TRect client = Rect(0, 0, B.Width(), B.Height());
  // The groove is 4 pixels thick around the middle: a 17 pixel wide vertical slider has it from 6
  // to 10.
  const TRect piste = FVertical ? Rect(client.Width() / 2 - 2, 0, client.Width() / 2 + 2, client.Height())
                                : Rect(0, client.Height() / 2 - 2, client.Width(), client.Height() / 2 + 2);
  Cadre3D(c, piste, true);
  c.Brush.Color = Color();
  c.FillRect(ThumbRect());
  Cadre3D(c, ThumbRect(), false);
  B.LibererCanvas();
}
