#pragma once
// TFichePanelQUILLOMessage: the content of a message box made of an optional bold title, a text and
// up to ten check boxes or radio buttons, laid out for a given width between a minimum and a
// maximum height (beyond it a scroll bar moves the text). The frame owns every control; the
// container it returns is lent to the message box. More than ten items are refused with
// EExceptionPanelMessage before anything is built. TConfirmation asks a question with it.
// Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/support/Exception.h"
#include "platform/vcl/controles/Control.h"

class TLabel;
class TPanel;
class TKvbsSkinScrollBar;
class TKvSkinCheckBox;
class TKvSkinRadioButton;
class TKvbsSkinComboBox;
class TKvbsSkinDateEdit;

DECLARE_EXCEPTION(EExceptionPanelMessage, Exception)

// One box of the panel: its label, the handler of its changes (may be unset) and its first state.
struct TypeTexteEventCheckedPourCheckBox {
  String Texte;
  TWinControl::TNotifyEvent Event;
  bool Checked = false;
};

// One radio button followed, when AvecDate, by a date field: its date, its bounds (0: none) and
// the handler of its changes.
struct TypeTexteEventCheckedPourRadioEtDate {
  String Texte;
  TWinControl::TNotifyEvent Event;
  bool Checked = false;
  bool AvecDate = false;
  double Date = 0, DateMin = 0, DateMax = 0;
  TWinControl::TNotifyEvent SurChangementDate;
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

  // The same layout with a combo box (its label, its items, the index selected) under the text
  // instead of boxes.
  TPanel* CreerPanelQUILLOMessageAvecComboBox(const String& ATitre, const String& ATexte, const String& ALibelleCombo,
                                              const std::vector<String>& AItems, int AIndex, int AHauteurMax,
                                              int AHauteurMin, int ALargeur);
  // A combo box above the text (none without items) and boxes under it (none without elements).
  TPanel* CreerPanelQUILLOMessageAvecCheckBoxEtComboBox(const String& ATitre, const String& ATexte,
                                                        const String& ALibelleCombo, const std::vector<String>& AItems,
                                                        int AIndex,
                                                        const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements,
                                                        bool ARadio, bool AEnBas, int AHauteurMax, int AHauteurMin,
                                                        int ALargeur);
  // Radio buttons under the text, each followed by its date field when it has one.
  TPanel* CreerPanelQUILLOMessageAvecCheckBoxEtComboDateAssocie(
      const String& ATitre, const String& ATexte, const std::vector<TypeTexteEventCheckedPourRadioEtDate>& AElements,
      int AHauteurMax, int AHauteurMin, int ALargeur);

  // The combo box and its label in APanel, ALargeur wide: the combo beside the label, or under it
  // when the width left is too narrow for it.
  void InitialiserComboBox(int ALargeur, TPanel& APanel, const String& ALibelle, const std::vector<String>& AItems,
                           int AIndex);
  // Radio rows whose labels start at 26, each date field 75 × 16 under its label.
  void InitialiserListeDeRadioBoutonAvecComboDate(int ALargeur, TPanel& APanel,
                                                  const std::vector<TypeTexteEventCheckedPourRadioEtDate>& AElements);

  // The rows of boxes in APanel, AElements.size() of them (at most ten).
  void InitialiserListeDeBoiteACoche(int ALargeur, TPanel& APanel, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements);
  void InitialiserListeDeRadioBouton(int ALargeur, TPanel& APanel, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements);

  // The box numbered ANumero (1 to 10), or none.
  TKvSkinCheckBox* CheckBox(int ANumero) const;
  TKvSkinRadioButton* RadioBouton(int ANumero) const;
  TLabel* LabelElement(int ANumero) const;
  TKvbsSkinDateEdit* ChampDate(int ANumero) const;
  // The combo box, once a builder made one.
  TKvbsSkinComboBox* ComboBox() const { return FComboBox.get(); }
  TPanel& PanelComboBox() const { return *FPanelComboBox; }
  TLabel& LabelComboBox() const { return *FLabelComboBox; }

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
  // The layout shared by the builders: AAuDessus (the combo's panel, or none) above the text, the
  // boxes' panel (filled by ARemplir with the width it is given) under it.
  TPanel* Disposer(const String& ATitre, const String& ATexte, TPanel* AAuDessus, const std::function<void(int)>& ARemplir,
                   bool AEnBas, int AHauteurMax, int AHauteurMin, int ALargeur);
  void LibererElements();
  static void VerifierNombre(size_t ANombre);
  TLabel& CreerLabelElement(TPanel& APanel, int ANumero, int AGauche, int AHaut, int ALargeur, const String& ATexte);
  // The radio button numbered ANumero at AHaut and its label from AGaucheLibelle; the label.
  TLabel& CreerLigneRadio(TPanel& APanel, int ANumero, int AGaucheLibelle, int AHaut, int ALargeur, const String& ATexte,
                          bool AChecked, const TWinControl::TNotifyEvent& AEvent);

  std::unique_ptr<TPanel> FConteneurPanel, FPanelTexteEtScrollBar, FPanelTexte, FPanelCheckBoxEtRadioBouton, FPanelComboBox;
  std::unique_ptr<TLabel> FTitre, FTexteMessage, FLabelComboBox;
  std::unique_ptr<TKvbsSkinComboBox> FComboBox;
  std::unique_ptr<TKvbsSkinScrollBar> FScrollBarPanel;
  // Numbered 1 to 10; index 0 stays empty.
  std::array<std::unique_ptr<TKvSkinCheckBox>, KNombreMaxElements + 1> FCheckBoxes;
  std::array<std::unique_ptr<TKvSkinRadioButton>, KNombreMaxElements + 1> FRadioBoutons;
  std::array<std::unique_ptr<TLabel>, KNombreMaxElements + 1> FLabels;
  std::array<std::unique_ptr<TKvbsSkinDateEdit>, KNombreMaxElements + 1> FChampsDate;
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
