/*
 * Runs a borderless message box: a title band, a panel for an optional content frame and a bar of
 * buttons chosen by a bit set. Initialiser comes first, as it creates the panels that other
 * methods write to. A button, Escape, the band's close button or a system close leaves its answer
 * in FBoutonClique, which ShowModal turns into a modal result. The frame sets the window's size
 * and the buttons its least width, while FReentrance keeps Resize from reacting to its own
 * changes. The skinned class replaces the band and takes its colours from the skin.
 */
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

#include <algorithm>

#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// An entry's place in KBoutons is its button's value, so the order must follow the TKvBDBouton
// values. Several entries share mrOk and two captioned ones give mrNone, so the modal result alone
// does not tell which button was clicked.
struct TDefinitionBouton {
  const char16_t* Legende;
  int Resultat;
};

// Captions and modal results, by value.
constexpr TDefinitionBouton KBoutons[KNombreBDBoutons] = {
    {u"", mrNone},
    {u"&Oui", mrYes},
    {u"Oui pour tous", mrYesToAll},
    {u"&Non", mrNo},
    {u"Non pour tous", mrNoToAll},
    {u"&Annuler", mrCancel},
    {u"&Valider", mrOk},
    {u"&Réessayer", mrRetry},
    {u"Voir les données concernées", mrOk},
    {u"Extraire les données concernées", mrOk},
    {u"&Fermer", mrOk},
    {u"&Créer", mrNone},
    {u"&Interrompre", mrNone},
    {u"&Exporter", mrOk},
    {u"&Envoyer le rapport", mrOk},
    {u"Confirmer la suppression", mrYes},
};

// The margins of the layout: between the title band and the content, and above the bar.
constexpr int KMarge = 4;
constexpr int KHauteurBarre = 30;
// Without skin data, the buttons stand 2 pixels apart.
constexpr int KEcartSansSkin = 2;

const TJeuxCouleurs& Violette() {
  static const TJeuxCouleurs jeu = JeuCouleursPredefini(jpViolette);
  return jeu;
}

}  // namespace

int BoutonVersModalResult(int ABouton) { return ABouton >= 0 && ABouton < KNombreBDBoutons ? KBoutons[ABouton].Resultat : mrNone; }

std::u16string LegendeBouton(int ABouton) { return ABouton > 0 && ABouton < KNombreBDBoutons ? KBoutons[ABouton].Legende : u""; }

// The panels wait for Initialiser, because a constructor could not reach the skinned class's own
// CreerPanelTitre.
TKvCustomBoiteDeDialogue::TKvCustomBoiteDeDialogue()
    : FArrondi(std::make_unique<TKvCustomArrondi>(this)), FSkin(std::make_unique<TKvCustomSkinnable>(this)) {}

// What is held goes before its holder: the buttons before the bar, the content frame before the
// client panel. The other order would leave them pointing to a parent already freed.
TKvCustomBoiteDeDialogue::~TKvCustomBoiteDeDialogue() {
  FCadre.reset();
  for (auto& bouton : FBoutonsControles) bouton.reset();
  FBarre.reset();
  FPanelClient.reset();
  FPanelTitre.reset();
  FSkin.reset();
}

