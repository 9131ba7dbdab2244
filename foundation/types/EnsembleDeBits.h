#pragma once
// TEnsemble<Min, Max>: a set of ordinal elements from Min to Max (at most 0 to 255), stored as the
// bytes its serialised form carries: bit (e mod 8) of byte (e div 8 - Min div 8) holds element e.
// TypeInfo.h describes it (tkSet).
#include <array>
#include <cstddef>
#include <initializer_list>

#include "foundation/support/Types.h"

namespace detail {
// The bit of element AElement in the storage of a set of ABas .. AHaut; elements outside are absent
// and left alone.
bool BitEnsemble(const Byte* AOctets, int ABas, int AHaut, int AElement);
void ChangerBitEnsemble(Byte* AOctets, int ABas, int AHaut, int AElement, bool APresent);
}  // namespace detail

template <auto Min, auto Max>
class TEnsemble {
 public:
  using TypeElement = decltype(Min);
  static constexpr int Bas = static_cast<int>(Min);
  static constexpr int Haut = static_cast<int>(Max);
  static_assert(0 <= Bas && Bas <= Haut && Haut <= 255, "set elements from 0 to 255");
  static constexpr std::size_t NbOctets = static_cast<std::size_t>(Haut / 8 - Bas / 8 + 1);

  TEnsemble() = default;
  TEnsemble(std::initializer_list<TypeElement> AElements) {
    for (TypeElement e : AElements) Inclure(e);
  }
  bool Contient(TypeElement AElement) const { return detail::BitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement)); }
  void Inclure(TypeElement AElement) { detail::ChangerBitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement), true); }
  void Exclure(TypeElement AElement) { detail::ChangerBitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement), false); }
  bool Vide() const {
    for (Byte b : Octets)
      if (b != 0) return false;
    return true;
  }
  friend bool operator==(const TEnsemble&, const TEnsemble&) = default;

  std::array<Byte, NbOctets> Octets{};
};
