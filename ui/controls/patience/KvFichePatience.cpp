/*
 * Gives the wait window its rounded frame, its skinned controls and its layout. The factories go
 * through TKvSkinPatience::Creer, which builds the window with default colours and then applies
 * the skin, if there is one. FArrondi draws the frame and FKvSkinInformations holds the skin; both
 * are created in PreparerFenetre, and the code that can run earlier tests for them. The options
 * decide which gauge shows, and Disposer places whatever is visible.
 */
#include "ui/controls/patience/KvFichePatience.h"

#include <string>

#include "foundation/objets/DictionnaireExtensions.h"
#include "ui/controls/patience/TextesPatience.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

DECLARE_OBTENIR(IGestionSkin)

namespace {
TJeuxCouleurs JeuParDefaut() { return JeuCouleursPredefini(KPremierJeuCouleursPredefini); }

TFont PoliceEnfants() {
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  return police;
}
}  // namespace

TKvCustomPatienceSkinnable::~TKvCustomPatienceSkinnable() {
  // The pictures go first, then the children with the form.
  if (Logo() != nullptr) Logo()->SetPicture(TBitmap());
}

// The result is null unless an interface is found. An interface answered here is returned with a
// reference added, which the caller must release; the base's answer is passed on without adding
// another.
HRESULT TKvCustomPatienceSkinnable::QueryInterface(const TGUID& AIid, void** AObj) {
  *AObj = nullptr;
  // Each cast matters: with several base classes, each interface has its own address inside the
  // object.
  if (AIid == IFichePatienceVcl::iid)
    *AObj = static_cast<IFichePatienceVcl*>(this);
  else if (AIid == ISkinnable::iid)
    *AObj = static_cast<ISkinnable*>(this);
  else if (AIid == IArrondissable::iid)
    *AObj = static_cast<IArrondissable*>(this);
  else
    return TKvMerePatience::QueryInterface(AIid, AObj);
  _AddRef();
  return S_OK;
}

void TKvCustomPatienceSkinnable::Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions,
                                             TKvbsSkinData* ASkinData) {
  // The base comes first: the next line needs FKvSkinInformations, which exists only once
  // PreparerFenetre has run.
  TKvMerePatience::Initialiser(ATexte, AOptions);
  if (ASkinData != nullptr) FKvSkinInformations->SetKvSkinData(ASkinData);
}

void TKvCustomPatienceSkinnable::PreparerFenetre() {
  FArrondi = std::make_unique<TKvCustomArrondi>(this);
  ArrondirFiche(*FArrondi, JeuParDefaut().CouleurFoncee);
  FKvSkinInformations = std::make_unique<TKvCustomSkinnable>(this);
  SetBorderWidth(8);
  BorderStyle = TFormBorderStyle::bsNone;
  BorderIcons = 0;
  // The least client area, 400 x 80, plus the border of 8 on both sides: 416 x 96. PaintNC adds
  // the same 16, so a change of the border width touches all three places.
  SetConstraints({416, 96, 0, 0});
  // This colour stays when no skin is given, since AppliquerCouleursSkin ignores null.
  SetColor(JeuParDefaut().CouleurClaire);
}

// Jauge() casts the control back without a check, so the type created here must remain a
// TKvbsSkinGauge. The same holds for Infinie() and Bouton() with the two methods below.
TWinControl* TKvCustomPatienceSkinnable::CreerJaugeProgression(TKvPatienceOptions) {
  auto jauge = std::make_unique<TKvbsSkinGauge>(this);
  jauge->SetSkinDataName(u"gauge");
  jauge->DefaultFont = PoliceEnfants();
  jauge->UseSkinFont = true;
  jauge->UseSkinSize = true;
  // Both texts start off; AppliquerOptions sets them from the options.
  jauge->ShowProgressText = false;
  jauge->ShowPercent = false;
  jauge->SetKvCouleur(0x33FF33);
  jauge->SetBounds(0, 0, jauge->Width(), 16);
  return Garder(this, std::move(jauge));
}

