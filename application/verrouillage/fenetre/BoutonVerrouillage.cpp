/*
 * Ties a button to the lock: a right click or the keyboard opens a freshly built delay menu, and a
 * timer rewrites the countdown text. The lock's state is not copied here; the menu, the countdown
 * and the button's look read it again from the lock each time. A choice in the menu goes back to
 * the lock, and the next tick shows its effect. The button's own look changes only when
 * MettreAJourBouton is called.
 */
#include "application/verrouillage/fenetre/BoutonVerrouillage.h"

#include "foundation/support/ResourceString.h"
#include "platform/vcl/Timer.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/menus/KvPopupMenu.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/PanelArrondi.h"

RESOURCESTRING(BoutonVerrouillage_RS_DelaiAvantVerrouillage, u"Délai avant verrouillage");

namespace {

// The check of the current delay, on magenta; none when the cache has no such picture.
TBitmap CocheVerte() {
  TBitmap coche;
  Ref<IGestionCacheImages> cache;
  if (!EssayerObtenirIGestionCacheImages(cache)) return coche;
  if (TImagePartagee png = cache->GetImage(TClasseGraphique::Png, u"CocheVerte", false))
    InitTransparentBitmap(*png, coche, clFuchsia);
  // This must be the colour handed to InitTransparentBitmap above, or the background would show
  // around the check.
  coche.Transparent = true;
  coche.TransparentColor = clFuchsia;
  return coche;
}

// The menu in the colours of the windows' skin, when a skin manager is published.
void ColorerMenu(TKvPopupMenu& AMenu) {
  Ref<IGestionSkin> gestion;
  if (!TSingletonDictionnaireExtensions::TryGetParTypeInfo<IGestionSkin>(gestion) || !gestion) return;
  TCouleursMenu couleurs;
  // The menu's present colours go in first, so one that the skin manager leaves alone comes back
  // unchanged. A colour added here must also be copied back below.
  couleurs.Degrade = AMenu.Degrade;
  couleurs.Color = AMenu.Color;
  couleurs.BarColor = AMenu.BarColor;
  couleurs.SelectedColor = AMenu.SelectedColor;
  couleurs.SelectedBorderColor = AMenu.SelectedBorderColor;
  couleurs.SeparatorColor = AMenu.SeparatorColor;
  gestion->InitialiserCouleursMenu(couleurs, 1);
  AMenu.Degrade = couleurs.Degrade;
  AMenu.Color = couleurs.Color;
  AMenu.BarColor = couleurs.BarColor;
  AMenu.SelectedColor = couleurs.SelectedColor;
  AMenu.SelectedBorderColor = couleurs.SelectedBorderColor;
  AMenu.SeparatorColor = couleurs.SeparatorColor;
}

}  // namespace

void MettreAJourBouton(IVerrouillageAdministrationAuthentification& AVerrouillage, TKvFlatBoutonImage& ABouton) {
  // Read once, so that picture, hint and pressed state agree.
  const bool verrouille = AVerrouillage.EstVerrouille();
  const TEtatBoutonVerrouillage etat = EtatBoutonVerrouillage(verrouille);
  ABouton.ChargerImageRessource(etat.Image);
  ABouton.SetHint(etat.Conseil);
  // Only a button of a group stays down: the lock button is alone in its own, which a click does
  // not release (the lock's change does).
  if (ABouton.GroupIndex == 0) ABouton.GroupIndex = TBoutonVerrouillage::GroupeBouton;
  ABouton.SetDown(verrouille);
}

Ref<TVerrouillageApplicationSV> VerrouillagePublie() {
  Ref<IVerrouillageAdministrationAuthentification> publie;
  if (!EssayerObtenirIVerrouillageAdministrationAuthentification(publie)) return nullptr;
  // A published lock of another class fails the cast and gives none, as if nothing were published.
  return Ref<TVerrouillageApplicationSV>(dynamic_cast<TVerrouillageApplicationSV*>(publie.get()));
}

