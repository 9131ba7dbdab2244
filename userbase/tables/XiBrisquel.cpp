/*
 * Indexes online accounts by state and lists those in one state through a level 1 search on that
 * index.
 */
#include "userbase/tables/XiBrisquel.h"

TXiBrisquel_Base::TXiBrisquel_Base() { FIndexEtat = Index({u"Etat"}, false); }

void TXiBrisquel_Base::InitialiserArticle(TypeBrisquel& ARecord) { ARecord.Synchronise = true; }

std::vector<Cardinal> TXiBrisquel::ListerParEtat(TypeEtatBrisquel AEtat) {
  TypeBrisquel cle = Cle();
  cle.Etat = AEtat;
  return ListerParCle(IndexEtat(), cle, 1);
}
