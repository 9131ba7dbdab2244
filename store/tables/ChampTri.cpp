/*
 * Recomputes fields that derive from the rest of a table: a sort rank counted from 1, or a Boolean
 * given by a predicate, each also in a variant that follows a parent field. The Creer functions
 * turn field names into offsets once, and the objects then work on raw record data. MettreAJour
 * does the work on demand and rewrites just the records whose stored value has to change. The
 * table and AData are kept as raw pointers and must stay valid for as long as MettreAJour is
 * called.
 */
#include "store/tables/ChampTri.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/support/MergeSort.h"
#include "foundation/support/ResourceString.h"
#include "store/tables/ComparateurChamps.h"

RESOURCESTRING(ChampTri_RS_ChampInvalide_S, u"Champ calculé : le champ \"%s\" est absent ou n'a pas le type attendu");

namespace {

// The offset of a field of the expected type.
Integer OffsetChamp(const TCustomXi* ATable, std::u16string_view ANom, PTypeInfo AType) {
  // The type is checked here because later reads and writes go straight to the offset without any
  // check.
  const TInfoChamp* champ = ATable->GetInfosChamps().GetInfoChamp(ANom);
  if (champ == nullptr || champ->TypeInfo() != AType) throw EExceptionErreurCreationIndex(ChampTri_RS_ChampInvalide_S, {String(ANom)});
  return champ->Offset();
}

}  // namespace

// Sort rank.
class TChampTri : public TObjetInterfacable, public IChampTri {
  DECLARE_CLASS(TChampTri, TObjetInterfacable)
  INTERFACES(TChampTri, TObjetInterfacable, IChampTri)

 public:
  TChampTri(TCustomXi* ATable, Integer AOffsetRang, TComparaisonChampTri AComparaison, void* AData)
      : TObjetInterfacable(true), FTable(ATable), FOffsetRang(AOffsetRang), FComparaison(AComparaison), FData(AData) {}

  void MettreAJour() override {
    const Cardinal nombre = FTable->GetNombreArticles();
    // With fewer than two articles there is nothing to order, and a stored rank is left as it is.
    if (nombre < 2) return;
    // The list of the last call is reused while it still covers the table. The count alone would
    // not show one article removed and another added, so each number is checked too.
    if (FNumeros.size() != nombre ||
        std::any_of(FNumeros.begin(), FNumeros.end(), [this](Cardinal n) { return !FTable->Existe(n); }))
      FNumeros = FTable->ListeNumeros();
    auto avant = [this](Cardinal a, Cardinal b) {
      const Integer c = Comparer(a, b);
      return c < 0 || (c == 0 && a < b);
    };
    bool enOrdre = true;
    // Checks neighbours for rising ranks and for the right order. Ranks 1, 3, 4 in the right order
    // pass, so gaps do not cause a rewrite.
    for (std::size_t i = 0; enOrdre && i + 1 < FNumeros.size(); ++i)
      enOrdre = Rang(FNumeros[i]) < Rang(FNumeros[i + 1]) && avant(FNumeros[i], FNumeros[i + 1]);
    // Comparer may have filled working data during the check, so it is released here as well as
    // after the sort.
    Terminer();
    if (enOrdre) return;
    // Equal articles are ordered by number, which makes the result independent of the order the
    // list started in.
    TMergeSort<Cardinal>::Sort(FNumeros, [this](Cardinal a, Cardinal b) {
      const Integer c = Comparer(a, b);
      return c != 0 ? c : (a < b ? -1 : (a > b ? 1 : 0));
    });
    Terminer();
    TTamponArticleXi tampon(FTable);
    for (std::size_t i = 0; i < FNumeros.size(); ++i) {
      const Integer rang = Integer(i + 1);
      if (Rang(FNumeros[i]) == rang) continue;  // already right: nothing to write
      // The whole record is read first, so that Modifier gets the other fields unchanged.
      FTable->Lire(FNumeros[i], tampon.Get());
      TCustomXi::EcrireCardinalAOffset(tampon.Get(), FOffsetRang, Cardinal(rang));
      FTable->Modifier(FNumeros[i], tampon.Get());
    }
  }

