/*
 * Puts a QLineEdit inside the control and lets it hold the text, selection, limit and read-only
 * state, which the getters read back from it. Only the password character and the alignment are
 * also kept in fields. The constructor connects the signals, then Installer places the widget and
 * routes its focus changes to DoEnter.
 */
#include "platform/vcl/standard/Edit.h"

#include <QLineEdit>

#include "platform/vcl/graphique/GraphiquesQt.h"

TCustomEdit::TCustomEdit(TWinControl* AParent) : TControleQt(AParent), FLigne(new QLineEdit) {
  TabStop = true;
  FLigne->setFrame(false);
  FLigne->setFont(VersQFont(Font));
  QObject::connect(FLigne, &QLineEdit::textChanged, FLigne, [this] { Change(); });
  // Unlike textChanged, textEdited is not emitted by setText: SetText can raise OnChange but
  // leaves Modified as it was.
  QObject::connect(FLigne, &QLineEdit::textEdited, FLigne, [this] { Modified = true; });
  Installer(FLigne);
  SetColor(clWhite);
}

std::u16string TCustomEdit::Text() const { return DeQString(FLigne->text()); }

void TCustomEdit::SetText(const std::u16string& AText) { FLigne->setText(VersQString(AText)); }

// 32767 stands for no limit: after SetMaxLength(0) or SetMaxLength(32767), this returns 0.
int TCustomEdit::MaxLength() const { return FLigne->maxLength() == 32767 ? 0 : FLigne->maxLength(); }

void TCustomEdit::SetMaxLength(int AValeur) { FLigne->setMaxLength(AValeur <= 0 ? 32767 : AValeur); }

bool TCustomEdit::ReadOnly() const { return FLigne->isReadOnly(); }

void TCustomEdit::SetReadOnly(bool AValeur) { FLigne->setReadOnly(AValeur); }

void TCustomEdit::SetPasswordChar(char16_t AValeur) {
  FPasswordChar = AValeur;
  FLigne->setEchoMode(AValeur == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  FLigne->setAlignment(AValeur == TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                       : AValeur == TAlignment::taCenter   ? Qt::AlignHCenter | Qt::AlignVCenter
                                                           : Qt::AlignLeft | Qt::AlignVCenter);
}

int TCustomEdit::SelStart() const { return FLigne->hasSelectedText() ? FLigne->selectionStart() : FLigne->cursorPosition(); }

void TCustomEdit::SetSelStart(int AValeur) {
  FLigne->deselect();
  FLigne->setCursorPosition(AValeur);
}

int TCustomEdit::SelLength() const { return FLigne->hasSelectedText() ? int(FLigne->selectionLength()) : 0; }

// Starts from SelStart: with the cursor at 3 and no selection, a length of 2 selects characters 3
// and 4.
void TCustomEdit::SetSelLength(int AValeur) { FLigne->setSelection(SelStart(), AValeur); }

std::u16string TCustomEdit::SelText() const { return DeQString(FLigne->selectedText()); }

void TCustomEdit::SelectAll() { FLigne->selectAll(); }

void TCustomEdit::DoEnter() {
  // Selecting before the inherited call lets an OnEnter handler change the selection afterwards.
  if (AutoSelect) FLigne->selectAll();
  TControleQt::DoEnter();
}
