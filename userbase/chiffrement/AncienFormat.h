#pragma once
// The fixed-size forms in which earlier versions kept passwords (7 words) and logins (17 words):
// a 4-byte seed, then the text as UTF-16LE characters scrambled with the same keystream,
// zero-padded. Read only, to convert stored values.
#include <cstddef>
#include <cstring>

#include "foundation/types/TypeInfo.h"
#include "userbase/chiffrement/Brouillage.h"

template <class T, std::size_t NbMots>
struct TAncienFormatChiffre {
  Cardinal Valeur[NbMots];

  static constexpr std::size_t Taille = NbMots * sizeof(Cardinal);
  // The bytes in stored order (the words little-endian).
  void Octets(Byte (&AOctets)[Taille]) const {
    for (std::size_t i = 0; i < NbMots; ++i)
      for (std::size_t k = 0; k < 4; ++k) AOctets[4 * i + k] = static_cast<Byte>(Valeur[i] >> (8 * k));
  }
  void DepuisOctets(const Byte (&AOctets)[Taille]) {
    for (std::size_t i = 0; i < NbMots; ++i) {
      Valeur[i] = 0;
      for (std::size_t k = 0; k < 4; ++k) Valeur[i] |= static_cast<Cardinal>(AOctets[4 * i + k]) << (8 * k);
    }
  }
  // The clear text: the descrambled characters up to the first zero one.
  String Texte() const {
    Byte octets[Taille];
    Octets(octets);
    return DechiffrerChaineAncienFormat(octets, Taille);
  }
  // The old form of a text, with the seed given (cut to the room it has).
  static T DepuisTexte(std::u16string_view ATexte, Cardinal AGraine) {
    Byte octets[Taille];
    ChiffrerChaineAncienFormat(ATexte, AGraine, octets, Taille);
    T r;
    r.DepuisOctets(octets);
    return r;
  }
};

// At most 12 characters.
struct TypeMotDePasseChiffreV1 : TAncienFormatChiffre<TypeMotDePasseChiffreV1, 7> {};
// At most 32 characters.
struct TypeLoginChiffreV1 : TAncienFormatChiffre<TypeLoginChiffreV1, 17> {};
static_assert(sizeof(TypeMotDePasseChiffreV1) == 28 && sizeof(TypeLoginChiffreV1) == 68);

DECLARE_RECORD(TypeMotDePasseChiffreV1, Valeur)
DECLARE_RECORD(TypeLoginChiffreV1, Valeur)
