/*
 * Shows a bar with one tab for each visible object of a collection, and turns clicks, keys and
 * menu choices into activations of those objects. SetObjetsAffichage builds the tabs, Actualiser
 * brings them back in line with the collection, and Disposer sizes, places and stacks them. A
 * user's activation first passes DemanderActivation, which can refuse it, then the object's
 * Activer, then a new layout and PageActivee. The current object is kept by the collection, so the
 * bar looks its tab up whenever it needs it. The tabs share one hover timer, which must forget a
 * tab before that tab is destroyed.
 */
#include "ui/controls/onglets/KvControleCollectionAffichage.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "foundation/support/Format.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "ui/controls/menus/KvPopupMenu.h"
#include "ui/controls/onglets/AuPremierPlan.h"
#include "ui/controls/onglets/MinuterieSurvol.h"

namespace {

// Stands in a menu for an object without a label; %s takes its ID.
RESOURCESTRING(KvControleCollectionAffichage_RS_OubliDescription, u"%s Oubli de la description !");

void ArreterMinuterie() {
  // Instance(false) can give null, and then there is nothing to stop.
  if (TUTabTimer* minuterie = TUTabTimer::Instance(false)) minuterie->Arreter();
}

// The width of a text in a font.
int LargeurDans(const TFont& APolice, const String& ATexte) {
  // A one-pixel bitmap lends its canvas for measuring, so no painting needs to be under way.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = APolice;
  return mesure.Canvas().TextWidth(ATexte);
}

}  // namespace

void AuPremierPlan(TWinControl* AControle) {
  // Null is accepted because callers pass the result of a tab lookup, which may find nothing.
  if (AControle != nullptr) AControle->Handle()->raise();
}

// ---------------------------------------------------------------------------------------------
// The bar.

TKvControleCollectionAffichage::TKvControleCollectionAffichage(TWinControl* AParent) : TPanel(AParent) {
  BevelOuter = TBevelCut::bvNone;
  BevelInner = TBevelCut::bvNone;
  Font = TFont{u"Arial", 9, clBlack, 0};
  FontCourant = Font;
  FontCourant.Style |= fsBold;
  // Both copies inherit the bold style, but PoliceEtat takes just the colour of FontDesactive for
  // a disabled tab.
  FontDesactive = FontCourant;
  FontSurvol = FontCourant;
  InitialiserCouleursPolices();
  // CreerTab goes through this factory, so replacing it changes the class of the tabs made
  // afterwards.
  FClasseTab = [](TKvControleCollectionAffichage* ABarre, TObjetAffichage* AObjet) {
    return std::make_unique<TGraphicTab>(ABarre, AObjet);
  };
  SetHauteurOnglet(20);
  // Reached by Tab only: a click on a tab leaves the focus where it was.
  TabStop = true;
  ClientHandle()->setFocusPolicy(Qt::TabFocus);
}

TKvControleCollectionAffichage::~TKvControleCollectionAffichage() {
  // The tabs go first, each forgotten by the hover timer.
  FOnglets.clear();
  FMenus.clear();
}

void TKvControleCollectionAffichage::InitialiserCouleursPolices() {
  Font.Color = clBlack;
  FontCourant.Color = clBlack;
  FontDesactive.Color = 0x808080;
  FontSurvol.Color = clWhite;
}

void TKvControleCollectionAffichage::SetHauteurOnglet(unsigned AValeur) {
  FHauteurOnglet = AValeur;
  // The three extra pixels match the y = 3 at which a horizontal layout places its tabs: a tab
  // height of 20 gives a bar of 23.
  SetBounds(Left(), Top(), Width(), int(AValeur) + 3);
}

void TKvControleCollectionAffichage::Loaded() {
  TPanel::Loaded();
  // A negative overlap is a gap: Disposer advances by the width minus -2, so neighbours stand two
  // pixels apart.
  Chevauchement = -2;
}

unsigned TKvControleCollectionAffichage::MessageLibererMenu() {
  static const unsigned message = RegisterWindowMessage(u"KvControleCollectionAffichage.LibererMenu");
  return message;
}

// One flag shared by all the bars, returned by reference so that a caller can set it; while it is
// true, DemanderActivation refuses.
bool& TKvControleCollectionAffichage::PlacementEnCours() {
  static bool enCours = false;
  return enCours;
}

