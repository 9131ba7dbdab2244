#pragma once
// A login kept scrambled (see ValeurChiffree.h): set from text, or converted from the older
// 68-byte form, it compares ignoring case. The user table's login index compares under mode 3
// (case and accents ignored). Logins of up to 31 bytes of UTF-8 are kept inside the record.
#include "foundation/types/TypeInfo.h"
#include "userbase/chiffrement/AncienFormat.h"
#include "userbase/chiffrement/ValeurChiffree.h"

struct TypeLoginChiffre : TValeurChiffree<TypeLoginChiffre, ModeComparaisonSansCasse, 39> {
  // The old form descrambled, trimmed and scrambled anew, mode 1.
  static TypeLoginChiffre DepuisAncienFormat(const TypeLoginChiffreV1& AAncien);
};

inline constexpr TStringReprDecl StringReprLoginChiffre{&TypeLoginChiffre::VersTexte, &TypeLoginChiffre::DepuisTexteRepr};
DECLARE_TYPE_ATTRIBUTES(TypeLoginChiffre, &TypeLoginChiffre::ComparerAdresses, nullptr, &StringReprLoginChiffre)
DECLARE_RECORD(TypeLoginChiffre, FValeurChiffree, FModeComparaison)
