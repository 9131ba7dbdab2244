/*
 * Builds a wait screen whose parts are all created at once, then shown or hidden by
 * CreerFichePatience. Showing it disables the other windows through FDesactivees and fixes its
 * size; hiding or destroying it enables them again. FInterrompu ties the pieces together: the
 * button and DoHide set it, while AttendreFin clears it and handles messages until it is set. The
 * parts are chosen before Show, because the size is computed in DoShow.
 */
#include "ui/controls/patience/KvEcranPatience.h"

#include <algorithm>

#include "application/boucle/AttendreEnTraitantMessages.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "ui/controls/patience/KvMerePatience.h"
#include "ui/controls/patience/TextesPatience.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// The form's own settings, as stored with it; its panels are built in code.
constexpr const char* KDescription =
    "object FichePatience: TFichePatience\n"
    "  ClientWidth = 587\n"
    "  ClientHeight = 450\n"
    "  Constraints.MinWidth = 100\n"
    "  Constraints.MinHeight = 100\n"
    "  Font.Name = 'Arial'\n"
    "  Font.Height = -16\n"
    "  Font.Style = [fsBold]\n"
    "  FormStyle = fsStayOnTop\n"
    "  KeyPreview = True\n"
    "  Position = poMainFormCenter\n"
    "  Caption = 'Patientez'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Fermer = True\n"
    "  Resizeable = True\n"
    "end\n";

constexpr int KBordurePere = 10;
// The text's panel and the margins.
constexpr int KHauteurBase = 51;
constexpr int KHauteurTexte = 41;
constexpr int KHauteurBouton = 45;
constexpr int KHauteurJauge = 44;
constexpr int KHauteurTrace = 300;

TFont PoliceArial(int AHauteur, unsigned AStyle) {
  TFont police;
  police.Name = u"Arial";
  // The height is stored negated: 11 gives a Size of -11.
  police.Size = -AHauteur;
  police.Style = AStyle;
  return police;
}

// Creates an aligned child and hands its ownership over through Garder, so the returned pointer
// must not be deleted. A height of 0 keeps the control's own default height.
template <class T>
T* Enfant(TWinControl* AParent, TAlign AAlign, int AHauteur) {
  auto enfant = std::make_unique<T>(AParent);
  enfant->SetAlign(AAlign);
  if (AHauteur > 0) enfant->SetBounds(0, 0, enfant->Width(), AHauteur);
  return Garder(AParent, std::move(enfant));
}

TPanel* PanelNu(TWinControl* AParent, TAlign AAlign, int AHauteur, int ABordure) {
  TPanel* panel = Enfant<TPanel>(AParent, AAlign, AHauteur);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  panel->SetBorderWidth(ABordure);
  return panel;
}

}  // namespace

const TClasseDescriptible& TFichePatience::Classe() {
  return ClasseDescriptionIntegree<TFichePatience, TKvSkinFormArrondie>(u"TFichePatience", KDescription);
}