void TKvControleCollectionAffichage::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == MessageLibererMenu()) {
    // The pointer is compared and never dereferenced, so a menu that is already gone simply
    // matches nothing.
    const auto* menu = reinterpret_cast<const TKvPopupMenu*>(AMessage.LParam);
    try {
      std::erase_if(FMenus, [menu](const auto& m) { return m.get() == menu; });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    return;
  }
  // Ctrl must be down without Alt; Shift is left out of the test because it picks the direction.
  // With no tab to go to, the message continues to the base class.
  if (AMessage.Msg == CM_DIALOGKEY && AMessage.WParam == VK_TAB &&
      (static_cast<TShiftState>(AMessage.LParam) & (ssCtrl | ssAlt)) == ssCtrl && Visible() && Enabled()) {
    // Ctrl+Tab: the next tab that may be activated, Ctrl+Shift+Tab the previous one, round the
    // end, as a click on it.
    if (TGraphicTab* tab = OngletVoisin((static_cast<TShiftState>(AMessage.LParam) & ssShift) == 0)) {
      tab->SurClic();
      AMessage.Result = 1;
      return;
    }
  }
  if (AMessage.Msg == WM_KEYDOWN && ToucheOnglets(uint16_t(AMessage.WParam), static_cast<TShiftState>(AMessage.LParam))) {
    AMessage.Result = 1;
    return;
  }
  TPanel::WndProc(AMessage);
  if (AMessage.Msg == CM_ENABLEDCHANGED) EnabledChange();
  // The focus frame of the current tab comes and goes.
  if ((AMessage.Msg == WM_SETFOCUS || AMessage.Msg == WM_KILLFOCUS) && OngletCourant() != nullptr) OngletCourant()->Invalidate();
}

// Gives null without a collection, and also when no object is current or the current one has no
// tab.
TGraphicTab* TKvControleCollectionAffichage::OngletCourant() const {
  return FObjetsAffichage != nullptr ? GetGraphicsObjetAffichage(FObjetsAffichage->ObjetAffichageCourant()) : nullptr;
}

// Returns true when the key was used, which keeps it from the base class. Nothing is taken while a
// menu is open or the bar is disabled.
bool TKvControleCollectionAffichage::ToucheOnglets(uint16_t AKey, TShiftState AShift) {
  if (!Enabled() || MenuVisible()) return false;
  const TShiftState modificateurs = AShift & (ssShift | ssCtrl | ssAlt);
  const bool horizontal = Orientation == TOrientationGraphicTab::OGT_Horizontal;
  if (modificateurs == 0 && (AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN)) {
    const bool suivant = AKey == (horizontal ? VK_RIGHT : VK_DOWN);
    // An arrow along the bar is consumed even when there is no other tab to go to. One across it
    // falls through to the menu test.
    if (suivant || AKey == (horizontal ? VK_LEFT : VK_UP)) {
      if (TGraphicTab* tab = OngletVoisin(suivant)) tab->SurClic();
      return true;
    }
  }
  // The arrow that opens the menu depends on the orientation: Down for a horizontal bar, Right for
  // a vertical one. The opposite arrow is left unused.
  const bool menu = (modificateurs == 0 && (AKey == (horizontal ? VK_DOWN : VK_RIGHT) || AKey == VK_SPACE ||
                                            AKey == VK_RETURN || AKey == VK_APPS)) ||
                    (modificateurs == ssShift && AKey == VK_F10);
  if (!menu) return false;
  OuvrirMenu(OngletCourant());
  return true;
}

