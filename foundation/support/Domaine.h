#pragma once
// Week domains: sets of weeks 1 to 52 of a planning year, kept in 8 bytes so that they sit in
// fixed-layout records, compare, serialise (one little-endian 64-bit value) and print as runs
// ("[1..3,5,7..8]").
#include <array>
#include <string_view>

#include "foundation/support/ClasseFinalisable.h"
#include "foundation/support/Types.h"

// The weeks 1 to 52.
using TypeIntervalleDomaineHebdomadaire = Byte;
constexpr Integer PremiereSemaineDomaine = 1;
constexpr Integer DerniereSemaineDomaine = 52;
// Weeks 1 to 52 of the 64-bit value: bit 0 and bits 53 to 63 take no part.
constexpr UInt64 MasqueSemainesDomaine = 0x001FFFFFFFFFFFFEull;

// Bit n of the little-endian bytes is week n.
using TypeDomaineHebdomadaire = std::array<Byte, 7>;

struct TypeDomaine {
  TypeDomaineHebdomadaire FSemaines{};
  Byte FEmpty = 0;

  // The 8 bytes as one little-endian value, and back.
  UInt64 EnEntier() const;
  static TypeDomaine DepuisEntier(UInt64 AValeur);

  // Weeks outside 1..52 raise ERangeError; Contient answers false for them.
  bool Contient(Integer ASemaine) const;
  void Inclure(Integer ASemaine);
  void Exclure(Integer ASemaine);
  bool EstVide() const { return (EnEntier() & MasqueSemainesDomaine) == 0; }
  Integer Compter() const;
  // The first and last week held, 0 for an empty domain.
  Integer Premiere() const;
  Integer Derniere() const;

  // The weeks as runs: a run of two or more is "first..last", a single week its number, runs
  // separated by ",", the whole between "[" and "]" ("[]" when empty).
  String ToString() const;
  // The reverse; blanks around numbers are allowed. Raises EConvertError on a malformed text.
  static bool TryParse(std::u16string_view ATexte, TypeDomaine& ADomaine);
  static TypeDomaine Parse(std::u16string_view ATexte);

  // Only weeks 1 to 52 count.
  friend bool operator==(const TypeDomaine& A, const TypeDomaine& B) {
    return (A.EnEntier() & MasqueSemainesDomaine) == (B.EnEntier() & MasqueSemainesDomaine);
  }
  friend TypeDomaine operator|(const TypeDomaine& A, const TypeDomaine& B) {
    return DepuisEntier((A.EnEntier() | B.EnEntier()) & MasqueSemainesDomaine);
  }
  friend TypeDomaine operator&(const TypeDomaine& A, const TypeDomaine& B) {
    return DepuisEntier(A.EnEntier() & B.EnEntier() & MasqueSemainesDomaine);
  }
  friend TypeDomaine operator-(const TypeDomaine& A, const TypeDomaine& B) {
    return DepuisEntier(A.EnEntier() & ~B.EnEntier() & MasqueSemainesDomaine);
  }
};
static_assert(sizeof(TypeDomaine) == 8);

// The default comparison of domains: the masked values as unsigned 64-bit numbers, -1, 0 or 1.
class TComparerDomaine : public TClasseNonInstanciable {
 public:
  static Integer ComparerDomaines(const TypeDomaine& A, const TypeDomaine& B);
  using TComparateur = Integer (*)(const void* A, const void* B);
  // The comparison over untyped references, as the record comparers take it.
  static TComparateur GetComparateur();
};

// The default serialisation of domains: mode 0 writes the 8 bytes with one EcrireInt64, mode 1
// reads them with LireInt64; any other mode does nothing and answers 0. Otherwise answers the
// formatter's count. Any formatter of simple types fits (EcrireInt64(Int64), LireInt64(Int64&)).
class TSerializerDomaine : public TClasseNonInstanciable {
 public:
  template <class TFormateur>
  static Integer SerialiserDomaine(Integer AMode, TypeDomaine& AContenu, TFormateur& AFormateur) {
    switch (AMode) {
      case 0:
        return AFormateur.EcrireInt64(static_cast<Int64>(AContenu.EnEntier()));
      case 1: {
        Int64 valeur = 0;
        const Integer n = AFormateur.LireInt64(valeur);
        AContenu = TypeDomaine::DepuisEntier(static_cast<UInt64>(valeur));
        return n;
      }
      default:
        return 0;
    }
  }
};

// The text representation of domains.
class TStringReprDomaine : public TClasseNonInstanciable {
 public:
  static String ToStringRepr(const TypeDomaine& AContenu) { return AContenu.ToString(); }
  static bool FromStrinRepr(TypeDomaine& AContenu, std::u16string_view ARepr) {
    return TypeDomaine::TryParse(ARepr, AContenu);
  }
};
