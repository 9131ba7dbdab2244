#pragma once
// Masked edits. TMasqueSaisie reads an edit mask in its text form, "mask;save-literals;blank"
// ("!90:00;1; "): the mask's characters (0 digit, 9 optional digit, # digit or sign, L letter,
// l optional letter, A letter or digit, a optional one, C any character, c optional one, > upper
// case from there, < lower case, <> no change, \ the next character as a literal, _ a blank
// literal, ! leading blanks for optional characters, anything else a literal), whether Text keeps
// the literals (default yes) and the character that stands for a blank (default "_"). TMaskEdit
// shows EditText (literals in place, blanks as the blank character) and types over it: each
// character goes to the next position that accepts it, Backspace and Delete blank a position.
// Main thread only.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/standard/Edit.h"

class EDBEditError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMasqueSaisie {
 public:
  TMasqueSaisie() = default;
  explicit TMasqueSaisie(const std::u16string& AEditMask);

  bool Vide() const { return FPositions.empty(); }
  int Longueur() const { return static_cast<int>(FPositions.size()); }
  bool EstLitteral(int APosition) const { return FPositions.at(size_t(APosition)).Litteral; }
  char16_t Blanc() const { return FBlanc; }
  bool GarderLitteraux() const { return FGarderLitteraux; }

  // The edit text with every position blank.
  std::u16string TexteVide() const;
  // The character as it is stored at that position (case converted), or 0 when refused.
  char16_t Accepter(int APosition, char16_t ACaractere) const;
  // The edit text of a text (with or without its literals, as Text gives it).
  std::u16string Formater(const std::u16string& ATexte) const;
  // Text from the edit text: blanks as spaces, literals kept or dropped by the third field; with
  // "!" the spaces of optional positions go first.
  std::u16string Texte(const std::u16string& AEditText) const;
  // The first required position left blank, or -1.
  int PremierManquant(const std::u16string& AEditText) const;

 private:
  struct TPosition {
    bool Litteral = true;
    char16_t Caractere = 0;  // the literal, or the mask character
    int Casse = 0;           // 1 upper, -1 lower
    bool Requis = false;
  };
  std::vector<TPosition> FPositions;
  bool FGarderLitteraux = true;
  bool FBlancsEnTete = false;
  char16_t FBlanc = u'_';
};

class TMaskEdit : public TCustomEdit {
 public:
  explicit TMaskEdit(TWinControl* AParent = nullptr);

  const std::u16string& EditMask() const { return FEditMask; }
  void SetEditMask(const std::u16string& AValeur);
  const TMasqueSaisie& Masque() const { return FMasque; }
  // The text as shown: literals in place, blanks as the blank character.
  std::u16string EditText() const;
  void SetEditText(const std::u16string& AValeur);
  std::u16string Text() const override;
  void SetText(const std::u16string& AText) override;
  // Raises EDBEditError when a required position is blank (and puts the caret there).
  virtual void ValidateEdit();

  void WndProc(TMessage& AMessage) override;

 private:
  void Ecrire(const std::u16string& AEditText, int ACurseur);
  std::u16string FEditMask;
  TMasqueSaisie FMasque;
};
