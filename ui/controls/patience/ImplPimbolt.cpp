#include "ui/controls/patience/ImplPimbolt.h"

#include "platform/winerror/ResultatsModaux.h"
#include "platform/vcl/ressources/Ressources.h"
#include "ui/controls/patience/KvFichePatience.h"

TAfficheurTexteAide& AfficheurTexteAide() {
  static TAfficheurTexteAide afficheur;
  return afficheur;
}

std::u16string DecoderTitreTexteAide(const std::u16string& ATexte) {
  static const std::u16string KDebut = u"\r\n  Titre = '";
  const std::size_t debut = ATexte.find(KDebut);
  if (debut == std::u16string::npos) return {};
  std::u16string titre;
  std::size_t i = debut + KDebut.size();
  const std::size_t n = ATexte.size();
  bool codes = false;
  uint32_t code = 0;
  while (i < n) {
    const char16_t c = ATexte[i++];
    if (!codes) {
      if (c != u'\'') {
        titre += c;
        continue;
      }
      // A quote: character codes, the end of the line, or anything else (a doubled quote).
      if (i >= n || ATexte[i] == u'\r') return titre;
      if (ATexte[i] != u'#') return {};
      ++i;
      codes = true;
      code = 0;
      continue;
    }
    if (c >= u'0' && c <= u'9') {
      code = code * 10 + static_cast<uint32_t>(c - u'0');
      if (code > 0xFFFF) return {};
      continue;
    }
    if (c != u'#' && c != u'\'' && c != u'\r') return {};
    titre += static_cast<char16_t>(code);
    code = 0;
    if (c == u'\'') codes = false;
    if (c == u'\r') return titre;
  }
  if (codes) titre += static_cast<char16_t>(code);
  return titre;
}

int TPimbolt::AfficherTexteAide(const std::u16string& AResName) {
  int resultat = mrNone;
  if (AResName.empty()) return resultat;
  // The skin manager's default skin (skin 1), none without manager.
  TKvbsSkinData* skin = SkinFenetresPatience();
  try {
    // An unknown text shows nothing.
    if (!TRessources::Instance().Chercher("DFM", AResName)) return resultat;
    if (const TAfficheurTexteAide& afficheur = AfficheurTexteAide()) resultat = afficheur(AResName, skin);
  } catch (...) {
    // An error while loading or showing leaves the result as it was.
  }
  return resultat;
}

void TPimbolt::LireTitreTexteAide(const std::u16string& AResName, std::u16string& ATitre) {
  ATitre.clear();
  try {
    const std::optional<TOctets> octets = TRessources::Instance().Chercher("DFM", AResName);
    if (!octets) return;
    // A stored text form is single-byte text: each byte is its character.
    std::u16string texte(octets->begin(), octets->end());
    ATitre = DecoderTitreTexteAide(texte);
  } catch (...) {
    ATitre.clear();
  }
}