TGraphicTab* TKvControleCollectionAffichage::OngletVoisin(bool ASuivant) const {
  if (FObjetsAffichage == nullptr) return nullptr;
  const int n = FObjetsAffichage->Nombre();
  int courant = -1;
  for (int i = 0; i < n; ++i)
    if (FObjetsAffichage->GetItemFromIndex(unsigned(i)) == FObjetsAffichage->ObjetAffichageCourant()) courant = i;
  // With no current object the search starts just outside the list, so next begins at 0 and
  // previous at n - 1.
  const int depart = courant >= 0 ? courant : (ASuivant ? -1 : n);
  for (int k = 1; k <= n; ++k) {
    // The second modulo brings negative values back into range: with n = 4, going back from 0
    // gives (-1 % 4 + 4) % 4 = 3.
    const int i = ((depart + (ASuivant ? k : -k)) % n + n) % n;
    if (i == courant) break;
    TGraphicTab* tab = GetGraphicsObjetAffichage(FObjetsAffichage->GetItemFromIndex(unsigned(i)));
    // Hidden objects have no tab and disabled tabs cannot be activated, so both are stepped over.
    if (tab != nullptr && tab->Visible() && tab->Enabled()) return tab;
  }
  return nullptr;
}

void TKvControleCollectionAffichage::LibererOnglets() { FOnglets.clear(); }

std::unique_ptr<TGraphicTab> TKvControleCollectionAffichage::CreerTab(TObjetAffichage* AObjet) {
  auto tab = FClasseTab(this, AObjet);
  // A tab is enabled only if both the bar and its object are.
  tab->SetEnabled(EnabledPropre() && AObjet->Actif());
  tab->Show();
  return tab;
}

void TKvControleCollectionAffichage::SetObjetsAffichage(TCollectionAffichage* ACollection) {
  FObjetsAffichage = ACollection;
  // Stopped before the tabs are freed, as the count may be running for one of them.
  ArreterMinuterie();
  LibererOnglets();
  if (ACollection == nullptr) return;
  const TObjetAffichage* courant = ACollection->ObjetAffichageCourant();
  // An enabled bar needs a usable current object; a missing, hidden or inactive one is replaced in
  // the loop below.
  const bool choisir = EnabledPropre() && (courant == nullptr || !courant->Visible || !courant->Actif());
  TGraphicTab* tabCourant = nullptr;
  // The collection is walked backwards, so FOnglets is in reverse order; Disposer and
  // OrdonnerPlans depend on this.
  for (int i = ACollection->Nombre() - 1; i >= 0; --i) {
    TObjetAffichage* objet = ACollection->GetItemFromIndex(unsigned(i));
    if (objet == nullptr || !objet->Visible) continue;
    FOnglets.push_back(CreerTab(objet));
    // Each visible object is made current in turn and the last one set stays, which is the first
    // visible one of the collection. With A hidden among A, B and C, C is set and then B.
    if (choisir) ACollection->SetObjetAffichageCourant(objet);
    if (ACollection->ObjetAffichageCourant() == objet) tabCourant = FOnglets.back().get();
  }
  Disposer();
  // The page is reported without asking DemanderActivation, since this is not a user's choice.
  if (tabCourant != nullptr && EnabledPropre()) PageActivee(tabCourant, true);
}

TGraphicTab* TKvControleCollectionAffichage::GetGraphicsObjetAffichage(const TObjetAffichage* AObjetAffichage) const {
  for (const auto& tab : FOnglets)
    if (tab->ObjetAffichage() == AObjetAffichage) return tab.get();
  return nullptr;
}

