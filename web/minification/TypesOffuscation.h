#pragma once
// The kinds of tokens of the script and style-sheet reducer, its languages and its options.
#include <initializer_list>

#include "foundation/support/Types.h"

enum TypeGenreTokenJs : Byte {
  FIN = 0,           // no more tokens
  IDENT = 1,
  NOMBRE = 2,
  CHAINE = 3,
  COMMENTAIRE = 4,
  SYMBOLE = 5,       // one character
  OPERATEURMUL = 6,  // two or three characters
  EXPREG = 7,        // a regular-expression literal
  VIDE = 8           // whitespace only
};

enum TypeLangageOffuscation : Byte { TLO_Javascript = 0, TLO_Css = 1 };

enum TypeOptionOffuscation : Byte {
  TOO_SupprimerCommentaires = 0,
  TOO_SupprimerCaracteresInutile = 1,
  TOO_SupprimerAssert = 2,
  TOO_SupprimerZoneDEBUG = 3
};

// A set of options, bit 1 << option.
struct TypeOptionsOffuscation {
  Byte Bits = 0;
  constexpr TypeOptionsOffuscation() = default;
  constexpr explicit TypeOptionsOffuscation(Byte ABits) : Bits(ABits) {}
  constexpr TypeOptionsOffuscation(std::initializer_list<TypeOptionOffuscation> AOptions) {
    for (TypeOptionOffuscation o : AOptions) Bits = Byte(Bits | (1u << o));
  }
  constexpr bool Contient(TypeOptionOffuscation AOption) const { return (Bits >> AOption) & 1u; }
  constexpr void Inclure(TypeOptionOffuscation AOption) { Bits = Byte(Bits | (1u << AOption)); }
};
