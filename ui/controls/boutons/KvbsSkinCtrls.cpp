/*
 * Fits the pack's scroll bar, gauge, panels and slider to the applied skin. The scroll bar and the
 * gauge hook in at SkinDataLue, where the base reads the entry first and the override then keeps
 * what later steps need: the geometry of the disabled image, or a private bitmap with its bar in
 * the wanted colour. The edit panel adds an interface and a caption shade, and the slider
 * refreshes its background from a handler set in its constructor.
 */
#include "ui/controls/boutons/KvbsSkinCtrls.h"

#include "platform/skinpack/SkinImage.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

TKvbsSkinScrollBar::TKvbsSkinScrollBar(TWinControl* AParent, TScrollBarKind AKind) : TKvbsSkinnablePack(AParent) {
  SetKind(AKind);
}

void TKvbsSkinScrollBar::SkinDataLue() {
  TKvbsSkinnablePack::SkinDataLue();
  const TbsSkinEntry* entree = Entry();
  FRectInactif = entree->DisabledSkinRect();
  // An entry whose disabled rectangle is empty falls back on the normal picture.
  if (FRectInactif.Width() <= 0 || FRectInactif.Height() <= 0) FRectInactif = entree->SkinRect();
  FGaucheHaut = entree->Point(u"disabledlefttoppoint");
  FDroiteHaut = entree->Point(u"disabledrighttoppoint");
  FGaucheBas = entree->Point(u"disabledleftbottompoint");
  FDroiteBas = entree->Point(u"disabledrightbottompoint");
}

void TKvbsSkinScrollBar::CreateControlSkinImage(TBitmap& B) {
  if (Enabled()) {
    TKvbsSkinnablePack::CreateControlSkinImage(B);
    return;
  }
  const TbsSkinEntry& entree = *Entry();
  const TBitmap* image = FSD->Picture(entree.PictureIndex());
  const int mode = entree.ResizeMode();
  if (image == nullptr || (mode != rmHorizontal && mode != rmVertical)) return;
  // The caps keep the normal picture's proportions, read from the disabled corner points.
  const TRect normal = entree.SkinRect();
  TPointsCoins points;
  if (mode == rmHorizontal) {
    points.LT = {FGaucheHaut.X, 0};
    // The right cap keeps its normal width: with a normal picture 100 wide, a point at X 80 and a
    // disabled picture 60 wide, the cap is 20 and the point moves to 40.
    points.RT = {FRectInactif.Width() - (normal.Width() - FDroiteHaut.X), 0};
  } else {
    points.LT = {0, FGaucheHaut.Y};
    points.LB = {0, FRectInactif.Height() - (normal.Height() - FGaucheBas.Y)};
  }
  points.RB = FDroiteBas;
  DessinerSelonMode(B, Rect(0, 0, B.Width(), B.Height()), *image, FRectInactif, mode, points);
}

TKvbsSkinGauge::TKvbsSkinGauge(TWinControl* AParent) : TKvbsSkinnablePack(AParent) {
  SetBounds(Left(), Top(), Width(), 17);
}

void TKvbsSkinGauge::SkinDataLue() {
  TKvbsSkinnablePack::SkinDataLue();
  auto* skin = dynamic_cast<TKvbsSkinData*>(FSD);
  if (skin == nullptr || ProgressPicture == nullptr) return;
  if (!FCopie) FCopie = std::make_unique<TBitmap>(*ProgressPicture);
  ProgressPicture = FCopie.get();
  // The bar area's dominant colour is what the copy shows now.
  const TRect barre = Entry()->Rectangle(u"progressrect");
  // At least 1 × 1, so an empty bar rectangle still gives a bitmap to measure.
  TBitmap zone(std::max(1, barre.Width()), std::max(1, barre.Height()));
  CopierEtire(zone, Rect(0, 0, zone.Width(), zone.Height()), *FCopie, barre);
  FCouleurBarre = TUtilitairesCouleur::CouleurDominante(zone);
  if (FKvCouleur != FCouleurBarre && !skin->Empty()) {
    skin->ChangerCouleurImage(*FCopie, FCouleurBarre, FKvCouleur, false);
    FCouleurBarre = FKvCouleur;
  }
}

void TKvbsSkinGauge::SetKvCouleur(TColor AColor) {
  if (AColor == FKvCouleur) return;
  auto* skin = dynamic_cast<TKvbsSkinData*>(FSD);
  if (skin != nullptr && !skin->Empty() && FCopie) {
    skin->ChangerCouleurImage(*FCopie, FKvCouleur, AColor, false);
    FCouleurBarre = AColor;
    Invalidate();
  }
  // Stored last, as the recolouring above needs the old value as its source colour. Without a copy
  // or a filled skin only this value changes, and SkinDataLue applies it later.
  FKvCouleur = AColor;
}

TKvbsSkinPanel::TKvbsSkinPanel(TWinControl* AParent) : TKvbsSkinnablePack(AParent) { SetBounds(Left(), Top(), Width(), 17); }

TKvbsSkinPanelEdit::TKvbsSkinPanelEdit(TWinControl* AParent) : TKvbsSkinPanel(AParent) {
  DefaultFont = TFont{u"Arial", 8, clBlack, fsBold, 0};
}

// The pointer is handed out without counting a reference, since _AddRef and _Release only return
// -1: holding it does not keep the panel alive.
HRESULT TKvbsSkinPanelEdit::QueryInterface(const TGUID& AIid, void** AObj) {
  if (AIid == IControleFacadeEdition::iid) {
    *AObj = static_cast<IControleFacadeEdition*>(this);
    return S_OK;
  }
  return TKvbsSkinPanel::QueryInterface(AIid, AObj);
}

void TKvbsSkinPanelEdit::ZoneDeSaisie(Byte, TRect& ARect) {
  const TRect client = ClientRect();
  ARect = Rect(client.Left + 2, client.Top + 1, client.Right - 2, client.Bottom - 1);
}

TColor TKvbsSkinPanelEdit::CouleurLegendeInactive() const {
  if (const auto* skin = dynamic_cast<const TKvbsSkinData*>(FSD)) return skin->SkinJeuxCouleurs().CouleurMoyen2;
  return TKvbsSkinPanel::CouleurLegendeInactive();
}

TKvbsSkinSlider::TKvbsSkinSlider(TWinControl* AParent) : TKvbsSkinnablePack(AParent) {
  SetBounds(Left(), Top(), Width(), 17);
  FKvSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) {
    SetSkinIndex(-1);
    GetSkinData();
    // Set after GetSkinData so that reading the entry cannot replace this shade; without a skin
    // the colour stays as it is.
    if (ASkin != nullptr) BackgroundColor = ASkin->SkinJeuxCouleurs().CouleurLight;
    Invalidate();
  };
}
