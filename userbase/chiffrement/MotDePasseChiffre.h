#pragma once
// A password kept scrambled (see ValeurChiffree.h): set from text it compares exactly; converted
// from the older 28-byte form it compares ignoring case until it is set again. Passwords of up to 15
// bytes of UTF-8 are kept inside the record, longer ones on the heap.
#include "foundation/types/TypeInfo.h"
#include "userbase/chiffrement/AncienFormat.h"
#include "userbase/chiffrement/ValeurChiffree.h"

struct TypeMotDePasseChiffre : TValeurChiffree<TypeMotDePasseChiffre, ModeComparaisonExact, 23> {
  // The old form descrambled, trimmed and scrambled anew, mode 1 (ignore case).
  static TypeMotDePasseChiffre DepuisAncienFormat(const TypeMotDePasseChiffreV1& AAncien);
  bool EgalTexte(std::u16string_view AEnClair) const { return MemeValeurQue(AEnClair); }
};

inline constexpr TStringReprDecl StringReprMotDePasseChiffre{&TypeMotDePasseChiffre::VersTexte,
                                                             &TypeMotDePasseChiffre::DepuisTexteRepr};
DECLARE_TYPE_ATTRIBUTES(TypeMotDePasseChiffre, &TypeMotDePasseChiffre::ComparerAdresses, nullptr,
                        &StringReprMotDePasseChiffre)
DECLARE_RECORD(TypeMotDePasseChiffre, FValeurChiffree, FModeComparaison)
