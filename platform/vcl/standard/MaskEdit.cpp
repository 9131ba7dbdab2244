/*
 * Limits a line edit to texts that follow a mask of literals and input positions. The mask is
 * parsed into FPositions, and the index of a position is also the index of its character in the
 * edit text, so characters are blanked or overwritten rather than shifted. Formater turns a given
 * text into an edit text, and Texte turns that back into the value callers read. Typed characters
 * and erasing keys are applied in WndProc, other user edits are repaired by the textEdited
 * handler, and both write through Ecrire.
 */
#include "platform/vcl/standard/MaskEdit.h"

#include <QChar>
#include <QLineEdit>

#include "platform/vcl/controles/ControleWidgets.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

TMasqueSaisie::TMasqueSaisie(const std::u16string& AEditMask) {
  // The fields, separated by ";" (an escaped one belongs to the mask).
  std::vector<size_t> separateurs;
  for (size_t i = 0; i < AEditMask.size(); ++i) {
    // Skips the escaped character too, so that \; does not split the mask.
    if (AEditMask[i] == u'\\') ++i;
    else if (AEditMask[i] == u';') separateurs.push_back(i);
  }
  // A blank character given as ";" itself leaves a third separator at the very end.
  const size_t finMasque = separateurs.empty() ? AEditMask.size() : separateurs[0];
  // For 000;1;_ the separators are at 3 and 5: the mask is 000, literals are kept in the text and
  // the blank is _. Any second field other than 0, even an empty one, keeps the literals.
  if (separateurs.size() >= 1) {
    const size_t fin = separateurs.size() >= 2 ? separateurs[1] : AEditMask.size();
    const std::u16string garder = AEditMask.substr(separateurs[0] + 1, fin - separateurs[0] - 1);
    FGarderLitteraux = garder != u"0";
  }
  if (separateurs.size() >= 2 && separateurs[1] + 1 < AEditMask.size()) FBlanc = AEditMask[separateurs[1] + 1];
  // The case in force: 1 upper, -1 lower, 0 as typed. Each input position stores the one current
  // when it is read, and the case marks add no position of their own.
  int casse = 0;
  for (size_t i = 0; i < finMasque; ++i) {
    const char16_t c = AEditMask[i];
    TPosition position;
    switch (c) {
      case u'!': FBlancsEnTete = true; continue;
      case u'>': casse = 1; continue;
      case u'<':
        if (i + 1 < finMasque && AEditMask[i + 1] == u'>') {
          casse = 0;
          ++i;
        } else casse = -1;
        continue;
      case u'\\':
        // A backslash at the very end escapes nothing and adds no position.
        if (++i >= finMasque) continue;
        position.Caractere = AEditMask[i];
        break;
      case u'_': position.Caractere = u' '; break;
      case u'0': case u'9': case u'#': case u'L': case u'l': case u'A': case u'a': case u'C': case u'c':
        position.Litteral = false;
        position.Caractere = c;
        position.Casse = casse;
        position.Requis = c == u'0' || c == u'L' || c == u'A' || c == u'C';
        break;
      default: position.Caractere = c; break;
    }
    FPositions.push_back(position);
  }
}

std::u16string TMasqueSaisie::TexteVide() const {
  // For 00/00 with the blank _, this is __/__.
  std::u16string texte;
  for (const TPosition& p : FPositions) texte += p.Litteral ? p.Caractere : FBlanc;
  return texte;
}

// Gives the character to store, in the case the position asks for, or 0 when it is refused.
// Callers also rely on 0 for literals and for indexes outside the mask.
char16_t TMasqueSaisie::Accepter(int APosition, char16_t ACaractere) const {
  if (APosition < 0 || APosition >= Longueur()) return 0;
  const TPosition& p = FPositions[size_t(APosition)];
  if (p.Litteral) return 0;
  const QChar c(ACaractere);
  bool accepte = false;
  switch (p.Caractere) {
    case u'0': case u'9': accepte = c.isDigit(); break;
    case u'#': accepte = c.isDigit() || ACaractere == u'+' || ACaractere == u'-'; break;
    case u'L': case u'l': accepte = c.isLetter(); break;
    case u'A': case u'a': accepte = c.isLetterOrNumber(); break;
    default: accepte = c.isPrint(); break;
  }
  if (!accepte) return 0;
  if (p.Casse > 0) return c.toUpper().unicode();
  if (p.Casse < 0) return c.toLower().unicode();
  return ACaractere;
}

