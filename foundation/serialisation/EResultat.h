#pragma once
// EResultat: the exception that carries a result; its message is the result's.
#include <exception>

#include "foundation/serialisation/ExceptionSerialisable.h"
#include "foundation/serialisation/Resultat.h"

struct IExceptionAvecResultat : IInterface {
  DECLARE_IID(IExceptionAvecResultat, "{C275F90D-68F5-418E-82DF-A3280560C496}")
  virtual Ref<IResultat> GetResultat() = 0;
};

class EResultat : public EExceptionSerialisable, public IExceptionAvecResultat {
  DECLARE_EXCEPTION_MEMBERS(EResultat, EExceptionSerialisable)

 public:
  explicit EResultat(const Ref<IResultat>& AResultat);

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return EExceptionSerialisable::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }
  Ref<IResultat> GetResultat() override { return FResultat; }

  // The message, then the result as an object ("NIL" for none).
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Keeps the object read when it is a result, and takes its message.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // One TInstanciateurEResultat under IInstanciateur.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  bool ChercherInterface(const TGUID& AIid, void** AObj) override;

 private:
  Ref<IResultat> FResultat;
};

class EResultatAnnulation : public EResultat {
  DECLARE_EXCEPTION_MEMBERS(EResultatAnnulation, EResultat)
};

// The factory of EResultat classes: an instance with no result.
class TInstanciateurEResultat : public TInstanciateurExceptionSerialisable {
  DECLARE_CLASS(TInstanciateurEResultat, TInstanciateurExceptionSerialisable)

 public:
  using TInstanciateurExceptionSerialisable::TInstanciateurExceptionSerialisable;
};

// The message of an exception, followed by those of the results it carries, each once: the cause
// of a failure (a full disk under a failed save, a malformed value under a failed read) lies one or
// several levels down.
String MessageComplet(const std::exception& AErreur);