void TKvCustomBoiteDeDialogue::Initialiser(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                                           const TBitmap* AImage, TKvbsSkinData* ASkinData) {
  DefaultMonitor = TDefaultMonitor::dmMainForm;
  ArrondirFiche(*FArrondi, Violette().CouleurFoncee);
  // A handler that does nothing serves while the controls are being built; the one that measures
  // the bar is set further down, once there is a bar.
  FSkin->OnInitialiseSkinData = [](TKvbsSkinData*) {};
  SetBorderWidth(8);
  BorderStyle = TFormBorderStyle::bsNone;
  BorderIcons = 0;
  SetBounds(Left(), Top(), 424, 211);
  // The form sees keys before the focused button does, so Escape works wherever the focus is.
  KeyPreviewActif = true;
  Position = TPosition::poScreenCenter;
  SetFormStyle(TFormStyle::fsNormal);
  OnKeyDown = [this](TWinControl* ASender, uint16_t& AKey, TShiftState AShift) { TraiterTouche(ASender, AKey, AShift); };
  OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) { StartSystemMove(); };
  FPanelTitre = CreerPanelTitre();
  FPanelClient = std::make_unique<TKvPanelArrondi>(this);
  FPanelClient->SetParentColor(true);
  FPanelClient->Arrondi().SetCoinsArrondis(0);
  FPanelClient->Arrondi().SetParentRayonCourbure(false);
  FPanelClient->Arrondi().SetParentCoinsArrondis(false);
  FPanelClient->SetBorderWidth(0);
  FPanelClient->BevelOuter = TBevelCut::bvNone;
  FPanelClient->SetAlign(TAlign::alClient);
  SetColor(Violette().CouleurClaire);
  SetTitre(ACaption);
  FBoutons = 0;
  FBoutonClique = KvBAucun;
  // This clears the click handlers too, so SetOnBoutonClick has to come after Initialiser.
  // Captions and enabled states must be in place before SetBoutons below, which builds the buttons
  // from them.
  for (int n = 0; n < KNombreBDBoutons; ++n) {
    FLargeurs[size_t(n)] = 0;
    FClics[size_t(n)] = nullptr;
    FActifs[size_t(n)] = true;
    FLegendes[size_t(n)] = LegendeBouton(n);
  }
  FBarre = std::make_unique<TPanel>(this);
  FBarre->BevelOuter = TBevelCut::bvNone;
  FBarre->SetParentColor(true);
  // Until this is set, Resize returns before its layout, which needs the band.
  FInitialise = true;
  Resize();
  if (ASkinData != nullptr) {
    FSkin->SetKvSkinData(ASkinData);
    DimensionnerBarreBoutons();
  }
  FSkin->OnInitialiseSkinData = [this](TKvbsSkinData*) { DimensionnerBarreBoutons(); };
  if (ABoutons != 0) SetBoutons(ABoutons);
  else DimensionnerBarreBoutons();
  if (AImage != nullptr) FPanelTitre->SetImage(*AImage);
  if (AClassOfCadre) SetClassOfCadre(AClassOfCadre);
  else AjusterTailleAuCadre();
  Resize();
}

std::unique_ptr<TKvCustomPanelTitre> TKvCustomBoiteDeDialogue::CreerPanelTitre() {
  auto titre = std::make_unique<TKvPanelTitre>(this);
  titre->HorsDescription = true;
  TFont police = titre->Font;
  police.Size = 9;
  police.Style = fsBold;
  police.Color = clWhite;
  titre->SetFont(police);
  titre->SetBouton(TBoutonTitre::Aide, false);
  titre->SetBouton(TBoutonTitre::Fermer, true);
  titre->SetBouton(TBoutonTitre::Configuration, false);
  titre->OnAideClick = [this](TWinControl*) {
    if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(this);
  };
  titre->OnConfigurationClick = [this](TWinControl*) {
    if (OnBoutonConfigutationTitreClick) OnBoutonConfigutationTitreClick(this);
  };
  titre->OnFermerClick = [this](TWinControl*) {
    // Recorded before the close request, so that WM_CLOSE finds an answer already given and leaves
    // it.
    FBoutonClique = BoutonEchappement();
    if (OnBoutonFermerTitreClick) OnBoutonFermerTitreClick(this);
    Perform(WM_SYSCOMMAND, SC_CLOSE);
  };
  titre->SetParentColor(false);
  titre->Arrondi().SetParentCoinsArrondis(true);
  titre->Arrondi().SetParentRayonCourbure(true);
  titre->SetVertAutoSize(true);
  titre->SetVerticalAlignment(TVerticalAlignment::taVerticalCenter);
  titre->SetColor(Violette().CouleurFoncee);
  titre->OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) { StartSystemMove(); };
  titre->Degrade = false;
  return titre;
}

const std::u16string& TKvCustomBoiteDeDialogue::Titre() const { return FPanelTitre->Caption(); }

void TKvCustomBoiteDeDialogue::SetTitre(const std::u16string& AValeur) {
  FPanelTitre->SetCaption(AValeur);
  SetCaption(AValeur);
}

void TKvCustomBoiteDeDialogue::AppliquerCouleurEtContour(TColor AColor) {
  SetColor(AColor);
  InvalidateNC();
}

void TKvCustomBoiteDeDialogue::SetCouleurTitre(TColor AColor) { FPanelTitre->SetColor(AColor); }

int TKvCustomBoiteDeDialogue::Afficher(bool) { return ShowModal(); }

