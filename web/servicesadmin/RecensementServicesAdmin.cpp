/*
 * Tells the invocation registry which class answers each administration interface, under which XML
 * namespace and with which options. A template helper does the three registry calls an interface
 * needs; the public function goes through it once per interface, registering remotable types ahead
 * of the interface that follows them and exceptions after theirs, tied to it by its iid.
 */
#include "web/servicesadmin/RecensementServicesAdmin.h"

#include "web/servicesadmin/InfosServeurs.h"
#include "web/servicesadmin/ServicesAdministration.h"
#include "web/soap/InvocationSoap.h"

namespace {

// The namespace is built by plain joining, so the suffix has to bring its own hyphen: "urn:X" with
// "-PortInfosServeurs" gives "urn:X-PortInfosServeurs".
template <class I, class T>
void Recenser(TRegistreInvocationSoap& ARegistre, const String& ANamespace, const char16_t* ASuffixe, unsigned AOptions) {
  ARegistre.EnregistrerInterface<I>(ANamespace + ASuffixe, AOptions);
  ARegistre.DefinirOptions<I>(AOptions);
  ARegistre.template EnregistrerClasse<I, T>();
}

}  // namespace

void RecenserServicesAdministration(TRegistreInvocationSoap& ARegistre, const String& ANamespace, unsigned AOptions) {
  const String types = kNamespaceTypesAdministration;

  Recenser<ISWGestionUtilisateurs, TSWGestionUtilisateurs>(ARegistre, ANamespace, u"-PortGestionUtilisateurs", AOptions);
  ARegistre.EnregistrerException<REMotDePasseNonValide>(types, ISWGestionUtilisateurs::iid);

  Recenser<ISWInfosHebergement, TSWInfosHebergement>(ARegistre, ANamespace, u"-PortInfosHebergement", AOptions);

  // Both lists are arrays of strings, so each passes its own name. TListeAdressesIP precedes
  // TParametresPublication, which has a field of that type, and that one precedes the two server
  // records holding it.
  ARegistre.EnregistrerType<TArrayOfGUID>(types, TMarqueArrayOfGUID::kNom);
  ARegistre.EnregistrerType<TListeAdressesIP>(types, TMarqueListeAdressesIP::kNom);
  ARegistre.EnregistrerType<TParametresPublication>(types);
  ARegistre.EnregistrerType<TInfosServeurDonnees>(types);
  ARegistre.EnregistrerType<TypeSWGenreServeurSecondaire>(types);
  ARegistre.EnregistrerType<TInfosServeurSecondaire>(types);
  Recenser<ISWInfosServeurs, TSWInfosServeurs>(ARegistre, ANamespace, u"-PortInfosServeurs", AOptions);

  ARegistre.EnregistrerType<TInfosMiseAJourAutomatique>(types);
  Recenser<ISWParametresMiseAJourAutomatique, TSWParametresMiseAJourAutomatique>(
      ARegistre, ANamespace, u"-PortParametresMiseAJourAutomatique", AOptions);

  Recenser<ISWParametresSecurite, TSWParametresSecurite>(ARegistre, ANamespace, u"-PortParametresSecurite", AOptions);

  ARegistre.EnregistrerType<TInfosPublication>(types);
  ARegistre.EnregistrerType<TContexteArretMiseEnService>(types);
  Recenser<ISWPublicationControleur, TSWPublicationControleur>(ARegistre, ANamespace, u"-PortPublicationControleur", AOptions);
  ARegistre.EnregistrerException<REDesactivationImpossibleClientsConnectes>(types, ISWPublicationControleur::iid);
}
