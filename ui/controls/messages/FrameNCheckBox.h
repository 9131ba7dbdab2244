#pragma once
// TFrameNCheckBox: the content of the check-box message boxes. Top to bottom: a bold message
// title, the message text (plain, or HTML when DisplayHTML is set and the text parses), a bold
// question title, the question text, a panel of named choices (check boxes, radio buttons and push
// buttons, indented 8 pixels a level, 4 pixels apart) and an optional check box at the bottom.
// Texts wrap in a column Largeur - 30 wide; the frame is max(418, Largeur) wide and grows with its
// content between HauteurMin and HauteurMax, beyond which its own scroll bar moves the content.
// Build it with CreerKvFrame<TFrameNCheckBox>. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/fenetres/KvFrame.h"

class TLabel;
class TPanel;
class TKvbsSkinScrollBar;
class TKvSkinCheckBox;
class TKvHTMLViewer;

class TFrameNCheckBox : public TKvFrame {
 public:
  explicit TFrameNCheckBox(TWinControl* AParent = nullptr);
  ~TFrameNCheckBox() override;
  void Construire(TKvbsSkinData* ASkinData = nullptr) override;

  // The frame's fixed width (below, a larger Largeur widens it) and its height limits.
  static constexpr int KLargeur = 418, KHauteurMin = 118, KHauteurMax = 418;

  // Each setter does nothing for an unchanged value, else lays the frame out again.
  const std::u16string& TitreMessage() const { return FTitreMessage; }
  void SetTitreMessage(const std::u16string& AValeur);
  const std::u16string& TexteMessage() const { return FTexteMessage; }
  void SetTexteMessage(const std::u16string& AValeur);
  const std::u16string& TitreQuestion() const { return FTitreQuestion; }
  void SetTitreQuestion(const std::u16string& AValeur);
  const std::u16string& TexteQuestion() const { return FTexteQuestion; }
  void SetTexteQuestion(const std::u16string& AValeur);
  const std::u16string& TexteCheckBoxBas() const { return FTexteCheckBoxBas; }
  void SetTexteCheckBoxBas(const std::u16string& AValeur);
  int Largeur() const { return FLargeur; }
  void SetLargeur(int AValeur);
  int HauteurMin() const { return FHauteurMin; }
  void SetHauteurMin(int AValeur);
  int HauteurMax() const { return FHauteurMax; }
  void SetHauteurMax(int AValeur);
  // Whether the message text is given to the HTML viewer.
  bool DisplayHTML() const;
  void SetDisplayHTML(bool AValeur);
  bool CheckBoxBasChecked() const;
  void SetCheckBoxBasChecked(bool AValeur);

  // The choices: the key is ANom, or ATexte when ANom is empty; a position below 0 or beyond the
  // count appends, else inserts there.
  void AjouterCheckBox(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition, bool AChecked,
                       const TNotifyEvent& AOnClick);
  void AjouterRadioButton(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition, bool AChecked,
                          const TNotifyEvent& AOnClick);
  void AjouterBouton(const std::u16string& ATitre, const std::u16string& ANom, int APosition, const TNotifyEvent& AOnClick);
  void SupprimerChoix(const std::u16string& ANom);
  // The choice of that name, or none.
  TWinControl* GetChoixCBRB(const std::u16string& ANom) const;
  unsigned GetNbChoixVisibles() const;
  // The name of the AIeme visible choice, counted from 1; empty outside.
  std::u16string GetNomIemeChoixVisible(unsigned AIeme) const;

  // The parts, for the layout's readers.
  TPanel& PanelMessages() const { return *FPanelMessages; }
  TPanel& PanelCheckBox() const { return *FPanelCheckBox; }
  TLabel& LabelTitreMessage() const { return *FLabelTitreMessage; }
  TLabel& LabelMessage() const { return *FLabelMessage; }
  TKvSkinCheckBox& CheckBoxBas() const { return *FCheckBoxBas; }
  TKvbsSkinScrollBar& ScrollBar() const { return *FScrollBar; }
  TKvHTMLViewer& HTMLViewer() const { return *FHTMLViewer; }

 private:
  void Initialiser();
  void CalculerLargeurs();
  void AppliquerTextes();
  void EmpilerChoix();
  void CalculerHauteurs();
  void Relayer();
  void ChangerTexte(std::u16string& AChamp, const std::u16string& AValeur);
  void ChangerTaille(int& AChamp, int AValeur);
  void AjouterChoix(std::unique_ptr<TWinControl> AControle, const std::u16string& ANom, const TNotifyEvent& AOnClick,
                    bool AChecked, const std::u16string& ATexte, int ANiveau, int APosition);
  void SupprimerChoixPosition(size_t APosition);
  bool DocumentHtmlPret() const;

  std::u16string FTitreMessage, FTexteMessage, FTitreQuestion, FTexteQuestion, FTexteCheckBoxBas;
  int FLargeur = KLargeur, FHauteurMin = KHauteurMin, FHauteurMax = KHauteurMax;
  bool FHtmlPret = false;
  std::unique_ptr<TKvbsSkinScrollBar> FScrollBar;
  std::unique_ptr<TPanel> FPanelMessages;
  std::unique_ptr<TLabel> FLabelTitreMessage, FLabelMessage, FLabelTitreQuestion, FLabelMessageQuestion;
  std::unique_ptr<TPanel> FPanelCheckBox;
  std::unique_ptr<TKvSkinCheckBox> FCheckBoxBas;
  std::unique_ptr<TKvHTMLViewer> FHTMLViewer;
  std::vector<std::pair<std::u16string, std::unique_ptr<TWinControl>>> FChoix;
};
