#pragma once
// Transactional collections: growable arrays of values (numbers, article references, index
// entries) with an undo journal, so that nested levels can be committed into their enclosing level
// or rolled back exactly. A change records its inverse; a wholesale change (emptying, batch
// deletion) records one copy of the whole array instead, after which the level records nothing more.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/types/AllocateurParBloc.h"
#include "foundation/support/Exception.h"
#include "store/tables/StockagesCollection.h"

DECLARE_EXCEPTION(EModeBatchInterdit, Exception)

// The undo operation an entry replays.
enum TypeGenreRollback : Byte { opInsert = 0, opDel = 1, opMove = 2, opRestore = 3, opSet = 4 };

template <class T>
struct TypeOpRollback {
  TypeGenreRollback Genre;
  TypeOpRollback* Next;  // older entry
  Integer Position;      // position, or the saved count of opRestore
  Integer Position2;     // opMove: where the value goes back
  T Valeur;
  T* Tableau;            // opRestore: the saved array (owned)
};

template <class T>
struct TTransaction {
  TTransaction* Next = nullptr;               // the enclosing level
  TypeOpRollback<T>* PrevOp = nullptr;        // newest entry when the level opened
  TypeOpRollback<T>* FullBackup = nullptr;    // the level's whole-array copy
};

namespace detail {
// Messages of the collections (ResourceStrings live in the .cpp).
[[noreturn]] void RaiseOperationInterditeEnModeBatch();
[[noreturn]] void RaiseModesBatchImbriques();
[[noreturn]] void RaiseIndexHorsLimites(Integer APos);
}  // namespace detail

// The undo entries of one collection, chained newest first, and its open levels.
template <class T>
class TJournalRollback : public TAllocateurParBloc {
 public:
  TJournalRollback() : TAllocateurParBloc(sizeof(TypeOpRollback<T>), 3) {}
  ~TJournalRollback() override {
    while (FOp != nullptr) LibererOp(Depiler());
    while (FTransactionCourante != nullptr) delete std::exchange(FTransactionCourante, FTransactionCourante->Next);
  }

  TypeOpRollback<T>* Empiler(TypeGenreRollback AGenre) {
    auto* op = static_cast<TypeOpRollback<T>*>(Allouer());
    std::memset(static_cast<void*>(op), 0, sizeof(*op));
    op->Genre = AGenre;
    op->Next = FOp;
    FOp = op;
    return op;
  }
  TypeOpRollback<T>* Depiler() { return std::exchange(FOp, FOp->Next); }
  // Gives an entry back, with the array it still holds.
  void LibererOp(TypeOpRollback<T>* AOp) {
    if (AOp->Genre == opRestore && AOp->Tableau != nullptr) {
      delete[] AOp->Tableau;
      --FNbBackups;
    }
    Liberer(AOp);
  }

  Integer FNbBackups = 0;
  TypeOpRollback<T>* FOp = nullptr;
  TTransaction<T>* FTransactionCourante = nullptr;
  Integer FNbTrans = 0;
};

// TStockage keeps the values (StockagesCollection.h): blocks by default, so that insertions and
// removals anywhere cost O(log n).
template <class T, class TStockage = TTableauParBlocs<T>>
class TCollection_Transactionnelle {
 public:
  TCollection_Transactionnelle() = default;
  TCollection_Transactionnelle(const TCollection_Transactionnelle&) = delete;
  TCollection_Transactionnelle& operator=(const TCollection_Transactionnelle&) = delete;
  virtual ~TCollection_Transactionnelle() { delete FJournal; }

  // Opens a level.
  void InitTrans() {
    if (FJournal == nullptr) FJournal = new TJournalRollback<T>;
    auto* t = new TTransaction<T>;
    t->Next = FJournal->FTransactionCourante;
    t->PrevOp = FJournal->FOp;
    FJournal->FTransactionCourante = t;
    ++FJournal->FNbTrans;
  }

  // Commits the innermost level into the enclosing one; the outermost drops the journal.
  void Commit() {
    if (FJournal == nullptr) return;
    if (FJournal->FNbTrans <= 1) {
      delete std::exchange(FJournal, nullptr);
      return;
    }
    TTransaction<T>* t = FJournal->FTransactionCourante;
    TTransaction<T>* englobante = t->Next;
    if (t->FullBackup != nullptr) {
      if (englobante->FullBackup == nullptr) {
        englobante->FullBackup = t->FullBackup;
      } else {
        delete[] std::exchange(t->FullBackup->Tableau, nullptr);
        --FJournal->FNbBackups;
      }
    }
    FJournal->FTransactionCourante = englobante;
    --FJournal->FNbTrans;
    delete t;
  }

