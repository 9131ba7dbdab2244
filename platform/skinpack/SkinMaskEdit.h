#pragma once
// TbsSkinMaskEdit: an entry field ruled by an edit mask "<body>;<save literals>;<blank>", e.g.
// "!90:00;1; ". In the body, 0 is a required digit, 9 an optional digit, # a digit or sign, L and l
// a letter, A and a a letter or digit, C and c any character (upper case required, lower case
// optional), '\' makes the next character a literal, '>' and '<' turn what follows to upper or
// lower case, '!' is kept for compatibility; every other character is a literal. EditText shows the
// literals and the blank character in the free places; typing fills the place at the caret when the
// character fits it (the caret skips literals), Backspace and Delete blank places. Text is
// EditText when literals are saved, else the typed characters only. An empty mask makes a plain
// field. TexteAccepte checks every change, so a derived edit adds its own rule on top.
#include "platform/skinpack/SkinEdit.h"

class TbsSkinMaskEdit : public TbsSkinCustomEdit {
 public:
  explicit TbsSkinMaskEdit(TWinControl* AParent = nullptr);
  std::u16string EditMask() const { return FMasque; }
  void SetEditMask(const std::u16string& AValue);
  // The text with its literals and blanks.
  std::u16string EditText() const { return FText; }
  // Typed characters only, or the edit text when literals are saved (blanks as spaces).
  std::u16string MaskedText() const;
  // Fills the places from ATexte (characters that do not fit are skipped).
  void SetText(const std::u16string& AValue) override;
  // True when every required place is filled.
  bool Complet() const;
  char16_t Blank() const { return FBlanc; }
  // The place of each position: 0 literal, else its mask character.
  struct TPlace {
    char16_t Genre = 0;
    char16_t Litteral = 0;
    int Casse = 0;  // 1 upper, -1 lower
  };
  const std::vector<TPlace>& Places() const { return FPlaces; }

  void WndProc(TMessage& AMessage) override;

 protected:
  bool ToucheEdition(uint16_t AKey, TShiftState AEtat) override;
  bool CaractereConvient(const TPlace& APlace, char16_t& AC) const;

 private:
  int PlaceLibreDepuis(int APosition, int ASens) const;
  std::u16string FMasque;
  std::vector<TPlace> FPlaces;
  bool FSauverLitteraux = true;
  char16_t FBlanc = u'_';
};
