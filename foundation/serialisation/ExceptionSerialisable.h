#pragma once
// Exceptions that cross processes: their class meta-information name travels with their content
// (the message, then what subclasses add), and the reading side recreates an instance of the same
// class, which the caller then raises:
//   std::unique_ptr<EExceptionSerialisable> e(formateur->LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()));
//   if (e) e->Raise();
// They answer IFSTout and IAvecMetaInfoClasse without counting references (the raise mechanism
// owns exceptions).
#include "foundation/support/Exception.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/serialisation/ObjetSerialisable.h"

class EExceptionSerialisable : public Exception, public IFSTout, public IAvecMetaInfoClasse, public TAvecInterfaceObjet {
  DECLARE_EXCEPTION_MEMBERS(EExceptionSerialisable, Exception)

 public:
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }
  IInterface* InterfaceObjet() override { return static_cast<IFSTout*>(this); }

  // The message.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override;

  // One TInstanciateurExceptionSerialisable under IInstanciateur.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);

 protected:
  virtual bool ChercherInterface(const TGUID& AIid, void** AObj);
};

// The message, then the title.
class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
  DECLARE_EXCEPTION_MEMBERS(EExceptionSerialisableAvecTitre, EExceptionSerialisable)

 public:
  EExceptionSerialisableAvecTitre(String AMessage, String ATitre) : EExceptionSerialisable(std::move(AMessage)), FTitre(std::move(ATitre)) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const String& Titre() const { return FTitre; }
  void SetTitre(String ATitre) { FTitre = std::move(ATitre); }

 private:
  String FTitre;
};

// The factory of a serialisable exception class: an instance with an empty message.
class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
  DECLARE_CLASS(TInstanciateurExceptionSerialisable, TCustomInstanciateur)

 public:
  explicit TInstanciateurExceptionSerialisable(TClass AClasse) : TCustomInstanciateur(AClasse) {}
  TObject* CreerObjet() override;
  Ref<IInterface> CreerInterface() override;
};
