/*
 * Carries a result inside an exception through a formatter, and flattens an exception with its
 * results into one text. Writing sends the inherited content first and then the result as a nested
 * object; reading follows the same order, so the two methods must change together. MessageComplet
 * finds the result through IExceptionAvecResultat rather than a concrete class, so it works for
 * whatever exception implements that interface.
 */
#include "foundation/serialisation/EResultat.h"

#include <algorithm>
#include <vector>

#include "foundation/support/String.h"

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
    // An object of another kind is freed here, since dropping the last reference would leak one
    // whose class does not count references. FResultat stays null and the message is left as the
    // base class read it.
    LibererObjet(objet);
  }
}

void EResultat::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  Ref<IAvecConteneur> instanciateur(Creer<TInstanciateurEResultat>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, instanciateur.get());
}

String MessageComplet(const std::exception& AErreur) {
  const auto* e = dynamic_cast<const Exception*>(&AErreur);
  if (e == nullptr) return Utf8Decode(AErreur.what());
  String message = e->Message();
  auto* avecResultat = dynamic_cast<IExceptionAvecResultat*>(const_cast<Exception*>(e));
  Ref<IResultat> resultat;
  if (avecResultat != nullptr) resultat = avecResultat->GetResultat();
  if (!resultat) return message;
  IResultats resultats = resultat->GetTousLesResultats();
  resultats.insert(resultats.begin(), resultat);
  // The exception's own message seeds the list, so a result repeating it adds nothing: with
  // message "A" and results "A", "", "B", "B", the text becomes "A : B".
  std::vector<String> vus{message};
  for (const Ref<IResultat>& r : resultats) {
    const String m = r->GetMessage();
    if (m.empty() || std::find(vus.begin(), vus.end(), m) != vus.end()) continue;
    vus.push_back(m);
    message += u" : " + m;
  }
  return message;
}
