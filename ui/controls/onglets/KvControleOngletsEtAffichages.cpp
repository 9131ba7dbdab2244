/*
 * Draws the main tab bar, whose current tab carries one flat button for each visible display it
 * holds, over a coloured band along the bottom. Activating a tab hides and rebuilds the buttons,
 * then places them to the right of its caption; clicking one activates its display through the
 * model. The buttons are children of the bar, not of the tab, so their positions are in bar
 * coordinates and they must be raised above the tabs. Width calculation, hit testing and painting
 * of the tab all rely on the same button layout. Until a pressed button has been placed, painting
 * leaves out the button marks.
 */
#include "ui/controls/onglets/KvControleOngletsEtAffichages.h"

#include <chrono>
#include <thread>

#include "ui/controls/onglets/Affichage.h"
#include "ui/controls/onglets/AuPremierPlan.h"
#include "ui/controls/onglets/GroupeDeTravail.h"
#include "ui/controls/onglets/Onglet.h"

namespace {

TJeuxCouleurs JeuDuGroupe(const TGroupeDeTravail* AGroupe) {
  TJeuxCouleurs jeu;
  if (AGroupe != nullptr) AGroupe->GetJeuxCouleurs(jeu);
  return jeu;
}

void Remplir(TCanvas& ACanvas, const TRect& R, TColor ACouleur) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ACouleur;
  ACanvas.FillRect(R);
}

// The mark under a button: a triangle without outline.
void Triangle(TCanvas& ACanvas, const TWinControl& ABouton, int AHauteurClient, TColor ACouleur) {
  // Coordinates are the bar's. A button at 100, 20 wide, in a client height of 40 gives (101,30),
  // (118,30), (110,39).
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ACouleur;
  ACanvas.Pen.Style = TPenStyle::psClear;
  const int l = ABouton.Left();
  ACanvas.Polygon({{l + 1, AHauteurClient - 10}, {l + 18, AHauteurClient - 10}, {l + ABouton.Width() / 2, AHauteurClient - 1}});
  ACanvas.Pen.Style = TPenStyle::psSolid;
}

// Sets the process-wide placement flag for a scope.
struct TPlacement {
  // The flag is cleared at the end, not restored, so scopes must not nest; PlacerBoutons ensures
  // this by returning when it is already set.
  bool& Drapeau;
  explicit TPlacement(bool& ADrapeau) : Drapeau(ADrapeau) { Drapeau = true; }
  ~TPlacement() { Drapeau = false; }
};

}  // namespace

TKvControleOngletsEtAffichages::TKvControleOngletsEtAffichages(TWinControl* AParent) : TKvControleCollectionAffichage(AParent) {
  // The tab factory must be in place before a collection is bound, since binding builds the tabs.
  SetClasseTab([](TKvControleCollectionAffichage* ABarre, TObjetAffichage* AObjet) {
    return std::make_unique<TGraphicOnglet>(ABarre, AObjet);
  });
  Chevauchement = 0;
  MargeTexte = 6;
  RayonCourbure = 5;
  // A virtual call made by the base constructor would not reach this class's override, so the
  // colours are set here.
  InitialiserCouleursPolices();
  SetHauteurOnglet(21);
}

TKvControleOngletsEtAffichages::~TKvControleOngletsEtAffichages() {
  // FSurvol only borrows a button that FBoutons owns, so it is dropped before the buttons are
  // freed.
  FSurvol = nullptr;
  FBoutons.clear();
}

void TKvControleOngletsEtAffichages::InitialiserCouleursPolices() {
  Font.Color = clBlack;
  FontCourant.Color = clWhite;
  FontDesactive.Color = 0x808080;
  FontSurvol.Color = clBlack;
}

void TKvControleOngletsEtAffichages::SetHauteurOnglet(unsigned AValeur) {
  TKvControleCollectionAffichage::SetHauteurOnglet(AValeur);
  SetBounds(Left(), Top(), Width(), int(AValeur) + 3 + KHauteurBande);
}

void TKvControleOngletsEtAffichages::SetOnglets(TOnglets* AOnglets) {
  // Without a TGroupeDeTravail as owner there is no palette: the colours stay as they were and
  // Paint adds no band.
  FGroupe = AOnglets != nullptr ? dynamic_cast<TGroupeDeTravail*>(AOnglets->Owner()) : nullptr;
  if (FGroupe != nullptr) {
    const TJeuxCouleurs jeu = JeuDuGroupe(FGroupe);
    FontDesactive.Color = jeu.CouleurLegere;
    SetColor(jeu.CouleurMoyen1);
    // Unselected tabs take the bar's own colour, so it is read back after SetColor.
    CouleurNonSelectionne = Color();
  }
  SetObjetsAffichage(AOnglets);
}

