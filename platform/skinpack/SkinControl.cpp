/*
 * Ties a control to a skin entry and derives its size, window shape and picture from it.
 * SetSkinData registers the control with the skin, and ChangeSkinData then looks the entry up by
 * name, applies size and region and asks for a repaint. The index found stays in FIndex until the
 * next change. Paint composes the whole image in a bitmap, from the entry or in a plain default
 * look, before drawing it on the canvas. Derived controls replace the two image methods.
 */
#include "platform/skinpack/SkinControl.h"

#include <QWidget>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Region.h"

// Left and top take one colour, right and bottom the other, and AEnfonce swaps them. LineTo leaves
// out its end point, so the top right corner belongs to the second colour and the bottom left one
// keeps the first.
void Cadre3D(TCanvas& ACanvas, const TRect& R, bool AEnfonce) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  const TColor clair = AEnfonce ? clGray : clWhite;
  const TColor sombre = AEnfonce ? clWhite : clGray;
  ACanvas.Pen = TPen{};
  ACanvas.Pen.Color = clair;
  ACanvas.MoveTo(R.Left, R.Bottom - 1);
  ACanvas.LineTo(R.Left, R.Top);
  ACanvas.LineTo(R.Right - 1, R.Top);
  ACanvas.Pen.Color = sombre;
  ACanvas.LineTo(R.Right - 1, R.Bottom - 1);
  ACanvas.LineTo(R.Left, R.Bottom - 1);
}

// Copies all but pure magenta pixels, clipping to ADest, so X and Y may be negative: with X = -3
// the copy starts at source column 3.
void PoserTransparent(TBitmap& ADest, int X, int Y, const TBitmap& ASource) {
  ADest.LibererCanvas();
  for (int y = 0; y < ASource.Height(); ++y) {
    if (Y + y < 0 || Y + y >= ADest.Height()) continue;
    const TypeCouleurRGB* s = ASource.ScanLine(y);
    TypeCouleurRGB* d = ADest.ScanLine(Y + y);
    for (int x = 0; x < ASource.Width(); ++x) {
      if (X + x < 0 || X + x >= ADest.Width()) continue;
      if (s[x].Rouge == 0xFF && s[x].Vert == 0 && s[x].Bleu == 0xFF) continue;
      d[X + x] = s[x];
    }
  }
}

TbsSkinControl::TbsSkinControl(TWinControl* AParent) : TWinControl(AParent) {
  DefaultFont.Name = u"Arial";
  DefaultFont.Size = 8;
}

TbsSkinControl::~TbsSkinControl() {
  // The skin must not keep a pointer to a destroyed control.
  if (FSD != nullptr) FSD->RetirerUtilisateur(this);
}

void TbsSkinControl::SetSkinData(TbsSkinData* AValue) {
  if (FSD != nullptr && FSD != AValue) FSD->RetirerUtilisateur(this);
  FSD = AValue;
  if (FSD != nullptr) FSD->AjouterUtilisateur(this);
  ChangeSkinData();
}

// Going through SetSkinData also clears the index, the region and the skinned look, so nothing
// goes on using the dying skin.
void TbsSkinControl::SkinDetruit() { SetSkinData(nullptr); }

void TbsSkinControl::SetSkinDataName(const std::u16string& AValue) {
  FSkinDataName = AValue;
  ChangeSkinData();
}

// Null without a skin or when the name was not found; callers must test it.
const TbsSkinEntry* TbsSkinControl::Entry() const {
  if (FSD == nullptr || FIndex < 0) return nullptr;
  return FSD->Entry(FIndex);
}

TFont TbsSkinControl::PolicePeinture() const {
  if (UseSkinFont && Entry() != nullptr) return Entry()->Font();
  return DefaultFont;
}

void TbsSkinControl::GetSkinData() {
  // A found index is kept, while -1 is tried again at each call. Since Paint calls this, a skin
  // filled after it was attached is still picked up.
  if (FIndex != -1) return;
  if (FSD == nullptr || FSD->Empty()) return;
  FIndex = FSD->GetControlIndex(FSkinDataName);
  if (FIndex != -1) SkinDataLue();
}

void TbsSkinControl::ChangeSkinData() {
  // Without this reset GetSkinData would return at once and keep the index of the former entry.
  FIndex = -1;
  GetSkinData();
  // The size comes before the region, which is built from the control's current dimensions.
  AppliquerTailleSkin();
  SetControlRegion();
  Invalidate();
}

void TbsSkinControl::AppliquerTailleSkin() {
  int largeur = Width(), hauteur = Height();
  CalcSize(largeur, hauteur);
  if (largeur != Width() || hauteur != Height()) SetBounds(Left(), Top(), largeur, hauteur);
}

