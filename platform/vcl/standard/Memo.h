#pragma once
// TMemo: a multi-line plain-text edit over QPlainTextEdit, with its lines, word wrap, scroll bars,
// the first visible line and the state of both scroll bars. OnChange follows every change of the
// text. Main thread only.
#include <string>
#include <vector>

#include "platform/vcl/standard/ControleQt.h"

class QPlainTextEdit;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The state of a scroll bar: its range, its position, its page and whether it shows.
struct TEtatDefilement {
  int Min = 0;
  int Max = 0;
  int Position = 0;
  int Page = 0;
  bool Visible = false;
};

class TMemo : public TControleQt {
 public:
  explicit TMemo(TWinControl* AParent = nullptr);

  std::u16string Text() const;
  void SetText(const std::u16string& AText);
  std::vector<std::u16string> Lines() const;
  void SetLines(const std::vector<std::u16string>& ALignes);
  int LineCount() const;
  void Clear() { SetText(u""); }
  bool ReadOnly() const;
  void SetReadOnly(bool AValeur);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle AValeur);

  // The index of the first line shown at the top.
  int PremiereLigneVisible() const;
  TEtatDefilement DefilementHorizontal() const;
  TEtatDefilement DefilementVertical() const;
  void SetPositionHorizontale(int APosition);
  void SetPositionVerticale(int APosition);
  // Puts the caret at the start of that line and scrolls to show it.
  void AllerALigne(int ALigne);

  // Editing: the selection (in characters, line breaks counting one), undo and the clipboard.
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int AValeur);
  void SetSelLength(int AValeur);
  std::u16string SelText() const;
  void SelectAll();
  void ClearSelection();
  bool CanUndo() const;
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  QPlainTextEdit* Editeur() const { return FEditeur; }

 private:
  QPlainTextEdit* FEditeur;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
};
