#pragma once
// The check-box message boxes: the four kinds of box (general dialog, confirmation, information,
// mascot) with TFrameNCheckBox as their content, reached through INCheckBoxable, which each box
// answers by delegation to its TKvCustomNCheckBox. Every operation of the delegate first checks
// that the box's content is a TFrameNCheckBox: otherwise getters answer empty, 0, false or no
// event and setters do nothing. Text and size setters, adders and removers resize the box to its
// frame. Build the boxes with their Creer... functions. Main thread only.
#include <memory>
#include <string>

#include "foundation/objets/Interface.h"
#include "ui/controls/dialogues/KvMessages.h"

class TFrameNCheckBox;

struct INCheckBoxable : IInterface {
  DECLARE_IID(INCheckBoxable, "{AD9A1CDA-A97F-4F4F-8E42-B47B917A2C1F}")
  using TNotifyEvent = TWinControl::TNotifyEvent;
  virtual std::u16string GetTexteMessage() = 0;
  virtual std::u16string GetTexteQuestion() = 0;
  virtual std::u16string GetTexteCheckBoxBas() = 0;
  virtual std::u16string GetTitreMessage() = 0;
  virtual std::u16string GetTitreQuestion() = 0;
  virtual void SetTexteMessage(const std::u16string& AValeur) = 0;
  virtual void SetTexteQuestion(const std::u16string& AValeur) = 0;
  virtual void SetTexteCheckBoxBas(const std::u16string& AValeur) = 0;
  virtual void SetTitreMessage(const std::u16string& AValeur) = 0;
  virtual void SetTitreQuestion(const std::u16string& AValeur) = 0;
  virtual bool GetDisplayHTML() = 0;
  virtual void SetDisplayHTML(bool AValeur) = 0;
  virtual bool GetCheckBoxBasChecked() = 0;
  virtual void SetCheckBoxBasChecked(bool AValeur) = 0;
  virtual bool GetCheckBoxChecked(const std::u16string& ANom) = 0;
  virtual bool GetCheckBoxEnabled(const std::u16string& ANom) = 0;
  virtual Cardinal GetCheckBoxGroupe(const std::u16string& ANom) = 0;
  virtual TNotifyEvent GetCheckBoxOnClick(const std::u16string& ANom) = 0;
  virtual void SetCheckBoxChecked(const std::u16string& ANom, bool AValeur) = 0;
  virtual void SetCheckBoxEnabled(const std::u16string& ANom, bool AValeur) = 0;
  virtual void SetCheckBoxGroupe(const std::u16string& ANom, Cardinal AValeur) = 0;
  virtual void SetCheckBoxOnClick(const std::u16string& ANom, const TNotifyEvent& AValeur) = 0;
  // The visible choices (check boxes, radio buttons and push buttons alike).
  virtual unsigned GetNbCheckBox() = 0;
  // Counted from 1; empty outside.
  virtual std::u16string GetNomIemeCheckBoxVisible(unsigned AIeme) = 0;
  virtual void SetHauteurMin(int AValeur) = 0;
  virtual int GetHauteurMin() = 0;
  virtual void SetHauteurMax(int AValeur) = 0;
  virtual int GetHauteurMax() = 0;
  virtual void SetLargeur(int AValeur) = 0;
  virtual int GetLargeur() = 0;
  virtual void AjouterUneCheckBox(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                  bool AChecked, const TNotifyEvent& AOnClick) = 0;
  virtual void AjouterUnRadioButton(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                    bool AChecked, const TNotifyEvent& AOnClick) = 0;
  virtual void AjouterUnBouton(const std::u16string& ATitre, const std::u16string& ANom, int APosition,
                               const TNotifyEvent& AOnClick) = 0;
  // Both remove the choice of that name, whatever its kind.
  virtual void SupprimerUneCkeckBox(const std::u16string& ANom) = 0;
  virtual void SupprimerUnRadioButton(const std::u16string& ANom) = 0;
};

