/*
 * Saves an object's state lazily by levels: opening one only raises a counter, and the first
 * change after it pushes a copy onto a linked chain whose nodes carry the counts of the older
 * levels. Commit and cancel use up the counter first, then the newest copy. Code that changes
 * state must therefore call AvantChangement beforehand, or a cancel cannot bring the old values
 * back. The collection forwards each step to its one object per class.
 */
#include "store/tables/ObjetTransactionnel.h"

#include "foundation/support/Exception.h"

// The derived parts are already destroyed here, so these cancels restore no fields; they only
// unwind the counters and free the copies.
TObjetTransactionnel::~TObjetTransactionnel() {
  while (NiveauxOuverts() > 0) AnnulerTransaction();
}

Integer TObjetTransactionnel::NiveauxOuverts() const {
  Integer n = 0;
  // A copy stands for one level plus those it counts: three openings, then a change, give 0 + 1 +
  // 2 = 3.
  for (const TObjetTransactionnel* o = this; o != nullptr; o = o->FCopie) n += o->FNbTransSansCopie + (o->FCopie ? 1 : 0);
  return n;
}

void TObjetTransactionnel::DebuterTransaction() { ++FNbTransSansCopie; }

void TObjetTransactionnel::AvantChangement() {
  if (FNbTransSansCopie == 0) return;
  // Freed if the copy fails: the level then stays pending.
  TPossede<TObjetTransactionnel> copie(CreerCopieVide());
  copie->CopierDepuis(*this);
  // The copy keeps the levels still open outside the one it saves, and the older copy.
  copie->FNbTransSansCopie = FNbTransSansCopie - 1;
  copie->FCopie = FCopie;
  FNbTransSansCopie = 0;
  FCopie = copie.release();
}

TObjetTransactionnel* TObjetTransactionnel::CreerCopieVide() const {
  TObject* o = ClassType()->CreerInstance(false);
  auto* copie = dynamic_cast<TObjetTransactionnel*>(o);
  if (copie == nullptr) {
    delete o;
    throw EInvalidCast(u"TObjetTransactionnel");
  }
  return copie;
}

void TObjetTransactionnel::LibererUneCopie(TObjetTransactionnel* ACopie) {
  ACopie->LibererCopie();
  // Emptied first: the destructor would otherwise cancel these levels and free the older copies,
  // now linked from the object.
  ACopie->FNbTransSansCopie = 0;
  ACopie->FCopie = nullptr;
  ACopie->Free();
}

void TObjetTransactionnel::ValiderTransaction() {
  if (FNbTransSansCopie > 0) {
    --FNbTransSansCopie;
    return;
  }
  if (FCopie == nullptr) return;
  if (FCopie->FNbTransSansCopie > 0) {
    // One of the levels collapsed into the copy closes; the copy still saves the others.
    --FCopie->FNbTransSansCopie;
    return;
  }
  TObjetTransactionnel* copie = FCopie;
  FCopie = copie->FCopie;
  LibererUneCopie(copie);
}

void TObjetTransactionnel::AnnulerTransaction() {
  if (FNbTransSansCopie > 0) {
    --FNbTransSansCopie;
    return;
  }
  if (FCopie == nullptr) {
    AnnulerSansSauvegarde();
    return;
  }
  TObjetTransactionnel* copie = FCopie;
  CopierDepuis(*copie);
  // Levels the copy was counting become pending again, so the next change saves afresh.
  FNbTransSansCopie = copie->FNbTransSansCopie;
  FCopie = copie->FCopie;
  LibererUneCopie(copie);
}

TCollectionSingletonsTransactionnels::~TCollectionSingletonsTransactionnels() {
  for (auto& [classe, objet] : FObjets) objet->Free();
}

void TCollectionSingletonsTransactionnels::Ajouter(TObjetTransactionnel* AObjet) {
  if (AObjet == nullptr) return;
  TObjetTransactionnel*& place = FObjets[AObjet->ClassType()];
  // Adding the same object again must not free it.
  if (place != nullptr && place != AObjet) place->Free();
  place = AObjet;
}

TObjetTransactionnel* TCollectionSingletonsTransactionnels::Get(TClass AClasse) const {
  auto it = FObjets.find(AClasse);
  return it == FObjets.end() ? nullptr : it->second;
}

void TCollectionSingletonsTransactionnels::Initialiser() {
  for (auto& [classe, objet] : FObjets) objet->Initialiser();
}
void TCollectionSingletonsTransactionnels::DebuterTransaction() {
  for (auto& [classe, objet] : FObjets) objet->DebuterTransaction();
}
void TCollectionSingletonsTransactionnels::Commit() {
  for (auto& [classe, objet] : FObjets) objet->ValiderTransaction();
}
void TCollectionSingletonsTransactionnels::Rollback() {
  for (auto& [classe, objet] : FObjets) objet->AnnulerTransaction();
}
