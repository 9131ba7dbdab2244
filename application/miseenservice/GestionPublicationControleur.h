#pragma once
// The publication facade of the controller: how the administration services put the controller in
// service, take it out of service and change how it is published (UDP presence, UDP and TCP
// ports). It acts on the published server and saves the server's connection settings after every
// change, through the connection-settings store, even when the value did not change; a change
// whose save fails is undone on the server and raises. Errors of the server (activation and
// deactivation refused, a change refused) reach the caller unchanged.
// The activation at the end of start-up goes through MettreEnServiceAuDemarrage: an administrator's
// stop acknowledged before it (the console serves its calls whenever start-up turns the loop, as
// waiting for a thread does) or while it runs stands, and start-up leaves the controller stopped.
// Holds counted references to the server and the store. Main thread only.
#include "comm/serveur/Serveur.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/parametres/StockageParametresConnexionServeur.h"

struct IGestionPublicationControleur : IInterface {
  DECLARE_IID(IGestionPublicationControleur, "{1BA475CC-E451-4FFD-A263-9659264A01E6}")
  // The server's deactivation with AContexte, not forced (the context's client check decides);
  // answers the server's answer.
  virtual bool ArreterMiseEnService(TypeContexteDesactivation& AContexte) = 0;
  // The server's activation with AContexte, not forced (the activation guards run); ports that
  // cannot be listened on (MotifPortsPublicationIncorrects) raise instead, nothing activated.
  virtual bool MettreEnService(TypeContexteActivation& AContexte) = 0;
  // Start-up's activation: as MettreEnService, unless ArreterMiseEnService was acknowledged since
  // the last MettreEnService that succeeded (none: since the facade was made); a stop acknowledged
  // while the activation runs is applied again once it returns (forced: it was acknowledged).
  // Answers whether the server is active.
  virtual bool MettreEnServiceAuDemarrage(TypeContexteActivation& AContexte) = 0;
  // The server's remembered ports back, then the settings saved.
  virtual void InitialiserParametres() = 0;
  virtual bool GetActiverUdp() = 0;
  virtual void SetActiverUdp(bool AValeur) = 0;
  virtual String GetPortUdp() = 0;
  virtual void SetPortUdp(const String& AValeur) = 0;
  virtual String GetPortTcp() = 0;
  virtual void SetPortTcp(const String& AValeur) = 0;
  // The three at once, only those that differ changed, and one save (none when none differs): all
  // or nothing.
  virtual void SetParametres(bool AActiverUdp, const String& APortUdp, const String& APortTcp) = 0;
};

DECLARE_OBTENIR(IGestionPublicationControleur)

// Why the server's publication ports cannot be listened on, empty when they can: the TCP port,
// and the UDP port when UDP is allowed, must each name a port from 1 to 65535 (a settings file
// holding 0 would have the system pick one nobody knows).
String MotifPortsPublicationIncorrects(IServeur& AServeur);

class TGestionPublicationControleur : public TObjetInterfacable, public IGestionPublicationControleur {
  DECLARE_CLASS(TGestionPublicationControleur, TObjetInterfacable)
  INTERFACES(TGestionPublicationControleur, TObjetInterfacable, IGestionPublicationControleur)

 public:
  // Both required (EArgumentException otherwise).
  TGestionPublicationControleur(Ref<IServeur> AServeur, Ref<IStockageParametresConnexionServeur> AStockage);

  bool ArreterMiseEnService(TypeContexteDesactivation& AContexte) override;
  bool MettreEnService(TypeContexteActivation& AContexte) override;
  bool MettreEnServiceAuDemarrage(TypeContexteActivation& AContexte) override;
  void InitialiserParametres() override;
  bool GetActiverUdp() override { return FServeur->GetUdpAutorise(); }
  void SetActiverUdp(bool AValeur) override;
  String GetPortUdp() override { return FServeur->GetPortUdp(); }
  void SetPortUdp(const String& AValeur) override;
  String GetPortTcp() override { return FServeur->GetPortTcp(); }
  void SetPortTcp(const String& AValeur) override;
  void SetParametres(bool AActiverUdp, const String& APortUdp, const String& APortTcp) override;

 protected:
  ~TGestionPublicationControleur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  // Runs AChangement on the server and saves; when either raises the server's previous
  // publication values come back.
  template <class F>
  void ChangerEtEnregistrer(F AChangement);

  Ref<IServeur> FServeur;
  Ref<IStockageParametresConnexionServeur> FStockage;
  // An administrator's stop acknowledged and not followed by an activation of his.
  bool FArretAcquitte = false;
};
