#pragma once
// IServeur: the server object of the controller as the rest of the program sees it (published in
// the service locator by the application): activity, identity, ports, the two client tables, the
// blacklist, activation, the records of the connections and the base each connection asks for.
// Main thread only.
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/ip/CommunicationUdpServeur.h"
#include "foundation/invocation/InvocateurMultiple.h"

class TClassBlackListageClientServeur;

// The connection identifier that stands for the controller itself (0x7FFFFFFF) where an operation
// names the connection of its caller.
constexpr Integer IdentConnexionControleur = 2147483647;

struct IServeur : IInterface {
  DECLARE_IID(IServeur, "{4BB83311-72B8-4400-A065-56720087C40D}")
  virtual bool EstActif() = 0;
  virtual bool TcpActif() = 0;
  virtual void SetNomApplication(const String& ANom) = 0;
  virtual TGestionnaireInvocateursMultiples& GestionnaireEvenements() = 0;
  virtual Cardinal GetIdentServeurDonnees() = 0;
  virtual void SetIdentServeurDonnees(Cardinal AIdent) = 0;
  virtual bool GetDeconnecterClientsMorts() = 0;
  virtual void SetDeconnecterClientsMorts(bool AValeur) = 0;
  virtual bool GetUdpAutorise() = 0;
  virtual void SetUdpAutorise(bool AValeur) = 0;
  virtual bool GetTcpAutorise() = 0;
  virtual void SetTcpAutorise(bool AValeur) = 0;
  // The local ports, directly.
  virtual String GetPortLocalUdp() = 0;
  virtual void SetPortLocalUdp(const String& APort) = 0;
  virtual String GetPortLocalTcp() = 0;
  virtual void SetPortLocalTcp(const String& APort) = 0;
  // The local ports; setting a non-empty one also remembers it when none was remembered yet.
  virtual String GetPortUdp() = 0;
  virtual void SetPortUdp(const String& APort) = 0;
  virtual String GetPortTcp() = 0;
  virtual void SetPortTcp(const String& APort) = 0;
  virtual String GetAdresseLocaleTcp() = 0;
  virtual void SetAdresseLocaleTcp(const String& AAdresse) = 0;
  virtual TXiClientConnecte& TableClientsConnectes() = 0;
  virtual TXiClientPresent& TableClientsPresents() = 0;
  virtual TClassBlackListageClientServeur* BlackListe() = 0;
  virtual void EffacerBlacklist() = 0;
  virtual bool Activer(TypeContexteActivation& AContexte, bool AForce) = 0;
  virtual bool Desactiver(TypeContexteDesactivation& AContexte, bool AForce) = 0;
  // Both ports back to the remembered ones.
  virtual void PortsParDefaut() = 0;
  virtual void DeconnecterClient(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ASignal) = 0;
  virtual void DefinirServeurDonneesConnexion(Integer AIdentConnexion, Cardinal AIdent) = 0;
  virtual void DefinirServeurSecondaireConnexion(Integer AIdentConnexion, Cardinal AIdent) = 0;
  virtual bool TrouverClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) = 0;
  virtual bool ModifierClientConnecte(Integer ANumero, const TypeClientIP& AClient, bool ANotifier) = 0;
  // A connection of that user (user kind 0) is logged in (AutoriseModif, AutoriseModifRestreinte
  // or AutoriseConsult).
  virtual bool UtilisateurConnecte(Cardinal AIdentUtilisateur) = 0;
  virtual void GestionGenreBaseDemandee(Integer AIdentConnexion, TypeGenreBaseDemandee AGenre, const String& ANomBase) = 0;
  // The base just exported for the connection AIdentConnexion (its servers alone, when
  // AServeursSeulement) holds every change made so far: the replications of those changes not
  // sent yet leave that connection out, as they would reach it behind its base.
  virtual void ChangementsDansBaseExportee(Integer AIdentConnexion, bool AServeursSeulement) = 0;
  // What is sent to the connection AIdentConnexion (a client behind a relay included, its relay's
  // other clients not held for it) from now waits until as many LacherEnvois, in order (and
  // behind a long reply being made for it meanwhile): a base exported as it was when the export
  // began reaches it before the changes made since. False, nothing held, for a connection that
  // is gone or a server not listening. EnvoyerRetenus sends what waits now.
  virtual bool RetenirEnvois(Integer AIdentConnexion) = 0;
  virtual void EnvoyerRetenus(Integer AIdentConnexion) = 0;
  virtual void LacherEnvois(Integer AIdentConnexion) = 0;
};

DECLARE_OBTENIR(IServeur)
