/*
 * Carries the two orders over the wire and runs them on the receiving side. Writer and reader must
 * keep the same field order, since nothing in the stream names a field. Both TraiterOrdre methods
 * end in IServeur::GestionGenreBaseDemandee and return no result, also when no server is
 * published.
 */
#include "comm/serveur/CommandesChargementBase.h"

#include "comm/serveur/Serveur.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(CommandesChargementBase_RS_GenreInconnu_D, u"Genre de base demandée inconnu (%d)");

ENREGISTRER_CLASSE_SERIALISABLE(TCommandeModificationChargementBase)
ENREGISTRER_CLASSE_SERIALISABLE(TCommandeSignalerDechargementBase)

void TCommandeModificationChargementBase::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireLongWord(IdentConnexionBase);
  AFormateur->EcrireString(NomBase);
  AFormateur->EcrireLongWord(static_cast<LongWord>(Genre));
}

void TCommandeModificationChargementBase::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->LireLongWord(IdentConnexionBase);
  AFormateur->LireString(NomBase);
  LongWord genre = 0;
  AFormateur->LireLongWord(genre);
  // Checked before the cast, so a number above the last kind never reaches Genre, which keeps its
  // former value when the order is refused.
  if (genre > GBD_BaseSauvegarde)
    throw Exception(Format(CommandesChargementBase_RS_GenreInconnu_D.Texte(), {static_cast<Integer>(genre)}));
  Genre = static_cast<TypeGenreBaseDemandee>(genre);
}

Ref<IResultat> TCommandeModificationChargementBase::TraiterOrdre() {
  Ref<IServeur> serveur;
  if (!EssayerObtenirIServeur(serveur) || !serveur) return nullptr;
  // A sender speaks for itself and for the connections it relays, never for another peer.
  const Integer cible = static_cast<Integer>(IdentConnexionBase);
  TypeClientIP client;
  // Connection 12 may name itself, or 15 when the record of 15 has 12 as parent. An unknown 15, or
  // one with parent 9, is dropped without a reply.
  if (cible != IdentConnexion() &&
      (!serveur->TrouverClientConnecte(cible, client) || client.IdentConnexionParent != IdentConnexion()))
    return nullptr;
  serveur->GestionGenreBaseDemandee(cible, Genre, NomBase);
  return nullptr;
}

Ref<IResultat> TCommandeSignalerDechargementBase::TraiterOrdre() {
  Ref<IServeur> serveur;
  if (EssayerObtenirIServeur(serveur) && serveur) serveur->GestionGenreBaseDemandee(IdentConnexion(), GBD_Nul, String());
  return nullptr;
}
