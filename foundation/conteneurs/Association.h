#pragma once
// Sorted associations: keys mapped to values, with a null value that stands for "no entry" (reading
// an absent key gives it, setting a key to it removes the key). Pairs live in a slot store whose
// freed slots are reused; sorted arrays of slot numbers index them by key and, on request, by value,
// and are searched by bisection. An association may own its values: it then releases a value it no
// longer holds (when no other key still holds it, which only the value index can tell; without it,
// owned values must be distinct objects).
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Ordre.h"

template <class K, class V, class TOrdreCle, class TOrdreValeur>
class TAssociation : public TObjetInterfacable {
 public:
  // The general constructor (CreateComplet).
  TAssociation(V AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs);
  // Subclasses that release owned values run Vider in their own destructor.
  ~TAssociation() override;

  // The value of the key (of its first pair when keys repeat), or the null value.
  V GetValeur(const K& ACle) const;
  V operator[](const K& ACle) const { return GetValeur(ACle); }
  // Adds, changes or (with the null value) removes the key's pair.
  void SetValeur(const K& ACle, V AValeur);
  // With repeated keys: adds the pair unless it is there already. With unique keys: SetValeur.
  void Ajouter(const K& ACle, V AValeur);
  bool ContientCle(const K& ACle) const;

  // The distinct keys in ascending order; false at the end.
  bool PremiereCle(K& ACle);
  bool CleSuivante(K& ACle);
  // Every pair in key order (same cursor as the keys).
  bool Premier(K& ACle, V& AValeur);
  bool Suivant(K& ACle, V& AValeur);
  // The distinct values in ascending order; needs the value index (EInvalidOperation otherwise).
  bool PremiereValeur(V& AValeur);
  bool ValeurSuivante(V& AValeur);

  // Live pairs with unique keys, else distinct keys.
  Integer NbElements() const;
  // Removes every pair, releasing owned values once each; the arrays keep their capacity.
  void Vider();

  V ValeurNulle() const { return FValeurNulle; }
  bool CleUnique() const { return FCleUnique; }
  bool ValeursPossedees() const { return FValeursPossedees; }
  bool ValeursIndexees() const { return FIndexerValeurs; }
  // Slots ever used since the last Vider (the high-water mark of the pair store).
  Integer NbSlots() const { return FNbSlots; }

 protected:
  // Called with an owned value the association no longer holds.
  virtual void LibererValeurPossedee(V& AValeur) {}

 private:
  struct TPaire {
    K Cle{};
    V Valeur{};
  };
  static int ComparerCles(const K& A, const K& B) { return TOrdreCle::Comparer(A, B); }
  static int ComparerValeurs(const V& A, const V& B) { return TOrdreValeur::Comparer(A, B); }
  const TPaire& PaireCle(Integer APos) const { return FPaires[static_cast<std::size_t>(FIndexCles[APos])]; }
  const TPaire& PaireValeur(Integer APos) const { return FPaires[static_cast<std::size_t>(FIndexValeurs[APos])]; }

  // Bisection over a sorted index; ACompare(slot) compares the searched item with a slot's pair.
  template <class F>
  Integer Chercher(const std::vector<Integer>& AIndex, F ACompare, bool AArretSurEgal, bool& ATrouve) const;
  Integer ChercherCle(const K& ACle, bool& ATrouve) const;
  bool ValeurPresente(const V& AValeur) const;
  // First position not below the pair: by key then value in the key index, by value then key in
  // the value index.
  Integer PositionPaire(bool AIndexValeurs, const K& ACle, const V& AValeur) const;
  // Position of the slot in the value index.
  Integer PositionSlotParValeur(Integer ASlot) const;

  void AjouterPaire(Integer APosCle, const K& ACle, V AValeur);
  void ChangerValeur(Integer APosCle, V AValeur);
  void RetirerPaire(Integer APosCle);
  void Liberer(V AValeur);

  static void InsererDansIndex(std::vector<Integer>& AIndex, Integer AUtilises, Integer APos, Integer ASlot);
  static void RetirerDeIndex(std::vector<Integer>& AIndex, Integer AUtilises, Integer APos);

  std::vector<TPaire> FPaires;        // the pair store; its length is its capacity
  Integer FNbSlots = 0;               // slots ever used
  std::vector<Integer> FSlotsLibres;  // used length FNbSlots - FNbElements, last in first out
  std::vector<Integer> FIndexCles;
  std::vector<Integer> FIndexValeurs;
  Integer FNbElements = 0;
  Integer FCurseurCle = -1;
  Integer FCurseurValeur = -1;
  bool FCleUnique;
  bool FValeursPossedees;
  bool FIndexerValeurs;
  V FValeurNulle;
};

