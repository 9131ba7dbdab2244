/*
 * Gives the results of table operations their texts and carries their index details through a
 * formatter. The creation and modification results pass their fixed text through
 * MessageAvecDetails, while the others return theirs as it is. The table pointer is not
 * serialised, so a result read back has details but no table.
 */
#include "store/netbase/NetResultat.h"

#include "foundation/serialisation/Formatter.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"
#include "store/netbase/NetDonnee.h"

RESOURCESTRING(NetResultat_RS_ArticleInexistant, u"Article Inexistant");
RESOURCESTRING(NetResultat_RS_CreationImpossible, u"Cet article existe déjà");
RESOURCESTRING(NetResultat_RS_ModificationImpossible, u"Modification impossible");
RESOURCESTRING(NetResultat_RS_SuppressionImpossible, u"Suppression impossible");
RESOURCESTRING(NetResultat_RS_TraitementSurArticleParDefaut, u"Le traitement n'est pas autorisé sur un article par défaut");

ENREGISTRER_CLASSE_SERIALISABLE(TResultatBase)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseOperationTable)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseArticleInexistant)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseInfosIndex)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseCreationImpossible)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseModificationImpossible)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseSuppressionImpossible)
ENREGISTRER_CLASSE_SERIALISABLE(TResultatBaseArticleParDefaut)

String TResultatBaseArticleInexistant::GetMessage() { return NetResultat_RS_ArticleInexistant; }

// The inherited part goes first and the details last. Deserialiser reads in the same order;
// changing one side alone would shift everything after it in the stream.
void TResultatBaseInfosIndex::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FDetails);
}

void TResultatBaseInfosIndex::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultatBaseOperationTable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FDetails);
}

String TResultatBaseInfosIndex::MessageAvecDetails(const String& ATexte) const {
  if (!AvecDetails() || !OptionsLibrairies().VerificationsDeveloppeur) return ATexte;
  const String table = Table() != nullptr ? Table()->Nom() : String(u"???");
  return ATexte + Format(u": %s (%s)", {FDetails, table});
}

String TResultatBaseCreationImpossible::GetMessage() { return MessageAvecDetails(NetResultat_RS_CreationImpossible); }

String TResultatBaseModificationImpossible::GetMessage() { return MessageAvecDetails(NetResultat_RS_ModificationImpossible); }

String TResultatBaseSuppressionImpossible::GetMessage() { return NetResultat_RS_SuppressionImpossible; }

String TResultatBaseArticleParDefaut::GetMessage() { return NetResultat_RS_TraitementSurArticleParDefaut; }
