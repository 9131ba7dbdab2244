#pragma once
// TCustomCodage: random strings drawn from character classes (the session key of the login
// exchange). Draws come from cryptographically strong bytes without modulo bias.
#include <array>
#include <set>

#include "foundation/support/Types.h"

enum TypePwdChar : Byte { tcNum, tcLet, tcMin, tcMaj, tcSpe };
using TypeEnsemblePwdChar = std::set<TypePwdChar>;

class TCustomCodage {
 public:
  // "23456789", "abc...XYZ" without the look-alikes, lower case, upper case, "&$*%!?#@+=".
  static String ChaineClasse(TypePwdChar AClasse);

  // AOccurencesMax: the largest count of each class, -1 for unlimited.
  static String GetRandomString(Integer ANombreCaracteres, bool ASansRepetition, const TypeEnsemblePwdChar& APossibles,
                                const TypeEnsemblePwdChar& AObligatoires, const std::array<Integer, 5>& AOccurencesMax);
  static String GetRandomString(Integer ANombreCaracteres, bool ASansRepetition, const TypeEnsemblePwdChar& APossibles,
                                const TypeEnsemblePwdChar& AObligatoires) {
    return GetRandomString(ANombreCaracteres, ASansRepetition, APossibles, AObligatoires, {-1, -1, -1, -1, -1});
  }
};
