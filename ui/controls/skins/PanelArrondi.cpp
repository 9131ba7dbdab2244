/*
 * Paints panels without bevels and lets a TKvCustomArrondi add the rounded outline on top. The
 * constructor sets the outline up through the IArrondissable interface, a resize asks for a new
 * region, and each paint hands the kept region to the delegate. The skinned variant looks for a
 * skin before painting as long as it has none, then takes its background and border colours from
 * it.
 */
#include "ui/controls/skins/PanelArrondi.h"

#include "ui/controls/skins/KvbsSkinData.h"

namespace {
constexpr TColor KCouleurFacePanneau = 0xF0F0F0;
}  // namespace

TKvCustomPanelArrondi::TKvCustomPanelArrondi(TWinControl* AParent)
    : TPanel(AParent), FArrondi(std::make_unique<TKvCustomArrondi>(this)) {
  BevelOuter = TBevelCut::bvNone;
  BevelInner = TBevelCut::bvNone;
  BevelWidth = 1;
  SetBorderWidth(0);
  Font = TFont{u"Arial", 8, clBlack, 0};
  if (AParent != nullptr) SetColor(AParent->Color());
  IArrondissable& a = *this;
  a.SetRayonCourbure(8);
  a.SetCoinsArrondis(KCoinsArrondisDefaut);
  a.SetParentRayonCourbure(true);
  a.SetParentCoinsArrondis(true);
  a.SetBordure(false);
  a.SetLargeurBordure(1);
  a.GetCouleurBordure()->CouleurActive = KGrisBordureDefaut;
  a.GetCouleurBordure()->CouleurInactive = KGrisBordureDefaut;
  a.SetMAJRegion(true);
}

TKvCustomPanelArrondi::~TKvCustomPanelArrondi() = default;

void TKvCustomPanelArrondi::Paint(TCanvas& ACanvas) {
  TPanel::Paint(ACanvas);
  FArrondi->AppliquerArrondis(true, ACanvas, FRegion, ClientRect(), true);
}

void TKvCustomPanelArrondi::Resize() {
  // Asked for before the inherited call, so that a paint it may trigger already rebuilds the
  // region.
  FArrondi->SetMAJRegion(true);
  TPanel::Resize();
}

TKvPanelArrondi::TKvPanelArrondi(TWinControl* AParent) : TKvCustomPanelArrondi(AParent) { SetColor(KCouleurFacePanneau); }

TKvSkinPanelArrondi::TKvSkinPanelArrondi(TWinControl* AParent)
    : TKvCustomPanelArrondi(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  // The handler captures this; it lives in the delegate that the panel owns, so it must not be
  // copied somewhere that outlives the panel.
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) {
    const TJeuxCouleurs& jeu = ASkin->SkinJeuxCouleurs();
    SetColor(jeu.CouleurLight);
    Arrondi().GetCouleurBordure()->SetCouleur(true, jeu.CouleurFoncee);
    Arrondi().GetCouleurBordure()->SetCouleur(false, jeu.CouleurFoncee);
  };
}

TKvSkinPanelArrondi::~TKvSkinPanelArrondi() = default;

void TKvSkinPanelArrondi::Paint(TCanvas& ACanvas) {
  // The background is erased at the start of the paint: the skin is looked for then.
  FKvSkinInformations->InitSiNecessaire();
  TKvCustomPanelArrondi::Paint(ACanvas);
}
