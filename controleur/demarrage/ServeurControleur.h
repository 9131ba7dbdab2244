#pragma once
// The controller's network side as start-up drives it: the server module (the controller's server
// object with its UDP and TCP communications, kind controller, product SV, and its security
// objects), the broadcast interlocutors 2, 8 and 4 (8 with the list of the services offered to
// connected processes), the confirmation before deactivation, the TCP event
// tracer, and the counts of connected clients by kind. Kept apart so that the start-up sequence
// sees none of the network headers. Main thread.
#include <array>
#include <memory>

#include "foundation/objets/Interface.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "userbase/parametres/StockageParametresConnexionServeur.h"

class TKvClientServeur;
class TModuleServeurControleurSV;
struct TLibererObjet;

class TServeurControleur {
 public:
  static constexpr char16_t PortParDefaut[] = u"49300";

  // Needs the connection settings published (IStockageParametresConnexionServeur); ADossier: where
  // the connection logs go.
  TServeurControleur(Ref<IPersistanceParametresApplicatif> AParametres, const String& ADossier);
  // Deactivated and freed.
  ~TServeurControleur();
  TServeurControleur(const TServeurControleur&) = delete;
  TServeurControleur& operator=(const TServeurControleur&) = delete;

  TKvClientServeur* ClientServeur() const { return FServeur; }
  // The server as IServeur, for publication.
  IInterface* ServeurPublie() const;
  // The broadcast interlocutors 2, 8 and 4 in the published registry of interlocutors; only 8
  // offers services.
  void EnregistrerInterlocuteurs();
  // The publication facade (IGestionPublicationControleur) over the server and AStockage, kept for
  // Activer.
  Ref<IInterface> CreerPublication(Ref<IStockageParametresConnexionServeur> AStockage);
  // The guard against a user run beside the installed service (IControleurServiceNT), subscribed
  // to the server's activations until it is freed (before the server).
  Ref<IInterface> CreerGardeServiceNT();
  // The confirmation before deactivation (IControleurClientsConnectesAvantDesactivation).
  Ref<IInterface> CreerConfirmationAvantDesactivation();
  // The TCP event tracer (ITraceurEvenementsTcp) writing to ATemplate, with the login lines of the
  // login manager published at that time.
  Ref<IInterface> CreerTraceur(const String& ATemplate, Ref<IPersistanceParametresApplicatif> AParametres);
  // Start-up's activation: reads the connection settings, then activates UDP (when allowed) and
  // TCP through the publication facade, so that an administrator's stop acknowledged before or
  // meanwhile stands; false when the server is not active. Nothing activated (false) when the
  // ports read cannot be listened on (MotifPortsIncorrects).
  bool Activer(IStockageParametresConnexionServeur& AParametres);
  // Why the server's publication ports cannot be listened on; empty when they can.
  String MotifPortsIncorrects() const;
  // Why the TCP port of the settings cannot be listened on now (another program listens on it, or
  // holds it as the local end of a connection): the activation's own message; empty when it can
  // (the port is left free).
  String MotifPortTcpPris() const;
  // The connection settings read into the server, without activating it.
  void LireParametres(IStockageParametresConnexionServeur& AParametres);
  // Without client verification; every failure ignored. True when it took the server out of
  // service.
  bool Desactiver();
  // The TCP port in use ("0" before activation).
  String PortTcp() const;
  // Data servers, HTTP servers, web services, relays, then six kinds of users.
  std::array<Integer, 10> NombresClientsConnectes() const;

 private:
  std::unique_ptr<TModuleServeurControleurSV, TLibererObjet> FModule;
  TKvClientServeur* FServeur;
  Ref<IInterface> FPublication;
};

// The registry of interlocutors, created and published (IGestionnaireInterlocuteurs).
void PublierGestionnaireInterlocuteurs();
// Empties the proxy lists of every registered interlocutor, when the registry is published.
void ViderInterlocuteurs();