TBoutonVerrouillage::TBoutonVerrouillage(Ref<TVerrouillageApplicationSV> AVerrouillage, TKvFlatBoutonImage& ABouton,
                                         bool ADecompte, bool AElargir)
    : FVerrouillage(std::move(AVerrouillage)), FBouton(ABouton), FMenu(std::make_unique<TKvPopupMenu>(&ABouton)) {
  // Inside this handler ABouton is the mouse button pressed and hides the constructor's parameter
  // of the same name.
  FBouton.OnMouseDown = [this](TWinControl*, TMouseButton ABouton, TShiftState, int, int) {
    if (ABouton == TMouseButton::mbRight) OuvrirMenu();
  };
  // The menu key and Shift+F10 on the focused button open the same menu.
  FBouton.OnContextPopup = [this](TWinControl*, TPoint APoint, bool& AHandled) {
    // The point (-1, -1) marks a request from the keyboard. A mouse request is left alone, because
    // OnMouseDown has already opened the menu for it.
    if (APoint != TPoint{-1, -1}) return;
    OuvrirMenu();
    AHandled = true;
  };
  ColorerMenu(*FMenu);
  FBouton.ShowHint = true;
  FBouton.Show();
  TWinControl* parent = FBouton.Parent();
  // From here on a parent exists. Without the countdown, FPanneau and FMinuterie stay null.
  if (!ADecompte || parent == nullptr) return;
  auto panneau = std::make_unique<TKvPanelArrondi>(parent);
  // The address is taken before the move: the parent then owns the panel, and this class must not
  // free it.
  FPanneau = panneau.get();
  parent->Posseder(std::move(panneau));
  FPanneau->Name = u"PanelDelaiAvantVerrouillage";
  FPanneau->BevelOuter = TBevelCut::bvNone;
  // Shown only until the first tick, one refresh period later.
  FPanneau->SetCaption(u"0:00");
  FPanneau->SetHint(BoutonVerrouillage_RS_DelaiAvantVerrouillage.Texte());
  FPanneau->ShowHint = true;
  FPanneau->SetParentColor(true);
  FPanneau->SetParentFont(false);
  TKvCustomArrondi& arrondi = FPanneau->Arrondi();
  arrondi.SetParentRayonCourbure(true);
  arrondi.SetCoinsArrondis(KCoinsArrondisDefaut);
  arrondi.SetBordure(true);
  arrondi.SetLargeurBordure(1);
  arrondi.GetCouleurBordure()->SetCouleur(true, CouleurBordurePanneau);
  arrondi.GetCouleurBordure()->SetCouleur(false, CouleurBordurePanneau);
  if (AElargir) {
    parent->SetBounds(parent->Left(), parent->Top(), parent->Width() + LargeurPanneau, parent->Height());
    FBouton.SetBounds(FBouton.Left() + LargeurPanneau, FBouton.Top(), FBouton.Width(), FBouton.Height());
  }
  // Computed after the button has moved. With AElargir, a button at 10 goes to 50 and the panel
  // takes 10 to 50; without it, the 40 pixels left of the button must already be free.
  FPanneau->SetBounds(FBouton.Left() - LargeurPanneau, FBouton.Top(), LargeurPanneau, FBouton.Height());
  FPanneau->Show();
  // Started last, once the panel that its ticks write to is in place.
  FMinuterie = std::make_unique<TTimer>();
  FMinuterie->SetInterval(PeriodeRafraichissement);
  FMinuterie->SetOnTimer([this] { RafraichirDecompte(); });
  FMinuterie->SetEnabled(true);
}

TBoutonVerrouillage::~TBoutonVerrouillage() {
  // The timer goes first, since its callback uses this object. It is null without a countdown,
  // which reset accepts.
  FMinuterie.reset();
  FBouton.OnMouseDown = nullptr;
}

// The leading :: is needed: the member's name hides the free function, and the call would not
// compile.
void TBoutonVerrouillage::MettreAJourBouton() { ::MettreAJourBouton(*FVerrouillage, FBouton); }

void TBoutonVerrouillage::ReconstruireMenu() {
  FMenu->Items()->Clear();
  const Cardinal courant = FVerrouillage->Delai();
  for (const TChoixDelai& choix : ChoixDelais()) {
    // The menu is rebuilt at its next opening, not from the item being clicked (which a rebuild
    // would free while it runs).
    TMenuItem* item = FMenu->Items()->Ajouter(
        choix.Libelle, [this](TMenuItem* AItem) { FVerrouillage->ChoisirDelai(static_cast<Cardinal>(AItem->Tag)); });
    // The tag carries the delay to the click handler, which reads it from the clicked item instead
    // of capturing each choice.
    item->Tag = static_cast<int>(choix.Secondes);
    // The comparison is exact: a current delay that is not among the choices, such as 240 s,
    // leaves every item unchecked.
    if (choix.Secondes == courant) item->Bitmap = CocheVerte();
  }
}

void TBoutonVerrouillage::OuvrirMenu() {
  // A choice made while locked would start the monitor again through SetDelai.
  if (FVerrouillage->EstVerrouille()) return;
  // Rebuilding at each opening puts the check on the present delay, even if it was set elsewhere.
  ReconstruireMenu();
  // Popup takes screen coordinates. For a button 24 high whose corner is at (200, 100) on screen,
  // the menu opens at (200, 124).
  const TPoint dessous = FBouton.ClientToScreen({0, FBouton.Height()});
  FMenu->Popup(dessous.X, dessous.Y);
}

void TBoutonVerrouillage::RafraichirDecompte() {
  if (FPanneau == nullptr) return;
  // The clock is the replaceable member, not Now directly. At 12:00:01, with the lock due at
  // 12:05:00, the panel reads "04'59''".
  FPanneau->SetCaption(TexteDelaiAvantVerrouillage(FVerrouillage->EstVerrouille(), FVerrouillage->Controleur().EstActif(),
                                                   Maintenant(), FVerrouillage->HeureVerrouillage()));
}
