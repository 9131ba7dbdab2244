/*
 * Edits a time of day as five masked characters: hours at 0 and 1, the separator at 2, minutes at
 * 3 and 4. FiltrerTouche tries each digit on a copy of the text and refuses or adjusts it before
 * the mask edit types it. SetHeure and GetHeure convert between that text and a fraction of a day.
 */
#include "ui/controls/saisie/KvEditHeure.h"

#include <QLocale>

#include <cmath>

namespace {

// A two-character part of the text, blanks read as "0"; -1 when it is not a number.
int LirePartie(const std::u16string& ATexte, size_t APosition) {
  int valeur = 0;
  for (size_t i = APosition; i < APosition + 2; ++i) {
    const char16_t c = i < ATexte.size() ? ATexte[i] : u' ';
    // A blank counts as a zero in its place: "1 " gives 10 and " 5" gives 5.
    if (c == u' ') valeur *= 10;
    else if (c >= u'0' && c <= u'9') valeur = valeur * 10 + (c - u'0');
    else return -1;
  }
  return valeur;
}

std::u16string DeuxChiffres(int AValeur) {
  return {char16_t(u'0' + (AValeur / 10) % 10), char16_t(u'0' + AValeur % 10)};
}

}  // namespace

char16_t SeparateurHeureSysteme() {
  for (QChar c : QLocale::system().timeFormat(QLocale::ShortFormat))
    if (!c.isLetter() && !c.isSpace()) return c.unicode();
  return u':';
}

TKvEditHeure::TKvEditHeure(TWinControl* AParent) : TMaskEdit(AParent), FSeparateur(SeparateurHeureSysteme()) {
  AppliquerMasque();
  // The filter occupies OnKeyPress, so assigning another handler there removes the hour and minute
  // checks.
  OnKeyPress = [this](TWinControl*, char16_t& AKey) { FiltrerTouche(AKey); };
}

void TKvEditHeure::SetSeparateur(char16_t AChar) {
  FSeparateur = AChar;
  AppliquerMasque();
}

void TKvEditHeure::AppliquerMasque() {
  // Saved before the mask changes, because the text is then emptied to record what the bare mask
  // shows. "12:34" comes back as "12.34" when the separator becomes a dot.
  const std::u16string texte = EditText();
  SetEditMask(u"!90" + std::u16string(1, FSeparateur) + u"00;1; ");
  SetEditText(u"");
  FTexteMasqueVide = EditText();
  // The text typed before keeps its digits under the new separator.
  if (!texte.empty()) SetEditText(texte.size() == 5 ? texte.substr(0, 2) + FSeparateur + texte.substr(3) : texte);
}

void TKvEditHeure::LireHeuresMinutes(int& AHeures, int& AMinutes) const {
  const std::u16string texte = EditText();
  AHeures = std::max(0, LirePartie(texte, 0));
  AMinutes = std::max(0, LirePartie(texte, 3));
}

void TKvEditHeure::SetHeure(TDateTime AHeure) {
  const double jour = AHeure - std::floor(AHeure);
  // The date part is already gone: 1.75 leaves 0.75, or 1080 minutes, shown as 18:00. The modulo
  // matters at the end of the day, where 23:59:40 rounds to 1440 and must become 00:00.
  int minutes = int(std::lround(jour * 1440.0)) % 1440;
  SetEditText(DeuxChiffres(minutes / 60) + FSeparateur + DeuxChiffres(minutes % 60));
}

TDateTime TKvEditHeure::GetHeure() {
  int heures = 0, minutes = 0;
  LireHeuresMinutes(heures, minutes);
  const TDateTime heure = double(heures * 60 + minutes) / 1440.0;
  // Reading also rewrites the field with its blanks filled: " 9:3 " becomes "09:30".
  SetHeure(heure);
  return heure;
}

void TKvEditHeure::FiltrerTouche(char16_t& AKey) {
  if (AKey == VK_RETURN || AKey == VK_BACK) return;
  // A key replaces one character, so a wider selection is cut to its first.
  if (SelLength() > 1) SetSelLength(1);
  std::u16string candidat = EditText();
  const int position = SelStart();
  if (AKey >= u'0' && AKey <= u'9' && position >= 0 && position < int(candidat.size())) candidat[size_t(position)] = AKey;
  const int heures = LirePartie(candidat, 0), minutes = LirePartie(candidat, 3);
  if (heures < 0 || minutes < 0) {
    AKey = 0;
    return;
  }
  if (heures <= 23 && minutes <= 59) return;
  // A second hour digit making 24, or minutes of 60 or more under a valid hour, is refused.
  if (heures <= 23 || position != 0) {
    AKey = 0;
    return;
  }
  if (minutes > 59) return;
  // Typing 7 over "10:30" would give hour 70: the key becomes 2, the second digit becomes 3, and
  // the caret returns to 0 so that the 2 lands first, giving "23:30". Typing 2 over "19:30" gives
  // 29, so the key stays and just the 9 changes.
  if (heures >= 30) AKey = u'2';
  // A first digit that cannot start a valid hour gives 23.
  std::u16string texte = EditText();
  if (texte.size() > 1) {
    texte[1] = u'3';
    const int selection = SelLength();
    SetEditText(texte);
    SetSelStart(0);
    if (selection > 0) SetSelLength(selection);
  }
}
