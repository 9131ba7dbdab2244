/*
 * Parses an edit mask into places, one per position of the text, and fills or blanks those places.
 * With a mask set, the strings built here hold one character per place, so one index serves both
 * FPlaces and FText. Setting the mask or the text, typing and blanking each build a whole new
 * string and hand it to Remplacer with a caret position. Without places, text, keys and messages
 * go to TbsSkinCustomEdit.
 */
#include "platform/skinpack/SkinMaskEdit.h"

#include <QChar>

namespace {

bool Requis(char16_t AGenre) { return AGenre == u'0' || AGenre == u'L' || AGenre == u'A' || AGenre == u'C'; }

}  // namespace

TbsSkinMaskEdit::TbsSkinMaskEdit(TWinControl* AParent) : TbsSkinCustomEdit(AParent) {}

void TbsSkinMaskEdit::SetEditMask(const std::u16string& AValue) {
  FMasque = AValue;
  FPlaces.clear();
  FSauverLitteraux = true;
  FBlanc = u'_';
  std::u16string corps = AValue;
  // The two last fields, from the right: blank character, then the save-literals flag.
  const size_t dernier = corps.rfind(u';');
  // With "!90:00;1; " the last two semicolons are at 8 and 6: the blank is the space, the flag "1"
  // and the body "!90:00". With a single semicolon, what follows it is the flag and the blank
  // stays '_'. Any flag but "0" saves the literals.
  if (dernier != std::u16string::npos && dernier > 0) {
    const size_t avant = corps.rfind(u';', dernier - 1);
    if (avant != std::u16string::npos) {
      if (dernier + 1 < corps.size()) FBlanc = corps[dernier + 1];
      FSauverLitteraux = corps.substr(avant + 1, dernier - avant - 1) != u"0";
      corps.resize(avant);
    } else {
      FSauverLitteraux = corps.substr(dernier + 1) != u"0";
      corps.resize(dernier);
    }
  }
  int casse = 0;
  for (size_t i = 0; i < corps.size(); ++i) {
    const char16_t c = corps[i];
    if (c == u'!') continue;
    if (c == u'>' || c == u'<') {
      casse = c == u'>' ? 1 : -1;
      if (c == u'<' && i + 1 < corps.size() && corps[i + 1] == u'>') {
        casse = 0;
        ++i;
      }
      continue;
    }
    TPlace place;
    place.Casse = casse;
    // The escaped character is consumed here, so an escaped '!', '<' or '>' never reaches the
    // tests above. A backslash that ends the body is itself a literal.
    if (c == u'\\' && i + 1 < corps.size()) place.Litteral = corps[++i];
    else if (std::u16string_view(u"09#LlAaCc").find(c) != std::u16string_view::npos) place.Genre = c;
    else place.Litteral = c;
    FPlaces.push_back(place);
  }
  std::u16string texte;
  for (const TPlace& place : FPlaces) texte.push_back(place.Genre != 0 ? FBlanc : place.Litteral);
  Remplacer(texte, PlaceLibreDepuis(0, 1), false);
}

// AC is changed to the place's case only when it fits; on a refusal it keeps its value, which
// SetText still compares with the blank.
bool TbsSkinMaskEdit::CaractereConvient(const TPlace& APlace, char16_t& AC) const {
  const QChar q(AC);
  bool convient = false;
  switch (APlace.Genre) {
    case u'0':
    case u'9': convient = q.isDigit(); break;
    case u'#': convient = q.isDigit() || AC == u'+' || AC == u'-'; break;
    case u'L':
    case u'l': convient = q.isLetter(); break;
    case u'A':
    case u'a': convient = q.isLetterOrNumber(); break;
    case u'C':
    case u'c': convient = AC >= 0x20; break;
    default: return false;
  }
  if (!convient) return false;
  if (APlace.Casse > 0) AC = q.toUpper().unicode();
  else if (APlace.Casse < 0) AC = q.toLower().unicode();
  return true;
}

