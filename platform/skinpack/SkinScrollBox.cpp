/*
 * Scrolls child controls by moving them: FDecalage holds the offset, and a change of it shifts
 * each child that is not a bar by the difference. MettreAJourDefilement measures the children,
 * decides which bars are needed, sets them up and ends in ScrollTo to bring the offset back into
 * range. A bar's OnChange also leads to ScrollTo, which itself sets the bars' positions.
 * FMiseAJour breaks that circle while this code is changing the bars.
 */
#include "platform/skinpack/SkinScrollBox.h"

#include <algorithm>

namespace {
constexpr int KEpaisseur = 17;
}

TbsSkinScrollBox::TbsSkinScrollBox(TWinControl* AParent) : TbsSkinControl(AParent) {
  SetFocusAuClic(false);
  FSkinDataName = u"scrollbox";
  SetBounds(0, 0, 185, 41);
}

std::unique_ptr<TbsSkinScrollBar> TbsSkinScrollBox::CreateScrollBar(TScrollBarKind AKind) {
  return std::make_unique<TbsSkinScrollBar>(this, AKind);
}

TbsSkinScrollBar* TbsSkinScrollBox::Barre(TScrollBarKind AKind) {
  // The reference binds to the member itself, so the assignment below fills FVertical or
  // FHorizontal and later calls return the same bar.
  TbsSkinScrollBar*& barre = AKind == TScrollBarKind::sbVertical ? FVertical : FHorizontal;
  if (barre == nullptr) {
    std::unique_ptr<TbsSkinScrollBar> nouvelle = CreateScrollBar(AKind);
    barre = nouvelle.get();
    Posseder(std::move(nouvelle));
    barre->SetSkinData(FSD);
    barre->OnChange = [this](TWinControl*) {
      // A direction without a bar keeps its present offset, so moving one bar does not reset the
      // other axis.
      if (!FMiseAJour) ScrollTo(FHorizontal != nullptr ? FHorizontal->Position() : FDecalage.X,
                                FVertical != nullptr ? FVertical->Position() : FDecalage.Y);
    };
  }
  return barre;
}

void TbsSkinScrollBox::SetSkinData(TbsSkinData* AValue) {
  TbsSkinControl::SetSkinData(AValue);
  if (FVertical != nullptr) FVertical->SetSkinData(AValue);
  if (FHorizontal != nullptr) FHorizontal->SetSkinData(AValue);
}

TRect TbsSkinScrollBox::ZoneVisible() const {
  TRect zone = ClientRect();
  if (FVertical != nullptr && FVertical->Visible()) zone.Right -= KEpaisseur;
  if (FHorizontal != nullptr && FHorizontal->Visible()) zone.Bottom -= KEpaisseur;
  return zone;
}

void TbsSkinScrollBox::ScrollTo(int AX, int AY) {
  // Only negative targets are cut here; the upper limit is applied by MettreAJourDefilement.
  const TPoint cible{std::max(0, AX), std::max(0, AY)};
  const int dx = cible.X - FDecalage.X, dy = cible.Y - FDecalage.Y;
  if (dx == 0 && dy == 0) return;
  FDecalage = cible;
  for (int i = 0; i < ControlCount(); ++i) {
    TWinControl* enfant = Controls(i);
    if (!EstBarre(enfant)) enfant->SetBounds(enfant->Left() - dx, enfant->Top() - dy, enfant->Width(), enfant->Height());
  }
  FMiseAJour = true;
  if (FVertical != nullptr) FVertical->SetPosition(FDecalage.Y);
  if (FHorizontal != nullptr) FHorizontal->SetPosition(FDecalage.X);
  FMiseAJour = false;
}

void TbsSkinScrollBox::MettreAJourDefilement() {
  // The children's extent in unscrolled coordinates.
  int droite = 0, bas = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TWinControl* enfant = Controls(i);
    if (EstBarre(enfant) || !enfant->Visible()) continue;
    droite = std::max(droite, enfant->Left() + FDecalage.X + enfant->Width());
    bas = std::max(bas, enfant->Top() + FDecalage.Y + enfant->Height());
  }
  const TRect client = ClientRect();
  // Each bar takes 17 pixels from the other direction, so one can make the other necessary. With a
  // 100 x 100 client and children reaching 110 x 90, the first test asks for no vertical bar, the
  // width needs a horizontal one, and the second test, 90 > 83, then adds the vertical one.
  bool vertical = bas > client.Height();
  const bool horizontal = droite > client.Width() - (vertical ? KEpaisseur : 0);
  vertical = bas > client.Height() - (horizontal ? KEpaisseur : 0);
  const int largeur = client.Width() - (vertical ? KEpaisseur : 0);
  const int hauteur = client.Height() - (horizontal ? KEpaisseur : 0);
  FMiseAJour = true;
  // A bar made earlier is hidden, not destroyed, when it is no longer needed.
  if (vertical || FVertical != nullptr) {
    TbsSkinScrollBar* barre = Barre(TScrollBarKind::sbVertical);
    barre->SetVisible(vertical);
    barre->SetBounds(client.Width() - KEpaisseur, 0, KEpaisseur, std::max(0, hauteur));
    // With bas 300 and hauteur 100 the range is 0 to 299 and the page 100; the closing ScrollTo
    // caps the offset at 200.
    barre->SetRange(0, std::max(0, bas - 1), std::max(1, hauteur));
    barre->SmallChange = 8;
    barre->LargeChange = std::max(1, hauteur);
  }
  if (horizontal || FHorizontal != nullptr) {
    TbsSkinScrollBar* barre = Barre(TScrollBarKind::sbHorizontal);
    barre->SetVisible(horizontal);
    barre->SetBounds(0, client.Height() - KEpaisseur, std::max(0, largeur), KEpaisseur);
    barre->SetRange(0, std::max(0, droite - 1), std::max(1, largeur));
    barre->SmallChange = 8;
    barre->LargeChange = std::max(1, largeur);
  }
  FMiseAJour = false;
  // Keep the offsets within what can be scrolled now.
  ScrollTo(horizontal ? std::min(FDecalage.X, std::max(0, droite - largeur)) : 0,
           vertical ? std::min(FDecalage.Y, std::max(0, bas - hauteur)) : 0);
}

void TbsSkinScrollBox::Resize() {
  MettreAJourDefilement();
  TbsSkinControl::Resize();
}

void TbsSkinScrollBox::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_MOUSEWHEEL && FVertical != nullptr && FVertical->Visible()) {
    // The high word is signed: one notch of +120 moves the position back by 3 x 8 = 24 pixels.
    const int cran = int16_t(AMessage.WParam >> 16);
    FVertical->SetPosition(FVertical->Position() - cran / 120 * 3 * FVertical->SmallChange);
    return;
  }
  TbsSkinControl::WndProc(AMessage);
}
