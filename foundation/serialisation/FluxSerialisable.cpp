/*
 * Moves a memory stream through a binary formatter, content first and position second. Both
 * directions ask the formatter for IBinaryFormatter and raise before touching any data when it is
 * not there. After that they differ: a negative result while writing raises, while a negative
 * result while reading simply ends the method.
 */
#include "foundation/serialisation/FluxSerialisable.h"

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/serialisation/ExceptionSerialisable.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(FluxSerialisable_RS_FormateurBinaireAttendu, u"Un flux ne s'écrit et ne se lit qu'au format binaire");

ENREGISTRER_CLASSE_SERIALISABLE(TFluxSerialisable)

HRESULT TFluxSerialisable::QueryInterface(const TGUID& AIid, void** AObj) {
  *AObj = nullptr;
  if (AIid == IInterface::iid) {
    *AObj = InterfaceObjet();
    return S_OK;
  }
  return ::detail::ChercherDansTable<TFluxSerialisable, IFSTout, IAvecMetaInfoClasse>(this, AIid, AObj) ? S_OK
                                                                                                       : E_NOINTERFACE;
}

void TFluxSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  Ref<IBinaryFormatter> binaire = Supports<IBinaryFormatter>(AFormateur);
  if (!binaire) throw EWriteError(FluxSerialisable_RS_FormateurBinaireAttendu);
  // The position is saved before the content is written and put back before the result is tested,
  // so a negative result also leaves the stream where the caller had it.
  const Int64 position = Position();
  const Integer ecrit = binaire->EcrireFlux(this);
  SetPosition(position);
  if (ecrit < 0 || AFormateur->EcrireInt64(position) < 0) throw EWriteError(FluxSerialisable_RS_FormateurBinaireAttendu);
}

void TFluxSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  Ref<IBinaryFormatter> binaire = Supports<IBinaryFormatter>(AFormateur);
  if (!binaire) throw EReadError(FluxSerialisable_RS_FormateurBinaireAttendu);
  // Emptying the stream first keeps bytes of an earlier, longer content from surviving behind the
  // new ones.
  SetSize(0);
  SetPosition(0);
  Int64 position = 0;
  // The position is applied only when both reads succeed. With 10 bytes read, a position of 25
  // becomes 10 and one of -3 becomes 0.
  if (binaire->LireFlux(this) < 0 || AFormateur->LireInt64(position) < 0) return;
  // A position read from outside stays within the bytes read.
  SetPosition(position < 0 ? 0 : (position > Size() ? Size() : position));
}

Ref<IMetaInfoClasse> TFluxSerialisable::GetMetaInfoClasse() { return TSingletonMetaInfo::GetMetaInfoClasse(ClassType()); }

void TFluxSerialisable::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  // The factory of objects that do not count references: it creates the instance and hands out
  // its interface; the reader's caller frees it.
  Ref<IAvecConteneur> instanciateur(Creer<TInstanciateurExceptionSerialisable>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, instanciateur.get());
}
