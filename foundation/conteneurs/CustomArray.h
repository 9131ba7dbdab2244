#pragma once
// TCustomArray: a serialisable growable array of values of one type, with its own sorting and
// comparison settings. It writes itself through an IFormatter (capacity, increment, flags,
// comparison mode and parameter, count, then each element) and has a named trace form.
//
// Each array class is tied in the meta-information registry to the meta-information of its
// element type: the array class's meta-information answers IAvecMetaInfoTypeElements, the
// element type's answers IAvecClasseArray, and the array class's factories answer
// IInstanciateurArray, so that code holding a type description finds and creates its array.
#include <functional>

#include "foundation/serialisation/ObjetSerialisable.h"

class TCustomArray;

// The factory of an array class with a given capacity and increment.
struct IInstanciateurArray : IInterface {
  DECLARE_IID(IInstanciateurArray, "{A14EB55B-77B6-406E-A7BF-3416A14C018B}")
  // A new array owned by the caller.
  virtual TCustomArray* CreerArray(Integer ATaille, Integer AIncrement) = 0;
};

// On the meta-information of an array class: the meta-information of its element type.
struct IAvecMetaInfoTypeElements : IInterface {
  DECLARE_IID(IAvecMetaInfoTypeElements, "{91DFF99E-FF78-4366-ACF8-A8A95BE2081A}")
  virtual Ref<IMetaInfo> GetMetaInfoTypeElements() = 0;
};

// On the meta-information of an element type: the array class that holds values of that type.
struct IAvecClasseArray : IInterface {
  DECLARE_IID(IAvecClasseArray, "{CB00858C-BFA7-4D0E-AC8E-CF999101AA99}")
  // None once the array class's meta-information is gone.
  virtual Ref<IMetaInfoClasse> GetMetaInfoClasseArray() = 0;
  virtual void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) = 0;
};

class TCustomArray : public TObjetSerialisable, public IFSPourTrace {
  DECLARE_CLASS(TCustomArray, TObjetSerialisable)
  INTERFACES(TCustomArray, TObjetSerialisable, IFSPourTrace)

 public:
  // Capacity and increment of an array made by a factory's plain creation or by Cloner.
  static constexpr Integer kIncrementParDefaut = 100;

  // Capacity 0, increment 100; sorted (being empty), duplicates allowed.
  explicit TCustomArray(bool ADetruireAZero = false);

  // A new instance of an array class (owned by the caller) with that capacity and increment.
  static TCustomArray* CreerArray(TClass AClasse, Integer ATaille, Integer AIncrement);

  virtual Integer GetNombreElements() const = 0;
  // Sets the count directly: new slots hold empty elements, dropped ones are cleared.
  virtual void SetNombreElements(Integer ANombre) = 0;
  virtual Integer GetTaille() const = 0;
  // Sets the capacity, only when the count is below it.
  virtual void SetTaille(Integer ATaille) = 0;
  virtual void ViderElement(Integer AIndice) = 0;
  // -1, 0 or 1 (any other result: the elements cannot be compared).
  virtual Integer ComparerElements(Integer AIndice1, Integer AIndice2, IInterface* AParam, Integer AMode) const = 0;
  virtual void SerialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserElement(Integer AIndice, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  // Indexes outside 0..count-1 are ignored.
  virtual void Supprimer(Integer AIndice) = 0;
  virtual bool EstElementNul(Integer AIndice) const = 0;
  // Empties the array and copies the source's settings (and, from an array of the same element
  // type, its elements).
  virtual void Assigner(TCustomArray* ASource);
  // A copy (owned by the caller) of the same class.
  virtual TCustomArray* Cloner();
  virtual void AjouterElementsDe(TCustomArray* ASource) = 0;
  virtual void RetirerElementsDe(TCustomArray* ASource) = 0;
  virtual void Echanger(Integer AIndice1, Integer AIndice2) = 0;
  virtual void Deplacer(Integer ADe, Integer AVers) = 0;

  // Clears every element, then sets the count to 0; the capacity stays.
  void Vider();

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The two factories (IInstanciateur, IInstanciateurArray) of an array class.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);
  // Ties an array class to its element type: the class answers IAvecMetaInfoTypeElements, and the
  // element type's IAvecClasseArray points at the class (created, or re-pointed when another
  // array class held it). Nothing when the class is already tied.
  static void LierMetaInfoElement(IMetaInfoClasse* AMetaInfo, const Ref<IMetaInfo>& AMetaInfoElement);
  // The array class of an element type; none when no array class holds that type.
  static Ref<IMetaInfoClasse> MetaInfoClasseArrayDe(IMetaInfo* AMetaInfoElement);

