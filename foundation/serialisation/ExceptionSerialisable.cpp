/*
 * Makes exceptions write and read their own content through a formatter, and supplies the factory
 * that recreates them. Each subclass calls its base before handling its own field, so the order in
 * the data runs from base to subclass and must be the same on both sides. Interface queries go
 * through the virtual ChercherInterface, which a subclass extends by trying its own table and then
 * the base.
 */
#include "foundation/serialisation/ExceptionSerialisable.h"

ENREGISTRER_CLASSE_SERIALISABLE(EExceptionSerialisable)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionSerialisableAvecTitre)

HRESULT EExceptionSerialisable::QueryInterface(const TGUID& AIid, void** AObj) {
  *AObj = nullptr;
  return ChercherInterface(AIid, AObj) ? S_OK : E_NOINTERFACE;
}

bool EExceptionSerialisable::ChercherInterface(const TGUID& AIid, void** AObj) {
  // IInterface is answered with the pointer InterfaceObjet gives, so repeated queries on one
  // object return the same address.
  if (AIid == IInterface::iid) {
    *AObj = InterfaceObjet();
    return true;
  }
  return ::detail::ChercherDansTable<EExceptionSerialisable, IFSTout, IAvecMetaInfoClasse>(this, AIid, AObj);
}

void EExceptionSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) { AFormateur->EcrireString(Message()); }

void EExceptionSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  String message;
  // A negative result keeps the message the exception already had.
  if (AFormateur->LireString(message) >= 0) SetMessage(std::move(message));
}

Ref<IMetaInfoClasse> EExceptionSerialisable::GetMetaInfoClasse() { return TSingletonMetaInfo::GetMetaInfoClasse(ClassType()); }

void EExceptionSerialisable::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  Ref<IAvecConteneur> instanciateur(Creer<TInstanciateurExceptionSerialisable>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, instanciateur.get());
}

void EExceptionSerialisableAvecTitre::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FTitre);
}

void EExceptionSerialisableAvecTitre::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FTitre);
}

TObject* TInstanciateurExceptionSerialisable::CreerObjet() { return GetClasse()->CreerInstance(); }

Ref<IInterface> TInstanciateurExceptionSerialisable::CreerInterface() {
  TObject* o = CreerObjet();
  // Exceptions do not count references: the caller frees it (LibererObjet).
  if (IInterface* i = InterfaceDeObjet(o)) return Ref<IInterface>(i);
  // With no IInterface there is nothing to hand to the caller, so the instance is deleted here,
  // while its only pointer is still known.
  delete o;
  return nullptr;
}