TWinControl* TKvCustomPatienceSkinnable::CreerJaugeInfinie() {
  auto jauge = std::make_unique<TKvGaugeInfinie>(this);
  jauge->SetBounds(0, 0, jauge->Width(), 16);
  // Keeps a mere showing from starting the animation until AppliquerOptions asks for the endless
  // gauge.
  jauge->StartAuto = false;
  jauge->CouleurFond = 0xFFFFFF;
  jauge->SetNbImage(3);
  jauge->TransparentColor = 0xFF00FF;
  jauge->SetChangeCouleurPicture(true);
  // Red: a TColor holds red in its lowest byte. Recolouring is already on, so a loaded picture
  // changes too.
  jauge->SetCouleur(255);
  return Garder(this, std::move(jauge));
}

TWinControl* TKvCustomPatienceSkinnable::CreerBoutonInterrompre() {
  auto bouton = std::make_unique<TKvbsSkinButton>(this);
  bouton->SetSkinDataName(u"button");
  bouton->DefaultFont = PoliceEnfants();
  bouton->UseSkinFont = true;
  bouton->UseSkinSize = true;
  bouton->AllowAllUp = true;
  bouton->SetCanFocused(true);
  bouton->SetCharteGraphique(true);
  bouton->SetGroupeAlignement(TLeftRight::taRightJustify);
  bouton->SetGroupeAlignementIndex(-1);
  bouton->SetCaption(TexteInterrompre());
  bouton->SetBounds(0, 0, bouton->Width(), 25);
  bouton->OnClick = [this](TWinControl*) { DemanderInterruption(); };
  return Garder(this, std::move(bouton));
}

void TKvCustomPatienceSkinnable::AppliquerOptions() {
  // Endless: StartAuto first, then shown; bounded: hidden first, then StartAuto off. The gauge
  // so starts and stops through its showing.
  TKvGaugeInfinie* infinie = Infinie();
  if ((FOptions & KvPOInfinie) != 0) {
    infinie->StartAuto = true;
    infinie->Show();
    // Covers a gauge that was already showing, for which Show changes nothing. If Show did start
    // it, Demarrer returns at once.
    if (Visible()) infinie->Demarrer();
  } else {
    infinie->Hide();
    infinie->Arreter();
    infinie->StartAuto = false;
  }
  TKvMerePatience::AppliquerOptions();
  Jauge()->ShowProgressText = (FOptions & KvPOChiffreProgression) != 0;
  Jauge()->ShowPercent = (FOptions & KvPOPourcentageProgression) != 0;
  Jauge()->Invalidate();
}

void TKvCustomPatienceSkinnable::RafraichirProgression() {
  TKvbsSkinGauge* jauge = Jauge();
  if (jauge->MinValue() != static_cast<int>(FValeurMin)) jauge->SetMinValue(static_cast<int>(FValeurMin));
  if (jauge->MaxValue() != static_cast<int>(FValeurMax)) jauge->SetMaxValue(static_cast<int>(FValeurMax));
  if (jauge->Value() != static_cast<int>(FValeur)) jauge->SetValue(static_cast<int>(FValeur));
  const bool restant = (FOptions & KvPOAfficherRestant) != 0 && (FOptions & KvPODecroissant) == 0;
  // From a maximum of 100 and a value of 30, the text is "70" with KvPOAfficherRestant alone, and
  // "30" when KvPODecroissant is also set.
  const std::string texte = std::to_string(restant ? static_cast<Cardinal>(FValeurMax - FValeur) : FValeur);
  jauge->ProgressText = std::u16string(texte.begin(), texte.end());
  // Repaints at once, so progress shows even while the work handles no messages.
  jauge->Repaint();
}