int TKvCustomBoiteDeDialogue::ShowModal() {
  // Each showing answers for itself: the previous answer does not stand for one not given.
  FBoutonClique = KvBAucun;
  TCustomForm::ShowModal();
  // The base call's own result is dropped in favour of the recorded button: value 3 returns mrNo,
  // and a box closed without an answer would return mrNone.
  return BoutonVersModalResult(FBoutonClique);
}

// Picks the refusal the box offers, in the order cancel, no to all, no: Yes, No and Cancel give
// KvBCancel, Yes and No give KvBNo. KvBFermer is the fallback even when the box has no such
// button.
TKvBDBouton TKvCustomBoiteDeDialogue::BoutonEchappement() const {
  if (Contient(FBoutons, KvBCancel)) return KvBCancel;
  if (Contient(FBoutons, KvBNoToAll)) return KvBNoToAll;
  if (Contient(FBoutons, KvBNo)) return KvBNo;
  return KvBFermer;
}

void TKvCustomBoiteDeDialogue::FermerAvec(TKvBDBouton ABouton) {
  FBoutonClique = ABouton;
  Perform(WM_SYSCOMMAND, SC_CLOSE);
}

void TKvCustomBoiteDeDialogue::TraiterTouche(TWinControl*, uint16_t& AKey, TShiftState) {
  if (AKey != VK_ESCAPE) return;
  AKey = 0;
  FermerAvec(BoutonEchappement());
}

void TKvCustomBoiteDeDialogue::BoutonClick(TKvBDBouton ABouton, TWinControl* ASender) {
  FBoutonClique = ABouton;
  // The handler runs while the box is still open and FBoutonClique already holds the answer; the
  // close request follows whatever the handler did.
  if (Contient(FBoutons, ABouton) && FClics[ABouton]) FClics[ABouton](ASender);
  Perform(WM_SYSCOMMAND, SC_CLOSE);
}

void TKvCustomBoiteDeDialogue::SetBoutons(TKvBDBoutons ABoutons) {
  FBoutons = 0;
  FLargeurs.fill(0);
  for (auto& bouton : FBoutonsControles) bouton.reset();
  // KvBAucun is taken out so that a set holding nothing else equals 0, which the layout reads as
  // no bar. Captions, handlers and enabled states survive a change of buttons; the widths are
  // measured anew.
  FBoutons = TKvBDBoutons(ABoutons & ~BD(KvBAucun));
  CreerBoutons();
}

void TKvCustomBoiteDeDialogue::SetOnBoutonClick(TKvBDBouton ATypeBouton, TNotifyEvent AOnBoutonClick) {
  if (ATypeBouton == KvBAucun || ATypeBouton >= KNombreBDBoutons) return;
  FClics[ATypeBouton] = std::move(AOnBoutonClick);
}

void TKvCustomBoiteDeDialogue::CreerBoutons() {
  if (!FBarre) return;
  const bool visible = FBarre->Visible();
  FBarre->Hide();
  for (int n = KNombreBDBoutons - 1; n >= 1; --n) {
    if (!Contient(FBoutons, TKvBDBouton(n))) continue;
    try {
      auto bouton = std::make_unique<TKvbsSkinButton>(FBarre.get());
      bouton->SetCharteGraphique(false);
      bouton->SetCaption(FLegendes[size_t(n)]);
      const auto valeur = TKvBDBouton(n);
      bouton->OnClick = [this, valeur](TWinControl* ASender) { BoutonClick(valeur, ASender); };
      bouton->SetEnabled(FActifs[size_t(n)]);
      bouton->SetBounds(0, 0, bouton->LargeurIdeale(), bouton->Height());
      FLargeurs[size_t(n)] = bouton->Width();
      FBoutonsControles[size_t(n)] = std::move(bouton);
    } catch (const std::exception&) {
      // A button that cannot be made leaves the set as well, so that the set and the controls
      // agree, and the loop goes on with the others.
      FBoutonsControles[size_t(n)].reset();
      FBoutons = TKvBDBoutons(FBoutons & ~BD(TKvBDBouton(n)));
    }
  }
  // The tab order follows the values: the buttons are the bar's children in that order.
  FBarre->SetVisible(visible);
  DimensionnerBarreBoutons();
}

