#include "platform/vcl/standard/Memo.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

// A bar shows when its policy says so (AlwaysOn), or as needed when there is something to scroll.
TEtatDefilement EtatDe(const QScrollBar* ABarre, Qt::ScrollBarPolicy APolitique) {
  const bool visible = APolitique == Qt::ScrollBarAlwaysOn || (APolitique == Qt::ScrollBarAsNeeded && ABarre->maximum() > ABarre->minimum());
  return TEtatDefilement{ABarre->minimum(), ABarre->maximum(), ABarre->value(), ABarre->pageStep(), visible};
}

}  // namespace

TMemo::TMemo(TWinControl* AParent) : TControleQt(AParent), FEditeur(new QPlainTextEdit) {
  TabStop = true;
  FEditeur->setFrameShape(QFrame::NoFrame);
  FEditeur->setFont(VersQFont(Font));
  QObject::connect(FEditeur, &QPlainTextEdit::textChanged, FEditeur, [this] { Change(); });
  Installer(FEditeur);
  SetScrollBars(TScrollStyle::ssNone);
  SetColor(clWhite);
}

std::u16string TMemo::Text() const { return DeQString(FEditeur->toPlainText()); }

void TMemo::SetText(const std::u16string& AText) { FEditeur->setPlainText(VersQString(AText)); }

std::vector<std::u16string> TMemo::Lines() const {
  std::vector<std::u16string> lignes;
  if (FEditeur->document()->isEmpty()) return lignes;
  for (QTextBlock bloc = FEditeur->document()->begin(); bloc.isValid(); bloc = bloc.next()) lignes.push_back(DeQString(bloc.text()));
  return lignes;
}

void TMemo::SetLines(const std::vector<std::u16string>& ALignes) {
  std::u16string texte;
  for (size_t i = 0; i < ALignes.size(); ++i) {
    if (i > 0) texte += u'\n';
    texte += ALignes[i];
  }
  SetText(texte);
}

int TMemo::LineCount() const { return FEditeur->document()->isEmpty() ? 0 : FEditeur->document()->blockCount(); }

bool TMemo::ReadOnly() const { return FEditeur->isReadOnly(); }

void TMemo::SetReadOnly(bool AValeur) { FEditeur->setReadOnly(AValeur); }

void TMemo::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  FEditeur->setLineWrapMode(AValeur ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle AValeur) {
  FScrollBars = AValeur;
  const bool horizontale = AValeur == TScrollStyle::ssHorizontal || AValeur == TScrollStyle::ssBoth;
  const bool verticale = AValeur == TScrollStyle::ssVertical || AValeur == TScrollStyle::ssBoth;
  FEditeur->setHorizontalScrollBarPolicy(horizontale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FEditeur->setVerticalScrollBarPolicy(verticale ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TMemo::PremiereLigneVisible() const { return FEditeur->cursorForPosition(QPoint(1, 1)).blockNumber(); }

TEtatDefilement TMemo::DefilementHorizontal() const { return EtatDe(FEditeur->horizontalScrollBar(), FEditeur->horizontalScrollBarPolicy()); }

TEtatDefilement TMemo::DefilementVertical() const { return EtatDe(FEditeur->verticalScrollBar(), FEditeur->verticalScrollBarPolicy()); }

void TMemo::SetPositionHorizontale(int APosition) { FEditeur->horizontalScrollBar()->setValue(APosition); }

void TMemo::SetPositionVerticale(int APosition) { FEditeur->verticalScrollBar()->setValue(APosition); }

void TMemo::AllerALigne(int ALigne) {
  const QTextBlock bloc = FEditeur->document()->findBlockByNumber(ALigne);
  if (!bloc.isValid()) return;
  QTextCursor curseur(bloc);
  FEditeur->setTextCursor(curseur);
  FEditeur->ensureCursorVisible();
}

int TMemo::SelStart() const { return FEditeur->textCursor().selectionStart(); }

int TMemo::SelLength() const {
  const QTextCursor curseur = FEditeur->textCursor();
  return curseur.selectionEnd() - curseur.selectionStart();
}

void TMemo::SetSelStart(int AValeur) {
  QTextCursor curseur = FEditeur->textCursor();
  curseur.setPosition(std::clamp(AValeur, 0, FEditeur->document()->characterCount() - 1));
  FEditeur->setTextCursor(curseur);
}

void TMemo::SetSelLength(int AValeur) {
  QTextCursor curseur = FEditeur->textCursor();
  const int debut = curseur.selectionStart();
  curseur.setPosition(debut);
  curseur.setPosition(std::clamp(debut + AValeur, 0, FEditeur->document()->characterCount() - 1), QTextCursor::KeepAnchor);
  FEditeur->setTextCursor(curseur);
}

std::u16string TMemo::SelText() const {
  // The cursor gives paragraph separators between lines.
  std::u16string texte = DeQString(FEditeur->textCursor().selectedText());
  for (char16_t& c : texte)
    if (c == u'\u2029') c = u'\n';
  return texte;
}

void TMemo::SelectAll() { FEditeur->selectAll(); }

void TMemo::ClearSelection() { FEditeur->textCursor().removeSelectedText(); }

bool TMemo::CanUndo() const { return FEditeur->document()->isUndoAvailable(); }

void TMemo::Undo() { FEditeur->undo(); }

void TMemo::CutToClipboard() { FEditeur->cut(); }

void TMemo::CopyToClipboard() { FEditeur->copy(); }

void TMemo::PasteFromClipboard() { FEditeur->paste(); }
