#pragma once
// TFichePatience: the resizable skinned wait screen ("Patientez") with a bold main text, an
// optional gauge with its percentage, an optional trace (a skinned memo with its skinned scroll
// bar) and an "&Interrompre" / "&Fermer" button. Shown, it disables the application's other
// windows and takes its size from what it shows (51 pixels high, + 45 with the button enabled,
// + 44 with the gauge, + 300 with the trace; as wide as its text plus margins, at least 590 with
// the trace and 250 without); hidden, it enables them again and counts as interrupted.
// AttendreFin turns the button into "&Fermer" and handles the messages until the user closes it.
// Its stored form holds the form's own settings; its panels are built in code. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/controles/FenetresDesactivees.h"
#include "platform/vcl/descriptions/Forme.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/FormArrondie.h"
#include "ui/controls/saisie/KvSkinMemo.h"

class TKvbsSkinData;

class TFichePatience : public TKvSkinFormArrondie {
 public:
  explicit TFichePatience(TWinControl* AParent = nullptr);
  ~TFichePatience() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  TPanel* PanelPere() const { return FPanelPere; }
  TPanel* PanelTexte() const { return FPanelTexte; }
  TPanel* PanelBouton() const { return FPanelBouton; }
  TPanel* PanelGauge() const { return FPanelGauge; }
  TPanel* PanelPourcent() const { return FPanelPourcent; }
  TPanel* PanelTrace() const { return FPanelTrace; }
  TKvbsSkinButton* BtnInterrompre() const { return FBtnInterrompre; }
  TKvbsSkinGauge* ProgressBar() const { return FProgressBar; }
  TKvSkinMemo* Memo1() const { return FMemo; }
  TKvbsSkinScrollBar* BarreTrace() const { return FBarreTrace; }
  const TFenetresDesactivees& FenetresDesactivees() const { return FDesactivees; }

  bool Interrompu() const { return FInterrompu; }
  // New trace text goes before the former one.
  bool AjoutEnTete = false;

  // Adds the text to the trace (before or after the former text) and repaints it at once.
  void AjouterTrace(const std::u16string& ATexte);
  // The button enabled as "&Fermer", "Fin de traitement" added to the trace, then the messages
  // handled a second at a time until the button is pressed, the screen hidden or the application
  // ends.
  void AttendreFin();
  // The size the screen takes when it shows.
  void AjusterTaille();

 protected:
  void InitialiserFormeArrondie() override;
  void DoShow() override;
  void DoHide() override;

 private:
  TPanel* FPanelPere = nullptr;
  TPanel* FPanelTexte = nullptr;
  TPanel* FPanelBouton = nullptr;
  TPanel* FPanelGauge = nullptr;
  TPanel* FPanelPourcent = nullptr;
  TPanel* FPanelTrace = nullptr;
  TKvbsSkinButton* FBtnInterrompre = nullptr;
  TKvbsSkinGauge* FProgressBar = nullptr;
  TKvSkinMemo* FMemo = nullptr;
  TKvbsSkinScrollBar* FBarreTrace = nullptr;
  TFenetresDesactivees FDesactivees;
  bool FInterrompu = false;
};

// The screen with its skin, caption (title band), main text and parts, not shown; none when it
// cannot be created. Not interruptible, its button reads "&Fermer" (and stays disabled).
std::unique_ptr<TFichePatience> CreerFichePatience(TKvbsSkinData* ASkinData, const std::u16string& ACaption,
                                                   const std::u16string& ATexte, bool AAvecJauge, bool AInterruptible,
                                                   bool AAvecTrace, bool AAjoutEnTete);
// A message left on screen with its trace until the user closes it: the screen (caption
// ACaption, text ATitre, trace without gauge, not interruptible) shown, AMessage and a line break
// added, AttendreFin, then hidden and freed.
void AfficherMessageTrace(TKvbsSkinData* ASkinData, const std::u16string& ACaption, const std::u16string& ATitre,
                          const std::u16string& AMessage);
