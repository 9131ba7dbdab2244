/*
 * Paints a section title made of a bullet, a caption and a rule that fills the remaining width.
 * The base class does the whole layout in Paint and asks three virtual methods for the bullet's
 * width, height and picture, so the skinned class changes the bullet without repeating the layout.
 * The skinned class looks its element up before that layout runs, keeps the result until the skin
 * data is initialised again, and draws a plain dot as long as it has none.
 */
#include "ui/controls/boutons/KvPuceTitre.h"

#include <algorithm>

#include "platform/skinpack/SkinImage.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// The dot drawn without a skin element.
constexpr int KCotePuceDefaut = 8;

}  // namespace

TKvCustomPuceTitre::TKvCustomPuceTitre(TWinControl* AParent)
    : TLabel(AParent), FCouleurTrait(JeuCouleursPredefini(KPremierJeuCouleursPredefini).CouleurMoyen1) {
  AutoSize = false;
  SetFont(TFont{u"Arial", 8, clBlack, 0, 0});
  SetParentFont(false);
}

void TKvCustomPuceTitre::SetPicture(const TBitmap& AValue) {
  FPicture = AValue;
  Invalidate();
}

void TKvCustomPuceTitre::SetCouleurTrait(TColor AValue) {
  FCouleurTrait = AValue;
  Invalidate();
}

void TKvCustomPuceTitre::SetLargeurTrait(int AValue) {
  FLargeurTrait = AValue;
  Invalidate();
}

void TKvCustomPuceTitre::SetVertAutoSize(bool AValue) {
  FVertAutoSize = AValue;
  AjusterHauteur();
  Invalidate();
}

// Text 14 high beside a bullet of 8 gives a height of 17. The comparison with the current height
// matters because WndProc calls this method on WM_SIZE: once the height is right, no further
// resize follows.
void TKvCustomPuceTitre::AjusterHauteur() {
  if (!FVertAutoSize) return;
  const int hauteur = std::max(TKvRetaillageObjet::HauteurTexteSelonPolice(Font, u"W"), HauteurPuce()) + 3;
  if (hauteur != Height()) SetBounds(Left(), Top(), Width(), hauteur);
}

void TKvCustomPuceTitre::WndProc(TMessage& AMessage) {
  TLabel::WndProc(AMessage);
  // The base class handles the message first, so the measurement sees the new font or size.
  if (AMessage.Msg == WM_SIZE || AMessage.Msg == CM_TEXTCHANGED || AMessage.Msg == CM_FONTCHANGED) AjusterHauteur();
}

int TKvCustomPuceTitre::LargeurPuce() { return FPicture.Width(); }
int TKvCustomPuceTitre::HauteurPuce() { return FPicture.Height(); }
const TBitmap& TKvCustomPuceTitre::GraphicPuce() { return FPicture; }

void TKvCustomPuceTitre::Paint(TCanvas& ACanvas) {
  if (Width() == 0 || Height() == 0) return;
  const int th = TKvRetaillageObjet::HauteurTexteSelonPolice(Font, u"W");
  const int tw = TKvRetaillageObjet::LargeurTexteSelonPolice(Font, Caption());
  const int bw = LargeurPuce(), bh = HauteurPuce();
  // Comes before the height is read, since everything below is placed from the bottom edge.
  AjusterHauteur();
  const int h = Height(), w = Width();
  const int e = h - th / 2;
  const bool miroir = TMenuUtilitaires::DroiteAGauche(BiDiMode);
  // The bullet's column is 6 pixels wider than the bullet, which leaves the gap before the
  // caption.
  const TRect puce = miroir ? Rect(w - bw - 6, e - bh / 2, w - 1, e + bh / 2) : Rect(0, e - bh / 2, bw + 6, e + bh / 2);
  TRect texte = miroir ? Rect(std::max(0, puce.Left - tw), h - th, puce.Left, h) : Rect(puce.Right, h - th, puce.Right + tw, h);
  // The rule ends 3 pixels above the bottom: at height 17 and thickness 1 it covers row 13. A
  // caption that fills the width leaves this rectangle empty or inverted, and the fill below is
  // then skipped.
  const TRect trait = miroir ? Rect(0, h - FLargeurTrait - 3, texte.Left - 5, h - 3)
                             : Rect(texte.Right + 2, h - FLargeurTrait - 3, w, h - 3);
  TBitmap image(w, h);
  TCanvas& c = image.Canvas();
  if (Transparent()) {
    TKvDessinerObjet::DoTrans(c, this, true);
  } else {
    c.Brush = TBrush{Color(), TBrushStyle::bsSolid};
    c.FillRect(Rect(0, 0, w, h));
  }
  const TBitmap& graphique = GraphicPuce();
  if (!graphique.Empty()) c.Draw(puce.Left, puce.Top, graphique);
  c.Brush = TBrush{FCouleurTrait, TBrushStyle::bsSolid};
  if (trait.Width() > 0 && trait.Height() > 0) c.FillRect(trait);
  c.Font = Font;
  c.Brush.Style = TBrushStyle::bsClear;
  DrawText(c, Caption(), texte, DT_SINGLELINE | DT_BOTTOM | (miroir ? DT_RIGHT : DT_LEFT));
  image.LibererCanvas();
  ACanvas.Draw(0, 0, image);
}

