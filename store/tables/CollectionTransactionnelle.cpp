/*
 * Searches and value-based removals for the transactional collections, with the functions that
 * raise their errors. Removals go through the base class's journaled Delete and Affecter, so an
 * open level can undo them. The set's bisection relies on Add inserting where Chercher points.
 */
#include "store/tables/CollectionTransactionnelle.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(CollTrans_RS_InterditEnModeBatch, u"Opération interdite en mode batch suppression");
RESOURCESTRING(CollTrans_RS_ModesBatchImbriques, u"modes batch imbriqués");
RESOURCESTRING(CollTrans_RS_IndexHorsLimites_D, u"Index de liste hors limites (%d)");

void detail::RaiseOperationInterditeEnModeBatch() { throw EModeBatchInterdit(CollTrans_RS_InterditEnModeBatch); }
void detail::RaiseModesBatchImbriques() { throw EModeBatchInterdit(CollTrans_RS_ModesBatchImbriques); }
void detail::RaiseIndexHorsLimites(Integer APos) { throw EListError(CollTrans_RS_IndexHorsLimites_D, {APos}); }

Integer TListe_Transactionnelle::RemoveAll(Cardinal AVal) {
  VerifierHorsBatch();
  Integer n = 0;
  // Walks backwards because Delete shifts the later values down by one; the positions still to
  // visit keep their index.
  for (Integer i = CountBrut() - 1; i >= 0; --i)
    if (Brut(i) == AVal) {
      Delete(i);
      ++n;
    }
  return n;
}

Integer TListe_Transactionnelle::IndexOf(Cardinal AVal) const {
  VerifierHorsBatch();
  for (Integer i = 0; i < CountBrut(); ++i)
    if (Brut(i) == AVal) return i;
  return -1;
}

bool TEnsemble_Transactionnel::Chercher(Cardinal AVal, Integer& APos) const {
  VerifierHorsBatch();
  // Numbers mostly come in ascending order (articles created or read): one above the last goes at
  // the end without a bisection.
  const Integer count = CountBrut();
  if (count == 0 || Brut(count - 1) < AVal) {
    APos = count;
    return false;
  }
  Integer bas = 0, haut = count - 1;
  while (bas <= haut) {
    const Integer milieu = (bas + haut) / 2;
    const Cardinal v = Brut(milieu);
    if (v == AVal) {
      APos = milieu;
      return true;
    }
    if (v < AVal) bas = milieu + 1;
    else haut = milieu - 1;
  }
  // bas is now the first position with a greater value: 5 sought in {3, 7, 9} ends with bas = 1,
  // haut = 0, and inserting at 1 keeps the order.
  APos = bas;
  return false;
}

bool TEnsemble_Transactionnel::Add(Cardinal AVal) {
  Integer pos;
  if (Chercher(AVal, pos)) return false;
  Inserer(pos, AVal);
  return true;
}

Integer TEnsemble_Transactionnel::Find(Cardinal AVal) const {
  Integer pos;
  // The extra 1 keeps the result negative even for an empty set (-1), which Contient relies on.
  return Chercher(AVal, pos) ? pos : -(CountBrut() + 1);
}

bool TEnsemble_Transactionnel::Remove(Cardinal AVal) {
  Integer pos;
  if (!Chercher(AVal, pos)) return false;
  Delete(pos);
  return true;
}

void TListeArticlesXi::RetirerValeur(TArticleXi_* A) {
  VerifierHorsBatch();
  // Slots are set to null, not deleted: a deletion would shift later articles out of the slot
  // matching their number.
  for (Integer i = 0; i < CountBrut(); ++i)
    if (Brut(i) == A) Affecter(i, nullptr);
}