// The delegate of a box: not counted, it lives as long as its box.
class TKvCustomNCheckBox : public INCheckBoxable {
 public:
  explicit TKvCustomNCheckBox(TKvCustomBoiteDeDialogue* AParent) : FParent(AParent) {}
  virtual ~TKvCustomNCheckBox() = default;
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  std::u16string GetTexteMessage() override;
  std::u16string GetTexteQuestion() override;
  std::u16string GetTexteCheckBoxBas() override;
  std::u16string GetTitreMessage() override;
  std::u16string GetTitreQuestion() override;
  void SetTexteMessage(const std::u16string& AValeur) override;
  void SetTexteQuestion(const std::u16string& AValeur) override;
  void SetTexteCheckBoxBas(const std::u16string& AValeur) override;
  void SetTitreMessage(const std::u16string& AValeur) override;
  void SetTitreQuestion(const std::u16string& AValeur) override;
  bool GetDisplayHTML() override;
  void SetDisplayHTML(bool AValeur) override;
  bool GetCheckBoxBasChecked() override;
  void SetCheckBoxBasChecked(bool AValeur) override;
  bool GetCheckBoxChecked(const std::u16string& ANom) override;
  bool GetCheckBoxEnabled(const std::u16string& ANom) override;
  Cardinal GetCheckBoxGroupe(const std::u16string& ANom) override;
  TNotifyEvent GetCheckBoxOnClick(const std::u16string& ANom) override;
  void SetCheckBoxChecked(const std::u16string& ANom, bool AValeur) override;
  void SetCheckBoxEnabled(const std::u16string& ANom, bool AValeur) override;
  void SetCheckBoxGroupe(const std::u16string& ANom, Cardinal AValeur) override;
  void SetCheckBoxOnClick(const std::u16string& ANom, const TNotifyEvent& AValeur) override;
  unsigned GetNbCheckBox() override;
  std::u16string GetNomIemeCheckBoxVisible(unsigned AIeme) override;
  void SetHauteurMin(int AValeur) override;
  int GetHauteurMin() override;
  void SetHauteurMax(int AValeur) override;
  int GetHauteurMax() override;
  void SetLargeur(int AValeur) override;
  int GetLargeur() override;
  void AjouterUneCheckBox(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition, bool AChecked,
                          const TNotifyEvent& AOnClick) override;
  void AjouterUnRadioButton(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition, bool AChecked,
                            const TNotifyEvent& AOnClick) override;
  void AjouterUnBouton(const std::u16string& ATitre, const std::u16string& ANom, int APosition,
                       const TNotifyEvent& AOnClick) override;
  void SupprimerUneCkeckBox(const std::u16string& ANom) override;
  void SupprimerUnRadioButton(const std::u16string& ANom) override;

 private:
  // The box's frame when it is a TFrameNCheckBox.
  TFrameNCheckBox* Frame() const;
  // Runs AAction on the frame, then resizes the box to it.
  template <class F>
  void Modifier(F&& AAction);
  TKvCustomBoiteDeDialogue* FParent;
};

// A box kind with its check-box delegate.
template <class TBase>
class TKvAvecNCheckBox : public TBase {
 public:
  TKvAvecNCheckBox() : FNCheckBox(std::make_unique<TKvCustomNCheckBox>(this)) {}
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override {
    if (AIid == INCheckBoxable::iid) {
      *AObj = static_cast<INCheckBoxable*>(FNCheckBox.get());
      return S_OK;
    }
    return TBase::QueryInterface(AIid, AObj);
  }
  INCheckBoxable& NCheckBox() { return *FNCheckBox; }

 private:
  std::unique_ptr<TKvCustomNCheckBox> FNCheckBox;
};

class TKvSkinBoiteDeDialogueNCheckBox : public TKvAvecNCheckBox<TKvSkinBoiteDeDialogue> {};
class TKvConfirmationNCheckBox : public TKvAvecNCheckBox<TKvConfirmation> {};
class TKvInformationNCheckBox : public TKvAvecNCheckBox<TKvInformation> {};
class TKvPimboltNCheckBox : public TKvAvecNCheckBox<TKvPimbolt> {};

// "Confirmation" or "Information", followed by " - " and the application title only when the
// application's information is published.
std::u16string LegendeMessageNCheckBox(const std::u16string& AGenre);

// Each builds the box of its kind (T: the class of that kind, or a class derived from it) with
// TFrameNCheckBox as its content.
template <class T = TKvSkinBoiteDeDialogueNCheckBox>
std::unique_ptr<T> CreerBoiteNCheckBox(TKvBDBoutons ABoutons, const std::u16string& ACaption, TKvbsSkinData* ASkinData);
// [KvBYes, KvBNo] unless other buttons are given.
template <class T = TKvConfirmationNCheckBox>
std::unique_ptr<T> CreerConfirmationNCheckBox(TKvBDBoutons ABoutons, TKvbsSkinData* ASkinData);
// ABoutons and always KvBFermer; no title close button.
template <class T = TKvInformationNCheckBox>
std::unique_ptr<T> CreerInformationNCheckBox(TKvBDBoutons ABoutons, TKvbsSkinData* ASkinData);
template <class T = TKvPimboltNCheckBox>
std::unique_ptr<T> CreerPimboltNCheckBox(const std::u16string& ACaption, TKvbsSkinData* ASkinData);

// The content class of the check-box boxes.
TClasseCadre ClasseCadreNCheckBox();

template <class T>
std::unique_ptr<T> CreerBoiteNCheckBox(TKvBDBoutons ABoutons, const std::u16string& ACaption, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<T>();
  boite->Initialiser(ABoutons, ACaption, ClasseCadreNCheckBox(), nullptr, ASkinData);
  return boite;
}

template <class T>
std::unique_ptr<T> CreerConfirmationNCheckBox(TKvBDBoutons ABoutons, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<T>();
  boite->CreerMessage(ABoutons, LegendeMessageNCheckBox(u"Confirmation"), ClasseCadreNCheckBox(), ASkinData);
  return boite;
}

template <class T>
std::unique_ptr<T> CreerInformationNCheckBox(TKvBDBoutons ABoutons, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<T>();
  boite->CreerMessage(TKvBDBoutons(ABoutons | BD(KvBFermer)), LegendeMessageNCheckBox(u"Information"), ClasseCadreNCheckBox(),
                      ASkinData);
  return boite;
}

template <class T>
std::unique_ptr<T> CreerPimboltNCheckBox(const std::u16string& ACaption, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<T>();
  boite->CreerAvecTitre(ACaption, ClasseCadreNCheckBox(), ASkinData);
  return boite;
}
