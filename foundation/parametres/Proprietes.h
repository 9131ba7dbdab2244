#pragma once
// TProprietes: a tree of typed, named values addressed by dotted paths ("marges.haut" is the value
// "haut" of the sub-tree "marges"). Names ignore letter case (user locale) and never repeat. A tree
// owns its values, a sub-tree value owns its sub-tree. Every failure raises an EExceptionPropriete;
// a failed write leaves the tree as it was. Main thread, like every user of it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

DECLARE_EXCEPTION(EExceptionPropriete, Exception)
DECLARE_EXCEPTION(EExceptionProprieteTypeMismatch, EExceptionPropriete)
DECLARE_EXCEPTION(EExceptionProprieteInexistante, EExceptionPropriete)
DECLARE_EXCEPTION(EExceptionProprietePathInvalide, EExceptionPropriete)
DECLARE_EXCEPTION(EExceptionSauvegardeur, EExceptionPropriete)
DECLARE_EXCEPTION(EExceptionSauvegardeurXML, EExceptionSauvegardeur)

// A set of 0..255, 32 bytes, element n in bit n mod 8 of byte n div 8.
using TypeByteSet = std::array<Byte, 32>;

class TProprietes {
 public:
  // The kinds of value, in their stored order (0 to 9).
  enum TypeTypeProp : Byte {
    tvInteger, tvCardinal, tvInt64, tvExtended, tvString, tvBoolean, tvProprietes, tvSet, tvBlob, tvTDateTime
  };
  enum TypeSensLiaison : Byte { sLire, sEcrire };

  // One value. Built from a plain value it owns nothing: a sub-tree value only points at a tree.
  // The As... conversions check the kind and raise EExceptionProprieteTypeMismatch
  // "Type mismatch : %d attendu %d trouvé" (kind expected, kind found).
  struct TypeValeurProp {
    TypeTypeProp TypeProp = tvInteger;
    std::string VString;  // tvString, as UTF-8
    Integer VInteger = 0;
    Cardinal VCardinal = 0;
    Int64 VInt64 = 0;
    long double VExtended = 0;
    TDateTime VTDateTime = 0;
    bool VBoolean = false;
    TypeByteSet VSet{};
    const TProprietes* VProprietes = nullptr;  // not owned
    TBytes VBlob;

    TypeValeurProp() = default;
    TypeValeurProp(Integer AValeur) : TypeProp(tvInteger), VInteger(AValeur) {}
    TypeValeurProp(Cardinal AValeur) : TypeProp(tvCardinal), VCardinal(AValeur) {}
    TypeValeurProp(Int64 AValeur) : TypeProp(tvInt64), VInt64(AValeur) {}
    TypeValeurProp(long double AValeur) : TypeProp(tvExtended), VExtended(AValeur) {}
    TypeValeurProp(const String& AValeur);
    TypeValeurProp(const char16_t* AValeur) : TypeValeurProp(String(AValeur)) {}
    TypeValeurProp(bool AValeur) : TypeProp(tvBoolean), VBoolean(AValeur) {}
    static TypeValeurProp DeDateTime(TDateTime AValeur);
    static TypeValeurProp DeSet(const void* AEnsemble, Integer ATaille);
    static TypeValeurProp DeBlob(const void* ADonnees, Integer ATaille);

    Integer AsInteger() const;
    Cardinal AsCardinal() const;
    long double AsExtended() const;
    TDateTime AsDateTime() const;
    String AsString() const;
    bool AsBoolean() const;
    const TProprietes& AsProprietes() const;

   private:
    void Verifier(TypeTypeProp AAttendu) const;
  };

  struct TypeCoupleEnumere {
    String PathProp;
    TypeValeurProp ValeurProp;
  };

  // The leaves of a tree, depth first in name order, each with its full dotted path.
  class TEnumerateur {
   public:
    bool MoveNext();
    const TypeCoupleEnumere& Current() const { return FCourant; }

   private:
    friend class TProprietes;
    explicit TEnumerateur(const TProprietes& AArbre);
    struct Niveau {
      const TProprietes* Arbre;
      std::size_t Suivant;
      String Prefixe;
    };
    std::vector<Niveau> FPile;
    TypeCoupleEnumere FCourant;
  };