std::u16string TMasqueSaisie::Formater(const std::u16string& ATexte) const {
  std::u16string edition = TexteVide();
  // A text as long as the mask is read position by position, and a refused character leaves the
  // blank in its place.
  if (int(ATexte.size()) == Longueur()) {
    // An edit text, literals in place.
    for (int i = 0; i < Longueur(); ++i) {
      if (FPositions[size_t(i)].Litteral) continue;
      const char16_t c = Accepter(i, ATexte[size_t(i)]);
      if (c != 0) edition[size_t(i)] = c;
    }
    return edition;
  }
  // The characters in order, the literals of the mask skipped wherever they stand.
  size_t lu = 0;
  // With 00/00 and the blank _, 1234 gives 12/34 and 12/3 gives 12/3_. A refused character is used
  // up and leaves a blank: 1a34 gives 1_/34.
  for (int i = 0; i < Longueur() && lu < ATexte.size(); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    if (p.Litteral) {
      if (ATexte[lu] == p.Caractere) ++lu;
      continue;
    }
    const char16_t c = Accepter(i, ATexte[lu++]);
    if (c != 0) edition[size_t(i)] = c;
  }
  return edition;
}

std::u16string TMasqueSaisie::Texte(const std::u16string& AEditText) const {
  std::u16string texte;
  // Each group of positions between literals: its blank optional positions go to its end, or to
  // its start with "!".
  std::u16string groupe;
  int blancs = 0;
  // With 99/99, literals kept and the blank _, the edit text 1_/_2 gives "1 /2 ", or " 1/ 2" when
  // the mask has "!".
  auto finirGroupe = [&] {
    const std::u16string espaces(size_t(blancs), u' ');
    texte += FBlancsEnTete ? espaces + groupe : groupe + espaces;
    groupe.clear();
    blancs = 0;
  };
  for (int i = 0; i < Longueur() && i < int(AEditText.size()); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    if (p.Litteral) {
      finirGroupe();
      if (FGarderLitteraux) texte += p.Caractere;
      continue;
    }
    const char16_t c = AEditText[size_t(i)];
    // A blank in a required position is not moved: it becomes a space where it stands.
    if (c == FBlanc && !p.Requis) ++blancs;
    else groupe += c == FBlanc ? u' ' : c;
  }
  // No literal need follow the last group, so it is closed here.
  finirGroupe();
  return texte;
}

int TMasqueSaisie::PremierManquant(const std::u16string& AEditText) const {
  for (int i = 0; i < Longueur(); ++i) {
    const TPosition& p = FPositions[size_t(i)];
    // Positions past the end of the text count as blank, and optional ones are not checked.
    if (!p.Litteral && p.Requis && (i >= int(AEditText.size()) || AEditText[size_t(i)] == FBlanc)) return i;
  }
  return -1;
}

TMaskEdit::TMaskEdit(TWinControl* AParent) : TCustomEdit(AParent) {
  // A change made by Qt itself (a paste) is put back into the mask.
  QObject::connect(Ligne(), &QLineEdit::textEdited, Ligne(), [this](const QString& ATexte) {
    if (FMasque.Vide()) return;
    const std::u16string texte = DeQString(ATexte);
    // QLineEdit does not emit textEdited for setText, so writing here does not call this handler
    // again.
    if (int(texte.size()) != FMasque.Longueur() || FMasque.Formater(texte) != texte) Ecrire(FMasque.Formater(texte), Ligne()->cursorPosition());
  });
}

void TMaskEdit::SetEditMask(const std::u16string& AValeur) {
  // Read before the mask is replaced, because Text decodes the edit text with the current mask.
  const std::u16string texte = Text();
  FEditMask = AValeur;
  FMasque = TMasqueSaisie(AValeur);
  if (FMasque.Vide()) {
    SetMaxLength(0);
    return;
  }
  SetMaxLength(FMasque.Longueur());
  Ecrire(FMasque.Formater(texte), 0);
}

std::u16string TMaskEdit::EditText() const { return TCustomEdit::Text(); }

void TMaskEdit::SetEditText(const std::u16string& AValeur) {
  if (FMasque.Vide()) TCustomEdit::SetText(AValeur);
  else Ecrire(FMasque.Formater(AValeur), 0);
}

