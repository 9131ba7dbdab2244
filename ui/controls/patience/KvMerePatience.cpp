/*
 * Builds the wait window and turns progress calls into repaints. Initialiser creates the children,
 * partly through the Creer hooks of the final class, and must run before the text setters and
 * AppliquerOptions, which use the labels untested. After that, value changes reach Rafraichir
 * either directly or through the delay test, while text changes recompute the size and paint.
 * Options switch children between visible and hidden, and AjusterTaille counts the height of the
 * visible ones.
 */
#include "ui/controls/patience/KvMerePatience.h"

#include <algorithm>
#include <chrono>

#include "platform/vcl/Application.h"
#include "ui/controls/patience/TextesPatience.h"

THorlogePatience& HorlogePatience() {
  // One function object shared by every wait window; since it is returned by reference, assigning
  // to it replaces the clock for all of them. The cast keeps the low 32 bits, so the count wraps
  // about every 49.7 days.
  static THorlogePatience horloge = [] {
    return static_cast<Cardinal>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  return horloge;
}

TKvMerePatience::TKvMerePatience() : TCustomForm(nullptr) {}

TKvMerePatience::~TKvMerePatience() {
  // Destroyed while shown: the windows it disabled are enabled again (FDesactivees).
  OnShow = nullptr;
  // Both handlers capture this and use FDesactivees, which is destroyed before the base class
  // part; once cleared, they can't run from the base destructor.
  OnHide = nullptr;
  FLogo = nullptr;
}

// Each interface base has its own address inside the object, hence one cast per identifier. A
// plain IInterface request gets the IProgression one, and a refused request leaves AObj null.
HRESULT TKvMerePatience::QueryInterface(const TGUID& AIid, void** AObj) {
  *AObj = nullptr;
  if (AIid == IInterface::iid || AIid == IProgression::iid)
    *AObj = static_cast<IProgression*>(this);
  else if (AIid == IDesinterruptible::iid)
    *AObj = static_cast<IDesinterruptible*>(this);
  else if (AIid == IRequeteFenetreDesactivable::iid)
    *AObj = static_cast<IRequeteFenetreDesactivable*>(this);
  else
    return E_NOINTERFACE;
  // This reference belongs to the caller, who must give it back with _Release.
  _AddRef();
  return S_OK;
}

// The count starts at 0, so the first matched _AddRef and _Release pair frees the window if nobody
// else holds a reference. The result is kept in a local because FCompte is gone after the delete.
Integer TKvMerePatience::_Release() {
  const Integer reste = --FCompte;
  if (reste == 0) delete this;
  return reste;
}

void TKvMerePatience::Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions) {
  PreparerFenetre();
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  police.Color = clBlack;
  SetFont(police);
  DefaultMonitor = TDefaultMonitor::dmMainForm;
  FInterruption = false;
  SetClientWidth(400);
  SetClientHeight(80);
  Position = TPosition::poScreenCenter;
  SetFormStyle(TFormStyle::fsNormal);
  OnShow = [this](TWinControl*) { FDesactivees.Desactiver(this); };
  OnHide = [this](TWinControl*) { FDesactivees.Reactiver(); };
  OnCloseQuery = [](TCustomForm*, bool& APeutFermer) { APeutFermer = false; };
  OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) { StartSystemMove(); };
  FValeurMin = 0;
  FValeurMax = 100;
  FValeur = 0;
  FDernierTick = 0;
  FOptions = AOptions;
  // Makes a label owned by the window. A column label is held at 316 pixels wide and wraps, so a
  // longer text adds height, not width.
  const auto etiquette = [this](const std::u16string& ACaption, bool AColonne) {
    auto label = std::make_unique<TLabel>(this);
    label->SetParentFont(true);
    label->AutoSize = true;
    label->SetTransparent(true);
    if (AColonne) {
      label->WordWrap = true;
      label->SetConstraints({316, 0, 316, 0});
      label->SetBounds(0, 0, 316, 15);
    }
    label->SetCaption(ACaption);
    label->AdjustBounds();
    return Garder(this, std::move(label));
  };
  FTexte = etiquette(ATexte, true);
  FTexteInfo = etiquette(std::u16string(), true);
  FVeuillezPatienter = etiquette(TexteVeuillezPatienter(), false);
  FJaugeProgression = CreerJaugeProgression(AOptions);
  FJaugeInfinie = CreerJaugeInfinie();
  auto logo = std::make_unique<TImage>(this);
  logo->Stretch = true;
  logo->Transparent = true;
  logo->SetPicture(ChargerLogoPatience());
  FLogo = Garder(this, std::move(logo));
  FBouton = CreerBoutonInterrompre();
  // Set only once all the children exist: the size changes above can reach Resize, which must not
  // call Disposer on children not yet created.
  FInitialise = true;
  AppliquerOptions();
  RafraichirProgression();
  AjusterTaille();
}

void TKvMerePatience::AppliquerOptions() {
  if (FJaugeInfinie != nullptr) FJaugeInfinie->SetVisible((FOptions & KvPOInfinie) != 0);
  if (FJaugeProgression != nullptr) FJaugeProgression->SetVisible((FOptions & KvPOInfinie) == 0);
  FTexteInfo->SetVisible((FOptions & KvPOInfoSecondaire) != 0);
  if (FBouton != nullptr) FBouton->SetVisible((FOptions & KvPOAvecInterruption) != 0);
}

