#pragma once
// TSWInfosServeurs: the data servers of the user base and their secondary servers (HTTP servers
// and web services; relays are never shown), designated by their GUID in text form. Reads go
// straight to the tables and never fail: a GUID that names no server gives an empty value.
// Changes go through the data-server and secondary-server services of the user base, so they are
// validated, saved and broadcast like any other: the server is looked up by GUID ("Aucun serveur
// n'est associé à ce GUID"), its state may refuse the change, and a value the service refuses
// reaches the caller as a fault with the service's message. Main thread.
#include "comm/fil/UtilitairesReseau.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/enregistrements/ParametresPublication.h"
#include "web/servicesadmin/InterfacesServicesAdmin.h"

class TSWInfosServeurs : public TObjetInterfacable, public ISWInfosServeurs {
  DECLARE_CLASS(TSWInfosServeurs, TObjetInterfacable)
  INTERFACES(TSWInfosServeurs, TObjetInterfacable, ISWInfosServeurs)

 public:
  TSWInfosServeurs() : TObjetInterfacable(true) {}

  TArrayOfGUID GetListeServeurDonnees() override;
  TInfosServeurDonnees GetInfosServeurDonnees(const String& AGUID) override;
  TParametresPublication GetParametresPublicationServeurDonnees(const String& AGUID) override;
  TArrayOfGUID GetListeServeursSecondaires(const String& AGUIDServeurDonnees, TypeSWGenreServeurSecondaire AGenre) override;
  TInfosServeurSecondaire GetInfosServeurSecondaire(const String& AGUID) override;
  TParametresPublication GetParametresPublicationServeurSecondaire(const String& AGUID) override;
  String GetPrefixeURLServeurSecondaire(const String& AGUID) override;
  String GetURLPubliqueParDefautServeurSecondaire(const String& AGUID) override;

  void SetNomSystemeServeurDonnees(const String& AGUID, const String& ANomSysteme) override;
  void SetNomPublieServeurDonnees(const String& AGUID, const String& ANomPublie) override;
  void SetFichierBaseServeurDonnees(const String& AGUID, const String& AFichierBase) override;
  void SetAdresseIPEcouteServeurDonnees(const String& AGUID, const String& AAdresseIPEcoute) override;
  void SetPortTcpEcouteServeurDonnees(const String& AGUID, const String& APortTcpEcoute) override;
  void SetAdresseIPEcouteAdminServeurDonnees(const String& AGUID, const String& AdresseIPEcouteAdmin) override;
  void SetPortTcpAdminServeurDonnees(const String& AGUID, const String& APortTcpAdmin) override;
  void SetAdressesIPLocaleServeurDonnees(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) override;
  void SetNomMachineLocalServeurDonnees(const String& AGUID, const String& ANomMachineLocal) override;
  void SetAdressePubliqueServeurDonnees(const String& AGUID, const String& AAdressePublique) override;
  void SetPortTcpPublicServeurDonnees(const String& AGUID, const String& APortTcpPublic) override;

  void SetNomPublieServeurSecondaire(const String& AGUID, const String& ANomPublie) override;
  void SetAdresseIPEcouteServeurSecondaire(const String& AGUID, const String& AAdresseIPEcoute) override;
  void SetPortTcpEcouteServeurSecondaire(const String& AGUID, const String& APortTcpEcoute) override;
  void SetAdresseIPEcouteAdminServeurSecondaire(const String& AGUID, const String& AdresseIPEcouteAdmin) override;
  void SetPortTcpAdminServeurSecondaire(const String& AGUID, const String& APortTcpAdmin) override;
  void SetChiffreServeurSecondaire(const String& AGUID, bool AChiffre) override;
  void SetRacineServeurSecondaire(const String& AGUID, const String& ARacine) override;
  void SetAdressesIPLocaleServeurSecondaire(const String& AGUID, const TListeAdressesIP& AAdressesIPLocale) override;
  void SetNomMachineLocalServeurSecondaire(const String& AGUID, const String& ANomMachineLocal) override;
  void SetAdressePubliqueServeurSecondaire(const String& AGUID, const String& AAdressePublique) override;
  void SetPortTcpPublicServeurSecondaire(const String& AGUID, const String& APortTcpPublic) override;
};

// The remotable form of publication parameters: every field, the address list item by item, the
// date as an XML date-time.
TParametresPublication VersParametresPublicationSW(const TypeParametresPublication& AParametres);


// Steps 1 and 2 of a change: the number of the server of that GUID, when its state lets that
// value change (AMachineLocale: the local machine name, only on a stopped server; any other value,
// not on a server in service); else raises EResultat with the refusal.
Cardinal NumeroServeurDonneesModifiable(const String& AGUID, bool AMachineLocale);
Cardinal NumeroServeurSecondaireModifiable(const String& AGUID, bool AMachineLocale);
