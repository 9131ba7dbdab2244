/*
 * Paints the tabs and page frame of a skinned page control, and the ground of its sheets. The skin
 * is initialised at the first erase or paint message, which brings the colour set that the drawing
 * methods then use; until then they fall back on fixed colours or on the base class.
 * DessinerOnglets clears the strip and has DessinerOnglet compose each tab in a bitmap, the active
 * one last. KvMode switches the tabs and sheets back to the base drawing, while the page frame
 * depends on the skin alone.
 */
#include "ui/controls/onglets/KvbsSkinTabs.h"

#include <algorithm>
#include <cmath>

#include "platform/skinpack/SkinImage.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/controls/skins/RoutinesDessin.h"

TKvbsSkinPageControl::TKvbsSkinPageControl(TWinControl* AParent)
    : TbsSkinPageControl(AParent),
      FKvSkinnable(std::make_unique<TKvBSCustomSkinnable>(this)),
      FArrondi(std::make_unique<TKvCustomArrondi>(this)) {
  FKvSkinnable->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { SurInitialiseSkinData(ASkinData); };
  SetColor(clBtnFace);
  FArrondi->SetRayonCourbure(KvRayonCourbure);
  // The top-left corner is left out and stays square.
  FArrondi->SetCoinsArrondis(Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(2);
  FArrondi->SetMAJRegion(true);
}

TKvbsSkinPageControl::~TKvbsSkinPageControl() = default;

void TKvbsSkinPageControl::Loaded() {
  TbsSkinPageControl::Loaded();
  // Set after the base has loaded, so it replaces any radius read with the control. DessinerOnglet
  // leaves this many pixels uncoloured at the end of a tab.
  KvRayonCourbure = 2;
}

void TKvbsSkinPageControl::WndProc(TMessage& AMessage) {
  // Must come before the base handles the message, so that this very painting already has the
  // skin's colours.
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && !FKvSkinnable->IsInitialized()) FKvSkinnable->Init();
  if (AMessage.Msg == WM_SIZE) FArrondi->SetMAJRegion(true);
  TbsSkinPageControl::WndProc(AMessage);
}

// Without skin data, the current colours stay. The scroller may not exist yet; CreerDefileur
// colours it when it is made.
void TKvbsSkinPageControl::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  FJeu = ASkinData->SkinJeuxCouleurs();
  SetColor(FJeu->CouleurLight);
  if (FPanneauDefileur != nullptr) FPanneauDefileur->SetColor(FJeu->CouleurLight);
  FArrondi->GetCouleurBordure()->CouleurActive = FJeu->CouleurFoncee;
  FArrondi->GetCouleurBordure()->CouleurInactive = FJeu->CouleurFoncee;
  Invalidate();
}

// N counts visible tabs from 0: with the second of three pages hidden, N = 1 answers the third.
// The countdown moves on visible pages only, and a negative or too large N answers none.
TbsSkinCustomTabSheet* TKvbsSkinPageControl::FeuilleVisible(int N) const {
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->TabVisible() && N-- == 0) return Pages(i);
  return nullptr;
}

// Active wins over hovered. With a skin, hovering does not change the ground, only the caption's
// font.
TColor TKvbsSkinPageControl::CouleurOnglet(bool AHot, bool AActive) const {
  if (AActive) return AvecSkin() ? FJeu->CouleurFoncee : Focused() ? KCouleurOngletActifFocus : KCouleurOngletActif;
  if (AvecSkin()) return FJeu->CouleurMoyen1;
  return AHot ? KCouleurOngletSurvole : clBtnFace;
}

void TKvbsSkinPageControl::DessinerZonePage(TBitmap& B) {
  if (!AvecSkin()) return TbsSkinPageControl::DessinerZonePage(B);
  const TRect zone = DisplayRect();
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(zone);
  FArrondi->SetMAJRegion(true);
  FArrondi->AppliquerArrondis(false, c, FRegion, zone, true);
  B.LibererCanvas();
}

