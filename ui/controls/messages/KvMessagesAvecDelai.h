#pragma once
// The check-box message boxes that close themselves after a delay, reached through IDelai, which
// each box answers by delegation to its TKvCustomDelai. Nothing shows the time left. The count
// starts again when the box shows: a box made and given its delay some time before it appears (laid
// out, skinned, or waiting behind another in the queue of waiting messages) still stays its whole
// delay in front of its user. Each tick of the timer (it repeats) sets the box's modal result,
// which ends its modal loop when it is shown: the box then answers mrNone, as no button was
// clicked. Main thread only.
#include <memory>

#include "ui/controls/messages/KvMessagesNCheckBox.h"

class TTimer;

struct IDelai : IInterface {
  DECLARE_IID(IDelai, "{DB79A92D-6C78-4E8C-AA51-07D518D650BC}")
  // The timer's interval in milliseconds, 0 without timer.
  virtual Cardinal GetDelai() = 0;
  // A value other than 0 (re)starts the count from now; 0 frees the timer.
  virtual void SetDelai(Cardinal ADelai) = 0;
  // The timer's handler.
  virtual void DelaiEcoule() = 0;
};

class TKvCustomDelai : public IDelai {
 public:
  explicit TKvCustomDelai(TCustomForm* AParent);
  virtual ~TKvCustomDelai();
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  Cardinal GetDelai() override;
  void SetDelai(Cardinal ADelai) override;
  void DelaiEcoule() override;
  // The box shows: a count under way starts again from now.
  void Relancer();

 private:
  TCustomForm* FParent;
  std::unique_ptr<TTimer> FMinuterie;
};

template <class TBase>
class TKvAvecDelai : public TBase {
 public:
  TKvAvecDelai() : FDelai(std::make_unique<TKvCustomDelai>(this)) {}
  ~TKvAvecDelai() override { FDelai.reset(); }
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override {
    if (AIid == IDelai::iid) {
      *AObj = static_cast<IDelai*>(FDelai.get());
      return S_OK;
    }
    return TBase::QueryInterface(AIid, AObj);
  }
  IDelai& Delai() { return *FDelai; }

 protected:
  void DoShow() override {
    TBase::DoShow();
    FDelai->Relancer();
  }

 private:
  std::unique_ptr<TKvCustomDelai> FDelai;
};

class TKvSkinBoiteDeDialogueNCheckBoxAvecDelai : public TKvAvecDelai<TKvSkinBoiteDeDialogueNCheckBox> {};
class TKvConfirmationNCheckBoxAvecDelai : public TKvAvecDelai<TKvConfirmationNCheckBox> {};
class TKvInformationNCheckBoxAvecDelai : public TKvAvecDelai<TKvInformationNCheckBox> {};
class TKvPimboltNCheckBoxAvecDelai : public TKvAvecDelai<TKvPimboltNCheckBox> {};
