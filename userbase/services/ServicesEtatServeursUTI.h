#pragma once
// The services that change the run state (Etat) of the data servers and of the secondary servers.
// A server process launches its own record through its connection; the controller stops a server
// and puts it in service with IdentConnexionControleur. A launch ties the record to the machine
// that launched it (its local addresses and host name) and records the server in the connection.
//
// The connection is trusted, not the peer: a call from another process must name its own
// connection, and IdentConnexionControleur stands for the controller only in the controller's own
// calls; the addresses a peer announced count only when they hold the connection's real remote
// address (for a peer on this machine's loopback, when they are all this machine's). Otherwise the
// sender is unknown ("Émetteur inconnu"). Main thread only.
#include <functional>
#include <vector>

#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/ServiceBaseUTI.h"

// The announced local addresses of connection AIdentConnexion: false (and no addresses) when the
// server object is not published, the connection is unknown, is not the caller's own in a call from
// another process, or announced addresses that are not its own.
bool AdressesDeLaConnexion(Integer AIdentConnexion, std::vector<String>& AAdresses);
// Every stored local address must be one of AAdresses (compared as IPv4 addresses; a text that is
// not an address never matches); then the stored list becomes AAdresses and, when ANomPosteHote is
// not empty, the machine name becomes it. False, and nothing changed, at the first stored address
// without match.
bool AssocierPosteHote(TypeParametresPublication& AParametres, const std::vector<String>& AAdresses, const String& ANomPosteHote);
// The addresses of this machine as the check of a loopback peer sees them (by default the
// machine's IPv4 addresses); tests give their own. None restores the default.
void DefinirAdressesMachineLocale(std::function<std::vector<String>()> AAdresses);

class TServiceEtatServeurDonnees : public TServiceBaseUtilisateurs, public IServiceEtatServeurDonnees {
  DECLARE_CLASS(TServiceEtatServeurDonnees, TServiceBaseUtilisateurs)
  INTERFACES(TServiceEtatServeurDonnees, TServiceBaseUtilisateurs, IServiceEtatServeurDonnees)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  // The controller only ("Impossible d'arrêter ce Serveur depuis ce poste !?!?!?"); a stopped data
  // server stays as it is, unnotified.
  void ServeurDonneesArrete(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion) override;
  // From the data server's own connection ("Émetteur inconnu"), not twice in a row ("Serveur
  // données déjà lancé"), from a machine that still owns the stored addresses ("Impossible de
  // charger ce planning depuis ce poste !").
  void ServeurDonneesLance(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion, const String& ANomPosteHote) override;
  // Not from the stopped state ("Impossible de mettre en service un Serveur arrêté").
  void ServeurDonneesEnService(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion) override;

 protected:
  void DefinirProxies() override;
};

class TServiceEtatServeurSecondaire : public TServiceBaseUtilisateurs, public IServiceEtatServeurSecondaire {
  DECLARE_CLASS(TServiceEtatServeurSecondaire, TServiceBaseUtilisateurs)
  INTERFACES(TServiceEtatServeurSecondaire, TServiceBaseUtilisateurs, IServiceEtatServeurSecondaire)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  void ServeurSecondaireArrete(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion) override;
  // From its connection or the controller, again and again; the host association is compared and
  // refreshed only when a host name is given.
  void ServeurSecondaireLance(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion, const String& ANomPosteHote) override;
  // The controller only ("Impossible de mettre en service ce Serveur depuis ce poste !?!?!?"), from
  // the launched state.
  void ServeurSecondaireEnService(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion) override;

 protected:
  void DefinirProxies() override;
};

// The controller's own stop of a data server (a secondary server) of ABase, through the base's
// state service with IdentConnexionControleur. It runs outside the context of any connection (the
// connected user's context is restored afterwards, also on failure), so that it holds even while an
// order of a peer is being treated. Raises what the service raises.
void ArreterServeurDonneesParControleur(TBaseXiUTI* ABase, Cardinal ANumeroServeurDonnees);
void ArreterServeurSecondaireParControleur(TBaseXiUTI* ABase, Cardinal ANumeroServeurSecondaire);
