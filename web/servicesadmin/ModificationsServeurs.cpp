/*
 * Applies each change to a server through the user-base service, never by writing to the tables
 * directly. A setter passes a GUID, a flag and a lambda to ModifierServeurDonnees or
 * ModifierServeurSecondaire. These first obtain the record number, which raises if the GUID is
 * unknown or the state forbids the change, and then Appeler finds the service and runs the lambda
 * on it. The setters differ only in the service method they call and in the flag, which is true
 * for the local machine name alone.
 */
#include "userbase/services/ObtenirServicesServeurs.h"
#include "web/servicesadmin/AccesServicesUTI.h"
#include "web/servicesadmin/InfosServeurs.h"

// The changes: the server found and its state checked (InfosServeurs.cpp), then one call of the
// user-base service; what the service raises reaches the caller.

namespace {

// The services take a std::vector, so the remotable list is copied. The temporary lives until the
// end of the service call that receives it.
std::vector<String> EnListe(const TListeAdressesIP& AAdresses) { return std::vector<String>(AAdresses.begin(), AAdresses.end()); }

// One call of the service AObtenir finds in the live base, on the server number ANumero, as the
// administrator.
template <class I, class F>
void Appeler(Cardinal ANumero, void (*AObtenir)(TBaseXiUTI*, Ref<I>&), F AModification) {
  Ref<I> service;
  AObtenir(BaseUTIVivante(), service);
  // Tested before the administrator context is opened and before the service is dereferenced
  // below.
  if (!service) throw EInvalidOperation(u"Service non recensé");
  // Has to stay a named local declared before the call: it lasts until the end of the function, so
  // it covers the whole change and is also released when the service raises.
  TContexteSuperviseurConnecte contexte;  // the console acts for the controller's administrator
  AModification(*service, ANumero);
}

// The number is an argument of Appeler, so it is computed before the body of Appeler runs: a
// refused change neither looks up the service nor opens the administrator context.
template <class F>
void ModifierServeurDonnees(const String& AGUID, bool AMachineLocale, F AModification) {
  Appeler(NumeroServeurDonneesModifiable(AGUID, AMachineLocale), &ObtenirIServiceServeurDonnees, AModification);
}

// Same sequence as for data servers, but the GUID is searched among the secondary servers, so the
// GUID of a data server is refused as unknown unless a secondary server bears it too.
template <class F>
void ModifierServeurSecondaire(const String& AGUID, bool AMachineLocale, F AModification) {
  Appeler(NumeroServeurSecondaireModifiable(AGUID, AMachineLocale), &ObtenirIServiceServeurSecondaire, AModification);
}

}  // namespace

// The lambda may capture by reference because it runs before this method returns. The flag false
// means the change is refused only while the server is in service.
void TSWInfosServeurs::SetNomSystemeServeurDonnees(const String& AGUID, const String& ANomSysteme) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierNomSysteme(N, ANomSysteme); });
}

void TSWInfosServeurs::SetNomPublieServeurDonnees(const String& AGUID, const String& ANomPublie) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierNomPublie(N, ANomPublie); });
}

// The file goes to the service as the name of the base associated with the server; nothing is
// opened or checked here.
void TSWInfosServeurs::SetFichierBaseServeurDonnees(const String& AGUID, const String& AFichierBase) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierNomBaseAssociee(N, AFichierBase); });
}

void TSWInfosServeurs::SetAdresseIPEcouteServeurDonnees(const String& AGUID, const String& AAdresseIPEcoute) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierAdresseIpEcoute(N, AAdresseIPEcoute); });
}

// The port stays text all the way to the service; it is neither parsed nor range-checked here.
void TSWInfosServeurs::SetPortTcpEcouteServeurDonnees(const String& AGUID, const String& APortTcpEcoute) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierPortTcpEcoute(N, APortTcpEcoute); });
}

void TSWInfosServeurs::SetAdresseIPEcouteAdminServeurDonnees(const String& AGUID, const String& AdresseIPEcouteAdmin) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierAdresseIpEcouteAdmin(N, AdresseIPEcouteAdmin); });
}