std::u16string TMaskEdit::Text() const { return FMasque.Vide() ? TCustomEdit::Text() : FMasque.Texte(EditText()); }

void TMaskEdit::SetText(const std::u16string& AText) { SetEditText(AText); }

void TMaskEdit::ValidateEdit() {
  if (FMasque.Vide()) return;
  const int manquant = FMasque.PremierManquant(EditText());
  if (manquant < 0) return;
  // The cursor goes to the first required blank before the throw, where the user has to type next.
  Ligne()->setCursorPosition(manquant);
  throw EDBEditError("Valeur saisie incorrecte. Appuyez sur Échap pour abandonner les modifications.");
}

void TMaskEdit::Ecrire(const std::u16string& AEditText, int ACurseur) {
  Ligne()->setText(VersQString(AEditText));
  // Must come after setText, which moves the cursor to the end.
  Ligne()->setCursorPosition(ACurseur);
}

void TMaskEdit::WndProc(TMessage& AMessage) {
  if (FMasque.Vide() || (AMessage.Msg != WM_KEYDOWN && AMessage.Msg != WM_CHAR)) {
    TCustomEdit::WndProc(AMessage);
    return;
  }
  // OnKeyPress sees a character first, and may change or consume it, or change the text and the
  // selection it is typed over.
  char16_t c = char16_t(AMessage.WParam);
  if (AMessage.Msg == WM_CHAR) {
    if (c < 0x20) {
      TCustomEdit::WndProc(AMessage);
      return;
    }
    KeyPress(c);
    // Marked as handled even if the mask refuses the character further down.
    AMessage.Result = 1;
    if (c == 0) return;
  }
  std::u16string edition = EditText();
  // From here edition has one character per mask position, which the indexing below needs.
  if (int(edition.size()) != FMasque.Longueur()) edition = FMasque.Formater(edition);
  int debut = Ligne()->hasSelectedText() ? int(Ligne()->selectionStart()) : Ligne()->cursorPosition();
  const int fin = Ligne()->hasSelectedText() ? debut + int(Ligne()->selectionLength()) : debut;
  // Erasing writes blanks, so literals and the characters that follow keep their places.
  auto effacer = [&](int ADe, int AA) {
    for (int i = ADe; i < AA && i < FMasque.Longueur(); ++i)
      if (!FMasque.EstLitteral(i)) edition[size_t(i)] = FMasque.Blanc();
  };
  if (AMessage.Msg == WM_KEYDOWN) {
    TCustomEdit::WndProc(AMessage);
    const uint16_t cle = uint16_t(AMessage.WParam);
    if (AMessage.Result != 0 || (cle != VK_BACK && cle != VK_DELETE)) return;
    if (!ReadOnly()) {
      if (fin > debut) effacer(debut, fin);
      else if (cle == VK_DELETE) effacer(debut, debut + 1);
      else {
        while (debut > 0 && FMasque.EstLitteral(debut - 1)) --debut;
        // Backspace has stepped back over the literals: in 12/34 with the cursor at 3, it erases
        // the 2 and gives 1_/34 with the cursor at 1.
        if (debut > 0) {
          --debut;
          effacer(debut, debut + 1);
        }
      }
      // Qt does not count setText as a user edit, so the change is recorded here.
      Modified = true;
      Ecrire(edition, debut);
    }
    AMessage.Result = 1;
    Impl().RendreAQt = false;
    return;
  }
  if (ReadOnly()) return;
  // Only the local copy changes, so if the character is refused below, the selected text stays in
  // the control.
  if (fin > debut) effacer(debut, fin);
  int position = debut;
  if (position < FMasque.Longueur() && FMasque.EstLitteral(position) && edition[size_t(position)] == c) {
    // Typing the literal moves over it.
    Ecrire(edition, position + 1);
    return;
  }
  while (position < FMasque.Longueur() && FMasque.EstLitteral(position)) ++position;
  // Past the last position this gives 0, and the return that follows keeps the index into edition
  // in range.
  const char16_t accepte = FMasque.Accepter(position, c);
  if (accepte == 0) return;
  edition[size_t(position)] = accepte;
  ++position;
  while (position < FMasque.Longueur() && FMasque.EstLitteral(position)) ++position;
  Modified = true;
  // With 00/00, typing 2 at position 1 of 1_/__ gives 12/__ with the cursor at 3, already past the
  // literal.
  Ecrire(edition, position);
}