// The logo is a square as high as the client area, and the rest forms a column to its right. For
// 400 x 80 the column starts at x = 84 and a visible gauge is 316 wide. Hidden parts take no
// height, so the following ones move up.
void TKvCustomPatienceSkinnable::Disposer() {
  FArrondi->SetMAJRegion(true);
  const int cote = ClientHeight();
  Logo()->SetBounds(0, 0, cote, cote);
  int x = cote + 4;
  Texte()->SetBounds(x, 0, Texte()->Width(), Texte()->Height());
  int y = Texte()->Top() + Texte()->Height() + 4;
  if (TexteInfo()->Visible()) {
    TexteInfo()->SetBounds(x, y, TexteInfo()->Width(), TexteInfo()->Height());
    y += TexteInfo()->Height() + 4;
  }
  for (TWinControl* jauge : {JaugeInfinie(), JaugeProgression()}) {
    if (jauge->Visible()) {
      jauge->SetBounds(x, y, ClientWidth() - x, jauge->Height());
      y += jauge->Height() + 4;
    } else {
      // A hidden gauge is parked above the client area.
      jauge->SetBounds(jauge->Left(), -100, jauge->Width(), jauge->Height());
    }
  }
  VeuillezPatienter()->SetBounds(x, y, VeuillezPatienter()->Width(), VeuillezPatienter()->Height());
  x += VeuillezPatienter()->Width() + 4;
  if (Bouton()->Visible()) Bouton()->SetBounds(x, y, Bouton()->Width(), Bouton()->Height());
  FArrondi->InvalidateNC();
}

void TKvCustomPatienceSkinnable::Invalidate() {
  // Invalidate can come before PreparerFenetre has created the frame.
  if (FArrondi) FArrondi->InvalidateNC();
  TKvMerePatience::Invalidate();
}

void TKvCustomPatienceSkinnable::PaintNC(TCanvas& ACanvas) {
  TKvMerePatience::PaintNC(ACanvas);
  // The rectangle covers the whole window: the client area plus 8 pixels on each side.
  if (FArrondi) FArrondi->AppliquerArrondis(true, ACanvas, FRegion, Rect(0, 0, ClientWidth() + 16, ClientHeight() + 16), true);
}

TKvSkinPatience* TKvSkinPatience::Creer(const std::u16string& ATexte, TKvPatienceOptions AOptions,
                                        TKvbsSkinData* ASkinData) {
  auto* fenetre = new TKvSkinPatience();
  try {
    fenetre->Initialiser(ATexte, AOptions, ASkinData);
  } catch (...) {
    // No reference exists yet that could free the half-built window, so it is deleted by hand.
    delete fenetre;
    throw;
  }
  // No reference yet: the caller's first one keeps it.
  return fenetre;
}

void TKvSkinPatience::Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData) {
  TKvCustomPatienceSkinnable::Initialiser(ATexte, AOptions, ASkinData);
  // Attached after the base has already set the skin, hence the direct call below for the first
  // colours.
  KvSkinInformations()->OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) { AppliquerCouleursSkin(ASkin); };
  if (ASkinData != nullptr) AppliquerCouleursSkin(ASkinData);
}

void TKvSkinPatience::AppliquerCouleursSkin(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  SetColor(ASkinData->SkinJeuxCouleurs().CouleurLight);
  GetCouleurBordure()->SetCouleur(true, ASkinData->SkinJeuxCouleurs().CouleurFoncee);
  InvalidateNC();
}

Ref<IProgression> CreerFenetrePatience(const std::u16string& ATexte, TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData) {
  // Ref takes the window's first reference; from here on the count decides its life.
  return Ref<IProgression>(static_cast<IProgression*>(TKvSkinPatience::Creer(ATexte, AOptions, ASkinData)));
}

Ref<IProgression> CreerFenetrePatienceParDefaut(TKvPatienceOptions AOptions, TKvbsSkinData* ASkinData) {
  return CreerFenetrePatience(TexteTraitementEnCours(), AOptions, ASkinData);
}

Ref<IProgression> CreerFenetrePatienceInfinie(const std::u16string& ATexte, TKvbsSkinData* ASkinData) {
  return CreerFenetrePatience(ATexte, KvPOInfinie, ASkinData);
}

TKvbsSkinData* SkinFenetresPatience() {
  Ref<IGestionSkin> gestion;
  // Without a manager the result is null, which the factories accept.
  if (!EssayerObtenirIGestionSkin(gestion) || !gestion) return nullptr;
  return gestion->GetSkinData(1);
}

void InstallerFenetrePatienceSkin() {
  // The skin is looked up at each creation, not now, so this may be installed before a skin
  // manager exists.
  FabriqueFenetrePatienceParDefaut() = [](TKvPatienceOptions AOptions) {
    return CreerFenetrePatienceParDefaut(AOptions, SkinFenetresPatience());
  };
}
