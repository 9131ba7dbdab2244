/*
 * Publishes the security parameters in the service locator and reads them back for callers that
 * hold only an IInterface, from PublierParametresSecurite to RetirerParametresSecurite.
 */
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/objets/DictionnaireExtensions.h"

namespace essai {

namespace {
// The cast is unchecked: AObjet must be the pointer returned by PublierParametresSecurite, which
// was converted from this same interface.
IAdminParametresSecuriteClientServeur* Parametres(IInterface* AObjet) {
  return static_cast<IAdminParametresSecuriteClientServeur*>(AObjet);
}
}  // namespace

Ref<IInterface> PublierParametresSecurite() {
  Ref<TParametreSecuriteClientServeur> p(Creer<TParametreSecuriteClientServeur>(nullptr, false));
  IAdminParametresSecuriteClientServeur* admin = p.get();
  TSingletonDictionnaireExtensions::AjouterExtension(IAdminParametresSecuriteClientServeur::iid, admin);
  return Ref<IInterface>(static_cast<IInterface*>(admin));
}

void RetirerParametresSecurite() { TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid); }

String ParametresSecuriteCourants(IInterface* AParametres) { return Parametres(AParametres)->GetParametres(); }
Integer NiveauSecuriteCourant(IInterface* AParametres) { return Parametres(AParametres)->GetNiveauSecurite(); }
String InfosSurveillanceCourantes(IInterface* AParametres) { return Parametres(AParametres)->GetInfosSurveillance(); }

}  // namespace essai
