/*
 * Answers questions about the data servers and secondary servers of the live user base, and
 * decides whether one of them may be changed. Each lookup by GUID goes through LireServeur, which
 * turns the GUID into a record number and then reads the record. The read methods turn a failed
 * lookup into a blank value, while NumeroModifiable turns it into an exception. The setters of
 * TSWInfosServeurs rely on that second path: they get back a record number only once the server
 * exists and its state allows the change. Nothing is cached here, so each call sees the tables as
 * they are at that moment.
 */
#include "web/servicesadmin/InfosServeurs.h"

#include "foundation/serialisation/EResultat.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "web/servicesadmin/AccesServicesUTI.h"

RESOURCESTRING(InfosServeurs_RS_GUIDInconnu, u"Aucun serveur n'est associé à ce GUID");
RESOURCESTRING(InfosServeurs_RS_ServeurNonArrete,
               u"Modification impossible : le serveur doit être arreté pour réaliser cette modification.");
RESOURCESTRING(InfosServeurs_RS_ServeurActif, u"Modification impossible : le serveur est actif.");

// Copies field by field, so a field added to both structures reaches the clients only once it is
// also copied here. The date is the one field that goes in through a wrapper, by its Valeur
// member.
TParametresPublication VersParametresPublicationSW(const TypeParametresPublication& AParametres) {
  TParametresPublication r;
  r.AdresseIPEcoute = AParametres.AdresseIPEcoute;
  r.PortTcpEcoute = AParametres.PortTcpEcoute;
  r.AdresseIPEcouteAdmin = AParametres.AdresseIPEcouteAdmin;
  r.PortTcpAdmin = AParametres.PortTcpAdmin;
  r.Chiffre = AParametres.Chiffre;
  r.Racine = AParametres.Racine;
  for (const String& adresse : AParametres.AdressesIPLocale) r.AdressesIPLocale.push_back(adresse);
  r.NomMachineLocal = AParametres.NomMachineLocal;
  r.AdressePublique = AParametres.AdressePublique;
  r.PortTcpPublic = AParametres.PortTcpPublic;
  r.DateDerniereUtilisation.Valeur = AParametres.DateDerniereUtilisation;
  return r;
}

namespace {

// The table is asked of the live base on each call, so callers use the reference within one
// operation and don't keep it.
TXiServeurDonnees& TableDonnees() { return *BaseUTIVivante()->XiServeursDonnees(); }
TXiServeurSecondaire& TableSecondaires() { return *BaseUTIVivante()->XiServeursSecondaires(); }

// The unnamed parameter only drives overload resolution: the type of the record picks the table at
// compile time, which lets LireServeur be a single template for both kinds of server.
TXiServeurDonnees& TableDe(const TypeServeurDonnees&) { return TableDonnees(); }
TXiServeurSecondaire& TableDe(const TypeServeurSecondaire&) { return TableSecondaires(); }

// The data or secondary server of that GUID, when there is one.
template <class TServeur>
bool LireServeur(const String& AGUID, TServeur& AServeur, Cardinal* ANumero = nullptr) {
  auto& table = TableDe(AServeur);
  // Number 0 means "no server". An empty GUID gets it directly, without a search, so it can't
  // match a record.
  const Cardinal n = AGUID.empty() ? 0 : table.ChercherParGUID(AGUID);
  // A number that was found but whose record can't be read counts as not found too.
  if (n == 0 || !table.Lire(n, AServeur)) return false;
  // Written on success only; callers that pass a pointer start their variable at 0.
  if (ANumero != nullptr) *ANumero = n;
  return true;
}

// The publication parameters of the server of that GUID, blank when there is none.
template <class TServeur>
TParametresPublication ParametresPublicationDe(const String& AGUID) {
  // TServeur can't be deduced from the arguments, so the caller names it, and that choice also
  // selects the table searched.
  TServeur serveur;
  return LireServeur(AGUID, serveur) ? VersParametresPublicationSW(serveur.ParametresPublication) : TParametresPublication();
}

// Never returns, so callers can go on as if the refused condition were excluded. The cast hands
// the new TErreur over as an IErreur, which the Ref then holds as an IResultat.
[[noreturn]] void Refuser(const TResourceString& AMessage) {
  throw EResultat(Ref<IResultat>(static_cast<IErreur*>(Creer<TErreur>(AMessage.Texte()))));
}

// Steps 1 and 2 of a change: the server found by GUID, then its state. AMachineLocale: the
// local machine name may change only on a stopped server; anything else not on one in service.
void VerifierEtat(TypeEtatServeur AEtat, bool AMachineLocale) {
  // With AMachineLocale true, ES_Arrete alone passes, so a state that is neither stopped nor in
  // service is refused. With false, that same state passes and only ES_EnService is refused.
  if (AMachineLocale ? AEtat != ES_Arrete : AEtat == ES_EnService)
    Refuser(AMachineLocale ? InfosServeurs_RS_ServeurNonArrete : InfosServeurs_RS_ServeurActif);
}

// The GUID is checked before the state because a record that wasn't read has no meaningful Etat.
// The state is the one stored at this moment; nothing here holds it until the change is made.
template <class TServeur>
Cardinal NumeroModifiable(const String& AGUID, bool AMachineLocale) {
  TServeur serveur;
  Cardinal n = 0;
  if (!LireServeur(AGUID, serveur, &n)) Refuser(InfosServeurs_RS_GUIDInconnu);
  VerifierEtat(serveur.Etat, AMachineLocale);
  return n;
}

}  // namespace

