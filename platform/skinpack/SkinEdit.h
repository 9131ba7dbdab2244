#pragma once
// The skinned entry fields, drawn by us: TbsSkinCustomEdit holds the text, the selection and the
// caret, handles the editing keys (arrows, Home, End, Backspace, Delete, Ctrl+A/C/X/V/Z) and the
// typed characters, and paints the "edit" entry's picture with the text in its caption rectangle
// (a white field with a sunken frame without skin). Hooks: KeyPress (a typed character, which it
// may change or refuse by setting it to 0), TexteAccepte (whether an edit's result may stand: the
// key check of masked and date edits), Change, MenuContexte (WM_CONTEXTMENU: the right button or the
// menu key, after OnContextPopup; nothing by default: the program builds its own menu), TexteAffiche (what is drawn).
// TbsSkinEdit is the plain field, TbsSkinPasswordEdit shows PasswordChar and never gives its text
// to the clipboard. Main thread only.
#include <functional>
#include <string>

#include "platform/skinpack/SkinControl.h"

class TbsSkinCustomEdit : public TbsSkinControl {
 public:
  explicit TbsSkinCustomEdit(TWinControl* AParent = nullptr);

  std::u16string Text() const { return FText; }
  // Replaces the text (cut to MaxLength), caret at its end; fires OnChange when it changed.
  virtual void SetText(const std::u16string& AValue);
  int MaxLength = 0;
  bool ReadOnly = false;
  // The selection: its start (the caret when empty) and its length, in code units.
  int SelStart() const { return FSelStart; }
  int SelLength() const { return FSelLength; }
  void SetSelStart(int AValue);
  void SetSelLength(int AValue);
  void SelectAll();
  std::u16string SelText() const { return FText.substr(size_t(FSelStart), size_t(FSelLength)); }
  // Replaces the selection by AText (when the result is accepted).
  void SetSelText(const std::u16string& AText);

  bool CanUndo() const { return FPeutAnnuler; }
  void Undo();
  virtual void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void ClearSelection() { SetSelText(u""); }

  TNotifyEvent OnChange;
  std::function<void(TWinControl* ASender, char16_t& AKey)> OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  void WndProc(TMessage& AMessage) override;

 protected:
  // A character typed (not a control key); setting it to 0 refuses it. The edit handles WM_CHAR
  // itself: the window's own KeyPress is replaced, not run as well.
  void KeyPress(char16_t& AKey) override;
  // Whether the text an edit would give may stand (true by default).
  virtual bool TexteAccepte(const std::u16string& ANouveau) const { return true; }
  virtual void Change();
  // The context menu at the screen point; nothing by default.
  virtual void MenuContexte(TPoint AEcran) {}
  virtual std::u16string TexteAffiche() const { return FText; }
  // Focus arriving and leaving (OnEnter, OnExit).
  virtual void DoEnter();
  virtual void DoExit();
  // A key down that the edit handles itself; true when handled.
  virtual bool ToucheEdition(uint16_t AKey, TShiftState AEtat);
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  // Draws the text, the selection and the caret in R.
  virtual void DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur);
  // Sets text and selection in one change (checked by TexteAccepte when AVerifier).
  bool Remplacer(const std::u16string& ATexte, int ACaret, bool AVerifier = true);
  std::u16string FText;
  int FSelStart = 0;
  int FSelLength = 0;
  bool FFocus = false;
  // With a selection, whether the caret is at its end (else at its start).
  bool FCaretFin = true;

 private:
  std::u16string FAncienTexte;
  bool FPeutAnnuler = false;
  int FDebutAffiche = 0;
};

class TbsSkinEdit : public TbsSkinCustomEdit {
 public:
  explicit TbsSkinEdit(TWinControl* AParent = nullptr) : TbsSkinCustomEdit(AParent) {}
};

class TbsSkinPasswordEdit : public TbsSkinCustomEdit {
 public:
  explicit TbsSkinPasswordEdit(TWinControl* AParent = nullptr) : TbsSkinCustomEdit(AParent) {}
  char16_t PasswordChar = u'*';
  // A password never goes to the clipboard.
  void CopyToClipboard() override {}

 protected:
  std::u16string TexteAffiche() const override { return std::u16string(FText.size(), PasswordChar); }
};