// Stacks the visible column items with 4 pixels before each, then the bottom row. A text of 15, a
// gauge of 20 and a row of 25 give h = 15 + 24 + 25 + 4 = 68, raised to 80.
void TKvMerePatience::AjusterTaille() {
  int colonne = FTexte->Height();
  for (TWinControl* enfant : {static_cast<TWinControl*>(FTexteInfo), FJaugeInfinie, FJaugeProgression})
    if (enfant != nullptr && enfant->Visible()) colonne += 4 + enfant->Height();
  const bool bouton = FBouton != nullptr && FBouton->Visible();
  const int rangee = bouton ? std::max(FVeuillezPatienter->Height(), FBouton->Height()) : FVeuillezPatienter->Height();
  const int h = colonne + rangee + 4;
  const int w = std::max(std::max(FTexte->Width(), FTexteInfo->Width()),
                         (bouton ? FBouton->Width() + 4 : 0) + FVeuillezPatienter->Width());
  SetClientHeight(std::max(80, h));
  // The extra h + 4 leaves room for the square logo beside the text: with w = 316 and h = 120 the
  // width becomes 440, with h = 68 it stays at 400.
  SetClientWidth(std::max(400, w + h + 4));
  Disposer();
}

void TKvMerePatience::Resize() {
  TCustomForm::Resize();
  if (FInitialise) Disposer();
}

std::u16string TKvMerePatience::Caption() const { return FTexte != nullptr ? FTexte->Caption() : std::u16string(); }

void TKvMerePatience::SetCaption(const std::u16string& ATexte) {
  FTexte->SetCaption(ATexte);
  FTexte->AdjustBounds();
  AjusterTaille();
}

void TKvMerePatience::SetChangeTitre(const String& ATexte) {
  SetCaption(ATexte);
  // Paints now, because the caller is usually busy and won't return to the message loop soon.
  Update();
}

void TKvMerePatience::SetTexteInfo(const String& ATexte) {
  FTexteInfo->SetCaption(ATexte);
  FTexteInfo->AdjustBounds();
  AjusterTaille();
  Update();
}

// True when more than 250 ms have passed, so exactly 250 is still refused. The tick is stored only
// on success, and a direct Rafraichir doesn't restart the delay. Across a wrap, from 4294967200 to
// 100, the difference is 196.
bool TKvMerePatience::DelaiRafraichissementEcoule() {
  const Cardinal maintenant = HorlogePatience()();
  // Unsigned difference: a wrapped counter still works.
  if (static_cast<Cardinal>(maintenant - FDernierTick) <= DELAI_RAFRAICHISSEMENT_MS) return false;
  FDernierTick = maintenant;
  return true;
}

void TKvMerePatience::Rafraichir() {
  ++FRafraichissements;
  RafraichirProgression();
}

// With message pumping, other handlers run inside the caller's SetValeur or Progresser, so the
// interruption flag may have changed when the call returns.
void TKvMerePatience::RafraichirSiDelaiEcoule() {
  if (!DelaiRafraichissementEcoule()) return;
  Rafraichir();
  if ((FOptions & (KvPOAvecInterruption | KvPOForcerProcessMessage)) != 0)
    if (TApplication* application = TApplication::Instance()) application->ProcessMessages();
}

void TKvMerePatience::SetValeur(Cardinal AValeur) {
  if (AValeur == FValeur) return;
  FValeur = AValeur;
  if (AValeur == FValeurMax || AValeur == FValeurMin)
    Rafraichir();
  else
    RafraichirSiDelaiEcoule();
}

// Puts the value back at its starting point unless the count is decreasing; SetValeurMax does the
// same for a decreasing one, but returns early when the maximum is unchanged.
void TKvMerePatience::SetValeurMin(Cardinal AValeurMin) {
  FValeurMin = AValeurMin;
  if ((FOptions & KvPODecroissant) == 0) FValeur = AValeurMin;
  Rafraichir();
}

void TKvMerePatience::SetValeurMax(Cardinal AValeurMax) {
  if (AValeurMax == FValeurMax) return;
  FValeurMax = AValeurMax;
  if ((FOptions & KvPODecroissant) != 0) FValeur = AValeurMax;
  Rafraichir();
}

// The subtraction is limited to FValeur because the type is unsigned: 5 - 8 would wrap to
// 4294967293 and then be clamped to the maximum, whereas here it gives 0.
void TKvMerePatience::Progresser(Cardinal AVariation) {
  if ((FOptions & KvPODecroissant) != 0)
    FValeur -= std::min(AVariation, FValeur);
  else
    FValeur += AVariation;
  if (FValeur < FValeurMin)
    FValeur = FValeurMin;
  else if (FValeur > FValeurMax)
    FValeur = FValeurMax;
  if (FValeur == FValeurMax)
    Rafraichir();
  else
    RafraichirSiDelaiEcoule();
}

void TKvMerePatience::SetOptions(TKvPatienceOptions AOptions) {
  FOptions = AOptions;
  AppliquerOptions();
  Disposer();
  if (Visible()) Repaint();
}

void TKvMerePatience::Afficher() {
  // Forgets an interruption asked for during an earlier showing, so the window can be used again.
  FInterruption = false;
  Show();
  Repaint();
}

void TKvMerePatience::Masquer() { Hide(); }
