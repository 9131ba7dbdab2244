#pragma once
// TypeVersion: a version as a list of byte-sized numbers, most significant first, compared level
// by level, a prefix being the smaller.
#include <compare>
#include <initializer_list>
#include <vector>

#include "foundation/support/Types.h"

struct IFormatter;

struct TypeVersion {
  std::vector<Byte> Numeros;

  TypeVersion() = default;
  TypeVersion(std::initializer_list<Byte> ANumeros) : Numeros(ANumeros) {}
  static TypeVersion Create(std::initializer_list<Byte> ANumeros) { return TypeVersion(ANumeros); }
  // A copy cut to ANombreNumeros numbers or extended with zeros.
  static TypeVersion Create(const TypeVersion& AVersion, int ANombreNumeros);
  // "6.0.12" -> 6.0.12; raises EConvertError on a malformed text. Numbers keep their low byte.
  static TypeVersion Parse(std::u16string_view ATexte);
  static bool TryParse(std::u16string_view ATexte, TypeVersion& AVersion);

  // Numbers from index ACommencerA (0-based) joined by the separator; empty past the end.
  String EnChaine(std::u16string_view ASeparateur = u".", int ACommencerA = 0) const;
  operator String() const { return EnChaine(); }
  Byte VersionMajeure() const { return Numeros.empty() ? 0 : Numeros.front(); }

  // The count of numbers (EcrireLongInt), then each number as EcrireLongWord.
  Integer Serialiser(IFormatter* AFormateur) const;
  // The count, then each number (its low byte kept). A count beyond the bytes that remain is
  // refused with EReadError.
  Integer Deserialiser(IFormatter* AFormateur);


  static int ComparerNumeros(const std::vector<Byte>& AGauche, const std::vector<Byte>& ADroite);
  static int Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite) {
    return ComparerNumeros(AGauche.Numeros, ADroite.Numeros);
  }

  friend bool operator==(const TypeVersion& A, const TypeVersion& B) { return Comparer(A, B) == 0; }
  friend std::strong_ordering operator<=>(const TypeVersion& A, const TypeVersion& B) {
    int r = Comparer(A, B);
    return r < 0 ? std::strong_ordering::less : (r > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
};
