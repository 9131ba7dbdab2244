/*
 * Builds random strings by drawing characters one at a time from the alphabets of the character
 * classes. With no mandatory class, GetRandomString draws from one pool of the allowed alphabets.
 * Otherwise it picks a class, then a character in it, and saves the last places for mandatory
 * classes not yet drawn.
 */
#include "comm/login/CustomCodage.h"

#include <vector>

#include "comm/login/Autorisation.h"

String TCustomCodage::ChaineClasse(TypePwdChar AClasse) {
  switch (AClasse) {
    case tcNum: return u"23456789";
    case tcLet: return u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ";
    case tcMin: return u"abcdefghjkmnpqrstuvwxyz";
    case tcMaj: return u"ABCDEFGHJKMNPQRSTUVWXYZ";
    case tcSpe: return u"&$*%!?#@+=";
  }
  return String();
}

namespace {
// Works on the caller's string: without repetition the drawn character is cut out of it, so later
// draws see a shorter alphabet. AChaine must not be empty.
char16_t Tirer(String& AChaine, bool ASansRepetition) {
  const Cardinal i = TirerAleatoire(static_cast<Cardinal>(AChaine.size()));
  const char16_t c = AChaine[i];
  if (ASansRepetition) AChaine.erase(i, 1);
  return c;
}
}  // namespace

String TCustomCodage::GetRandomString(Integer ANombreCaracteres, bool ASansRepetition,
                                      const TypeEnsemblePwdChar& APossibles, const TypeEnsemblePwdChar& AObligatoires,
                                      const std::array<Integer, 5>& AOccurencesMax) {
  String r;
  if (ANombreCaracteres <= 0) return r;
  if (AObligatoires.empty()) {
    String pool;
    // Longer alphabets weigh more here: with tcNum (8) and tcSpe (10), the first draw is a digit 8
    // times in 18.
    for (TypePwdChar c : APossibles) pool += ChaineClasse(c);
    while (static_cast<Integer>(r.size()) < ANombreCaracteres && !pool.empty()) r += Tirer(pool, ASansRepetition);
    return r;
  }
  std::array<String, 5> chaines;
  std::array<Integer, 5> restants = AOccurencesMax;
  std::vector<TypePwdChar> disponibles;
  TypeEnsemblePwdChar manquantes = AObligatoires;
  for (int c = tcNum; c <= tcSpe; ++c) {
    const auto classe = static_cast<TypePwdChar>(c);
    chaines[c] = ChaineClasse(classe);
    if ((APossibles.count(classe) || AObligatoires.count(classe)) && restants[c] != 0) disponibles.push_back(classe);
  }
  while (static_cast<Integer>(r.size()) < ANombreCaracteres && !disponibles.empty()) {
    // With 8 characters asked, 5 drawn and 3 mandatory classes still missing, the 3 places left go
    // to one draw from each.
    if (static_cast<Integer>(manquantes.size()) == ANombreCaracteres - static_cast<Integer>(r.size())) {
      for (TypePwdChar c : manquantes)
        if (!chaines[c].empty()) r += Tirer(chaines[c], ASansRepetition);
      break;
    }
    const Cardinal k = TirerAleatoire(static_cast<Cardinal>(disponibles.size()));
    const TypePwdChar c = disponibles[k];
    r += Tirer(chaines[c], ASansRepetition);
    manquantes.erase(c);
    if (restants[c] > 0) --restants[c];
    if (restants[c] == 0 || (ASansRepetition && chaines[c].empty())) disponibles.erase(disponibles.begin() + k);
  }
  return r;
}
