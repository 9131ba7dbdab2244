#pragma once
// TKvEditHeure: a masked edit of hours, separator and minutes ("!90:00;1; ") that keeps the hours
// in 0 .. 23 and the minutes in 0 .. 59 while the user types: a first hour digit that cannot start
// a valid hour gives 23, a wrong minute digit is refused. The mask never reports an incomplete
// entry. Main thread only.
#include <string>

#include "foundation/support/Types.h"
#include "platform/vcl/standard/MaskEdit.h"

class TKvEditHeure : public TMaskEdit {
 public:
  explicit TKvEditHeure(TWinControl* AParent = nullptr);

  char16_t Separateur() const { return FSeparateur; }
  void SetSeparateur(char16_t AChar);
  // Sets the mask for the separator; the text is kept.
  void AppliquerMasque();
  // Shows the time (a fraction of a day) as hh, separator, nn.
  void SetHeure(TDateTime AHeure);
  // The time read from the text (blanks as 0), shown again.
  TDateTime GetHeure();
  void LireHeuresMinutes(int& AHeures, int& AMinutes) const;
  // The text shown when nothing is typed.
  const std::u16string& TexteMasqueVide() const { return FTexteMasqueVide; }
  bool EstVide() const { return EditText() == FTexteMasqueVide; }
  // An incomplete mask is accepted as it is.
  void ValidateEdit() override {}

  // The key filter set as OnKeyPress at construction.
  void FiltrerTouche(char16_t& AKey);

 private:
  char16_t FSeparateur;
  std::u16string FTexteMasqueVide;
};

// The time separator of the user's regional settings.
char16_t SeparateurHeureSysteme();
