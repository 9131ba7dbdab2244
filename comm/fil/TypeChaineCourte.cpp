/*
 * Raises the length error, compares texts through AnsiCompareText and moves them through a
 * formatter, on behalf of the header's templates.
 */
#include "comm/fil/TypeChaineCourte.h"

#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ChaineCourte_RS_MauvaiseTailleChaineCourte_DD,
               u"Une chaîne courte de taille %0:d ne peut être traitée en tant que TypeChaineCourte%1:d");

void detail::ErreurTailleChaineCourte(Integer ALongueur, Integer ATaille) {
  throw EConvertError(ChaineCourte_RS_MauvaiseTailleChaineCourte_DD, {ALongueur, ATaille});
}

Integer detail::ComparerTextesChaineCourte(std::u16string_view A, std::u16string_view B) {
  return AnsiCompareText(A, B);
}

// Writing goes through Texte, which raises on a length above N before the formatter is called.
// Reading returns the formatter's own result, whatever Affecter then cuts.
template <int N>
Integer TSerialisateurChaineCourte<N>::Serialiser(TypeModeSerialisation AMode, void* AContenu,
                                                  IFormatterTypesSimples* AFormateur) {
  auto* chaine = static_cast<TChaineCourteUtf16<N>*>(AContenu);
  if (AMode == mSerialise) return AFormateur->EcrireString(chaine->Texte());
  String texte;
  const Integer n = AFormateur->LireString(texte);
  chaine->Affecter(texte);
  return n;
}

// The body of Serialiser is visible only here, so a further size used elsewhere needs its own line
// or it does not link.
template struct TSerialisateurChaineCourte<60>;
template struct TSerialisateurChaineCourte<128>;
template struct TSerialisateurChaineCourte<200>;
