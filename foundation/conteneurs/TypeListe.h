#pragma once
// Value lists passed around by value: TypeListeInteger, TypeListeCardinal, TypeListeObjet (object
// references, never freed by the list) and TypeListeString. Items keep their insertion order and
// compare by equality (identity for objects, exact text for strings). Positions may be negative:
// -1 is the last item. Searches give the complement of the count (-Count-1) when nothing is found.
#include <initializer_list>
#include <span>

#include "foundation/conteneurs/TableauPartage.h"

template <class T>
class TypeListe : public TTableauPartage<T> {
  using Base = TTableauPartage<T>;
  using Base::FCount;
  using Base::FItems;

 public:
  // Compares two items for sorting: negative, zero or positive.
  using TypeMethodeComparaisonListe = int (*)(const T& A, const T& B);

  TypeListe() = default;
  TypeListe(std::initializer_list<T> AItems) { Append(AItems); }

  // Adds one item at the end; gives its position.
  Integer Append(T X) { return this->AjouterEnFin(std::move(X)); }
  void Append(std::span<const T> AListe) {
    for (const T& x : AListe) this->AjouterEnFin(x);
  }
  void Append(std::initializer_list<T> AListe) { Append(std::span<const T>(AListe.begin(), AListe.size())); }
  void Append(const TypeListe& AListe) {
    TypeListe source = AListe;  // shares the storage: appending a list to itself sees its old items
    for (Integer i = 0; i < source.FCount; ++i) this->AjouterEnFin(source.Slot(i));
  }

  // Inserts X at APos (0..Count, negative from the end), shifting the following items up.
  void Insert(Integer APos, T X) {
    APos = this->Normaliser(APos);
    if (APos < 0 || APos > FCount) RaiseErreurEtendue();
    this->InsererA(APos, std::move(X));
  }

  // Removes the item at APos and gives it back.
  T Delete(Integer APos) {
    APos = this->Normaliser(APos);
    this->VerifierPosition(APos);
    return this->SupprimerA(APos);
  }

  // Removes the first (or, from the end, the last) occurrence of X; gives the position it had, or a
  // negative value when X is absent.
  Integer RemoveOnce(const T& X, bool AFromEnd = false) {
    Integer pos = AFromEnd ? LastIndexOf(X) : IndexOf(X);
    if (pos >= 0) this->SupprimerA(pos);
    return pos;
  }

  // Removes every occurrence of X; gives how many were removed.
  Integer RemoveAll(const T& X) {
    TypeListe reste;
    Integer retires = 0;
    for (Integer i = 0; i < FCount; ++i) {
      if (this->Slot(i) == X)
        ++retires;
      else
        reste.Append(this->Slot(i));
    }
    *this = std::move(reste);
    return retires;
  }

  bool Contains(const T& X) const { return IndexOf(X) >= 0; }

  // First position at or after ADebut holding X, else ~Count.
  Integer IndexOf(const T& X, Integer ADebut = 0) const {
    for (Integer i = std::max(this->Normaliser(ADebut), 0); i < FCount; ++i)
      if (this->Slot(i) == X) return i;
    return ~FCount;
  }

  // Last position strictly before AApresFin holding X (0 means the count), else ~Count.
  Integer LastIndexOf(const T& X, Integer AApresFin = 0) const {
    Integer fin = AApresFin == 0 ? FCount : this->Normaliser(AApresFin);
    for (Integer i = std::min(fin, FCount) - 1; i >= 0; --i)
      if (this->Slot(i) == X) return i;
    return ~FCount;
  }

  // Empties the list, drops its storage, then appends the items.
  void Assign(std::span<const T> AListe) {
    this->Reinitialiser(0);
    Append(AListe);
  }
  void Assign(std::initializer_list<T> AListe) { Assign(std::span<const T>(AListe.begin(), AListe.size())); }
  // Takes the other's count and a private copy of its whole storage.
  void Assign(const TypeListe& AListe) { this->CopierDe(AListe); }

  // Writes item N (negative from the end); ERangeError outside the items.
  void SetVal(Integer N, T X) {
    this->Privatiser();
    N = this->Normaliser(N);
    this->VerifierPosition(N);
    this->Slot(N) = std::move(X);
  }
};

using TypeListeInteger = TypeListe<Integer>;
using TypeListeCardinal = TypeListe<Cardinal>;
using TypeListeObjet = TypeListe<TObject*>;
using TypeListeString = TypeListe<String>;

// Arrays built from argument lists; each has exactly the values given.
TCardinalDynArray TableauCardinaux(std::initializer_list<Cardinal> AValeurs);
TCardinalDynArray TableauCardinaux(std::span<const Cardinal> AValeurs);
TStringDynArray TableauChaines(std::initializer_list<String> AValeurs);
TBytes TableauOctets(std::initializer_list<Byte> AValeurs);