// Unsigned keys and values; the null value is given.
class TAssociationCardinalCardinal_BASE : public TAssociation<Cardinal, Cardinal, TOrdreNaturel, TOrdreNaturel> {
  DECLARE_CLASS(TAssociationCardinalCardinal_BASE, TObjetInterfacable)
 public:
  TAssociationCardinalCardinal_BASE(Cardinal AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, ACleUnique, AValeursPossedees, AIndexerValeurs) {}
  TAssociationCardinalCardinal_BASE(Cardinal AValeurNulle, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, true, false, AIndexerValeurs) {}
};

class TAssociationCardinalCardinal : public TAssociationCardinalCardinal_BASE {
  DECLARE_CLASS(TAssociationCardinalCardinal, TAssociationCardinalCardinal_BASE)
 public:
  TAssociationCardinalCardinal(Cardinal AValeurNulle, bool AIndexerValeurs)
      : TAssociationCardinalCardinal_BASE(AValeurNulle, AIndexerValeurs) {}
};

// String keys in code-unit order (case-sensitive), unsigned values; the null value is given.
class TAssociationStringCardinal_BASE : public TAssociation<String, Cardinal, TOrdreNaturel, TOrdreNaturel> {
  DECLARE_CLASS(TAssociationStringCardinal_BASE, TObjetInterfacable)
 public:
  TAssociationStringCardinal_BASE(Cardinal AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, ACleUnique, AValeursPossedees, AIndexerValeurs) {}
  TAssociationStringCardinal_BASE(Cardinal AValeurNulle, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, true, false, AIndexerValeurs) {}
};

class TAssociationStringCardinal : public TAssociationStringCardinal_BASE {
  DECLARE_CLASS(TAssociationStringCardinal, TAssociationStringCardinal_BASE)
 public:
  TAssociationStringCardinal(Cardinal AValeurNulle, bool AIndexerValeurs)
      : TAssociationStringCardinal_BASE(AValeurNulle, AIndexerValeurs) {}
};

// String keys in code-unit order (case-sensitive), objects as values (none is the null value).
class TAssociationStringObject_BASE : public TAssociation<String, TObject*, TOrdreNaturel, TOrdreReference> {
  DECLARE_CLASS(TAssociationStringObject_BASE, TObjetInterfacable)
 public:
  TAssociationStringObject_BASE(TObject* AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, ACleUnique, AValeursPossedees, AIndexerValeurs) {}
};

// May own its objects: an owned object is freed once no key holds it any more.
class TAssociationStringObject : public TAssociationStringObject_BASE {
  DECLARE_CLASS(TAssociationStringObject, TAssociationStringObject_BASE)
 public:
  TAssociationStringObject(bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociationStringObject_BASE(nullptr, true, AValeursPossedees, AIndexerValeurs) {}
  ~TAssociationStringObject() override;

 protected:
  void LibererValeurPossedee(TObject*& AValeur) override;
};

// Class references to class references; TObject is the null value.
class TAssociationClasseClasse_BASE : public TAssociation<TClass, TClass, TOrdreReference, TOrdreReference> {
  DECLARE_CLASS(TAssociationClasseClasse_BASE, TObjetInterfacable)
 public:
  TAssociationClasseClasse_BASE(TClass AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, ACleUnique, AValeursPossedees, AIndexerValeurs) {}
};

class TAssociationClasseClasse : public TAssociationClasseClasse_BASE {
  DECLARE_CLASS(TAssociationClasseClasse, TAssociationClasseClasse_BASE)
 public:
  TAssociationClasseClasse() : TAssociationClasseClasse_BASE(TObject::StaticClass(), true, false, false) {}
};

// Objects to class references; TObject is the null value.
class TAssociationObjetClasse_BASE : public TAssociation<TObject*, TClass, TOrdreReference, TOrdreReference> {
  DECLARE_CLASS(TAssociationObjetClasse_BASE, TObjetInterfacable)
 public:
  TAssociationObjetClasse_BASE(TClass AValeurNulle, bool ACleUnique, bool AValeursPossedees, bool AIndexerValeurs)
      : TAssociation(AValeurNulle, ACleUnique, AValeursPossedees, AIndexerValeurs) {}
};

class TAssociationObjetClasse : public TAssociationObjetClasse_BASE {
  DECLARE_CLASS(TAssociationObjetClasse, TAssociationObjetClasse_BASE)
 public:
  TAssociationObjetClasse() : TAssociationObjetClasse_BASE(TObject::StaticClass(), true, false, false) {}
};

extern template class TAssociation<Cardinal, Cardinal, TOrdreNaturel, TOrdreNaturel>;
extern template class TAssociation<String, Cardinal, TOrdreNaturel, TOrdreNaturel>;
extern template class TAssociation<String, TObject*, TOrdreNaturel, TOrdreReference>;
extern template class TAssociation<TClass, TClass, TOrdreReference, TOrdreReference>;
extern template class TAssociation<TObject*, TClass, TOrdreReference, TOrdreReference>;