void TKvCustomBoiteDeDialogue::DonnerFocusBouton(TKvBDBouton ATypeBouton) {
  if (TKvbsSkinButton* bouton = Bouton(ATypeBouton)) bouton->SetFocus();
  else if (FBarre) FBarre->SetFocus();
}

// The width the buttons need becomes the window's least width, plus 16 for the 8-pixel border on
// both sides. Without a skin, buttons of 75 and 80 give 1 + 77 + 82 = 160, hence a minimum of 176.
// The window is then fitted to its content, and the buttons are placed last because that can
// change the bar's width.
void TKvCustomBoiteDeDialogue::DimensionnerBarreBoutons() {
  if (!FBarre) {
    SetConstraints(TSizeConstraints{0, Constraints().MinHeight, Constraints().MaxWidth, Constraints().MaxHeight});
    AjusterTailleAuCadre();
    return;
  }
  int largeur = 0, hauteur = 0;
  FBarre->SetBorderWidth(0);
  if (FBoutons != 0) {
    hauteur = KHauteurBarre;
    largeur = 1;
    const bool sansSkin = FSkin->GetKvSkinData() == nullptr;
    for (int n = 1; n < KNombreBDBoutons; ++n)
      if (FBoutonsControles[size_t(n)]) largeur += FLargeurs[size_t(n)] + (sansSkin ? KEcartSansSkin : 0);
  }
  FBarre->SetBounds(FBarre->Left(), FBarre->Top(), largeur, hauteur);
  FBarre->SetVisible(FBoutons != 0);
  SetConstraints(TSizeConstraints{largeur + 16, Constraints().MinHeight, Constraints().MaxWidth, Constraints().MaxHeight});
  AjusterTailleAuCadre();
  PlacerBoutons();
}

// Goes leftwards from the right edge, highest value first. In a bar of 300 without a skin, value 3
// with a width of 70 lands at 230, the cursor moves to 228, and value 1 with a width of 60 lands
// at 168.
void TKvCustomBoiteDeDialogue::PlacerBoutons() {
  int curseur = FBarre ? FBarre->Width() : ClientWidthPropre();
  const bool sansSkin = FSkin->GetKvSkinData() == nullptr;
  for (int n = KNombreBDBoutons - 1; n >= 1; --n) {
    TKvbsSkinButton* bouton = FBoutonsControles[size_t(n)].get();
    if (bouton == nullptr) continue;
    bouton->SetBounds(curseur - bouton->Width(), 0, bouton->Width(), bouton->Height());
    curseur = bouton->Left() - (sansSkin ? KEcartSansSkin : 0);
  }
}

void TKvCustomBoiteDeDialogue::AjusterTailleAuCadre() {
  if (FCadre) {
    const TAlign alignement = FCadre->Align();
    // Unaligned, the frame keeps its own size while the window changes; if it stayed aligned,
    // setting the width could alter the height read next. A frame that came without alignment
    // leaves here filling the panel.
    FCadre->SetAlign(TAlign::alNone);
    SetClientWidthPropre(FCadre->Width());
    SetClientHeightPropre(FCadre->Height());
    FCadre->SetAlign(alignement == TAlign::alNone ? TAlign::alClient : alignement);
  } else {
    SetClientWidthPropre(300);
    SetClientHeightPropre(100);
  }
  Resize();
}

void TKvCustomBoiteDeDialogue::SetClassOfCadre(const TClasseCadre& AClass) {
  if (FCadre) {
    // The old frame is freed before its successor is made, so the two do not coexist. An empty
    // AClass leaves the box without a frame, at the default size.
    FCadre.reset();
    AjusterTailleAuCadre();
  }
  if (!AClass) return;
  FCadre = AClass(FPanelClient.get());
  AjusterTailleAuCadre();
}

int TKvCustomBoiteDeDialogue::HauteurTitreEtMarge() const {
  return (FPanelTitre ? FPanelTitre->Top() + FPanelTitre->Height() : 0) + KMarge;
}

int TKvCustomBoiteDeDialogue::BordPanelClient() const {
  return FPanelClient && FPanelClient->Arrondi().GetCoinsArrondis() != 0 ? 2 * FPanelClient->BorderWidth() : 0;
}

int TKvCustomBoiteDeDialogue::ClientWidthPropre() const { return ClientWidth() - BordPanelClient(); }

