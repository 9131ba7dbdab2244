#pragma once
// TypeEnsembleDroits: a set of the rights 0-255 of one client application, kept as the 32 bytes
// that the user-base file and the wire carry (right n is bit n mod 8 of byte n div 8), and the
// constant sets of the levels. Bit 54 doubles as a format marker (see EnsembleVersDroitsFonctionnels).
#include <array>
#include <initializer_list>
#include <utility>

#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

constexpr Integer TailleEnsembleDroits = 32;

struct TypeEnsembleDroits {
  std::array<Byte, TailleEnsembleDroits> Octets{};

  // The rights of the closed intervals given, e.g. {{1, 74}, {150, 154}}.
  static constexpr TypeEnsembleDroits Intervalles(std::initializer_list<std::pair<int, int>> AIntervalles) {
    TypeEnsembleDroits e;
    for (const auto& [debut, fin] : AIntervalles)
      for (int n = debut; n <= fin; ++n) e.Inclure(n);
    return e;
  }

  constexpr bool Contient(int ADroit) const { return (Octets[ADroit / 8] >> (ADroit % 8)) & 1u; }
  constexpr void Inclure(int ADroit) { Octets[ADroit / 8] = Byte(Octets[ADroit / 8] | (1u << (ADroit % 8))); }
  constexpr void Exclure(int ADroit) { Octets[ADroit / 8] = Byte(Octets[ADroit / 8] & ~(1u << (ADroit % 8))); }
  constexpr void Inclure(std::initializer_list<int> ADroits) {
    for (int d : ADroits) Inclure(d);
  }
  constexpr void Exclure(std::initializer_list<int> ADroits) {
    for (int d : ADroits) Exclure(d);
  }
  // The rights of both sets.
  constexpr TypeEnsembleDroits operator*(const TypeEnsembleDroits& AAutre) const {
    TypeEnsembleDroits e;
    for (std::size_t i = 0; i < Octets.size(); ++i) e.Octets[i] = Byte(Octets[i] & AAutre.Octets[i]);
    return e;
  }
  friend constexpr bool operator==(const TypeEnsembleDroits&, const TypeEnsembleDroits&) = default;
};

// The 32 bytes of the set in a new array.
TByteDynArray EnsembleDroitsVersTableau(const TypeEnsembleDroits& AEnsemble);
// The first 32 bytes of the array; a shorter (or empty) array reads as padded with zero bytes.
TypeEnsembleDroits TableauVersEnsembleDroits(const TByteDynArray& ATableau);

// The default sets of the levels; DroitsDefautAdministration is also the read mask of GA_Admin and
// GA_Modif, MasqueDroitsConsultation that of GA_ModifRestreinte and GA_Consult.
inline constexpr TypeEnsembleDroits DroitsDefautAdministration = TypeEnsembleDroits::Intervalles({{1, 74}, {150, 154}});
inline constexpr TypeEnsembleDroits DroitsDefautModification = TypeEnsembleDroits::Intervalles(
    {{1, 33}, {38, 40}, {42, 65}, {67, 71}, {73, 73}, {150, 153}});
inline constexpr TypeEnsembleDroits DroitsDefautConsultation =
    TypeEnsembleDroits::Intervalles({{50, 55}, {62, 65}, {67, 71}, {100, 103}});
inline constexpr TypeEnsembleDroits MasqueDroitsConsultation = TypeEnsembleDroits::Intervalles({{50, 74}, {100, 103}});

// Every right (bit 0 is never used): the planning rights of a new administration group.
inline constexpr TypeEnsembleDroits TousLesDroits = TypeEnsembleDroits::Intervalles({{1, 255}});

// Levels GA_Admin and GA_Modif count as modification, the others as consultation.
constexpr bool EstNiveauModification(TypeGenreAutorisation AAutorisation) { return AAutorisation <= GA_Modif; }

// DroitsDefautAdministration for GA_Admin, DroitsDefautModification for GA_Modif,
// DroitsDefautConsultation for any other level.
constexpr TypeEnsembleDroits DroitsParDefautAutorisation(TypeGenreAutorisation AAutorisation) {
  switch (AAutorisation) {
    case GA_Admin:
      return DroitsDefautAdministration;
    case GA_Modif:
      return DroitsDefautModification;
    default:
      return DroitsDefautConsultation;
  }
}

// The mask a stored set is read through for the level.
constexpr TypeEnsembleDroits MasqueLectureDroits(TypeGenreAutorisation AAutorisation) {
  return EstNiveauModification(AAutorisation) ? DroitsDefautAdministration : MasqueDroitsConsultation;
}