void TKvbsSkinPageControl::DessinerOnglets(TBitmap& B) {
  if (!KvMode) return TbsSkinPageControl::DessinerOnglets(B);
  if (PageCount() == 0) return;
  // The strip of the tabs up to the page area (whose frame the pack's display rectangle holds),
  // on the background colour.
  const TRect zone = DisplayRect();
  TRect bande;
  switch (TabPosition()) {
    case TTabPosition::tpTop: bande = Rect(0, 0, Width(), zone.Top); break;
    case TTabPosition::tpBottom: bande = Rect(0, zone.Bottom, Width(), Height()); break;
    case TTabPosition::tpLeft: bande = Rect(0, 0, zone.Left, Height()); break;
    default: bande = Rect(zone.Right, 0, Width(), Height()); break;
  }
  TCanvas& c = B.Canvas();
  c.Brush.Color = Color();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(bande);
  B.LibererCanvas();
  for (int i = 0; i < PageCount(); ++i) {
    const TRect r = TabRect(i);
    // Tabs without width are skipped. The active one waits, since its 2 extra pixels must cover
    // the page frame.
    if (r.Width() > 0 && i != ActivePageIndex()) DessinerOnglet(i, r, B, i == HotTab(), false);
  }
  // The active tab last, over the page frame.
  const TRect actif = TabRect(ActivePageIndex());
  if (ActivePageIndex() >= 0 && actif.Width() > 0) DessinerOnglet(ActivePageIndex(), actif, B, ActivePageIndex() == HotTab(), true);
}