void TKvControleCollectionAffichage::Disposer() {
  const bool horizontal = Orientation == TOrientationGraphicTab::OGT_Horizontal;
  const int disponible = horizontal ? Width() : Height();
  const int n = NombreOnglets();
  int mode = 1;
  // Mode 0 is tried first, then mode 1 with the short labels, which also stays when neither fits.
  // Three tabs of 80 with an overlap of -2 need 5 + 4 + 240 = 249 pixels, so they fit in 250 but
  // not in 249.
  for (int m : {0, 1}) {
    int total = 5 - Chevauchement * std::max(0, n - 1);
    for (const auto& tab : FOnglets) total += tab->GetLargeur(m);
    if (total < disponible) {
      mode = m;
      break;
    }
  }
  const bool change = mode != FModeLibelle;
  FModeLibelle = mode;
  std::vector<int> tailles;
  for (const auto& tab : FOnglets) {
    tab->SetTexte(tab->LibelleMode(mode));
    // Sizes share the indexes of FOnglets, and no tab gets less than 40 pixels.
    tailles.push_back(std::max(40, tab->GetLargeur(mode)));
  }
  const int hauteur = int(FHauteurOnglet);
  // In a vertical bar the measured size runs down the height, and each tab takes the bar's full
  // width.
  if (!horizontal) {
    int y = 5;
    for (int i = n - 1; i >= 0; --i) {
      FOnglets[size_t(i)]->SetBounds(0, y, Width(), tailles[size_t(i)]);
      y += tailles[size_t(i)] - Chevauchement;
    }
  } else if (Alignement == TLeftRight::taLeftJustify) {
    int x = 5;
    // The list runs in reverse collection order.
    for (int i = n - 1; i >= 0; --i) {
      FOnglets[size_t(i)]->SetBounds(x, 3, tailles[size_t(i)], hauteur);
      x += tailles[size_t(i)] - Chevauchement;
    }
  } else {
    // Filling from the right edge starts with the last object, so the collection still reads from
    // left to right. In a bar of 300 with two tabs of 80 and an overlap of -2, they land at 215
    // and 133.
    int x = Width() - 5;
    for (int i = 0; i < n; ++i) {
      x -= tailles[size_t(i)];
      FOnglets[size_t(i)]->SetBounds(x, 3, tailles[size_t(i)], hauteur);
      x += Chevauchement;
    }
  }
  OrdonnerPlans();
  // Announced last, once the tabs already have their new texts and places.
  if (change) ModeLibelleChange();
}

void TKvControleCollectionAffichage::OrdonnerPlans() {
  // Each raise goes above the one before, so where tabs overlap an earlier object covers a later
  // one; the current tab is then put above them all.
  for (const auto& tab : FOnglets) AuPremierPlan(tab.get());
  if (FObjetsAffichage != nullptr) AuPremierPlan(GetGraphicsObjetAffichage(FObjetsAffichage->ObjetAffichageCourant()));
}

bool TKvControleCollectionAffichage::DemanderActivation(TGraphicTab* ATab) {
  if (PlacementEnCours()) return false;
  if (!OnQueryPageActivate) return true;
  // Starts as true, so a handler that leaves it alone allows the activation.
  bool activer = true;
  OnQueryPageActivate(this, ATab->ObjetAffichage(), activer);
  return activer;
}

void TKvControleCollectionAffichage::PageActivee(TGraphicTab* ATab, bool) {
  if (OnPageActivate) OnPageActivate(this, ATab->ObjetAffichage());
}

// With AStructureInchangee the tabs are kept as they are, and just the order, layout and page
// report are redone.
void TKvControleCollectionAffichage::Actualiser(bool AStructureInchangee) {
  if (FObjetsAffichage == nullptr) return;
  if (!AStructureInchangee) {
    std::vector<std::unique_ptr<TGraphicTab>> onglets;
    for (int i = FObjetsAffichage->Nombre() - 1; i >= 0; --i) {
      TObjetAffichage* objet = FObjetsAffichage->GetItemFromIndex(unsigned(i));
      if (objet == nullptr || !objet->Visible) continue;
      // Tabs already moved to the new list leave null pointers behind, hence the test on t before
      // it is used.
      auto trouve = std::find_if(FOnglets.begin(), FOnglets.end(), [objet](const auto& t) { return t && t->ObjetAffichage() == objet; });
      if (trouve != FOnglets.end()) {
        (*trouve)->SetEnabled(objet->Actif());
        // Reusing the tab keeps its state, such as being hovered or pressed.
        onglets.push_back(std::move(*trouve));
      } else {
        onglets.push_back(CreerTab(objet));
      }
    }
    // What is left shows objects gone or hidden.
    FOnglets.swap(onglets);
    // The old tabs are destroyed after the swap, so FOnglets holds nothing but living tabs while
    // their destructors run.
    onglets.clear();
  }
  TGraphicTab* courant = GetGraphicsObjetAffichage(FObjetsAffichage->ObjetAffichageCourant());
  AuPremierPlan(courant);
  Disposer();
  if (courant != nullptr) PageActivee(courant, false);
  // The page handler may have changed labels or states that affect the widths, so the layout is
  // done again.
  Disposer();
}

