/*
 * Keeps a number as text and remembers in FDerniereValeur the last value that parsed. While
 * typing, KeyPress filters single keys and TexteAccepte judges the whole text, which may be
 * unfinished; LireNombre decides whether it is a number. Bounds are not applied during typing but
 * on focus loss, by CorrigerValeur, and on each step of the spin edit. The spin edit sends its
 * buttons and arrow keys through Avancer.
 */
#include "platform/skinpack/SkinNumericEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

TbsSkinNumericEdit::TbsSkinNumericEdit(TWinControl* AParent) : TbsSkinCustomEdit(AParent) { FText.assign(1, u'0'); }

bool TbsSkinNumericEdit::LireNombre(const std::u16string& ATexte, double& AValeur) const {
  std::string ascii;
  for (char16_t c : ATexte) {
    // strtod gets a plain copy of the text: with ',' as separator, "-1 234,5" becomes "-1234.5". A
    // separator in an integer edit makes the parse fail.
    if (c == DecimalSeparator && ValueType == TValueType::vtFloat) ascii += '.';
    else if ((c >= u'0' && c <= u'9') || c == u'-') ascii += char(c);
    else if (c == u' ') continue;
    else return false;
  }
  if (ascii.empty() || ascii == "-" || ascii == "." || ascii == "-.") return false;
  if (ascii.find('-', 1) != std::string::npos) return false;
  char* fin = nullptr;
  const double valeur = std::strtod(ascii.c_str(), &fin);
  // strtod must use the whole text, which refuses a second separator, and a number too large for a
  // double is refused as infinite. AValeur is written only on success.
  if (fin != ascii.c_str() + ascii.size() || !std::isfinite(valeur)) return false;
  AValeur = ValueType == TValueType::vtInteger ? std::trunc(valeur) : valeur;
  return true;
}

double TbsSkinNumericEdit::Value() const {
  double valeur = 0;
  return LireNombre(FText, valeur) ? valeur : FDerniereValeur;
}

double TbsSkinNumericEdit::Borner(double AValeur) const {
  if (MinValue == MaxValue) return AValeur;
  if (AValeur < MinValue) return MinValue;
  if (AValeur > MaxValue) return MaxValue;
  return AValeur;
}

std::u16string TbsSkinNumericEdit::Formater(double AValeur) const {
  char tampon[64];
  // Truncated first because "%.0f" rounds: 2.7 gives "2", not "3".
  if (ValueType == TValueType::vtInteger) std::snprintf(tampon, sizeof tampon, "%.0f", std::trunc(AValeur));
  else std::snprintf(tampon, sizeof tampon, "%.*f", std::clamp(Decimal, 0, 15), AValeur);
  const size_t longueur = std::strlen(tampon);
  std::u16string texte(longueur, u' ');
  for (size_t i = 0; i < longueur; ++i) texte[i] = tampon[i] == '.' ? DecimalSeparator : char16_t(tampon[i]);
  return texte;
}

void TbsSkinNumericEdit::SetValue(double AValue) {
  // The value is not bounded here; Avancer applies Borner before calling.
  FDerniereValeur = AValue;
  SetText(Formater(AValue));
}

void TbsSkinNumericEdit::Change() {
  double valeur = 0;
  if (LireNombre(FText, valeur)) FDerniereValeur = valeur;
  TbsSkinCustomEdit::Change();
}

void TbsSkinNumericEdit::KeyPress(char16_t& AKey) {
  TbsSkinCustomEdit::KeyPress(AKey);
  const bool chiffre = AKey >= u'0' && AKey <= u'9';
  // The sign is refused while MinValue is 0 or more, including the default of 0 that means no
  // bounds.
  const bool signe = AKey == u'-' && MinValue < 0;
  const bool separateur = AKey == DecimalSeparator && ValueType == TValueType::vtFloat;
  if (!chiffre && !signe && !separateur) AKey = 0;
}

// An empty text, "-" or a lone separator passes, though LireNombre refuses it, because typing goes
// through such states.
bool TbsSkinNumericEdit::TexteAccepte(const std::u16string& ANouveau) const {
  // One sign, first; one separator; digits otherwise.
  bool separateur = false;
  for (size_t i = 0; i < ANouveau.size(); ++i) {
    const char16_t c = ANouveau[i];
    if (c >= u'0' && c <= u'9') continue;
    if (c == u'-' && i == 0) continue;
    if (c == DecimalSeparator && ValueType == TValueType::vtFloat && !separateur) {
      separateur = true;
      continue;
    }
    return false;
  }
  return true;
}

void TbsSkinNumericEdit::CorrigerValeur() {
  double valeur = 0;
  if (!LireNombre(FText, valeur)) valeur = FDerniereValeur;
  // With bounds 1 and 10, "25" becomes "10". A text such as "007" is also rewritten, as "7", while
  // one already in its final form is left untouched.
  const double borne = Borner(valeur);
  const std::u16string texte = Formater(borne);
  FDerniereValeur = borne;
  if (texte != FText) SetText(texte);
}

void TbsSkinNumericEdit::WndProc(TMessage& AMessage) {
  // Done before the base handles the loss of focus, so that it works on the corrected text.
  if (AMessage.Msg == WM_KILLFOCUS) CorrigerValeur();
  TbsSkinCustomEdit::WndProc(AMessage);
}

TbsSkinSpinEdit::TbsSkinSpinEdit(TWinControl* AParent) : TbsSkinNumericEdit(AParent) {
  auto upDown = std::make_unique<TbsSkinUpDown>(this);
  FUpDown = upDown.get();
  // Ownership moves to the edit; FUpDown stays as a plain pointer for access.
  Posseder(std::move(upDown));
  // The up-down only sends its presses: the value keeps its own bounds.
  FUpDown->SetRange(-1, 1);
  FUpDown->OnUpButtonClick = [this](TWinControl*) { Avancer(1); };
  FUpDown->OnDownButtonClick = [this](TWinControl*) { Avancer(-1); };
  // Returning to 0, the middle of the range, leaves room for a press in either direction.
  FUpDown->OnChange = [this](TWinControl*) { FUpDown->SetPosition(0); };
  Resize();
}

void TbsSkinSpinEdit::SetSkinData(TbsSkinData* AValue) {
  TbsSkinNumericEdit::SetSkinData(AValue);
  FUpDown->SetSkinData(AValue);
}

void TbsSkinSpinEdit::Avancer(int ASteps) {
  if (ReadOnly) return;
  // A value of 9 with an Increment of 2 and bounds 0 and 10 stops at 10.
  SetValue(Borner(Value() + ASteps * Increment));
}

bool TbsSkinSpinEdit::ToucheEdition(uint16_t AKey, TShiftState AEtat) {
  if (AKey == VK_UP) Avancer(1);
  else if (AKey == VK_DOWN) Avancer(-1);
  else return TbsSkinNumericEdit::ToucheEdition(AKey, AEtat);
  return true;
}

void TbsSkinSpinEdit::Resize() {
  const TRect client = ClientRect();
  // The 15 pixels taken at the right must match the width that DessinerTexte keeps free of text.
  FUpDown->SetBounds(client.Width() - 15, 1, 14, std::max(0, client.Height() - 2));
  TbsSkinNumericEdit::Resize();
}

void TbsSkinSpinEdit::DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) {
  TRect r = R;
  r.Right = std::min(r.Right, ClientRect().Width() - 15);
  TbsSkinNumericEdit::DessinerTexte(B, r, ACouleur);
}