TOnglets* TKvControleOngletsEtAffichages::GetOnglets() const { return dynamic_cast<TOnglets*>(ObjetsAffichage()); }

TGraphicTab* TKvControleOngletsEtAffichages::TabCourant() const {
  return ObjetsAffichage() != nullptr ? GetGraphicsObjetAffichage(ObjetsAffichage()->ObjetAffichageCourant()) : nullptr;
}

TKvFlatBoutonImageOptim* TKvControleOngletsEtAffichages::BoutonEnfonce() const {
  for (const auto& bouton : FBoutons)
    if (bouton->Down()) return bouton.get();
  return nullptr;
}

void TKvControleOngletsEtAffichages::InvaliderBouton(const TKvFlatBoutonImageOptim* ABouton) {
  // The 4 pixels on each side match the light surround that Paint draws around the pressed button.
  if (ABouton != nullptr) InvalidateRect(Rect(ABouton->Left() - 4, 0, ABouton->Left() + ABouton->Width() + 4, Height()));
}

void TKvControleOngletsEtAffichages::PageActivee(TGraphicTab* ATab, bool ASansAnimation) {
  TKvControleCollectionAffichage::PageActivee(ATab, ASansAnimation);
  // Set before anything repaints, so that no mark is drawn for buttons that are hidden or about to
  // be freed.
  FNonPlaces = true;
  for (const auto& bouton : FBoutons) bouton->Hide();
  Invalidate();
  auto* onglet = dynamic_cast<TOnglet*>(ATab->ObjetAffichage());
  if (OnAffichageActivate && onglet != nullptr)
    OnAffichageActivate(this, onglet->GetAffichages()->ObjetAffichageCourant());
  // Built after the handler has run, so the buttons show the displays as it left them.
  ConstruireBoutons(ATab);
  PlacerBoutons(ATab, ASansAnimation);
}

void TKvControleOngletsEtAffichages::ConstruireBoutons(TGraphicTab* ATab) {
  // Needs the old button's position, hence before the list is cleared.
  InvaliderBouton(BoutonEnfonce());
  FSurvol = nullptr;
  FBoutons.clear();
  FTabBoutons = ATab;
  auto* onglet = ATab != nullptr ? dynamic_cast<TOnglet*>(ATab->ObjetAffichage()) : nullptr;
  if (onglet == nullptr) return;
  TAffichages* affichages = onglet->GetAffichages();
  for (int i = 0; i < affichages->Nombre(); ++i) {
    TAffichage* affichage = affichages->GetItemFromIndex(unsigned(i));
    if (affichage == nullptr || !affichage->Visible) continue;
    auto bouton = std::make_unique<TKvFlatBoutonImageOptim>(this);
    bouton->Hide();
    bouton->SetImagePng(affichage->Image());
    bouton->SetTransparent(affichage->Transparent);
    bouton->SetTransparentColor(affichage->CouleurTransparente);
    bouton->SetHint(affichage->Description());
    bouton->GroupIndex = 1;
    bouton->SetDown(affichage->EstCourant());
    // The index in the collection, not in FBoutons: with displays 0, 1 and 2 and 1 invisible, the
    // two buttons carry 0 and 2. CliquerBouton finds the display by it.
    bouton->Tag = affichage->IndexDansCollection();
    // Parked left of the bar until PlacerBoutons sets x. Vertically, a tab at 3 of height 21 and a
    // button of height 16 give 3 + 13 - 8 + 1 = 9.
    bouton->SetBounds(-20, ATab->Top() + (ATab->Height() + 5) / 2 - bouton->Height() / 2 + 1, bouton->Width(), bouton->Height());
    // The unique_ptr is moved into the list below, so the handlers capture the raw pointer; they
    // belong to the button and live no longer than it.
    TKvFlatBoutonImageOptim* b = bouton.get();
    bouton->OnClick = [this, b](TWinControl*) { CliquerBouton(b); };
    bouton->OnMouseEnter = [this, b](TWinControl*) {
      // The pressed button already has its triangle from Paint.
      if (b->Down()) return;
      FSurvol = b;
      InvalidateRect(Rect(b->Left(), Height() - 10, b->Left() + b->Width(), Height()));
    };
    bouton->OnMouseLeave = [this, b](TWinControl*) {
      InvalidateRect(Rect(b->Left(), Height() - 10, b->Left() + b->Width(), Height()));
      // Another button's enter may already have replaced FSurvol, which must then be kept.
      if (FSurvol == b) FSurvol = nullptr;
    };
    FBoutons.push_back(std::move(bouton));
  }
}