void TSWInfosServeurs::SetPortTcpAdminServeurDonnees(const String& AGUID, const String& APortTcpAdmin) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierPortTcpEcouteAdmin(N, APortTcpAdmin); });
}

// The list is passed on whole, in the order received, an empty list included.
void TSWInfosServeurs::SetAdressesIPLocaleServeurDonnees(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierAdressesIpLocales(N, EnListe(AAdressesIPLocale)); });
}

// The flag true asks for a fully stopped server: a state other than ES_Arrete is refused, even one
// that would let the other values change.
void TSWInfosServeurs::SetNomMachineLocalServeurDonnees(const String& AGUID, const String& ANomMachineLocal) {
  ModifierServeurDonnees(AGUID, true, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierNomMachineLocale(N, ANomMachineLocal); });
}

void TSWInfosServeurs::SetAdressePubliqueServeurDonnees(const String& AGUID, const String& AAdressePublique) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierAdressePublique(N, AAdressePublique); });
}

void TSWInfosServeurs::SetPortTcpPublicServeurDonnees(const String& AGUID, const String& APortTcpPublic) {
  ModifierServeurDonnees(AGUID, false, [&](IServiceServeurDonnees& AService, Cardinal N) { AService.ModifierPortTcpPublic(N, APortTcpPublic); });
}

void TSWInfosServeurs::SetNomPublieServeurSecondaire(const String& AGUID, const String& ANomPublie) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierNomPublie(N, ANomPublie); });
}

// For secondary servers, the service methods that set addresses, ports and the machine name end in
// "Donnees", while those for the published name, encryption and root do not.
void TSWInfosServeurs::SetAdresseIPEcouteServeurSecondaire(const String& AGUID, const String& AAdresseIPEcoute) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierAdresseIpEcouteDonnees(N, AAdresseIPEcoute); });
}

void TSWInfosServeurs::SetPortTcpEcouteServeurSecondaire(const String& AGUID, const String& APortTcpEcoute) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierPortTcpEcouteDonnees(N, APortTcpEcoute); });
}

void TSWInfosServeurs::SetAdresseIPEcouteAdminServeurSecondaire(const String& AGUID, const String& AdresseIPEcouteAdmin) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierAdresseIpEcouteAdminDonnees(N, AdresseIPEcouteAdmin); });
}

void TSWInfosServeurs::SetPortTcpAdminServeurSecondaire(const String& AGUID, const String& APortTcpAdmin) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierPortTcpEcouteAdminDonnees(N, APortTcpAdmin); });
}

// Encryption and root have setters for secondary servers only, although the parameters read back
// for a data server carry both fields too.
void TSWInfosServeurs::SetChiffreServeurSecondaire(const String& AGUID, bool AChiffre) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierChiffre(N, AChiffre); });
}

void TSWInfosServeurs::SetRacineServeurSecondaire(const String& AGUID, const String& ARacine) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierRacine(N, ARacine); });
}

void TSWInfosServeurs::SetAdressesIPLocaleServeurSecondaire(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierAdressesIpLocalesDonnees(N, EnListe(AAdressesIPLocale)); });
}

// As for data servers, the local machine name is the one value here that requires ES_Arrete.
void TSWInfosServeurs::SetNomMachineLocalServeurSecondaire(const String& AGUID, const String& ANomMachineLocal) {
  ModifierServeurSecondaire(AGUID, true, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierNomMachineLocaleDonnees(N, ANomMachineLocal); });
}

// The secondary service takes this value through a method named for a URL, where the data-server
// service has ModifierAdressePublique; the string is passed unchanged in both cases.
void TSWInfosServeurs::SetAdressePubliqueServeurSecondaire(const String& AGUID, const String& AAdressePublique) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierUrlPubliqueDonnees(N, AAdressePublique); });
}

void TSWInfosServeurs::SetPortTcpPublicServeurSecondaire(const String& AGUID, const String& APortTcpPublic) {
  ModifierServeurSecondaire(AGUID, false, [&](IServiceServeurSecondaire& AService, Cardinal N) { AService.ModifierPortTcpPublicDonnees(N, APortTcpPublic); });
}
