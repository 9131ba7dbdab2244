#pragma once
// TFichePanelQUILLOMessage: the content of a message box made of an optional bold title, a text and
// up to ten check boxes or radio buttons, laid out for a given width between a minimum and a
// maximum height (beyond it a scroll bar moves the text). The frame owns every control; the
// container it returns is lent to the message box. More than ten items are refused with
// EExceptionPanelMessage before anything is built. TConfirmation asks a question with it.
// Main thread only.
#include <array>
#include <memory>
#include <vector>

#include "foundation/support/Exception.h"
#include "platform/vcl/controles/Control.h"

class TLabel;
class TPanel;
class TKvbsSkinScrollBar;
class TKvSkinCheckBox;
class TKvSkinRadioButton;

DECLARE_EXCEPTION(EExceptionPanelMessage, Exception)

// One box of the panel: its label, the handler of its changes (may be unset) and its first state.
struct TypeTexteEventCheckedPourCheckBox {
  String Texte;
  TWinControl::TNotifyEvent Event;
  bool Checked = false;
};

class TFichePanelQUILLOMessage {
 public:
  static constexpr int KNombreMaxElements = 10;

  TFichePanelQUILLOMessage();
  virtual ~TFichePanelQUILLOMessage();
  TFichePanelQUILLOMessage(const TFichePanelQUILLOMessage&) = delete;
  TFichePanelQUILLOMessage& operator=(const TFichePanelQUILLOMessage&) = delete;

  // Lays the panel out and answers its container. ARadio makes radio buttons; AEnBas puts the
  // boxes at the bottom of the container, at full width. An empty title or text takes no room.
  TPanel* CreerPanelQUILLOMessageAvecCheckBox(const String& ATitre, const String& ATexte,
                                              const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements,
                                              bool ARadio, bool AEnBas, int AHauteurMax, int AHauteurMin, int ALargeur);

  // The rows of boxes in APanel, AElements.size() of them (at most ten).
  void InitialiserListeDeBoiteACoche(int ALargeur, TPanel& APanel, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements);
  void InitialiserListeDeRadioBouton(int ALargeur, TPanel& APanel, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements);

  // The box numbered ANumero (1 to 10), or none.
  TKvSkinCheckBox* CheckBox(int ANumero) const;
  TKvSkinRadioButton* RadioBouton(int ANumero) const;
  TLabel* LabelElement(int ANumero) const;

  TPanel& ConteneurPanel() const { return *FConteneurPanel; }
  TPanel& PanelTexteEtScrollBar() const { return *FPanelTexteEtScrollBar; }
  TPanel& PanelTexte() const { return *FPanelTexte; }
  TPanel& PanelCheckBoxEtRadioBouton() const { return *FPanelCheckBoxEtRadioBouton; }
  TLabel& Titre() const { return *FTitre; }
  TLabel& TexteMessage() const { return *FTexteMessage; }
  TKvbsSkinScrollBar& ScrollBarPanel() const { return *FScrollBarPanel; }

 private:
  // A click on the label numbered ANumero: toggles its check box, or checks its radio button.
  void ClickCheckBoxCorrespondante(int ANumero);
  void ClickRadioBoutonCorrespondant(int ANumero);
  void ScrollBarPanelChange();
  void LibererElements();
  static void VerifierNombre(size_t ANombre);
  TLabel& CreerLabelElement(TPanel& APanel, int ANumero, int AGauche, int AHaut, int ALargeur, const String& ATexte);

  std::unique_ptr<TPanel> FConteneurPanel, FPanelTexteEtScrollBar, FPanelTexte, FPanelCheckBoxEtRadioBouton;
  std::unique_ptr<TLabel> FTitre, FTexteMessage;
  std::unique_ptr<TKvbsSkinScrollBar> FScrollBarPanel;
  // Numbered 1 to 10; index 0 stays empty.
  std::array<std::unique_ptr<TKvSkinCheckBox>, KNombreMaxElements + 1> FCheckBoxes;
  std::array<std::unique_ptr<TKvSkinRadioButton>, KNombreMaxElements + 1> FRadioBoutons;
  std::array<std::unique_ptr<TLabel>, KNombreMaxElements + 1> FLabels;
};

// A confirmation with Yes and No around the panel's check boxes: mrYes or mrNo; the states of the
// boxes are read from the frame afterwards.
class TConfirmation : public TFichePanelQUILLOMessage {
 public:
  Integer Demander(const String& ATitre, const String& ATexte, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements,
                   int ALargeur, int AHauteurMin, int AHauteurMax);
  // The state of box ANumero after the question; false when there is none.
  bool EstCoche(int ANumero) const;
};