void TKvControleOngletsEtAffichages::PlacerBoutons(TGraphicTab* ATab, bool ASansAnimation) {
  // A disabled bar or tab keeps its freshly built buttons hidden, and a call arriving during a
  // placement is ignored.
  if (ATab == nullptr || PlacementEnCours() || !Enabled() || !ATab->Enabled()) return;
  TPlacement placement(PlacementEnCours());
  // Starts 10 pixels after the caption, the same gap that GetLargeur reserves.
  int x = ATab->Left() + ATab->LargeurTexte(ModeLibelle()) + 10;
  for (const auto& bouton : FBoutons) {
    // Blocks the main thread 10 ms per button, which is why each one is repainted at once below
    // instead of waiting for the message loop.
    if (!ASansAnimation) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bouton->SetBounds(x, bouton->Top(), bouton->Width(), bouton->Height());
    AuPremierPlan(bouton.get());
    bouton->Show();
    bouton->SetEnabled(ATab->Enabled());
    if (bouton->Down()) {
      // Only a pressed button ends the unplaced state; with none down, Paint goes on skipping the
      // marks.
      FNonPlaces = false;
      InvaliderBouton(bouton.get());
    }
    x += bouton->Width() + 10;
    if (!ASansAnimation) bouton->Repaint();
  }
  Invalidate();
  ATab->Invalidate();
}

void TKvControleOngletsEtAffichages::CliquerBouton(TKvFlatBoutonImageOptim* ABouton) {
  TGraphicTab* tab = FTabBoutons;
  auto* onglet = tab != nullptr ? dynamic_cast<TOnglet*>(tab->ObjetAffichage()) : nullptr;
  TAffichage* affichage = onglet != nullptr ? onglet->GetAffichages()->GetItemFromIndex(unsigned(ABouton->Tag)) : nullptr;
  if (affichage != nullptr) {
    // A click during a placement is refused. Otherwise the query handler may veto it, and then the
    // model has the last word.
    bool activer = !PlacementEnCours();
    if (activer && OnQueryPageActivate) OnQueryPageActivate(this, affichage, activer);
    if (activer) activer = affichage->Activer(false, true);
    if (activer) {
      if (OnAffichageActivate) OnAffichageActivate(this, affichage);
    } else {
      // Refused: the current display's button goes down again.
      const TObjetAffichage* courant = onglet->GetAffichages()->ObjetAffichageCourant();
      for (const auto& bouton : FBoutons)
        if (courant != nullptr && bouton->Tag == courant->IndexDansCollection()) bouton->SetDown(true);
    }
  }
  // The clicked button is no longer merely hovered; its mark now depends on being pressed.
  FSurvol = nullptr;
  Invalidate();
  if (tab != nullptr) tab->Invalidate();
}

void TKvControleOngletsEtAffichages::OrdonnerPlans() {
  TKvControleCollectionAffichage::OrdonnerPlans();
  // Raised after the base has ordered the tabs, because the buttons lie over the current tab.
  for (const auto& bouton : FBoutons) AuPremierPlan(bouton.get());
}

// The caption's width depends on the mode, so the buttons must shift with it.
void TKvControleOngletsEtAffichages::ModeLibelleChange() { PlacerBoutons(TabCourant(), true); }

void TKvControleOngletsEtAffichages::Actualiser(bool AStructureInchangee) {
  TKvControleCollectionAffichage::Actualiser(AStructureInchangee);
  PlacerBoutons(TabCourant(), true);
}

void TKvControleOngletsEtAffichages::EnabledChange() {
  TKvControleCollectionAffichage::EnabledChange();
  TGraphicTab* tab = TabCourant();
  // Rebuilding hides the buttons; PlacerBoutons then shows them again only if the bar and the tab
  // are enabled.
  ConstruireBoutons(tab);
  PlacerBoutons(tab, true);
}

void TKvControleOngletsEtAffichages::Paint(TCanvas& ACanvas) {
  TKvControleCollectionAffichage::Paint(ACanvas);
  if (FGroupe == nullptr) return;
  const TJeuxCouleurs jeu = JeuDuGroupe(FGroupe);
  const int ch = ClientRect().Height(), cw = ClientRect().Width();
  Remplir(ACanvas, Rect(0, ch - KHauteurBande, cw, ch), jeu.CouleurSombre);
  // Painted over the dark band, inset 5 pixels at each side; the marks below go on top of both.
  Remplir(ACanvas, Rect(5, ch - 10, cw - 5, ch), jeu.CouleurLight);
  if (FNonPlaces) return;
  if (const TKvFlatBoutonImageOptim* enfonce = BoutonEnfonce()) {
    // Joins the pressed button's surround, begun by the tab in DessinerPlus, to the light strip.
    Remplir(ACanvas, Rect(enfonce->Left() - 4, ch - KHauteurBande, enfonce->Left() + enfonce->Width() + 4, ch - 5), jeu.CouleurLight);
    Triangle(ACanvas, *enfonce, ch, jeu.CouleurFoncee);
  }
  if (FSurvol != nullptr) Triangle(ACanvas, *FSurvol, ch, jeu.CouleurFoncee);
}