// Must mirror SetClientHeightPropre term by term. With a band of 24 and a bar of 30, a client
// height of 162 leaves 162 - 28 - 34 = 100 for the content.
int TKvCustomBoiteDeDialogue::ClientHeightPropre() const {
  const int barre = FBoutons != 0 && FBarre ? FBarre->Height() + KMarge : 0;
  return ClientHeight() - HauteurTitreEtMarge() - barre - BordPanelClient();
}

void TKvCustomBoiteDeDialogue::SetClientWidthPropre(int AValeur) {
  // The earlier value is put back instead of false, so a call made under the guard does not lift
  // it. While the guard is up, the Resize this sets off does no layout; the caller completes it.
  const bool avant = FReentrance;
  FReentrance = true;
  SetClientWidth(AValeur + BordPanelClient());
  FReentrance = avant;
}

void TKvCustomBoiteDeDialogue::SetClientHeightPropre(int AValeur) {
  const bool avant = FReentrance;
  FReentrance = true;
  const int barre = FBoutons != 0 && FBarre ? FBarre->Height() + KMarge : 0;
  SetClientHeight(AValeur + HauteurTitreEtMarge() + barre + BordPanelClient());
  FReentrance = avant;
}

// Takes off the same total that SetClientHeightPropre adds: with a band of 24, a bar of 30 and a
// height of 162, the area runs from 32 to 132, again 100 high.
void TKvCustomBoiteDeDialogue::AdjustClientRect(TRect& ARect) const {
  ARect.Top += HauteurTitreEtMarge();
  if (FBoutons != 0 && FBarre) {
    ARect.Top += KMarge;
    ARect.Bottom -= FBarre->Height();
  }
}

void TKvCustomBoiteDeDialogue::Resize() {
  TCustomForm::Resize();
  if (FReentrance || !FInitialise) return;
  const TRect client = ClientRect();
  FPoignee = Rect(client.Right + 2 * BorderWidth() - GetSystemMetrics(SM_CXVSCROLL),
                  client.Bottom + 2 * BorderWidth() - GetSystemMetrics(SM_CYHSCROLL), client.Right + 2 * BorderWidth(),
                  client.Bottom + 2 * BorderWidth());
  FArrondi->SetMAJRegion(true);
  // Saved because the band may change height with its new width. Restoring it makes the window
  // take the difference: a band going from 24 to 38 makes the window 14 taller instead of
  // squeezing the content.
  const int h = ClientHeightPropre();
  FReentrance = true;
  FPanelTitre->SetBounds(0, 0, ClientWidth(), FPanelTitre->Height());
  FPanelTitre->Disposer();
  FReentrance = false;
  SetClientHeightPropre(h);
  // Needs the final height, set just above, and must precede PlacerBoutons, which starts from the
  // bar's width.
  if (FBoutons != 0 && FBarre) FBarre->SetBounds(0, ClientHeight() - FBarre->Height(), ClientWidth(), FBarre->Height());
  PlacerBoutons();
  Realign();
  InvalidateNC();
}

void TKvCustomBoiteDeDialogue::PaintNC(TCanvas& ACanvas) {
  TCustomForm::PaintNC(ACanvas);
  if (FArrondi) FArrondi->AppliquerArrondis(true, ACanvas, FRegion, Rect(0, 0, Width(), Height()), true);
}

void TKvCustomBoiteDeDialogue::Invalidate() {
  InvalidateNC();
  TCustomForm::Invalidate();
}

void TKvCustomBoiteDeDialogue::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_CLOSE:
      // The windowing system's close (Alt+F4) answers as Escape does: a Yes/No box closed that way
      // says No, never a result that a caller could take for Yes.
      if (FBoutonClique == KvBAucun) FBoutonClique = BoutonEchappement();
      break;
    case WM_NCHITTEST: {
      // The default answer stands unless the box can be resized and the point is near an edge. The
      // first match wins below, so the corner is tested before the bottom and right bands it can
      // overlap.
      TCustomForm::WndProc(AMessage);
      if (!Resizeable) return;
      const TPoint p = ScreenToClient({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      const int v = FPanelTitre && FPanelTitre->Visible() ? 1 : 0;
      const int th = FPanelTitre ? FPanelTitre->Height() : 0;
      if (FPoignee.Contient(p)) AMessage.Result = HTBOTTOMRIGHT;
      else if (std::abs(v * (th + 4) + p.Y - Height()) < 8) AMessage.Result = HTBOTTOM;
      else if (std::abs(p.X - Width()) < 8) AMessage.Result = HTRIGHT;
      else if (std::abs(v * (th + 8) + p.Y) < 8) AMessage.Result = HTTOP;
      else if (std::abs(p.X) < 8) AMessage.Result = HTLEFT;
      return;
    }
    default:
      break;
  }
  TCustomForm::WndProc(AMessage);
}

