#pragma once
// TClientBasNiveauSvcMaj: the low-level client of the machine's update service, one per process.
// It attaches to the service's pipe "\\.\pipe\Kelvane\ServiceMiseAJour\v1.0" as a client end
// (identifier 0, client kind 0x20, message mode), waiting at most 3000 ms at each connection;
// once started it tries again, at idle, at most every 30000 ms for the life of the process
// (an idle application service, psiIndifferent, active). The pipe's peer check admits only a
// service end of this account, of root or of the configured pipes group: no other local process
// can pose as the service (and stop the program through ArretPourMaj).
// It offers the service INotifClientSvcMaj and IServiceClientSvcMaj (to the service's client
// kind 64, every call under the channel's fixed key), and is connected from the service's
// PretAServir until the channel closes: only then do the requests reach the service
// (IServiceServeurSvcMaj); otherwise they raise EAbort "La connexion avec le service de mise à
// jour n'est pas établie.". The service's errors reach the caller unchanged (EResultat carrying
// the results of ErreursSvcMaj.h). It keeps its options in the settings file given at
// construction (read then, written back at once, and at each change), tells the service when the
// options it sees change, passes the HTTP sessions' proxy changes on, and ends the application
// when the service stops it to install a version. Counted object, main thread only.
#include <vector>

#include "application/information/InformationApplication.h"
#include "comm/canal/GestionAttenteMax.h"
#include "comm/canal/HorlogeTicks.h"
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "internet/majclient/EcransClientSvcMaj.h"
#include "internet/majclient/ProtocoleSvcMaj.h"
#include "web/administration/InterfacesAdministrationADistance.h"
#include "web/servicesadmin/ClientSvcMaj.h"

class TServiceReconnexionServeurSvcMaj;
class TAbonneSvcMaj;
class TParamAppelSynchroneAttenteSvcMaj;
class TNotifClientSvcMaj;
class TServiceClientSvcMaj;
class TAbonneReinitWinhttpClientSvcMaj;

inline const String NOM_TUBE_SERVICE_MISE_A_JOUR = u"\\\\.\\pipe\\Kelvane\\ServiceMiseAJour\\v1.0";

