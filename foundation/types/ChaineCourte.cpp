/*
 * Raises the conversion error for a short string whose length byte exceeds its capacity, putting
 * the length, then the capacity, in the message.
 */
#include "foundation/types/ChaineCourte.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ChaineCourte_RS_MauvaiseTailleChaineCourteAnsi_DD,
               u"Une chaîne courte ANSI de taille %0:d ne peut être traitée en tant que TypeChaineCourte%1:dAnsi");

void detail::ErreurTailleChaineCourteAnsi(Integer ALongueur, Integer ATaille) {
  throw EConvertError(ChaineCourte_RS_MauvaiseTailleChaineCourteAnsi_DD, {ALongueur, ATaille});
}