// Fixes the dimensions that the mode does not let stretch. With a 60 by 22 skin rectangle, a 121
// by 20 control becomes 121 by 22 in rmHorizontal and 60 by 22 in the default case.
void TbsSkinControl::CalcSize(int& AWidth, int& AHeight) {
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr || !UseSkinSize) return;
  const TRect image = entree->SkinRect();
  switch (entree->ResizeMode()) {
    case rmStretch:
    case rmCornerPoints: break;
    case rmHorizontal: AHeight = image.Height(); break;
    case rmVertical: AWidth = image.Width(); break;
    default:
      AWidth = image.Width();
      AHeight = image.Height();
      break;
  }
}

void TbsSkinControl::SetControlRegion() {
  const TbsSkinEntry* entree = Entry();
  const TBitmap* masque = entree != nullptr ? FSD->Picture(entree->MaskPictureIndex()) : nullptr;
  if (masque == nullptr || masque->Empty()) {
    // A null region gives the control back its full rectangle, which also undoes the mask of a
    // former skin.
    SetWindowRgn(nullptr);
    return;
  }
  // The mask is laid at the control's size like the picture, then its non-magenta runs make the region.
  TBitmap place(std::max(1, Width()), std::max(1, Height()));
  DessinerSelonMode(place, Rect(0, 0, place.Width(), place.Height()), *masque, Rect(0, 0, masque->Width(), masque->Height()),
                    entree->ResizeMode(), TPointsCoins{entree->LTPoint(), entree->RTPoint(), entree->LBPoint(), entree->RBPoint()});
  TRegion region;
  for (int y = 0; y < place.Height(); ++y) {
    const TypeCouleurRGB* ligne = place.ScanLine(y);
    int x = 0;
    while (x < place.Width()) {
      auto transparent = [&](int i) { return ligne[i].Rouge == 0xFF && ligne[i].Vert == 0 && ligne[i].Bleu == 0xFF; };
      while (x < place.Width() && transparent(x)) ++x;
      // Each run of opaque pixels adds a rectangle one pixel high, right side excluded: in a row
      // of 10 with magenta at 0, 1, 8 and 9, it spans 2 to 8.
      const int debut = x;
      while (x < place.Width() && !transparent(x)) ++x;
      if (x > debut) region.Combine(TRegion::CreateRectRgn(debut, y, x, y + 1), RGN_OR);
    }
  }
  SetWindowRgn(&region);
}

// The disabled state wins over the hovered one, and a state whose rectangle is empty falls back,
// in the end to SkinRect.
TRect TbsSkinControl::RectangleEtat() const {
  const TbsSkinEntry* entree = Entry();
  if (entree == nullptr) return TRect{};
  const TRect inactif = entree->DisabledSkinRect();
  if (!Enabled() && inactif.Width() > 0 && inactif.Height() > 0) return inactif;
  const TRect actif = entree->ActiveSkinRect();
  if (FSourisDedans && FSD->EnableSkinEffects && actif.Width() > 0 && actif.Height() > 0) return actif;
  return entree->SkinRect();
}

void TbsSkinControl::CreateControlSkinImage(TBitmap& B) {
  // Needs both a skin and an entry, which are dereferenced untested.
  DessinerEntree(B, Rect(0, 0, B.Width(), B.Height()), *FSD, *Entry(), RectangleEtat());
}

void TbsSkinControl::CreateControlDefaultImage(TBitmap& B) {
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, B.Width(), B.Height()));
  Cadre3D(c, Rect(0, 0, B.Width(), B.Height()), false);
  B.LibererCanvas();
}

void TbsSkinControl::Paint(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  FInPaint = true;
  // Lowers FInPaint however Paint is left, an exception included.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FInPaint};
  GetSkinData();
  TBitmap image(client.Width(), client.Height());
  if (HasSkinEntry()) CreateControlSkinImage(image);
  else CreateControlDefaultImage(image);
  image.LibererCanvas();
  ACanvas.Draw(0, 0, image);
}

void TbsSkinControl::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FSourisDedans = AMessage.Msg == CM_MOUSEENTER;
      if (FSD != nullptr && FSD->EnableSkinEffects) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case WM_SIZE:
      // Only a mask makes the region depend on the size.
      if (Entry() != nullptr && Entry()->MaskPictureIndex() >= 0) SetControlRegion();
      break;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

TbsGraphicSkinControl::TbsGraphicSkinControl(TWinControl* AParent) : TbsSkinControl(AParent) {
  // Qt then gives this widget the focus neither by click nor by Tab.
  ClientHandle()->setFocusPolicy(Qt::NoFocus);
}

TbsSkinCustomControl::TbsSkinCustomControl(TWinControl* AParent) : TbsSkinControl(AParent) {}

// Zero or a negative value is stored but leaves the present width alone.
void TbsSkinCustomControl::SetDefaultWidth(int AValue) {
  DefaultWidth = AValue;
  if (AValue > 0) SetBounds(Left(), Top(), AValue, Height());
}

void TbsSkinCustomControl::SetDefaultHeight(int AValue) {
  DefaultHeight = AValue;
  if (AValue > 0) SetBounds(Left(), Top(), Width(), AValue);
}
