#pragma once
// TKvEditEntier: a right-aligned integer edit that takes only what keeps a well-formed value while
// the user types: digits, a leading minus sign when negatives are allowed, no more characters than
// the reference bound has. Valeur keeps the last valid value; a text that is not one (a paste of
// letters) goes back to it. Bounds (equal: none) limit the length typed, not the value: the entry
// routines check the value. Main thread only.
#include <string>

#include "platform/vcl/standard/Edit.h"

class TKvEditEntier : public TCustomEdit {
 public:
  explicit TKvEditEntier(TWinControl* AParent = nullptr);

  int Valeur() const { return FValeur; }
  void SetValeur(int AValeur);
  int Minimum() const { return FMin; }
  int Maximum() const { return FMax; }
  bool AutoriserNegatif() const { return FAutoriserNegatif; }
  bool AvecBornes() const { return FMin != FMax; }
  // Bounds 0 or more (not equal) forbid the minus sign, whatever AAutoriserNegatif says.
  void SetBornes(bool AAutoriserNegatif, int AMin, int AMax);
  // Shows the special text (ATexte when not empty) in place of a value; Valeur becomes 0.
  void AfficherTexteSpecial(const std::u16string& ATexte = std::u16string());
  bool AfficheTexteSpecial() const { return Text() == FTexteSpecial; }
  const std::u16string& TexteSpecial() const { return FTexteSpecial; }
  // An empty text is the value 0.
  bool VideAutorise = false;
  bool EstVide() const { return Text().empty(); }
  bool DansBornes() const { return !AvecBornes() || (FMin <= FValeur && FValeur <= FMax); }

  // The rules of typing, on a text.
  bool SigneValide(const std::u16string& ATexte) const;
  bool LongueurValide(const std::u16string& ATexte) const;
  bool EstEntierValide(const std::u16string& ATexte) const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  void Change() override;

 private:
  bool CaractereAutorise(char16_t AKey) const;
  bool FrappeValide(char16_t AKey) const;
  // Writes the text with the updating mark on.
  void Ecrire(const std::u16string& ATexte);
  int FValeur = 0;
  int FMin = 0;
  int FMax = 0;
  bool FAutoriserNegatif = false;
  std::u16string FTexteSpecial = u"XXX";
  bool FMiseAJour = false;
};

// Keys an edit keeps from the dialog navigation: Tab, Enter, Escape and, with AFlechesVerticales,
// Up and Down besides Left and Right.
bool ToucheSpecialeGardee(uint16_t AKey, bool AFlechesVerticales);