  TProprietes();
  ~TProprietes();
  TProprietes(const TProprietes&) = delete;
  TProprietes& operator=(const TProprietes&) = delete;

  // Adds the value under the last name of the path, creating the missing trees on the way; a name
  // already there fails with the list's duplicate error.
  void Ajouter(const String& APath, const TypeValeurProp& AValeur);
  // A sub-tree value given this way is copied. The tree form below takes the sub-tree over.
  void Ajouter(const String& APath, std::unique_ptr<TProprietes> ASousArbre);
  // As Ajouter, but a value already under the last name is replaced.
  void Affecter(const String& APath, const TypeValeurProp& AValeur);
  void Affecter(const String& APath, std::unique_ptr<TProprietes> ASousArbre);
  void AjouterSet(const String& APath, const void* AEnsemble, Integer ATaille);

  // The stored value (kind checked), or the default when the path does not exist.
  Integer Get(const String& APath, Integer ADefaut) const;
  String Get(const String& APath, const String& ADefaut) const;
  String Get(const String& APath, const char16_t* ADefaut) const { return Get(APath, String(ADefaut)); }
  bool Get(const String& APath, bool ADefaut) const;
  // Copies ATaille bytes (at most 32) of the stored set; false when absent.
  bool GetSet(const String& APath, void* AEnsemble, Integer ATaille) const;
  // The blob's bytes; empty when absent or empty.
  TBytes GetBlob(const String& APath) const;
  // The value, or EExceptionProprieteInexistante "Propriété non trouvée : %s".
  const TypeValeurProp& GetAvecException(const String& APath) const;
  // An intermediate name that is not a tree answers false.
  bool ProprieteExiste(const String& APath) const;
  // True when a value was removed; with ASupprimerPropsVide the trees the removal left empty go too.
  bool Supprimer(const String& APath, bool ASupprimerPropsVide);

  Integer NbProprietes() const { return static_cast<Integer>(FProps.size()); }
  // By sorted position; out of range raises "Index propriété hors limites (%d)".
  void GetPropNumero(Integer ANumero, String& ANom, const TypeValeurProp*& AValeur) const;
  void Vider();

  // sLire copies the stored value into the variable when the path exists (kind checked); sEcrire
  // adds the variable's value.
  void Lier(const String& APath, Integer& AVariable, TypeSensLiaison ASens);
  void Lier(const String& APath, Cardinal& AVariable, TypeSensLiaison ASens);
  void Lier(const String& APath, TDateTime& AVariable, TypeSensLiaison ASens);  // a date-time
  void Lier(const String& APath, String& AVariable, TypeSensLiaison ASens);
  void Lier(const String& APath, bool& AVariable, TypeSensLiaison ASens);
  // A one-byte enumeration stored as tvInteger; reading keeps the low byte.
  void LierEnum(const String& APath, Byte& AVariable, TypeSensLiaison ASens);
  void LierSet(const String& APath, void* AEnsemble, TypeSensLiaison ASens, Integer ATaille);

  TEnumerateur GetEnumerator() const { return TEnumerateur(*this); }

 private:
  struct TEntree;
  // The value under that name of this tree, or none.
  const TEntree* Chercher(std::u16string_view ANom) const;
  TEntree* Chercher(std::u16string_view ANom);
  // The tree holding the last name of the path and that name; with ACreer the missing trees are
  // made. None when a tree on the way is missing (not creating).
  TProprietes* Parcourir(const String& APath, String& ADernierNom, bool ACreer);
  const TProprietes* Parcourir(const String& APath, String& ADernierNom, bool AVerifierType, bool& AInvalide) const;
  const TypeValeurProp* Trouver(const String& APath) const;
  void Ecrire(const String& APath, std::unique_ptr<TEntree> AEntree, bool AAjouter);
  void Placer(std::unique_ptr<TEntree> AEntree, bool AAjouter);
  static std::unique_ptr<TEntree> NouvelleEntree(const TypeValeurProp& AValeur);
  void CopierDe(const TProprietes& ASource);  // into an empty tree

  std::vector<std::unique_ptr<TEntree>> FProps;  // sorted by name
};
