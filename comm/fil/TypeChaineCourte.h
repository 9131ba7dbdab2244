#pragma once
// Fixed-size UTF-16 texts of the wire records and headers: a 16-bit length then N code units,
// zero after the length (TypeChaineCourte60: 122 bytes, 128: 258 bytes, 200: 402 bytes). A longer
// text is cut without error; a length above N (bytes from outside) raises when the text is read.
// The record framework handles fields of these types through their comparer (case-insensitive, the
// user's locale), serialiser (a formatter string, cut to N when read) and text representation.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/support/Types.h"
#include "foundation/types/TypeInfo.h"

namespace detail {
[[noreturn]] void ErreurTailleChaineCourte(Integer ALongueur, Integer ATaille);
Integer ComparerTextesChaineCourte(std::u16string_view A, std::u16string_view B);
}  // namespace detail

template <int N>
struct TChaineCourteUtf16 {
  static_assert(N >= 1 && N <= 0xFFFF);
  Word FLongueur = 0;
  char16_t FCaracteres[N] = {};

  TChaineCourteUtf16() = default;
  TChaineCourteUtf16(std::u16string_view ATexte) { Affecter(ATexte); }

  void Affecter(std::u16string_view ATexte) {
    FLongueur = static_cast<Word>(std::min<std::size_t>(ATexte.size(), N));
    std::fill(std::begin(FCaracteres), std::end(FCaracteres), u'\0');
    std::copy_n(ATexte.data(), FLongueur, FCaracteres);
  }
  // Raises EConvertError "Une chaîne courte de taille ... ne peut être traitée en tant que
  // TypeChaineCourte<N>" when FLongueur exceeds N.
  std::u16string_view Vue() const {
    if (FLongueur > N) detail::ErreurTailleChaineCourte(FLongueur, N);
    return std::u16string_view(FCaracteres, FLongueur);
  }
  String Texte() const { return String(Vue()); }
  operator String() const { return Texte(); }

  friend bool operator==(const TChaineCourteUtf16& A, const TChaineCourteUtf16& B) { return A.Vue() == B.Vue(); }
};

using TypeChaineCourte60 = TChaineCourteUtf16<60>;
using TypeChaineCourte128 = TChaineCourteUtf16<128>;
using TypeChaineCourte200 = TChaineCourteUtf16<200>;
static_assert(sizeof(TypeChaineCourte60) == 122 && sizeof(TypeChaineCourte128) == 258 &&
              sizeof(TypeChaineCourte200) == 402);

// The attribute classes of the three sizes, one template.
template <int N>
struct TComparerChaineCourte {
  static Integer Comparer(const void* A, const void* B) {
    return detail::ComparerTextesChaineCourte(static_cast<const TChaineCourteUtf16<N>*>(A)->Vue(),
                                              static_cast<const TChaineCourteUtf16<N>*>(B)->Vue());
  }
};

template <int N>
struct TSerialisateurChaineCourte {
  // Writes the text as a formatter string; reading assigns the text read, cut to N.
  static Integer Serialiser(TypeModeSerialisation AMode, void* AContenu, IFormatterTypesSimples* AFormateur);
};

template <int N>
struct TStringReprChaineCourte {
  static String VersTexte(const void* AContenu) { return static_cast<const TChaineCourteUtf16<N>*>(AContenu)->Texte(); }
  static bool DepuisTexte(void* AContenu, std::u16string_view ARepr) {
    static_cast<TChaineCourteUtf16<N>*>(AContenu)->Affecter(ARepr);
    return true;
  }
  static constexpr TStringReprDecl Decl{&VersTexte, &DepuisTexte};
};

using TComparerChaineCourte60 = TComparerChaineCourte<60>;
using TSerialisateurChaineCourte60 = TSerialisateurChaineCourte<60>;
using TSerialisateurChaineCourte128 = TSerialisateurChaineCourte<128>;
using TSerialisateurChaineCourte200 = TSerialisateurChaineCourte<200>;
using TStringReprChaineCourte60 = TStringReprChaineCourte<60>;
using TStringReprChaineCourte128 = TStringReprChaineCourte<128>;
using TStringReprChaineCourte200 = TStringReprChaineCourte<200>;

#define SV_ATTRIBUTS_CHAINE_COURTE(N)                                                                    \
  DECLARE_TYPE_ATTRIBUTES(TChaineCourteUtf16<N>, &TComparerChaineCourte<N>::Comparer,                    \
                          &TSerialisateurChaineCourte<N>::Serialiser, &TStringReprChaineCourte<N>::Decl) \
  template <>                                                                                           \
  struct TTypeInfoDe<TChaineCourteUtf16<N>> {                                                           \
    static PTypeInfo Get() {                                                                            \
      static const TTypeInfo info = detail::Info<TChaineCourteUtf16<N>>(tkRecord, u"TypeChaineCourte" #N); \
      return &info;                                                                                     \
    }                                                                                                   \
  };
SV_ATTRIBUTS_CHAINE_COURTE(60)
SV_ATTRIBUTS_CHAINE_COURTE(128)
SV_ATTRIBUTS_CHAINE_COURTE(200)
#undef SV_ATTRIBUTS_CHAINE_COURTE