class TClientBasNiveauSvcMaj : public TObjetInterfacable, public IClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientBasNiveauSvcMaj, TObjetInterfacable)
  INTERFACES(TClientBasNiveauSvcMaj, TObjetInterfacable, IClientBasNiveauSvcMaj)

 public:
  static constexpr Integer TYPE_CLIENT = 0x20;
  // The client kind of the service's end, to which the client's services are offered.
  static constexpr Cardinal TYPE_CLIENT_SERVICE = 0x40;
  static constexpr Cardinal DELAI_CONNEXION_MS = 3000;
  static constexpr Cardinal DELAI_RECONNEXION_MS = 30000;

  // Reads the options (ADefauts when the file has none; a malformed stored element is journalled
  // and ADefauts used, the file left as it is) and stores them at once. With ADemarrer, starts
  // (Demarrer). AHorloge paces the reconnection.
  TClientBasNiveauSvcMaj(Ref<IInformationApplication> AInformationApplication,
                         Ref<IPersistanceParametresApplicatif> AParametres, const TypeParamClientSvcMajV1& ADefauts,
                         bool ADemarrer, THorlogeTicks AHorloge = &TicksSysteme);
  void AfterConstruction() override;

  // Subscribers of the stop for an update.
  void AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override;
  void RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override;

  Ref<IInformationApplication> GetInformationApplication() const { return FInformationApplication; }
  TypeParamClientSvcMajV1 GetParametres() const { return FParametres; }
  // Stores and applies the options: the settings file is saved first (EWriteError when it cannot
  // be, the options unchanged); false without a settings file (the options applied all the same).
  // When the options the service sees change (automatic update, with its hour and fixed-hour
  // option) and the client is connected, the service is told (ChangerOptionsMaj).
  bool SetParametres(const TypeParamClientSvcMajV1& AParametres);
  // Connected: the service has accepted the client (PretAServir) and the channel is open.
  bool EstConnecte() const { return FConnecte; }
  // Started with "-maj" or "-testmaj": the service is not to start it again after installing.
  bool EstLancePourMaj() const { return FLancePourMaj; }
  TypeVersion GetDerniereVersionConnue() const { return FDerniereVersionConnue; }
  void SetDerniereVersionConnue(const TypeVersion& AVersion) { FDerniereVersionConnue = AVersion; }
  // What the service is told when it asks who this client is (options refreshed first).
  TypeInfoMajSvcMaj GetInfoMaj();
  Cardinal IdProcessus() const { return FIdentite.IdProcessus; }

  // Requests forwarded to the service (EAbort while not connected).
  TypeVersion ChercherDerniereVersionEx(bool AForcerInterrogation);
  bool VersionDisponible(const TypeVersion& AVersion);
  void TelechargerVersion(const TypeVersion& AVersion);
  Integer NombreAutresClientsDeMemeExecutable();
  void InstallerVersion(const TypeVersion& AVersion);
  bool ServiceTelechargementAccessible();
  bool DroitDEcrireDans(const String& ACheminUnc);
  String GetJournal(const TArrayString& ACategories, Integer AIndiceJournal);
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, Integer AIntervalle);

  // Registers the reconnection (once), then Connecter.
  void Demarrer();
  // Unless connected: opens the pipe and waits until the service is ready, the channel service
  // stops, the application terminates or 3000 ms pass. A missing service leaves the client
  // unconnected without a message.
  void Connecter();

  Ref<IInterlocuteurLocalServiceCommunication> Interlocuteur() const { return FInterlocuteur; }
  const std::vector<Ref<IAbonneClientBasNiveauSvcMaj>>& Abonnes() const { return FAbonnes; }

 protected:
  // Takes the reconnection out of the application services and closes the channel.
  ~TClientBasNiveauSvcMaj() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  // What the service announces; nothing here.
  virtual void SurNouvelleVersionDisponible(const TypeVersion&) {}
  virtual void SurProgressionTelechargement(Integer, Integer) {}
  // Whether the service may stop the program now (a reason when not); yes here.
  virtual bool ArretPossible(String& ARaisonRefus);

 private:
  friend class TAbonneSvcMaj;
  friend class TParamAppelSynchroneAttenteSvcMaj;
  friend class TNotifClientSvcMaj;
  friend class TServiceClientSvcMaj;
  friend class TAbonneReinitWinhttpClientSvcMaj;
  void LireParametres(const TypeParamClientSvcMajV1& ADefauts);
  bool EnregistrerParametres();
  void RemplirIdentite();
  // Takes the options the service sees from the parameters; true when they changed.
  bool ActualiserOptionsMaj();
  void SurConnexion(IInterlocuteur* AInterlocuteur);
  void SurDeconnexion();
  void PretAServir();
  bool ArretPossiblePourMaj(String& ARaisonRefus);
  void ArretPourMaj(bool& ARelancer);
  void SurReinitParamWinhttp();
  // The service's operations; EAbort while not connected.
  IServiceServeurSvcMaj& VerifierConnexion();

  Ref<IInformationApplication> FInformationApplication;
  Ref<IPersistanceParametresApplicatif> FFichierParametres;
  TypeParamClientSvcMajV1 FParametres;
  TypeInfoMajSvcMaj FIdentite;
  bool FLancePourMaj = false;
  TypeVersion FDerniereVersionConnue;
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteur;
  Ref<TAbonneSvcMaj> FAbonneInterlocuteur;
  Ref<TNotifClientSvcMaj> FNotif;
  Ref<TServiceClientSvcMaj> FServiceClient;
  Ref<TAbonneReinitWinhttpClientSvcMaj> FAbonneWinhttp;
  Ref<IServiceServeurSvcMaj> FServiceServeur;
  Ref<TServiceReconnexionServeurSvcMaj> FReconnexion;
  std::vector<Ref<IAbonneClientBasNiveauSvcMaj>> FAbonnes;
  THorlogeTicks FHorloge;
  bool* FAttenteTerminee = nullptr;
  bool FDemarrerALaConstruction;
  bool FConnecte = false;
};

// The client of a program with windows. An update stop is refused while an in-place entry runs
// ("Une saisie est en cours.", whatever the flag); with ADemanderAvantArret the user is then asked
// (AEcrans), and may cancel ("L'installation a été annulée par l'utilisateur.").
class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientBasNiveauSvcMajGraphique, TClientBasNiveauSvcMaj)

 public:
  TClientBasNiveauSvcMajGraphique(Ref<IInformationApplication> AInformationApplication, bool ADemanderAvantArret,
                                  const TypeParamClientSvcMajV1& ADefauts,
                                  Ref<IPersistanceParametresApplicatif> AParametres,
                                  THorlogeTicks AHorloge = &TicksSysteme, Ref<IEcransClientSvcMaj> AEcrans = nullptr);
  bool DemanderAvantArret() const { return FDemanderAvantArret; }
  Ref<IEcransClientSvcMaj> Ecrans() const { return FEcrans; }
  // Watches the synchronous calls before the client starts.
  void AfterConstruction() override;
  // The patience watchdog of the calls: the default wait window after 1000 ms, whose button
  // interrupts them.
  Ref<TPatienceInterlocuteurServiceCommunication> GardePatience() const { return FGardePatience; }

 protected:
  ~TClientBasNiveauSvcMajGraphique() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  bool ArretPossible(String& ARaisonRefus) override;

 private:
  bool FDemanderAvantArret;
  Ref<IEcransClientSvcMaj> FEcrans;
  Ref<TPatienceInterlocuteurServiceCommunication> FGardePatience;
  Ref<IAbonneInterlocuteurServiceCommunication> FRelaisPatience;
};
