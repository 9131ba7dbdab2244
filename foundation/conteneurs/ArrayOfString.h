#pragma once
// TArrayOfString: the serialisable array of strings. Its capacity grows by IncrementTaille when the
// storage is full; out-of-range indexes never raise (reads give the empty string, writes,
// insertions and deletions are ignored). Strings compare case-insensitively in the user's locale,
// in reverse when ModeComparaison is 1. An always-sorted array (ToujoursTrie) places every value
// it is given and refuses positional writes.
#include <vector>

#include "foundation/conteneurs/CustomArray.h"

class TArrayOfString;

// Forward iteration: while (it.MoveNext()) f(it.Current()); it sees the array as it is at each step.
class TIterateurArrayOfString {
 public:
  explicit TIterateurArrayOfString(const TArrayOfString* ATableau) : FTableau(ATableau) {}
  bool MoveNext();
  String Current() const;

 private:
  const TArrayOfString* FTableau;  // not owned
  Integer FIndiceCourant = -1;
};

class TArrayOfString : public TCustomArray {
  DECLARE_CLASS(TArrayOfString, TCustomArray)

 public:
  // The meta-information of the string type ("STRING"), to which this class is tied.
  static constexpr TGUID kGuidMetaInfoTypeString = TGUID::Parse("{D1A6AC12-502B-45F7-ACB9-66CBE41680B7}");
  static constexpr const char16_t* kNomMetaInfoTypeString = u"STRING";

  explicit TArrayOfString(bool ADetruireAZero = false) : TCustomArray(ADetruireAZero) {}
  TArrayOfString(Integer ATaille, Integer AIncrement);
  ~TArrayOfString() override;

  Integer GetNombreElements() const override { return static_cast<Integer>(FElements.size()); }
  void SetNombreElements(Integer ANombre) override;
  Integer GetTaille() const override { return FTaille; }
  void SetTaille(Integer ATaille) override;
  void ViderElement(Integer AIndice) override;
  Integer ComparerElements(Integer AIndice1, Integer AIndice2, IInterface* AParam, Integer AMode) const override;
  void SerialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Supprimer(Integer AIndice) override;
  bool EstElementNul(Integer AIndice) const override;
  void Assigner(TCustomArray* ASource) override;
  // The elements of another string array, each through Ajouter / Retirer.
  void AjouterElementsDe(TCustomArray* ASource) override;
  void RetirerElementsDe(TCustomArray* ASource) override;
  void Echanger(Integer AIndice1, Integer AIndice2) override;
  // Moves an element; nothing when the array is always sorted or either index is outside 0..count-1.
  void Deplacer(Integer ADe, Integer AVers) override;

  // The empty string outside 0..count-1.
  String GetElement(Integer AIndice) const;
  // Ignored when always sorted or outside 0..count-1; the array is then no longer known sorted.
  void SetElement(Integer AIndice, const String& AValeur);
  // Appends (and the array is no longer known sorted), or, when always sorted, places the value at
  // its sorted position unless it is present and duplicates are refused. The value's position.
  Integer Ajouter(const String& AValeur);
  // Ignored when always sorted or outside 0..count.
  void Inserer(const String& AValeur, Integer AIndice);
  // Removes up to ANombre elements equal to the value (a negative ANombre: all); how many went.
  Integer SupprimerValeur(const String& AValeur, Integer ANombre);
  // Removes every element equal to the value; true when any was removed.
  bool Retirer(const String& AValeur);

  // Searches the value from ADebut, forward or backward. With the array's own comparison on a
  // sorted array, by bisection: APos is then, forward, the first position at or after ADebut
  // whose element is not below the value, backward the last position at or before ADebut whose
  // element is not above it. Otherwise linearly: APos is the position found, else the count
  // (forward) or -1 (backward). False with APos = ADebut when ADebut is outside 0..count-1.
  bool Rechercher(const String& AValeur, Integer AMode, IInterface* AParam, Integer& APos, Integer ADebut = 0,
                  bool AVersLaFin = true) const;
  // The same with the array's own comparison.
  bool Rechercher(const String& AValeur, Integer& APos, Integer ADebut = 0, bool AVersLaFin = true) const;

  TIterateurArrayOfString GetEnumerator() const { return TIterateurArrayOfString(this); }
  std::vector<String>::const_iterator begin() const { return FElements.begin(); }
  std::vector<String>::const_iterator end() const { return FElements.end(); }

  // -1, 0 or 1: case-insensitive comparison in the user's locale, reversed in mode 1.
  static Integer ComparerValeurs(const String& AValeur1, const String& AValeur2, Integer AMode);

  // The meta-information of the element type, "STRING".
  static Ref<IMetaInfo> DeclarerMetaInfoElement();
  // The factories, and the tie to the element type.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  // A string is at least its int32 byte count.
  Integer TailleMinimaleElement() const override { return 4; }

 private:
  bool DansBornes(Integer AIndice) const { return AIndice >= 0 && AIndice < GetNombreElements(); }
  void InsererA(Integer APos, const String& AValeur);

  // The live elements; the capacity is FTaille (at least their count), grown by IncrementTaille.
  std::vector<String> FElements;
  Integer FTaille = 0;
};
