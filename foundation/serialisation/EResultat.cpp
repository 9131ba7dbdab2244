#include "foundation/serialisation/EResultat.h"

ENREGISTRER_CLASSE_SERIALISABLE(EResultat)
ENREGISTRER_CLASSE_SERIALISABLE(EResultatAnnulation)

EResultat::EResultat(const Ref<IResultat>& AResultat) : FResultat(AResultat) {
  if (FResultat) SetMessage(FResultat->GetMessage());
}

bool EResultat::ChercherInterface(const TGUID& AIid, void** AObj) {
  if (::detail::ChercherDansTable<EResultat, IExceptionAvecResultat>(this, AIid, AObj)) return true;
  return EExceptionSerialisable::ChercherInterface(AIid, AObj);
}

void EResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireObjetInterface(FResultat.get(), AFormat);
}

void EResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  FResultat = nullptr;
  Ref<IInterface> objet;
  AFormateur->LireObjetInterface(AFormat, objet);
  if (Ref<IResultat> r = Supports<IResultat>(objet)) {
    FResultat = std::move(r);
    SetMessage(FResultat->GetMessage());
  } else {
    LibererObjet(objet);
  }
}

void EResultat::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  Ref<IAvecConteneur> instanciateur(Creer<TInstanciateurEResultat>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, instanciateur.get());
}