  // Puts the collection back as it was when the innermost level opened.
  void Rollback() {
    VerifierHorsBatch();
    if (FJournal == nullptr) return;
    TJournalRollback<T>* journal = std::exchange(FJournal, nullptr);  // replaying records nothing
    TTransaction<T>* t = journal->FTransactionCourante;
    if (t->FullBackup != nullptr)
      while (journal->FOp != t->FullBackup) journal->LibererOp(journal->Depiler());
    while (journal->FOp != t->PrevOp) {
      TypeOpRollback<T>* op = journal->Depiler();
      if (op->Genre == opRestore) {
        FItems.Assign(op->Tableau, op->Position);
        delete[] std::exchange(op->Tableau, nullptr);
        t->FullBackup = nullptr;
        --journal->FNbBackups;
      } else {
        AppliquerOperation(op->Genre, op->Position, op->Position2, op->Valeur);
      }
      journal->LibererOp(op);
    }
    if (journal->FNbTrans <= 1) {
      delete journal;
      return;
    }
    journal->FTransactionCourante = t->Next;
    --journal->FNbTrans;
    delete t;
    FJournal = journal;
  }

  Integer Count() const {
    VerifierHorsBatch();
    return FItems.Count();
  }
  // Open levels on this collection.
  Integer Profondeur() const { return FJournal == nullptr ? 0 : FJournal->FNbTrans; }
  Integer NbBackups() const { return FJournal == nullptr ? 0 : FJournal->FNbBackups; }
  bool ModeBatch() const { return FModeBatch; }

  std::vector<T> Items() const {
    VerifierHorsBatch();
    std::vector<T> items(std::size_t(FItems.Count()));
    FItems.CopyTo(items.data());
    return items;
  }

  // Every value in order, without the checks of a walk position by position.
  template <class F>
  void PourChaque(F AFonction) const {
    VerifierHorsBatch();
    FItems.PourChaque(AFonction);
  }

  T GetVal(Integer N) const {
    VerifierHorsBatch();
    VerifierPosition(N, FItems.Count() - 1);
    return FItems.Get(N);
  }

  // The first position from ADebut whose value fails APred, for values where APred holds on a
  // prefix (a bisection of a sorted collection).
  template <class P>
  Integer PartitionPoint(Integer ADebut, P APred) const {
    VerifierHorsBatch();
    VerifierPosition(ADebut, FItems.Count());
    return FItems.PartitionPoint(ADebut, APred);
  }

  // Removes and returns the value at APos.
  T Delete(Integer APos) {
    VerifierHorsBatch();
    VerifierPosition(APos, FItems.Count() - 1);
    const T valeur = FItems.Get(APos);
    Enregistrer(opInsert, APos, 0, valeur);
    SupprimerA(APos);
    return valeur;
  }

  void Clear() {
    VerifierHorsBatch();
    if (FJournal != nullptr && FJournal->FTransactionCourante->FullBackup == nullptr) Sauvegarder();
    FItems.Clear();
  }

  // Every value replaced by AValeurs at once (a sorted list filled whole); a level records one
  // copy of the array before, as an emptying does.
  void Remplacer(const std::vector<T>& AValeurs) {
    RemplacerPar(Integer(AValeurs.size()), [&](Integer I) { return AValeurs[std::size_t(I)]; });
  }
  // The same with ACount values, the I-th being AValeur(I).
  template <class F>
  void RemplacerPar(Integer ACount, F AValeur) {
    VerifierHorsBatch();
    if (Journalise()) Sauvegarder();
    FItems.AssignPar(ACount, AValeur);
  }

  // Removes the value wherever it is (every occurrence in a list, the value in a set).
  virtual void RetirerValeur(T AVal) = 0;

  // Batch deletion: the values at APosTrous become holes (0) until SortirModeBatch removes them;
  // meanwhile only InitTrans, Commit, RemplirTrou and SortirModeBatch are allowed.
  void DeclarerModeBatch(const std::vector<Integer>& APosTrous) {
    if (FModeBatch) detail::RaiseModesBatchImbriques();
    for (Integer p : APosTrous) VerifierPosition(p, FItems.Count() - 1);
    if (FJournal != nullptr && FJournal->FTransactionCourante->FullBackup == nullptr) Sauvegarder();
    for (Integer p : APosTrous) FItems.Set(p, T{});
    FModeBatch = true;
  }

  // In batch mode, gives a hole its value back: a deletion that did not happen after all.
  void RemplirTrou(Integer APos, T AVal) {
    VerifierPosition(APos, FItems.Count() - 1);
    if (FModeBatch) FItems.Set(APos, AVal);
  }

  void SortirModeBatch() {
    if (FModeBatch) FItems.RemoveDefaults();
    FModeBatch = false;
  }

  // Forward walk: for (Cardinal v : collection).
  class Iterateur {
   public:
    Iterateur(const TCollection_Transactionnelle* AColl, Integer APos) : FColl(AColl), FPos(APos) {}
    T operator*() const { return FColl->GetVal(FPos); }
    Iterateur& operator++() {
      ++FPos;
      return *this;
    }
    bool operator!=(const Iterateur& o) const { return FPos != o.FPos; }

   private:
    const TCollection_Transactionnelle* FColl;
    Integer FPos;
  };
  Iterateur begin() const { return Iterateur(this, 0); }
  Iterateur end() const { return Iterateur(this, Count()); }