 protected:
  virtual Integer Comparer(Cardinal A, Cardinal B) {
    return FComparaison(FData, FTable->DonneesArticle(A), FTable->DonneesArticle(B));
  }
  virtual void Terminer() {}
  Integer Rang(Cardinal N) const { return Integer(TCustomXi::LireCardinalAOffset(FTable->DonneesArticle(N), FOffsetRang)); }

  TCustomXi* FTable;
  Integer FOffsetRang;
  TComparaisonChampTri FComparaison;
  void* FData;
  std::vector<Cardinal> FNumeros;
};

// Sort rank in tree order: parents before their descendants, siblings by the routine.
class TChampTriAvecParente : public TChampTri {
  DECLARE_CLASS(TChampTriAvecParente, TChampTri)

 public:
  TChampTriAvecParente(TCustomXi* ATable, Integer AOffsetRang, Integer AOffsetParent, TComparaisonChampTri AComparaison,
                       void* AData)
      : TChampTri(ATable, AOffsetRang, AComparaison, AData), FOffsetParent(AOffsetParent) {}

 protected:
  // Siblings go straight to the routine, and an ancestor comes before its descendants. Otherwise
  // both chains are walked from the root to the first difference, and those two ancestors decide.
  // With 2 and 3 under 1, and 4 under 2, comparing 4 with 3 gives the chains 4, 2, 1 and 3, 1: the
  // 1 is skipped, then 2 is compared with 3.
  Integer Comparer(Cardinal A, Cardinal B) override {
    if (Parent(A) == Parent(B)) return TChampTri::Comparer(A, B);
    Chaine(A, FChaineA);
    if (std::find(FChaineA.begin(), FChaineA.end(), B) != FChaineA.end()) return 1;
    Chaine(B, FChaineB);
    if (std::find(FChaineB.begin(), FChaineB.end(), A) != FChaineB.end()) return -1;
    auto a = FChaineA.rbegin(), b = FChaineB.rbegin();
    for (; a != FChaineA.rend() && b != FChaineB.rend(); ++a, ++b) {
      if (*a == *b) continue;
      const Integer c = TChampTri::Comparer(*a, *b);
      if (c != 0) return c;
      // Ancestors that compare equal are separated by their own numbers. Returning 0 would let the
      // caller use the descendants' numbers and mix the two subtrees.
      return *a < *b ? -1 : 1;
    }
    return 0;
  }
  void Terminer() override {
    FChaineA.clear();
    FChaineB.clear();
  }

 private:
  Cardinal Parent(Cardinal N) const {
    const void* d = FTable->DonneesArticle(N);
    return d == nullptr ? 0 : TCustomXi::LireCardinalAOffset(d, FOffsetParent);
  }
  // N, its parent, the parent's parent... up to a root (or a parent already met).
  void Chaine(Cardinal N, std::vector<Cardinal>& AChaine) const {
    AChaine.clear();
    // A parent number without an article ends the chain, so its child is treated as the top.
    for (Cardinal n = N; n != 0 && FTable->Existe(n); n = Parent(n)) {
      if (std::find(AChaine.begin(), AChaine.end(), n) != AChaine.end()) break;
      AChaine.push_back(n);
    }
  }

  Integer FOffsetParent;
  // Kept as members so that the many comparisons of a sort reuse their storage; each comparison
  // may overwrite them.
  std::vector<Cardinal> FChaineA, FChaineB;
};

// Computed Boolean.
class TCalculChampBool : public TObjetInterfacable, public IMajChampBool {
  DECLARE_CLASS(TCalculChampBool, TObjetInterfacable)
  INTERFACES(TCalculChampBool, TObjetInterfacable, IMajChampBool)

 public:
  TCalculChampBool(TCustomXi* ATable, Integer AOffsetBool, TPredicatChampBool APredicat, void* AData)
      : TObjetInterfacable(true), FTable(ATable), FOffsetBool(AOffsetBool), FPredicat(APredicat), FData(AData) {}

  void MettreAJour() override {
    TTamponArticleXi tampon(FTable);
    for (Cardinal n : FTable->ListeNumeros()) Calculer(n, tampon);
  }

