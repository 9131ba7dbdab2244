/*
 * Implements results as a tree that can be written, read back, flattened or turned into an
 * exception. A result owns its sub-results through counted references, and each nested one passes
 * through the formatter as an object with its class name. Derived errors add their own fields
 * after the inherited part, so reading must follow the same order.
 */
#include "foundation/serialisation/Resultat.h"

#include "foundation/serialisation/EResultat.h"

ENREGISTRER_CLASSE_SERIALISABLE(TResultat)
ENREGISTRER_CLASSE_SERIALISABLE(TErreur_)
ENREGISTRER_CLASSE_SERIALISABLE(TErreur)
ENREGISTRER_CLASSE_SERIALISABLE(TErreurAnnulation)

void TResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireLongInt(static_cast<LongInt>(FResultats.size()));
  for (const Ref<IResultat>& r : FResultats) AFormateur->EcrireObjetInterface(r.get(), AFormat);
}

void TResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  LongInt nombre = 0;
  // On a failed count nothing can be read in step, so the sub-results already held stay as they
  // are.
  if (AFormateur->LireLongInt(nombre) < 0) return;
  for (LongInt i = 0; i < nombre; ++i) {
    Ref<IInterface> objet;
    // A failed read (lenient mode) leaves nothing further in step.
    if (AFormateur->LireObjetInterface(AFormat, objet) < 0) {
      LibererObjet(objet);
      return;
    }
    // An object of another class has still been consumed from the stream, so the next read stays
    // aligned; only the object is dropped.
    if (Ref<IResultat> r = Supports<IResultat>(objet))
      FResultats.push_back(std::move(r));
    else
      LibererObjet(objet);
  }
}

IResultats TResultat::GetTousLesResultats() {
  IResultats tous;
  for (const Ref<IResultat>& r : FResultats) {
    tous.push_back(r);
    // A result holding B and C, where B holds D, gives B, D, C.
    IResultats descendants = r->GetTousLesResultats();
    tous.insert(tous.end(), descendants.begin(), descendants.end());
  }
  return tous;
}

std::unique_ptr<Exception> TResultat::CreerException() {
  Ref<IResultat> moi(InterfaceResultat(this));
  // EstAnnulation is virtual, so a TErreurAnnulation takes this branch without overriding
  // CreerException.
  if (EstAnnulation()) return std::make_unique<EResultatAnnulation>(moi);
  return std::make_unique<EResultat>(moi);
}

void TResultat::AjouterResultat(const Ref<IResultat>& AResultat) {
  if (AResultat) FResultats.push_back(AResultat);
}

void TResultat::AjouterAuResultatParent(IResultat* AParent) {
  if (AParent != nullptr) AParent->AjouterResultat(Ref<IResultat>(InterfaceResultat(this)));
}

void TErreur_::AjouterAuResultat(Ref<IResultat>& AResultat, const String& AMessage) {
  // The message serves only when a parent has to be created; an existing result keeps its own.
  if (!AResultat) AResultat = CreerResultat<TErreur>(AMessage);
  AResultat->AjouterResultat(Ref<IResultat>(InterfaceResultat(this)));
}

void TErreur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur_::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FMessage);
}

void TErreur::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur_::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FMessage);
}