// APosition itself is tested first. When no free place is left the result is -1 or the number of
// places, so callers check the range before indexing.
int TbsSkinMaskEdit::PlaceLibreDepuis(int APosition, int ASens) const {
  int i = APosition;
  while (i >= 0 && i < int(FPlaces.size()) && FPlaces[size_t(i)].Genre == 0) i += ASens;
  return i;
}

std::u16string TbsSkinMaskEdit::MaskedText() const {
  if (FPlaces.empty()) return FText;
  std::u16string texte;
  for (size_t i = 0; i < FPlaces.size() && i < FText.size(); ++i) {
    const bool libre = FPlaces[i].Genre != 0;
    if (!libre && !FSauverLitteraux) continue;
    if (libre && FText[i] == FBlanc) texte.push_back(FSauverLitteraux ? u' ' : FBlanc);
    else texte.push_back(FText[i]);
  }
  // With the mask "00/00;0;_", the text "1_/2_" gives "12"; with the literals saved it gives "1 /2
  // ".
  if (!FSauverLitteraux) {
    std::u16string tapes;
    for (char16_t c : texte)
      if (c != FBlanc) tapes.push_back(c);
    return tapes;
  }
  return texte;
}

void TbsSkinMaskEdit::SetText(const std::u16string& AValue) {
  if (FPlaces.empty()) return TbsSkinCustomEdit::SetText(AValue);
  std::u16string texte;
  size_t source = 0;
  for (const TPlace& place : FPlaces) {
    if (place.Genre == 0) {
      texte.push_back(place.Litteral);
      // A literal in the source is optional: "1234" and "12/34" both fill "00/00" as "12/34".
      if (source < AValue.size() && AValue[source] == place.Litteral) ++source;
      continue;
    }
    char16_t c = FBlanc;
    while (source < AValue.size()) {
      char16_t candidat = AValue[source++];
      if (CaractereConvient(place, candidat)) {
        c = candidat;
        break;
      }
      // A space or a blank uses up its place and leaves it empty, so "1 /34" gives "1_/34" and the
      // later digits keep their places.
      if (candidat == u' ' || candidat == FBlanc) break;
    }
    texte.push_back(c);
  }
  Remplacer(texte, 0, false);
}

bool TbsSkinMaskEdit::Complet() const {
  for (size_t i = 0; i < FPlaces.size() && i < FText.size(); ++i)
    if (Requis(FPlaces[i].Genre) && FText[i] == FBlanc) return false;
  return true;
}

bool TbsSkinMaskEdit::ToucheEdition(uint16_t AKey, TShiftState AEtat) {
  if (FPlaces.empty()) return TbsSkinCustomEdit::ToucheEdition(AKey, AEtat);
  if (AKey == VK_BACK || AKey == VK_DELETE) {
    if (ReadOnly) return true;
    int position = AKey == VK_BACK ? PlaceLibreDepuis(FSelStart - 1, -1) : PlaceLibreDepuis(FSelStart, 1);
    // The key is consumed even with nothing to blank, so the base never removes a literal and
    // shifts the text against its places.
    if (position < 0 || position >= int(FPlaces.size())) return true;
    std::u16string texte = FText;
    texte[size_t(position)] = FBlanc;
    Remplacer(texte, AKey == VK_BACK ? position : FSelStart);
    return true;
  }
  return TbsSkinCustomEdit::ToucheEdition(AKey, AEtat);
}

void TbsSkinMaskEdit::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_CHAR && !FPlaces.empty()) {
    char16_t c = char16_t(AMessage.WParam);
    if (c < 0x20 || ReadOnly || !Enabled()) return;
    // KeyPress may change the character or set it to 0 to refuse it, so it runs before the place
    // is tested.
    KeyPress(c);
    const int position = PlaceLibreDepuis(FSelStart, 1);
    if (c == 0 || position >= int(FPlaces.size())) return;
    if (!CaractereConvient(FPlaces[size_t(position)], c)) return;
    std::u16string texte = FText;
    texte[size_t(position)] = c;
    Remplacer(texte, PlaceLibreDepuis(position + 1, 1));
    return;
  }
  TbsSkinCustomEdit::WndProc(AMessage);
}