 protected:
  void Calculer(Cardinal N, TTamponArticleXi& ATampon) {
    const bool valeur = FPredicat(FData, N);
    const void* d = FTable->DonneesArticle(N);
    // Any non-zero octet counts as true, so a stored 2 is not rewritten to 1.
    if (d == nullptr || (TCustomXi::LireOctetAOffset(d, FOffsetBool) != 0) == valeur) return;
    FTable->Lire(N, ATampon.Get());
    TCustomXi::EcrireOctetAOffset(ATampon.Get(), FOffsetBool, valeur ? 1 : 0);
    FTable->Modifier(N, ATampon.Get());
  }

  TCustomXi* FTable;
  Integer FOffsetBool;
  TPredicatChampBool FPredicat;
  void* FData;
};

// Computed Boolean, a parent before its children.
class TCalculChampBoolAvecParente : public TCalculChampBool {
  DECLARE_CLASS(TCalculChampBoolAvecParente, TCalculChampBool)

 public:
  TCalculChampBoolAvecParente(TCustomXi* ATable, Integer AOffsetBool, Integer AOffsetParent, TPredicatChampBool APredicat,
                              void* AData)
      : TCalculChampBool(ATable, AOffsetBool, APredicat, AData), FOffsetParent(AOffsetParent) {}

  // Parents come first so that a predicate can rely on the value already stored in the parent.
  void MettreAJour() override {
    TTamponArticleXi tampon(FTable);
    std::unordered_set<Cardinal> faits;
    for (Cardinal n : FTable->ListeNumeros()) {
      // Its ancestors not done yet, the oldest first (a loop of parents ends where it closes).
      std::vector<Cardinal> chaine;
      // Climbs until it meets a root, a missing article or one already done, marking each article
      // as it goes. With 4 under 2 under 1, starting from 4 collects 4, 2, 1 and computes 1, 2, 4;
      // a later 3 under 1 collects just itself.
      for (Cardinal p = n; p != 0 && FTable->Existe(p) && faits.insert(p).second;)
        chaine.push_back(std::exchange(p, TCustomXi::LireCardinalAOffset(FTable->DonneesArticle(p), FOffsetParent)));
      for (auto it = chaine.rbegin(); it != chaine.rend(); ++it) Calculer(*it, tampon);
    }
  }

 private:
  Integer FOffsetParent;
};

Ref<IChampTri> CreerChampTri(TCustomXi* ATable, std::u16string_view AChampRang, TComparaisonChampTri AComparaison,
                             void* AData) {
  return Creer<TChampTri>(ATable, OffsetChamp(ATable, AChampRang, ::TypeInfo<Integer>()), AComparaison, AData);
}

Ref<IChampTri> CreerChampTriAvecParente(TCustomXi* ATable, std::u16string_view AChampRang,
                                        std::u16string_view AChampParent, TComparaisonChampTri AComparaison, void* AData) {
  // The rank must be an Integer field and the parent a Cardinal one, holding an article number or
  // 0 for none.
  return Creer<TChampTriAvecParente>(ATable, OffsetChamp(ATable, AChampRang, ::TypeInfo<Integer>()),
                                     OffsetChamp(ATable, AChampParent, ::TypeInfo<Cardinal>()), AComparaison, AData);
}

Ref<IMajChampBool> CreerCalculChampBool(TCustomXi* ATable, std::u16string_view AChampBool, TPredicatChampBool APredicat,
                                        void* AData) {
  return Creer<TCalculChampBool>(ATable, OffsetChamp(ATable, AChampBool, ::TypeInfo<bool>()), APredicat, AData);
}

Ref<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* ATable, std::u16string_view AChampBool,
                                                   std::u16string_view AChampParent, TPredicatChampBool APredicat,
                                                   void* AData) {
  return Creer<TCalculChampBoolAvecParente>(ATable, OffsetChamp(ATable, AChampBool, ::TypeInfo<bool>()),
                                            OffsetChamp(ATable, AChampParent, ::TypeInfo<Cardinal>()), APredicat, AData);
}