// Starts with the control itself and climbs to the nearest box; a null control, or no box on the
// way up, gives null.
TKvCustomBoiteDeDialogue* TKvCustomBoiteDeDialogue::ChercherBoiteDeDialogue(TWinControl* AControl) {
  for (TWinControl* c = AControl; c != nullptr; c = c->Parent())
    if (auto* boite = dynamic_cast<TKvCustomBoiteDeDialogue*>(c)) return boite;
  return nullptr;
}

void TKvSkinBoiteDeDialogue::Initialiser(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                                         const TBitmap* AImage, TKvbsSkinData* ASkinData) {
  TKvCustomBoiteDeDialogue::Initialiser(ABoutons, ACaption, AClassOfCadre, AImage, ASkinData);
  // A skin passed in was applied during the base call, before this handler was there, so its
  // colours are taken directly just below.
  KvSkinInformations().OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) { SkinDataAppliquee(ASkin); };
  if (ASkinData != nullptr) {
    AppliquerCouleurEtContour(ASkinData->SkinJeuxCouleurs().CouleurLight);
    Arrondi().GetCouleurBordure()->CouleurActive = ASkinData->SkinJeuxCouleurs().CouleurFoncee;
  }
}

void TKvSkinBoiteDeDialogue::SkinDataAppliquee(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  AppliquerCouleurEtContour(ASkinData->SkinJeuxCouleurs().CouleurLight);
  Arrondi().GetCouleurBordure()->CouleurActive = ASkinData->SkinJeuxCouleurs().CouleurFoncee;
  // The gap between buttons depends on whether there is a skin, so they are placed again.
  PlacerBoutons();
}

std::unique_ptr<TKvCustomPanelTitre> TKvSkinBoiteDeDialogue::CreerPanelTitre() {
  // This band is made for its four handlers alone and freed on return. They capture the box and
  // not the band, so the copies stay valid.
  auto titre = TKvCustomBoiteDeDialogue::CreerPanelTitre();
  // The skinned band: the same settings, its colours from the skin.
  auto habille = std::make_unique<TKvSkinPanelTitreDlg>(this);
  habille->HorsDescription = true;
  TFont police = habille->Font;
  police.Size = 9;
  habille->SetFont(police);
  habille->SetBouton(TBoutonTitre::Aide, false);
  habille->SetBouton(TBoutonTitre::Fermer, true);
  habille->SetBouton(TBoutonTitre::Configuration, false);
  habille->OnAideClick = titre->OnAideClick;
  habille->OnConfigurationClick = titre->OnConfigurationClick;
  habille->OnFermerClick = titre->OnFermerClick;
  habille->OnMouseDown = titre->OnMouseDown;
  habille->SetParentColor(false);
  habille->Arrondi().SetParentCoinsArrondis(true);
  habille->Arrondi().SetParentRayonCourbure(true);
  habille->SetVertAutoSize(true);
  habille->SetVerticalAlignment(TVerticalAlignment::taVerticalCenter);
  habille->Degrade = false;
  return habille;
}

// After the base has handled the message, the band is told whether to look active. On
// WM_ACTIVATEAPP the box must also be the active form, so that returning to the program does not
// light up a box that is not. Messages that arrive before the band exists stop at the null test.
void TKvSkinBoiteDeDialogue::WndProc(TMessage& AMessage) {
  TKvCustomBoiteDeDialogue::WndProc(AMessage);
  auto* titre = dynamic_cast<TKvSkinPanelTitreDlg*>(PanelTitre());
  if (titre == nullptr) return;
  bool actif = titre->Active();
  if (AMessage.Msg == WM_NCACTIVATE) actif = AMessage.WParam == 1;
  else if (AMessage.Msg == WM_ACTIVATEAPP) actif = AMessage.WParam != 0 && TCustomForm::ActiveForm() == this;
  else return;
  if (actif != titre->Active()) {
    titre->SetActive(actif);
    Invalidate();
  }
}