// ---------------------------------------------------------------------------------------------
// The tabs of the main bar.

int TGraphicOnglet::GetLargeur(int AMode) {
  const int texte = LargeurTexte(AMode);
  if (ObjetAffichage()->EstCourant() && Enabled()) {
    const int b = ObjetAffichage()->Enfants() != nullptr ? ObjetAffichage()->Enfants()->NombreVisibles() : 0;
    // Allows 18 pixels per button, a 10 pixel gap after each and one before the first, as
    // PlacerBoutons steps. Text of 60 with 3 buttons gives 60 + 54 + 40 = 154.
    return texte + 18 * b + (b > 0 ? 10 * b + 10 : 0);
  }
  return std::max(texte, 2 * int(Barre()->MargeTexte) + int(Barre()->RayonCourbure));
}

TRegion TGraphicOnglet::GetRegion() const {
  const int w = Width(), h = Height(), r = int(Barre()->RayonCourbure);
  // Only the top right corner is round. For 100 by 21 and radius 5: a rectangle up to x 95, a
  // circle from 90 to 100, then a strip from y 5 down.
  TRegion region = TRegion::CreateRectRgn(0, 0, w - r, h);
  region.Combine(TRegion::CreateEllipticRgn(w - 2 * r, 0, w, 2 * r), RGN_OR);
  if (r < h) region.Combine(TRegion::CreateRectRgn(w - r, r, w, h), RGN_OR);
  return region;
}

TColor TGraphicOnglet::GetCouleurSurvol() const { return Barre()->CouleurNonSelectionne; }

TPoint TGraphicOnglet::GetPositionTexte() {
  TPoint p = TGraphicTab::GetPositionTexte();
  if (!ObjetAffichage()->EstCourant() && Enabled()) --p.Y;
  return p;
}

TPoint TGraphicOnglet::GetPositionMenu() const {
  TPoint p = TGraphicTab::GetPositionMenu();
  // Leaves free the 5 pixels that DansZoneSousOnglet recognises.
  p.Y += 5;
  return p;
}

bool TGraphicOnglet::DansZoneSousOnglet(TPoint APoint) const {
  const TPoint p = ScreenToClient(APoint);
  return p.X >= 0 && p.X < Width() && p.Y >= Height() && p.Y < Height() + 5;
}

bool TGraphicOnglet::ContientPoint(TPoint APoint, bool AEnCoordonneesClient) const {
  if (!TGraphicTab::ContientPoint(APoint, AEnCoordonneesClient)) return false;
  if (!ObjetAffichage()->EstCourant()) return true;
  const TPoint p = AEnCoordonneesClient ? APoint : ScreenToClient(APoint);
  // The rest of the current tab lies under the buttons and does not count as the tab: with a
  // caption width of 60, x 59 is inside and 60 is not.
  return p.X < LargeurTexte(Barre()->ModeLibelle());
}

void TGraphicOnglet::DessinerPlus(TCanvas& ACanvas) {
  auto* onglet = dynamic_cast<TOnglet*>(ObjetAffichage());
  const TJeuxCouleurs jeu = JeuDuGroupe(onglet != nullptr ? onglet->GetGroupeDeTravail() : nullptr);
  const int h = Height();
  if (ObjetAffichage()->EstCourant() && Enabled()) {
    if (!Principale()->BoutonsPlaces()) return;
    if (!ObjetAffichage()->Actif()) Remplir(ACanvas, Rect(0, 0, 2, h), jeu.CouleurFoncee);
    if (const TKvFlatBoutonImageOptim* b = Principale()->BoutonEnfonce())
      Remplir(ACanvas, Rect(b->Left() - Left() - 4, b->Top() - Top() - 2, b->Left() - Left() + b->Width() + 4, h), jeu.CouleurLight);
    return;
  }
  const int visible = ObjetAffichage()->IndexVisible();
  if (visible == 0) return;
  const TObjetAffichage* courant = ObjetAffichage()->Collection()->ObjetAffichageCourant();
  // No separator on the first visible tab, nor just after an active current one: with that at
  // visible index 2, tab 3 draws none.
  if (courant != nullptr && courant->Actif() && courant->IndexVisible() == visible - 1) return;
  Remplir(ACanvas, Rect(0, 0, 1, h), jeu.CouleurLight);
  Remplir(ACanvas, Rect(1, 0, 2, h), jeu.CouleurFoncee);
}
