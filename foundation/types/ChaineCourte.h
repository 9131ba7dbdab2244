#pragma once
// ANSI short strings: a length byte then at most N characters of the 8-bit code page, stored in place
// (N + 1 bytes), as the records of the stored tables and the binary host announcements hold their
// short texts. A length byte above N (bytes from outside) is refused when the text is read.
#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/support/String.h"
#include "foundation/types/TypeInfo.h"

namespace detail {
[[noreturn]] void ErreurTailleChaineCourteAnsi(Integer ALongueur, Integer ATaille);
}  // namespace detail

template <int N>
struct TChaineCourte {
  static_assert(N >= 1 && N <= 255);
  Byte Longueur = 0;
  char Caracteres[N] = {};

  TChaineCourte() = default;
  TChaineCourte(std::u16string_view ATexte) { Affecter(ATexte); }

  // Stores the text in the 8-bit code page, cut to N characters.
  void Affecter(std::u16string_view ATexte) { AffecterOctets(AnsiEncode(ATexte)); }
  void AffecterOctets(std::string_view AOctets) {
    Longueur = static_cast<Byte>(std::min<std::size_t>(AOctets.size(), N));
    std::fill(std::begin(Caracteres), std::end(Caracteres), '\0');
    std::copy_n(AOctets.data(), Longueur, Caracteres);
  }
  // Raises EConvertError "Une chaîne courte ANSI de taille ... ne peut être traitée en tant que
  // TypeChaineCourte<N>Ansi" when the length byte exceeds N.
  std::string_view Octets() const {
    if (Longueur > N) detail::ErreurTailleChaineCourteAnsi(Longueur, N);
    return std::string_view(Caracteres, Longueur);
  }
  String Texte() const { return AnsiDecode(Octets()); }

  friend bool operator==(const TChaineCourte& A, const TChaineCourte& B) { return A.Octets() == B.Octets(); }
};

using TypeChaineCourte31Ansi = TChaineCourte<31>;
using TypeChaineCourte40Ansi = TChaineCourte<40>;
using TypeChaineCourte50Ansi = TChaineCourte<50>;
using TypeChaineCourte60Ansi = TChaineCourte<60>;
using TypeChaineCourte255Ansi = TChaineCourte<255>;

namespace detail {
// The text of any short string (they share their layout up to their length).
String TexteChaineCourte(const void* AValeur);
}  // namespace detail

template <int N>
struct TTypeInfoDe<TChaineCourte<N>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo i = detail::Info<TChaineCourte<N>>(tkString, u"ShortString");
      i.Max = N;
      return i;
    }();
    return &info;
  }
};
