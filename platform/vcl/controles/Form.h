#pragma once
// TCustomForm: a top-level window (no system frame: the form's non-client area is its own). While
// shown modally (ShowModal) every other enabled form is disabled and the application's loop runs
// until ModalResult is set, which ShowModal returns; Close sets mrCancel. KeyPreview lets the form's
// key events see the keys of its controls first. Main thread only.
#include <string>
#include <vector>

#include "platform/vcl/controles/Control.h"

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TWinControl* AParent = nullptr);
  ~TCustomForm() override;

  std::u16string Caption() const { return FCaption; }
  void SetCaption(const std::u16string& ACaption);
  bool KeyPreviewActif = false;
  int ModalResult() const { return FModalResult; }
  // While modal, a result other than mrNone ends the modal loop (and wakes it).
  void SetModalResult(int AResultat);
  // Shows the form modally; raises when it is already visible or when no application runs the loop.
  virtual int ShowModal();
  bool Modal() const { return FModal; }
  // Asks to close: OnCloseQuery may refuse, OnClose chooses the action (caHide by default).
  void Close();

  std::function<void(TCustomForm* ASender, bool& ACanClose)> OnCloseQuery;
  std::function<void(TCustomForm* ASender, TCloseAction& AAction)> OnClose;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnCreate;

  // The forms alive, in creation order.
  static const std::vector<TCustomForm*>& Formes();

  void DefaultHandler(TMessage& AMessage) override;
  void SetVisible(bool AVisible) override;

 protected:
  virtual void DoShow();
  virtual void DoHide();
  bool KeyPreview() const override { return KeyPreviewActif; }

 private:
  std::u16string FCaption;
  int FModalResult = mrNone;
  bool FModal = false;
};

class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