void TKvControleCollectionAffichage::EnabledChange() {
  for (const auto& tab : FOnglets) tab->SetEnabled(EnabledPropre() && tab->ObjetAffichage()->Actif());
  if (!EnabledPropre()) {
    // Disabling the bar leaves the collection without a current object; enabling it again does not
    // choose one here.
    if (FObjetsAffichage != nullptr) FObjetsAffichage->SetObjetAffichageCourant(nullptr);
    ArreterMinuterie();
  }
  Disposer();
}

void TKvControleCollectionAffichage::QuitterSurvols(TGraphicTab* AExcepte) {
  for (const auto& tab : FOnglets)
    if (tab.get() != AExcepte && tab->Survole()) tab->Quitter();
}

void TKvControleCollectionAffichage::Paint(TCanvas& ACanvas) { TPanel::Paint(ACanvas); }

void TKvControleCollectionAffichage::RemplirMenu(TMenuItem* AParent, TCollectionAffichage* ACollection, TGraphicTab* ATab) {
  for (int i = 0; i < ACollection->Nombre(); ++i) {
    TObjetAffichage* objet = ACollection->GetItemFromIndex(unsigned(i));
    if (objet == nullptr || !objet->Visible) continue;
    const String libelle = objet->Libelle();
    TMenuItem* item = AParent->Ajouter(libelle.empty() ? Format(LoadResString(KvControleCollectionAffichage_RS_OubliDescription), {objet->ID()}) : libelle);
    if (const TBitmap* bitmap = objet->GetBitmap()) item->Bitmap = *bitmap;
    item->SetChecked(CocheSurMenuObjetCourant && objet->EstCourant());
    // An object with visible children becomes a submenu and gets no click handler; only the leaves
    // activate something.
    if (objet->Enfants() != nullptr && objet->Enfants()->NombreVisibles() > 0) {
      RemplirMenu(item, objet->Enfants(), ATab);
    } else {
      TObjetAffichage* objetTab = ATab->ObjetAffichage();
      // The tab's object is captured instead of the tab, which may be rebuilt before the click;
      // ActiverDepuisMenu looks it up again.
      item->OnClick = [this, objetTab, objet](TMenuItem*) { ActiverDepuisMenu(objetTab, objet); };
    }
  }
}

void TKvControleCollectionAffichage::ActiverDepuisMenu(TObjetAffichage* ATabObjet, TObjetAffichage* AObjet) {
  TGraphicTab* tab = GetGraphicsObjetAffichage(ATabObjet);
  // Permission is asked for the tab's own object, not for the descendant chosen in the menu.
  if (tab == nullptr || !DemanderActivation(tab)) return;
  AObjet->Activer(true, true);
  Actualiser(true);
}

void TKvControleCollectionAffichage::OuvrirMenu(TGraphicTab* ATab) {
  // One menu at a time in the process.
  if (ATab == nullptr || MenuVisible()) return;
  std::unique_ptr<TKvPopupMenu> menu;
  try {
    menu = ATab->CreerMenu();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    ArreterMinuterie();
    return;
  }
  // Taken before the move empties the local pointer; FMenus owns the menu from here until its
  // release message arrives.
  TKvPopupMenu* popup = menu.get();
  FMenus.push_back(std::move(menu));
  TObjetAffichage* objet = ATab->ObjetAffichage();
  popup->OnPopupClosed = [this, objet](TKvPopupMenu* AMenu) {
    // The tab may have gone meanwhile: it is looked up again.
    TGraphicTab* tab = GetGraphicsObjetAffichage(objet);
    // Leaving is ignored while a menu is open, so a cursor that has moved off the tab is dealt
    // with now.
    if (tab != nullptr && !tab->ContientPoint(PositionCurseur(), false)) tab->Quitter();
    TUTabTimer* minuterie = TUTabTimer::Instance(true);
    minuterie->Arreter();
    minuterie->NoterFermetureMenu();
    // The menu is still running this handler, so its release is posted and happens later in
    // WndProc.
    PostMessage(MessageLibererMenu(), 0, reinterpret_cast<LPARAM>(AMenu));
  };
  const TPoint point = ATab->GetPositionMenu();
  popup->Popup(point.X, point.Y);
}

// ---------------------------------------------------------------------------------------------
// The tabs.

TGraphicTab::TGraphicTab(TKvControleCollectionAffichage* ABarre, TObjetAffichage* AObjet)
    : TWinControl(ABarre), FBarre(ABarre), FObjet(AObjet) {
  SetHint(AObjet->Description());
  SetParentFont(true);
}

