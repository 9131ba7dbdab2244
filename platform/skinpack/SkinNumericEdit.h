#pragma once
// TbsSkinNumericEdit: an entry field for numbers. It accepts digits, one leading minus sign when
// MinValue is below 0, and (for floating-point values) one DecimalSeparator. When it loses the
// focus it corrects its value itself: a text that does not parse becomes the last valid value,
// and a value outside [MinValue, MaxValue] (when they differ) becomes the bound it passed.
// TbsSkinSpinEdit adds an up-down at its right and the Up and Down keys, which move the value by
// Increment within the bounds.
#include "platform/skinpack/SkinEdit.h"
#include "platform/skinpack/SkinUpDown.h"

enum class TValueType { vtInteger, vtFloat };

class TbsSkinNumericEdit : public TbsSkinCustomEdit {
 public:
  explicit TbsSkinNumericEdit(TWinControl* AParent = nullptr);
  TValueType ValueType = TValueType::vtInteger;
  // Digits after the separator of floating-point values.
  int Decimal = 2;
  double MinValue = 0;
  double MaxValue = 0;
  char16_t DecimalSeparator = u'.';
  // The value of the text, or the last valid value when it does not parse.
  double Value() const;
  void SetValue(double AValue);
  // Parses a text as the edit's kind of value.
  bool LireNombre(const std::u16string& ATexte, double& AValeur) const;
  // The value brought into the bounds (unchanged when MinValue equals MaxValue).
  double Borner(double AValeur) const;

  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  bool TexteAccepte(const std::u16string& ANouveau) const override;
  void Change() override;
  // The correction on focus loss.
  virtual void CorrigerValeur();
  std::u16string Formater(double AValeur) const;

 private:
  double FDerniereValeur = 0;
};

class TbsSkinSpinEdit : public TbsSkinNumericEdit {
 public:
  explicit TbsSkinSpinEdit(TWinControl* AParent = nullptr);
  double Increment = 1;
  TbsSkinUpDown* UpDown() const { return FUpDown; }
  void SetSkinData(TbsSkinData* AValue) override;
  // Moves the value by ASteps increments, within the bounds.
  void Avancer(int ASteps);

 protected:
  bool ToucheEdition(uint16_t AKey, TShiftState AEtat) override;
  void Resize() override;
  void DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) override;

 private:
  TbsSkinUpDown* FUpDown;
};