 protected:
  // Replays one undo entry.
  virtual void AppliquerOperation(TypeGenreRollback AGenre, Integer APos, Integer APos2, T AValeur) {
    switch (AGenre) {
      case opInsert: InsererA(APos, AValeur); break;
      case opDel: SupprimerA(APos); break;
      case opMove: DeplacerA(APos, APos2); break;
      case opSet: FItems.Set(APos, AValeur); break;
      case opRestore: break;
    }
  }

  void VerifierHorsBatch() const {
    if (FModeBatch) detail::RaiseOperationInterditeEnModeBatch();
  }
  static void VerifierPosition(Integer APos, Integer AMax) {
    if (APos < 0 || APos > AMax) detail::RaiseIndexHorsLimites(APos);
  }
  bool Journalise() const { return FJournal != nullptr && FJournal->FTransactionCourante->FullBackup == nullptr; }
  void Enregistrer(TypeGenreRollback AGenre, Integer APos, Integer APos2, T AValeur) {
    if (!Journalise()) return;
    TypeOpRollback<T>* op = FJournal->Empiler(AGenre);
    op->Position = APos;
    op->Position2 = APos2;
    op->Valeur = AValeur;
  }

  // Journaled changes, for the public operations of the kinds.
  void Inserer(Integer APos, T AVal) {
    VerifierHorsBatch();
    VerifierPosition(APos, FItems.Count());
    Enregistrer(opDel, APos, 0, AVal);
    InsererA(APos, AVal);
  }
  void Deplacer(Integer APos1, Integer APos2) {
    VerifierHorsBatch();
    VerifierPosition(APos1, FItems.Count() - 1);
    VerifierPosition(APos2, FItems.Count() - 1);
    if (APos1 == APos2) return;
    Enregistrer(opMove, APos2, APos1, T{});
    DeplacerA(APos1, APos2);
  }
  void Affecter(Integer APos, T AVal) {
    VerifierHorsBatch();
    VerifierPosition(APos, FItems.Count() - 1);
    Enregistrer(opSet, APos, 0, FItems.Get(APos));
    FItems.Set(APos, AVal);
  }
  // The value at a position, unchecked, and the count, also in batch mode.
  T Brut(Integer APos) const { return FItems.Get(APos); }
  Integer CountBrut() const { return FItems.Count(); }

 private:
  void InsererA(Integer APos, T AVal) { FItems.Insert(APos, AVal); }
  void SupprimerA(Integer APos) { FItems.Erase(APos); }
  void DeplacerA(Integer APos1, Integer APos2) {
    const T valeur = FItems.Get(APos1);
    FItems.Erase(APos1);
    FItems.Insert(APos2, valeur);
  }
  // The level's whole-array copy, before a wholesale change.
  void Sauvegarder() {
    const Integer n = FItems.Count();
    TypeOpRollback<T>* op = FJournal->Empiler(opRestore);
    op->Tableau = new T[n > 0 ? n : 1]{};  // an empty copy is still a copy
    FItems.CopyTo(op->Tableau);
    op->Position = n;
    FJournal->FTransactionCourante->FullBackup = op;
    ++FJournal->FNbBackups;
  }

  TStockage FItems;
  TJournalRollback<T>* FJournal = nullptr;
  bool FModeBatch = false;
};

using TCollection_Transactionnelle_Cardinal = TCollection_Transactionnelle<Cardinal>;

// Article numbers in a chosen order.
class TListe_Transactionnelle : public TCollection_Transactionnelle_Cardinal {
 public:
  void Insert(Integer APos, Cardinal X) { Inserer(APos, X); }
  void Add(Cardinal X) { Inserer(CountBrut(), X); }
  // The value at APos1 moves to APos2.
  void MovePos(Integer APos1, Integer APos2) { Deplacer(APos1, APos2); }
  void SetVal(Integer APos, Cardinal X) { Affecter(APos, X); }
  // Deletes every occurrence, from the end; returns how many.
  Integer RemoveAll(Cardinal AVal);
  // The first position of the value, -1 when absent.
  Integer IndexOf(Cardinal AVal) const;
  void RetirerValeur(Cardinal AVal) override { RemoveAll(AVal); }
};

// Sorted values (unsigned order), without duplicates.
class TEnsemble_Transactionnel : public TCollection_Transactionnelle_Cardinal {
 public:
  // True when inserted, false when already present.
  bool Add(Cardinal AVal);
  // The position when present, else -(count + 1).
  Integer Find(Cardinal AVal) const;
  bool Contient(Cardinal AVal) const { return Find(AVal) >= 0; }
  // True when it was present.
  bool Remove(Cardinal AVal);
  void RetirerValeur(Cardinal AVal) override { Remove(AVal); }

 private:
  // Bisection: true when found; APos is its position or where it would go.
  bool Chercher(Cardinal AVal, Integer& APos) const;
};

struct TArticleXi_;

// The slots of a table: slot N - 1 holds article N or none.
class TListeArticlesXi : public TCollection_Transactionnelle<TArticleXi_*, TTableauPlat<TArticleXi_*>> {
 public:
  void Add(TArticleXi_* A) { Inserer(CountBrut(), A); }
  void SetVal(Integer APos, TArticleXi_* A) { Affecter(APos, A); }
  // Empties every slot holding the article.
  void RetirerValeur(TArticleXi_* A) override;
};
