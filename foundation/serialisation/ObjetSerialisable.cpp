/*
 * Supplies what serialisable classes share: access to their class meta-information, a one-Boolean
 * header, and the factory objects that create instances from a class reference.
 */
#include "foundation/serialisation/ObjetSerialisable.h"

namespace {

struct DeclarationInterfaces {
  DeclarationInterfaces() { TSingletonMetaInfo::GetMetaInfo<IInstanciateurObjetSerialisable>(); }
} gDeclarationInterfaces;

}  // namespace

Ref<IMetaInfoClasse> TObjetSerialisable::GetMetaInfoClasse() { return TSingletonMetaInfo::GetMetaInfoClasse(ClassType()); }

Integer TObjetSerialisable::SerialiserEntete(IFormatter* AFormateur) { return AFormateur->EcrireBoolean(false); }

Integer TObjetSerialisable::DeserialiserEntete(IFormatter* AFormateur) {
  bool ignore = false;
  return AFormateur->LireBoolean(ignore);
}

// MetaInfoClasse<T> calls this only while the meta-information lacks IInstanciateur, so a class
// that hides it must still declare that extension, or each request would declare again.
void TObjetSerialisable::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  // One factory object per GUID: an extension has only one container.
  Ref<IAvecConteneur> pourInstanciateur(Creer<TInstanciateurObjetSerialisable>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, pourInstanciateur.get());
  Ref<IAvecConteneur> pourObjetSerialisable(Creer<TInstanciateurObjetSerialisable>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateurObjetSerialisable::iid, pourObjetSerialisable.get());
}

TObject* TInstanciateurObjetSerialisable::CreerObjet() { return GetClasse()->CreerInstance(false); }

TObjetSerialisable* TInstanciateurObjetSerialisable::CreerObjet(bool ADetruireAZero) {
  TObject* o = GetClasse()->CreerInstance(ADetruireAZero);
  // An instance that is not a TObjetSerialisable is destroyed here, so on null the caller has
  // nothing to free.
  if (auto* s = dynamic_cast<TObjetSerialisable*>(o)) return s;
  delete o;
  return nullptr;
}