TFichePatience::TFichePatience(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

TFichePatience::~TFichePatience() {
  // Hiding while going away enables the other windows again (the list does it too).
  FDesactivees.Reactiver();
}

// FPanelPere fills the form and the other panels nest inside it. The later methods use the kept
// pointers without a check, so each part is created even if it will stay hidden.
void TFichePatience::InitialiserFormeArrondie() {
  TKvSkinFormArrondie::InitialiserFormeArrondie();
  FPanelPere = PanelNu(this, TAlign::alClient, 0, KBordurePere);
  // Bottom up: the button's panel under the gauge's.
  FPanelBouton = PanelNu(FPanelPere, TAlign::alBottom, KHauteurBouton, 0);
  FPanelGauge = PanelNu(FPanelPere, TAlign::alBottom, KHauteurJauge, 4);
  FPanelTexte = PanelNu(FPanelPere, TAlign::alTop, KHauteurTexte, 0);
  FPanelTexte->SetFont(PoliceArial(11, fsBold));
  FPanelTexte->SetCaption(u"Chargement...");
  // Takes the room left between the text at the top and the two panels at the bottom.
  FPanelTrace = PanelNu(FPanelPere, TAlign::alClient, 0, 4);

  FBtnInterrompre = Enfant<TKvbsSkinButton>(FPanelBouton, TAlign::alClient, 0);
  FBtnInterrompre->SetSkinDataName(u"button");
  FBtnInterrompre->SetDefault(true);
  FBtnInterrompre->SetCaption(TexteInterrompre());
  // The click only raises the flag; running work has to look at Interrompu() itself.
  FBtnInterrompre->OnClick = [this](TWinControl*) { FInterrompu = true; };

  FPanelPourcent = PanelNu(FPanelGauge, TAlign::alRight, 0, 0);
  FPanelPourcent->SetBounds(0, 0, 40, FPanelPourcent->Height());
  FPanelPourcent->SetCaption(u"0%");
  FProgressBar = Enfant<TKvbsSkinGauge>(FPanelGauge, TAlign::alTop, 16);
  FProgressBar->SetSkinDataName(u"gauge");
  FProgressBar->SetMinValue(0);
  FProgressBar->SetMaxValue(100);
  FProgressBar->SetValue(0);
  FProgressBar->SetKvCouleur(0x33FF33);

  // The memo before its bar: it goes first and lets the bar go.
  FMemo = Enfant<TKvSkinMemo>(FPanelTrace, TAlign::alClient, 0);
  FBarreTrace = Enfant<TKvbsSkinScrollBar>(FPanelTrace, TAlign::alRight, 0);
  FBarreTrace->SetBounds(0, 0, 16, FBarreTrace->Height());
  FMemo->Font = PoliceArial(11, 0);
  FMemo->SetReadOnly(true);
  FMemo->SetVScrollBar(FBarreTrace);
}

// With gauge and trace but no enabled button the height is 51 + 44 + 300 = 395. A text 400 pixels
// wide asks for 400 + 2 * 10 + 10 = 430, which is kept without the trace and raised to 590 with
// it.
void TFichePatience::AjusterTaille() {
  int hauteur = KHauteurBase;
  if (FBtnInterrompre->EnabledPropre()) hauteur += KHauteurBouton;
  if (FPanelGauge->Visible()) hauteur += KHauteurJauge;
  if (FPanelTrace->Visible()) hauteur += KHauteurTrace;
  // A one-pixel bitmap is enough: it only lends a canvas to measure the text with the panel's
  // font.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = FPanelTexte->Font;
  const int texte = mesure.Canvas().TextWidth(FPanelTexte->Caption());
  mesure.LibererCanvas();
  const int largeur = std::max(texte + 2 * FPanelPere->BorderWidth() + 10, FPanelTrace->Visible() ? 590 : 250);
  SetClientHeight(hauteur);
  SetClientWidth(largeur);
}

void TFichePatience::DoShow() {
  FDesactivees.Desactiver(this);
  AjusterTaille();
  TKvSkinFormArrondie::DoShow();
}

void TFichePatience::DoHide() {
  FDesactivees.Reactiver();
  // Lets AttendreFin return when something other than the button hides the screen.
  FInterrompu = true;
  TKvSkinFormArrondie::DoHide();
}

// No line break is added here, so callers put their own in ATexte. The whole memo text is
// rewritten at each call, which costs more as the trace grows.
void TFichePatience::AjouterTrace(const std::u16string& ATexte) {
  FMemo->SetText(AjoutEnTete ? ATexte + FMemo->Text() : FMemo->Text() + ATexte);
  FMemo->Repaint();
}

void TFichePatience::AttendreFin() {
  // Cleared first, or a press made during the work would end the wait at once.
  FInterrompu = false;
  FBtnInterrompre->SetEnabled(true);
  FBtnInterrompre->SetCaption(TexteFermer());
  AjouterTrace(TexteFinDeTraitement() + u"\n");
  // The end of the application also ends the wait: the loop would otherwise never return.
  while (!FInterrompu) {
    TApplication* application = TApplication::Instance();
    if (application == nullptr || application->Terminated()) break;
    // The click and DoHide run inside this call, on this same thread; the flag and the
    // application's state are tested again after it.
    AttendreEnTraitantMessages(1000);
  }
}

std::unique_ptr<TFichePatience> CreerFichePatience(TKvbsSkinData* ASkinData, const std::u16string& ACaption,
                                                   const std::u16string& ATexte, bool AAvecJauge, bool AInterruptible,
                                                   bool AAvecTrace, bool AAjoutEnTete) {
  std::unique_ptr<TFichePatience> fiche;
  try {
    fiche = CreerForme<TFichePatience>();
  } catch (const std::exception&) {
    // Callers have to test for null, as AfficherMessageTrace does.
    return nullptr;
  }
  if (ASkinData != nullptr) fiche->KvSkinInformations()->SetKvSkinData(ASkinData);
  fiche->SetCaption(ACaption);
  fiche->PanelTexte()->SetCaption(ATexte);
  fiche->PanelGauge()->SetVisible(AAvecJauge);
  fiche->BtnInterrompre()->SetEnabled(AInterruptible);
  // The trace alone keeps the button's panel visible, because AttendreFin enables the button later
  // even when the work could not be interrupted.
  fiche->PanelBouton()->SetVisible(AAvecTrace || AInterruptible);
  fiche->PanelTrace()->SetVisible(AAvecTrace);
  fiche->AjoutEnTete = AAjoutEnTete;
  if (!AInterruptible) fiche->BtnInterrompre()->SetCaption(TexteFermer());
  return fiche;
}

void AfficherMessageTrace(TKvbsSkinData* ASkinData, const std::u16string& ACaption, const std::u16string& ATitre,
                          const std::u16string& AMessage) {
  std::unique_ptr<TFichePatience> fiche = CreerFichePatience(ASkinData, ACaption, ATitre, false, false, true, false);
  if (!fiche) return;
  fiche->Show();
  // Paints at once, since messages are not handled before AttendreFin.
  fiche->Repaint();
  fiche->AjouterTrace(AMessage + u"\n");
  fiche->AttendreFin();
  fiche->Hide();
}