TKvSkinPuceTitre::TKvSkinPuceTitre(TWinControl* AParent)
    : TKvCustomPuceTitre(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  SetParentFont(true);
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
}

void TKvSkinPuceTitre::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  // Forgets the old element first, because ChercherPuce returns at once while an index is held and
  // would keep the previous skin's rectangle and picture.
  FIndexPuce = -1;
  ChercherPuce();
  SetColor(ASkinData->SkinJeuxCouleurs().CouleurLight);
  SetCouleurTrait(ASkinData->SkinJeuxCouleurs().CouleurMoyen1);
  if (FKvSkinInformations->UseSkinFont) PrendrePoliceSkin(*this, *ASkinData, 2);
}

// Without a loaded skin the index stays at -1, so the next Paint searches again. The picture is
// held as a plain pointer obtained from the skin, not as a copy.
void TKvSkinPuceTitre::ChercherPuce() {
  if (FIndexPuce != -1) return;
  TKvbsSkinData* skin = FKvSkinInformations->GetKvSkinData();
  if (skin == nullptr || skin->Empty()) return;
  FIndexPuce = skin->GetControlIndex(u"puce");
  const TbsSkinEntry* entree = skin->Entry(FIndexPuce);
  if (entree == nullptr) return;
  FRectPuce = entree->SkinRect();
  FCouleurTransparente = TColor(entree->Entier(u"transparentcolor", 0));
  FImageSkin = skin->Picture(entree->PictureIndex());
}

int TKvSkinPuceTitre::LargeurPuce() { return FIndexPuce == -1 ? KCotePuceDefaut : FRectPuce.Width(); }
int TKvSkinPuceTitre::HauteurPuce() { return FIndexPuce == -1 ? KCotePuceDefaut : FRectPuce.Height(); }

// Rebuilds the bullet on each call and stores it in FPicture, so that the returned reference
// outlives the call. A picture given through SetPicture is therefore replaced at the next paint.
const TBitmap& TKvSkinPuceTitre::GraphicPuce() {
  const int w = LargeurPuce(), h = HauteurPuce();
  TBitmap image(std::max(w, 0), std::max(h, 0));
  if (FIndexPuce == -1 || FImageSkin == nullptr || w <= 0 || h <= 0) {
    TCanvas& c = image.Canvas();
    // The corners around the dot keep this colour, which is then declared transparent.
    c.Brush = TBrush{clFuchsia, TBrushStyle::bsSolid};
    c.FillRect(Rect(0, 0, w, h));
    const TColor couleur = JeuCouleursPredefini(KPremierJeuCouleursPredefini).CouleurMoyen1;
    c.Brush.Color = couleur;
    c.Pen = TPen{couleur, 1, TPenStyle::psClear, TPenMode::pmCopy};
    c.Ellipse(0, 0, w, h);
    image.LibererCanvas();
    image.Transparent = true;
    image.TransparentColor = clFuchsia;
  } else {
    CopierEtire(image, Rect(0, 0, w, h), *FImageSkin, FRectPuce);
    // A colour of 0, also the default when the entry has none, means an opaque bullet.
    image.Transparent = FCouleurTransparente != 0;
    image.TransparentColor = FCouleurTransparente;
  }
  FPicture = image;
  return FPicture;
}

void TKvSkinPuceTitre::Paint(TCanvas& ACanvas) {
  // The base layout asks for the bullet's size straight away, so the element must be known by
  // then.
  ChercherPuce();
  TKvCustomPuceTitre::Paint(ACanvas);
}

void TKvSkinPuceTitre::WndProc(TMessage& AMessage) {
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && FKvSkinInformations && !FKvSkinInformations->IsInitialized())
    FKvSkinInformations->Init();
  TKvCustomPuceTitre::WndProc(AMessage);
}