TGraphicTab::~TGraphicTab() {
  FDestruction = true;
  // The timer may hold a pointer to this tab from Entrer and must drop it.
  if (TUTabTimer* minuterie = TUTabTimer::Instance(false)) minuterie->Oublier(this);
}

void TGraphicTab::SetTexte(const String& ATexte) {
  if (ATexte == FTexte) return;
  FTexte = ATexte;
  Invalidate();
}

String TGraphicTab::LibelleMode(int AMode) const {
  const String court = FObjet->LibelleCourt();
  // An object without a short label keeps its full one in mode 1.
  return AMode == 1 && !court.empty() ? court : FObjet->Libelle();
}

TFont TGraphicTab::PoliceEtat() const {
  // The order sets the priority: disabled comes before current, and current before hovered.
  if (!Enabled() || !FBarre->Enabled()) {
    TFont police = FBarre->Font;
    police.Style = 0;
    police.Color = FBarre->FontDesactive.Color;
    return police;
  }
  if (FObjet->EstCourant()) return FBarre->FontCourant;
  if (FSurvole) return FBarre->FontSurvol;
  return FBarre->Font;
}

int TGraphicTab::LargeurTexte(int AMode) const {
  // Measured in the font of the tab's present state, so becoming current in bold can widen it.
  // With a margin of 8, a text of 50 gives 66, and one of 20 gives 36, raised to 40.
  return std::max(40, LargeurDans(PoliceEtat(), LibelleMode(AMode)) + 2 * int(FBarre->MargeTexte));
}

int TGraphicTab::GetLargeur(int AMode) { return LargeurTexte(AMode); }

TRegion TGraphicTab::GetRegion() const { return TRegion::CreateRectRgn(0, 0, Width(), Height()); }

TColor TGraphicTab::GetCouleurSurvol() const {
  return FBarre->CouleursDesObjets ? FObjet->GetCouleurSelection() : FBarre->CouleurSelection;
}

TPoint TGraphicTab::GetPositionTexte() {
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = PoliceEtat();
  // Centres the text vertically: a height of 20 and a text of 14 give 10 - 7 = 3.
  return {int(FBarre->MargeTexte), Height() / 2 - mesure.Canvas().TextHeight(FTexte) / 2};
}

TPoint TGraphicTab::GetPositionMenu() const { return ClientToScreen({0, Height()}); }

bool TGraphicTab::ContientPoint(TPoint APoint, bool AEnCoordonneesClient) const {
  const TPoint p = AEnCoordonneesClient ? APoint : ScreenToClient(APoint);
  // The right and bottom edges are outside, and the region has the last word within the rectangle.
  return p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height() && GetRegion().PtInRegion(p.X, p.Y);
}

std::unique_ptr<TKvPopupMenu> TGraphicTab::CreerMenu() {
  auto menu = std::make_unique<TKvPopupMenu>(FBarre);
  menu->Name = FObjet->ID();
  menu->Alignment = TPopupAlignment::paLeft;
  menu->Degrade = false;
  menu->BarColor = FObjet->GetCouleurFond();
  menu->Color = FObjet->GetCouleurFond();
  menu->BorderColor = FObjet->GetCouleurBordure();
  menu->CheckedColor = FObjet->GetCouleurBordure();
  menu->SelectedColor = FObjet->GetCouleurSurbrillance();
  menu->SelectedBorderColor = FObjet->GetCouleurSurbrillance();
  menu->SeparatorColor = FObjet->GetCouleurSurbrillance();
  menu->SetMenuItemHeight(20);
  menu->BarWidth = 26;
  menu->FlatMenu = true;
  menu->PositionnementLikeBarMenu = true;
  menu->PopupComponent = FBarre;
  // An object without children gives a menu with no items.
  if (FObjet->Enfants() != nullptr) FBarre->RemplirMenu(menu->Items(), FObjet->Enfants(), this);
  return menu;
}

