#pragma once
// One-line edits over QLineEdit: TCustomEdit (text, selection, length limit, read-only, password
// character, OnChange for every change of the text) and TEdit. Main thread only.
#include <string>

#include "platform/vcl/standard/Alignment.h"
#include "platform/vcl/standard/ControleQt.h"

class QLineEdit;

class TCustomEdit : public TControleQt {
 public:
  explicit TCustomEdit(TWinControl* AParent = nullptr);

  virtual std::u16string Text() const;
  virtual void SetText(const std::u16string& AText);
  int MaxLength() const;
  // 0: no limit.
  void SetMaxLength(int AValeur);
  bool ReadOnly() const;
  void SetReadOnly(bool AValeur);
  // 0: the text shows; else each character shows as a bullet.
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t AValeur);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  bool Modified = false;
  // The whole text is selected when the edit takes the focus.
  bool AutoSelect = true;

  int SelStart() const;
  void SetSelStart(int AValeur);
  int SelLength() const;
  void SetSelLength(int AValeur);
  std::u16string SelText() const;
  void SelectAll();
  void Clear() { SetText(u""); }

  QLineEdit* Ligne() const { return FLigne; }

 protected:
  void DoEnter() override;

 private:
  QLineEdit* FLigne;
  char16_t FPasswordChar = 0;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};