// The template sits in the unnamed namespace, so this function and its twin for secondary servers
// are how the setters, compiled separately, reach it.
Cardinal NumeroServeurDonneesModifiable(const String& AGUID, bool AMachineLocale) {
  return NumeroModifiable<TypeServeurDonnees>(AGUID, AMachineLocale);
}

Cardinal NumeroServeurSecondaireModifiable(const String& AGUID, bool AMachineLocale) {
  return NumeroModifiable<TypeServeurSecondaire>(AGUID, AMachineLocale);
}

// ---- Reads

TArrayOfGUID TSWInfosServeurs::GetListeServeurDonnees() {
  TArrayOfGUID r;
  TXiServeurDonnees& table = TableDonnees();
  TypeServeurDonnees serveur;
  // A number whose record can't be read is skipped, so the list may be shorter than Numeros().
  for (Cardinal n : table.Numeros())
    if (table.Lire(n, serveur)) r.push_back(serveur.GUID);
  return r;
}

// For an unknown GUID the result goes back as constructed, with no field filled in.
TInfosServeurDonnees TSWInfosServeurs::GetInfosServeurDonnees(const String& AGUID) {
  TInfosServeurDonnees r;
  TypeServeurDonnees serveur;
  if (!LireServeur(AGUID, serveur)) return r;
  r.GUID = serveur.GUID;
  r.NomSysteme = serveur.NomSysteme;
  r.NomPublie = serveur.NomPublie;
  r.FichierBase = serveur.FichierBase;
  r.ParametresPublication = VersParametresPublicationSW(serveur.ParametresPublication);
  return r;
}

TParametresPublication TSWInfosServeurs::GetParametresPublicationServeurDonnees(const String& AGUID) {
  return ParametresPublicationDe<TypeServeurDonnees>(AGUID);
}

TArrayOfGUID TSWInfosServeurs::GetListeServeursSecondaires(const String& AGUIDServeurDonnees,
                                                          TypeSWGenreServeurSecondaire AGenre) {
  TArrayOfGUID r;
  TypeServeurDonnees donnees;
  Cardinal numero = 0;
  // The data server is read mainly for its number: secondary servers are listed by the number of
  // their data server, not by its GUID. An unknown data server gives an empty list.
  if (!LireServeur(AGUIDServeurDonnees, donnees, &numero)) return r;
  TXiServeurSecondaire& table = TableSecondaires();
  TypeServeurSecondaire serveur;
  // GS_ServeurHTTP selects the HTTP servers; any other value of AGenre selects the web services.
  const TypeGenreServeurSecondaire genre = AGenre == GS_ServeurHTTP ? GSS_ServeurHttp : GSS_ServeurServiceWeb;
  for (Cardinal n : table.ListerDuServeurDonneesEtGenre(numero, genre))
    if (table.Lire(n, serveur)) r.push_back(serveur.GUID);
  return r;
}

TInfosServeurSecondaire TSWInfosServeurs::GetInfosServeurSecondaire(const String& AGUID) {
  TInfosServeurSecondaire r;
  TypeServeurSecondaire serveur;
  if (!LireServeur(AGUID, serveur)) return r;
  r.GUID = serveur.GUID;
  r.NomPublie = serveur.NomPublie;
  r.Genre = serveur.Genre == GSS_ServeurHttp ? GS_ServeurHTTP : GS_ServiceWeb;
  TypeServeurDonnees donnees;
  // The record holds its data server as a number, turned back into a GUID for the client. With
  // number 0, or a data server that can't be read, GUIDServeurDonnees stays as constructed and the
  // other fields are still returned.
  if (serveur.NumeroServeurDonnees != 0 && TableDonnees().Lire(serveur.NumeroServeurDonnees, donnees))
    r.GUIDServeurDonnees = donnees.GUID;
  r.ParametresPublication = VersParametresPublicationSW(serveur.ParametresPublication);
  return r;
}

TParametresPublication TSWInfosServeurs::GetParametresPublicationServeurSecondaire(const String& AGUID) {
  return ParametresPublicationDe<TypeServeurSecondaire>(AGUID);
}

// Works from the stored parameters, not from their remotable copy. An empty string means the GUID
// named no server.
String TSWInfosServeurs::GetPrefixeURLServeurSecondaire(const String& AGUID) {
  TypeServeurSecondaire serveur;
  return LireServeur(AGUID, serveur) ? PrefixeURLEcoute(serveur.ParametresPublication) : String();
}

String TSWInfosServeurs::GetURLPubliqueParDefautServeurSecondaire(const String& AGUID) {
  TypeServeurSecondaire serveur;
  return LireServeur(AGUID, serveur) ? URLPubliqueParDefaut(serveur.ParametresPublication) : String();
}
