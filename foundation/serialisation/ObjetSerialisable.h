#pragma once
// TObjetSerialisable: the base of every object written to a file, sent over the network or
// rendered in a trace. It writes and reads itself through an IFormatter in the format it is given.
//
// A serialisable class writes its inherited part first, then its own fields in declaration order,
// and passes the format it received on to the objects it nests; Deserialiser mirrors Serialiser.
// Each class that may be read back is registered once, in its .cpp:
//   ENREGISTRER_CLASSE_SERIALISABLE(TFoo)
// which declares its class meta-information and its factories. Only registered classes can be
// created from incoming data.
#include "foundation/serialisation/Formatter.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/objets/ObjetInterfacable.h"

class TObjetSerialisable;

struct IInstanciateurObjetSerialisable : IInterface {
  DECLARE_IID(IInstanciateurObjetSerialisable, "{A664AAF8-770B-407F-A93F-BDA33DEF5137}")
  virtual TObjetSerialisable* CreerObjet(bool ADetruireAZero) = 0;
};

class TObjetSerialisable : public TObjetInterfacable, public IFSTout, public IAvecMetaInfoClasse {
  DECLARE_CLASS(TObjetSerialisable, TObjetInterfacable)
  INTERFACES(TObjetSerialisable, TObjetInterfacable, IFSTout, IAvecMetaInfoClasse)

 public:
  explicit TObjetSerialisable(bool ADetruireAZero = false) : TObjetInterfacable(ADetruireAZero) {}

  // The full form: nothing of its own.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {}
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {}

  // The meta-information of the object's class.
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override;

  // The opening Boolean (false) of serialised database articles; read back and ignored.
  Integer SerialiserEntete(IFormatter* AFormateur);
  Integer DeserialiserEntete(IFormatter* AFormateur);

  // Declares the factories of a class on its meta-information: one TInstanciateurObjetSerialisable
  // under IInstanciateur, another under IInstanciateurObjetSerialisable. A class hides this static
  // to declare others.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);
};

// The factory of a serialisable class: its virtual constructor with destroy-at-zero false through
// IInstanciateur, with the caller's choice through IInstanciateurObjetSerialisable (classes that
// always count references ignore it).
class TInstanciateurObjetSerialisable : public TCustomInstanciateur, public IInstanciateurObjetSerialisable {
  DECLARE_CLASS(TInstanciateurObjetSerialisable, TCustomInstanciateur)
  INTERFACES(TInstanciateurObjetSerialisable, TCustomInstanciateur, IInstanciateurObjetSerialisable)

 public:
  explicit TInstanciateurObjetSerialisable(TClass AClasse) : TCustomInstanciateur(AClasse) {}
  TObject* CreerObjet() override;
  TObjetSerialisable* CreerObjet(bool ADetruireAZero) override;
};

// The meta-information of class T, its factories declared (by T::DeclarerInstanciateurs) at the
// first request.
template <class T>
Ref<IMetaInfoClasse> MetaInfoClasse() {
  TVerrouMetaInfo verrou;
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(T::StaticClass());
  if (!Supports<IInstanciateur>(mic)) T::DeclarerInstanciateurs(T::StaticClass(), mic.get());
  return mic;
}

#define SOLVARA_CONCAT_(A, B) A##B
#define SOLVARA_CONCAT(A, B) SOLVARA_CONCAT_(A, B)
// Registers a serialisable class (or serialisable exception) at module initialisation.
#define ENREGISTRER_CLASSE_SERIALISABLE(T) \
  [[maybe_unused]] static const bool SOLVARA_CONCAT(gEnregistrementClasse_, __COUNTER__) = (::MetaInfoClasse<T>(), true);