  Integer IncrementTaille = kIncrementParDefaut;
  bool LibererElements = false;
  bool Trie = true;
  Integer ModeComparaison = 0;
  Ref<IInterface> ParamComparaison;
  bool ToujoursTrie = false;
  bool DoublonsAutorises = true;

 protected:
  // The fewest bytes one element takes in a binary stream: counts read are bounded by it.
  virtual Integer TailleMinimaleElement() const { return 1; }
  // The capacity after one growth of a full storage of ACapacite (an increment below 1 grows by one).
  Integer CapaciteSuivante(Integer ACapacite) const;
  // The search shared by every element type. ACompareA (I) compares the searched value with element
  // I. Linear when ALineaire, else by bisection over sorted elements; see Rechercher of the arrays.
  bool RechercherPar(const std::function<Integer(Integer)>& ACompareA, bool ALineaire, Integer& APos, Integer ADebut,
                     bool AVersLaFin) const;
};

// The factory of an array class: its plain creation makes an array of capacity 0 and increment 100.
class TInstanciateurArray : public TCustomInstanciateur, public IInstanciateurArray {
  DECLARE_CLASS(TInstanciateurArray, TCustomInstanciateur)
  INTERFACES(TInstanciateurArray, TCustomInstanciateur, IInstanciateurArray)

 public:
  explicit TInstanciateurArray(TClass AClasse) : TCustomInstanciateur(AClasse) {}
  TObject* CreerObjet() override;
  TCustomArray* CreerArray(Integer ATaille, Integer AIncrement) override;
};

// Attached to an array class's meta-information: its element type's meta-information. When it
// goes, the element type stops pointing at the array class that held it.
class TAvecMetaInfoTypeElements : public TObjetInterfacable, public IAvecMetaInfoTypeElements {
  DECLARE_CLASS(TAvecMetaInfoTypeElements, TObjetInterfacable)
  INTERFACES(TAvecMetaInfoTypeElements, TObjetInterfacable, IAvecMetaInfoTypeElements)

 public:
  TAvecMetaInfoTypeElements(Ref<IMetaInfo> AMetaInfoElement, IMetaInfoClasse* AMetaInfoClasseArray);
  ~TAvecMetaInfoTypeElements() override;
  Ref<IMetaInfo> GetMetaInfoTypeElements() override { return FMetaInfoElement; }

 private:
  Ref<IMetaInfo> FMetaInfoElement;
  IMetaInfoClasse* FMetaInfoClasseArray;  // the container, not counted
};

// Attached to an element type's meta-information: its array class's meta-information, not counted
// (the array class holds the element type, and clears this link when it goes).
class TAvecClasseArray : public TObjetInterfacable, public IAvecClasseArray {
  DECLARE_CLASS(TAvecClasseArray, TObjetInterfacable)
  INTERFACES(TAvecClasseArray, TObjetInterfacable, IAvecClasseArray)

 public:
  explicit TAvecClasseArray(IMetaInfoClasse* AMetaInfo) : TObjetInterfacable(true), FMetaInfo(AMetaInfo) {}
  Ref<IMetaInfoClasse> GetMetaInfoClasseArray() override { return Ref<IMetaInfoClasse>(FMetaInfo); }
  void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) override { FMetaInfo = AMetaInfo; }
  // Compares without taking a reference (usable while that meta-information is being destroyed).
  bool PointeSur(const IMetaInfoClasse* AMetaInfo) const { return FMetaInfo == AMetaInfo; }

 private:
  IMetaInfoClasse* FMetaInfo;
};