// Composes the tab lying flat, with its length along the strip, and turns it a quarter at the end
// for side tabs. So the caption and picture code handles one direction only.
void TKvbsSkinPageControl::DessinerOnglet(int AIndex, const TRect& R, TBitmap& B, bool AHot, bool AActive) {
  if (!KvMode) return TbsSkinPageControl::DessinerOnglet(AIndex, R, B, AHot, AActive);
  if (AIndex < 0 || AIndex >= PageCount() || R.Width() <= 0 || R.Height() <= 0) return;
  const bool cote = Cote();
  // A side tab 24 wide and 80 high gives a length of 80 and a thickness of 24, or 26 when active.
  const int longueur = cote ? R.Height() : R.Width();
  // The active tab reaches 2 pixels over the page frame.
  const int epaisseur = (cote ? R.Width() : R.Height()) + (AActive ? 2 : 0);
  const bool bas = TabPosition() == TTabPosition::tpBottom;
  const TbsSkinCustomTabSheet* page = Pages(AIndex);
  const bool disponible = Enabled() && page->Enabled();
  const bool focus = AActive && Focused();

  TBitmap onglet(longueur, epaisseur);
  TCanvas& c = onglet.Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(Rect(0, 0, longueur, epaisseur));
  c.Brush.Color = CouleurOnglet(AHot, AActive);
  // Stops short of the end by the radius: at length 80 and radius 2, pixels 78 and 79 keep the
  // control's colour.
  c.FillRect(Rect(0, 0, std::max(0, longueur - KvRayonCourbure), epaisseur));
  // Keeps the caption off the 2 extra pixels, so it does not shift when the tab becomes active.
  // They lie on the page side: the first rows for bottom tabs, the last rows otherwise. At
  // thickness 26 the caption has rows 2 to 26 or 0 to 24.
  const TRect texte = bas && AActive ? Rect(0, 2, longueur - KvRayonCourbure, epaisseur)
                                     : Rect(0, 0, longueur - KvRayonCourbure, epaisseur - (AActive ? 2 : 0));
  if (focus) DessinerCadrePointille(c, Rect(2, 2, longueur - KvRayonCourbure, epaisseur - 2), clBlack, true);

  // Caption: the skin's tab font when the pack takes it from the skin (Arial 9 without skin).
  const TbsSkinEntry* entree = FSD != nullptr ? FSD->FindEntry(u"tab") : nullptr;
  TFont police = Font;
  if (UseSkinFont) {
    if (entree != nullptr) police = entree->Font();
    else police = TFont{u"Arial", 9, clBlack, 0, 0};
  }
  const TColor normale = entree != nullptr ? entree->FontColor() : TabFont().Color;
  const TColor survolee = entree != nullptr ? entree->ActiveFontColor() : normale;
  if (!disponible) {
    // The shades of the skin's set, of "Souris" before a skin.
    const TJeuxCouleurs jeu = AvecSkin() ? *FJeu : JeuCouleursPredefini(jpSouris);
    // The reverse of the grounds CouleurOnglet gives with a skin, so a disabled caption stays
    // readable on both.
    police.Color = AActive ? jeu.CouleurMoyen1 : jeu.CouleurFoncee;
    police.Style &= ~fsBold;
  } else if (AActive) {
    police.Color = survolee;
    police.Style |= fsBold;
  } else if (AHot) {
    police.Color = survolee;
    police.Style |= fsBold;
  } else {
    police.Color = normale;
  }
  // Without the skin's font, enabled captions are bold in each state; disabled ones stay plain.
  if (!UseSkinFont && disponible) police.Style |= fsBold;
  TRect place = texte;
  // An index outside the list draws no picture and leaves the caption the full length.
  if (Images != nullptr && page->ImageIndex >= 0 && page->ImageIndex < Images->Count()) {
    Images->Draw(c, place.Left + 6, place.Top + (place.Height() - Images->Height()) / 2, page->ImageIndex, disponible);
    place.Left += Images->Width() + 4;
  }
  c.Font = police;
  c.Brush.Style = TBrushStyle::bsClear;
  DrawText(c, page->Caption(), place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  onglet.LibererCanvas();

  // The extra thickness grows towards the page. A bottom tab ending at 300 with thickness 26
  // starts at 274, a right tab is aligned on its right edge, and top and left tabs keep their
  // origin.
  switch (TabPosition()) {
    case TTabPosition::tpTop: CopierEtire(B, Bounds(R.Left, R.Top, longueur, epaisseur), onglet, Rect(0, 0, longueur, epaisseur)); break;
    case TTabPosition::tpBottom:
      CopierEtire(B, Bounds(R.Left, R.Bottom - epaisseur, longueur, epaisseur), onglet, Rect(0, 0, longueur, epaisseur));
      break;
    default: {
      const bool droite = TabPosition() == TTabPosition::tpRight;
      const TBitmap tourne = TournerQuart(onglet, droite);
      const int x = droite ? R.Right - tourne.Width() : R.Left;
      CopierEtire(B, Bounds(x, R.Top, tourne.Width(), tourne.Height()), tourne, Rect(0, 0, tourne.Width(), tourne.Height()));
      break;
    }
  }
}

// The skin may have been initialised before the scroller existed, so the scroller takes the
// current colour here.
void TKvbsSkinPageControl::CreerDefileur() {
  TbsSkinPageControl::CreerDefileur();
  if (FPanneauDefileur != nullptr) FPanneauDefileur->SetColor(Color());
}

// Converts points to pixels at 96 per inch: a 9-point font gives 12 pixels and a tab height of 18.
// Without a skin entry or the skin's font, the height is left as the base set it.
void TKvbsSkinPageControl::MettreAJourPolice() {
  TbsSkinPageControl::MettreAJourPolice();
  const TbsSkinEntry* entree = FSD != nullptr ? FSD->FindEntry(u"tab") : nullptr;
  // The tab as high as the skin's tab font plus 6 pixels.
  if (UseSkinFont && entree != nullptr) SetTabHeight(6 + int(std::lround(entree->Font().Size * 96.0 / 72.0)));
}

TKvbsSkinTabSheet::TKvbsSkinTabSheet(TbsSkinPageControl* APageControl) : TbsSkinCustomTabSheet(APageControl) {
  SetBorderWidth(5);
}

// The border never gets narrower than the rounded frame needs: radius 20 and frame width 2 give 6
// + 2 = 8, so a request for 5 becomes 8. The minimum is read at the call; a later change of radius
// counts only at the next one.
void TKvbsSkinTabSheet::SetBorderWidth(int AValue) {
  IArrondissable* arrondi = PageControl() != nullptr ? ArrondissableDe(PageControl()) : nullptr;
  const int minimum =
      arrondi != nullptr ? int(std::lround(arrondi->GetRayonCourbure() * 0.3)) + int(arrondi->GetLargeurBordure()) : 0;
  TbsSkinCustomTabSheet::SetBorderWidth(std::max(AValue, minimum));
}

void TKvbsSkinTabSheet::Paint(TCanvas& ACanvas) {
  auto* pages = dynamic_cast<TKvbsSkinPageControl*>(PageControl());
  if (pages == nullptr || !pages->KvMode) return TbsSkinCustomTabSheet::Paint(ACanvas);
  ACanvas.Brush = TBrush{pages->Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(ClientRect());
  // Called after the fill, so what the handler draws stays on top.
  if (OnPaint) OnPaint(this, ACanvas);
}

void TKvbsSkinTabSheet::WndProc(TMessage& AMessage) {
  TbsSkinCustomTabSheet::WndProc(AMessage);
  // The tab's caption and picture show the sheet's enabled state but are painted by the page
  // control, which must therefore repaint.
  if (AMessage.Msg == CM_ENABLEDCHANGED && PageControl() != nullptr) PageControl()->Invalidate();
}