void TGraphicTab::SurClic() {
  if (!Enabled() || !FBarre->Enabled()) return;
  // A click on the current tab does nothing unless PermetReclic allows it.
  if (FObjet->EstCourant() && !PermetReclic()) return;
  if (!FBarre->DemanderActivation(this)) return;
  ArreterMinuterie();
  const bool active = FObjet->Activer(false, true);
  // The tab comes to the front even if Activer then reports that nothing was activated.
  AuPremierPlan(this);
  if (!active) return;
  // The current tab changes font, so the widths must be computed again before the page is
  // reported.
  FBarre->Disposer();
  FBarre->PageActivee(this, false);
}

void TGraphicTab::Entrer() {
  // A tab still hovered was never left (its menu was open, and leaving is ignored then): the entry
  // the windowing system reports again once the menu has closed is none, and restarting the count
  // there would open the menu again at once under a cursor that did not move.
  if (FSurvole || !Enabled() || !FBarre->Enabled()) return;
  // A tab whose leave message was ignored may still be marked as hovered; it is left before this
  // one takes over.
  FBarre->QuitterSurvols(this);
  FSurvole = true;
  if (FBarre->OnPageEnter) FBarre->OnPageEnter(FBarre, FObjet);
  Invalidate();
  TUTabTimer::Instance(true)->Redemarrer(this);
}

void TGraphicTab::Quitter() {
  // Cancels the count started in Entrer, so the timer does not act on a tab the cursor has left.
  if (TUTabTimer* minuterie = TUTabTimer::Instance(false)) minuterie->Oublier(this);
  FSurvole = false;
  if (FBarre->OnPageLeave) FBarre->OnPageLeave(FBarre, FObjet);
  Invalidate();
}

void TGraphicTab::WndProc(TMessage& AMessage) {
  const TPoint point{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
  switch (AMessage.Msg) {
    case WM_LBUTTONDOWN:
      if (ContientPoint(point, true)) {
        FPresse = true;
        Invalidate();
      }
      return;
    case WM_LBUTTONUP:
      // A click needs both the press and the release inside the tab. The press is cleared first,
      // so handlers run by SurClic find the tab at rest.
      if (FPresse) {
        FPresse = false;
        Invalidate();
        if (ContientPoint(point, true)) SurClic();
      }
      return;
    case WM_RBUTTONUP:
      // The context menu of the tab, at once.
      if (ContientPoint(point, true)) FBarre->OuvrirMenu(this);
      AMessage.Result = 1;
      return;
    case CM_MOUSEENTER:
      Entrer();
      break;
    case CM_MOUSELEAVE:
      // With a menu open the tab stays hovered; the menu's closing handler leaves it if the cursor
      // is elsewhere.
      if (Enabled() && !MenuVisible()) Quitter();
      break;
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

void TGraphicTab::Paint(TCanvas& ACanvas) {
  const TRegion region = GetRegion();
  // The window's shape is set again only after a size change, not at every paint.
  if (FTailleRegion != TPoint{Width(), Height()}) {
    FTailleRegion = {Width(), Height()};
    SetWindowRgn(&region, false);
  }
  const bool courant = FObjet->EstCourant();
  TColor fond;
  // Current wins over hovered, and a disabled tab takes the unselected colour even when it is
  // current.
  if (!Enabled() || !FBarre->Enabled() || (!courant && !FSurvole)) fond = FBarre->CouleurNonSelectionne;
  else if (courant) fond = FBarre->CouleursDesObjets ? FObjet->GetCouleurSelection() : FBarre->CouleurSelection;
  else fond = GetCouleurSurvol();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = fond;
  ACanvas.FillRect(ClientRect());
  ACanvas.Font = PoliceEtat();
  DessinerTexte(ACanvas);
  DessinerPlus(ACanvas);
  if (courant && FBarre->Focused()) {
    // The bar's focus, around the current tab's caption.
    const TPoint p = GetPositionTexte();
    ACanvas.DrawFocusRect(Rect(p.X - 3, p.Y - 1, p.X + ACanvas.TextWidth(FTexte) + 3, p.Y + ACanvas.TextHeight(FTexte) + 1));
  }
}

void TGraphicTab::DessinerTexte(TCanvas& ACanvas) {
  const TPoint p = GetPositionTexte();
  // A clear brush draws the text without filling behind it, which keeps the background painted by
  // Paint.
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  ACanvas.TextOut(p.X, p.Y, FTexte);
}
