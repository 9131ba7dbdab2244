/*
 * Guards an integer edit at two points. KeyPress builds the text a character would produce and
 * drops the character if that text breaks the sign or length rules; Change then checks the text
 * that results, which also covers text that was not typed, and either stores its value or restores
 * the last one. Writes by the program go through Ecrire, whose mark makes Change ignore them.
 * Losing the focus rewrites the text from the stored value.
 */
#include "ui/controls/saisie/KvEditEntier.h"

#include <charconv>
#include <optional>

#include "platform/vcl/controles/Bip.h"

namespace {

std::u16string EnTexte(long long AValeur) {
  const std::string s = std::to_string(AValeur);
  return std::u16string(s.begin(), s.end());
}

// The integer a text stands for; none when it does not convert (a lone "-", too large).
std::optional<int> Convertir(const std::u16string& ATexte) {
  std::string s;
  for (char16_t c : ATexte) {
    // Refused here because the cast to char below would cut a wider character down to another one.
    if (c > 0x7F) return std::nullopt;
    s += char(c);
  }
  int valeur = 0;
  const auto [fin, erreur] = std::from_chars(s.data(), s.data() + s.size(), valeur);
  // Both tests are needed: "3000000000" fails by overflow, while "12-3" converts as 12 but stops
  // before the end.
  if (erreur != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return valeur;
}

}  // namespace

bool ToucheSpecialeGardee(uint16_t AKey, bool AFlechesVerticales) {
  switch (AKey) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_LEFT: case VK_RIGHT: return true;
    case VK_UP: case VK_DOWN: return AFlechesVerticales;
    default: return false;
  }
}

TKvEditEntier::TKvEditEntier(TWinControl* AParent) : TCustomEdit(AParent) { SetAlignment(TAlignment::taRightJustify); }

void TKvEditEntier::Ecrire(const std::u16string& ATexte) {
  // The earlier mark is restored rather than cleared, so a nested write does not end the outer
  // one. It is restored on an exception too, or Change would ignore all later typing.
  const bool ancien = FMiseAJour;
  FMiseAJour = true;
  try {
    SetText(ATexte);
  } catch (...) {
    FMiseAJour = ancien;
    throw;
  }
  FMiseAJour = ancien;
}

void TKvEditEntier::SetValeur(int AValeur) {
  FValeur = AValeur;
  Ecrire(EnTexte(AValeur));
}

void TKvEditEntier::SetBornes(bool AAutoriserNegatif, int AMin, int AMax) {
  FAutoriserNegatif = AAutoriserNegatif;
  FMin = AMin;
  FMax = AMax;
  // With bounds 0 and 100 the minus sign is refused; with 0 and 0 there are no bounds and
  // AAutoriserNegatif stands.
  if (AMin >= 0 && AMin != AMax) FAutoriserNegatif = false;
}

void TKvEditEntier::AfficherTexteSpecial(const std::u16string& ATexte) {
  if (!ATexte.empty()) FTexteSpecial = ATexte;
  FValeur = 0;
  // Written under the mark, since Change would otherwise take a text such as "XXX" for a bad value
  // and replace it with "0".
  Ecrire(FTexteSpecial);
}

bool TKvEditEntier::SigneValide(const std::u16string& ATexte) const {
  const size_t premier = ATexte.find(u'-');
  return premier == std::u16string::npos || (premier == 0 && ATexte.find(u'-', 1) == std::u16string::npos);
}

bool TKvEditEntier::EstEntierValide(const std::u16string& ATexte) const {
  if (ATexte.empty()) return false;
  for (char16_t c : ATexte)
    if ((c < u'0' || c > u'9') && c != u'-') return false;
  return SigneValide(ATexte);
}

bool TKvEditEntier::LongueurValide(const std::u16string& ATexte) const {
  if (!AvecBornes() || !EstEntierValide(ATexte)) return true;
  const std::optional<int> valeur = Convertir(ATexte);
  // A lone "-" has no value yet; it passes so that a negative number can be started.
  if (!valeur) return true;
  int reference = FMax;
  // The bound is chosen by the sign typed. With -5 and 100, "999" is measured against "100" and
  // passes, though it exceeds the bound; "-12" is measured against "-5" and is refused, 3
  // characters against 2.
  if (FMin < 0) reference = FMax > 0 && *valeur >= 0 ? FMax : FMin;
  return ATexte.size() <= EnTexte(reference).size();
}

bool TKvEditEntier::CaractereAutorise(char16_t AKey) const {
  if (AKey >= u'0' && AKey <= u'9') return true;
  if (AKey != u'-' || !FAutoriserNegatif) return false;
  // One sign at most: none in the text the selection leaves.
  const std::u16string texte = Text();
  const int debut = SelStart(), longueur = SelLength();
  const std::u16string reste = texte.substr(0, size_t(debut)) + texte.substr(size_t(std::min<int>(debut + longueur, int(texte.size()))));
  return reste.find(u'-') == std::u16string::npos;
}

bool TKvEditEntier::FrappeValide(char16_t AKey) const {
  const std::u16string texte = Text();
  const int debut = std::min<int>(SelStart(), int(texte.size()));
  const int fin = std::min<int>(debut + SelLength(), int(texte.size()));
  // Typing 5 over the selected 2 of "123" tests "153", so a replacement is not refused for length.
  const std::u16string resultat = texte.substr(0, size_t(debut)) + AKey + texte.substr(size_t(fin));
  return SigneValide(resultat) && LongueurValide(resultat);
}

void TKvEditEntier::KeyPress(char16_t& AKey) {
  // The inherited handling runs first, so the character tested is the one it leaves, and a 0 from
  // it ends the matter.
  TCustomEdit::KeyPress(AKey);
  if (AKey == 0 || AKey == VK_BACK || AKey < 0x20) return;
  if (!CaractereAutorise(AKey) || !FrappeValide(AKey)) {
    AKey = 0;
    MessageBeep();
  }
}

void TKvEditEntier::Change() {
  if (FMiseAJour) return;
  const std::u16string texte = Text();
  if (!texte.empty() && EstEntierValide(texte) && LongueurValide(texte)) {
    if (const std::optional<int> valeur = Convertir(texte)) FValeur = *valeur;
  } else if (!texte.empty()) {
    // With 7 stored, pasting "12a" puts "7" back. An empty text is not rewritten here, so the user
    // can clear the field and type again.
    Ecrire(EnTexte(FValeur));
  } else if (VideAutorise) {
    FValeur = 0;
  }
  TCustomEdit::Change();
}

void TKvEditEntier::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_WANTSPECIALKEY) {
    TCustomEdit::WndProc(AMessage);
    // Set after the inherited handling, which could otherwise overwrite the answer.
    if (ToucheSpecialeGardee(uint16_t(AMessage.WParam), true)) AMessage.Result = 1;
    return;
  }
  TCustomEdit::WndProc(AMessage);
  // Leaving the field writes the value back (a lone "-" or leading zeros go); an empty text that
  // stands for 0 stays empty.
  if (AMessage.Msg == WM_KILLFOCUS && !AfficheTexteSpecial() && !(VideAutorise && EstVide())) Ecrire(EnTexte(FValeur));
}
