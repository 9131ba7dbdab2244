#pragma once
// TClientBasNiveauSvcMaj: the low-level client of the machine's update service, one per process.
// It attaches to the service's pipe "\\.\pipe\Kelvane\ServiceMiseAJour\v1.0" as a client end
// (identifier 0, client kind 0x20, message mode), waiting at most 3000 ms at each connection;
// once started it tries again, at idle, at most every 30000 ms for the life of the process
// (an idle application service, psiIndifferent, active). It keeps its options in the settings
// file given at construction (read then, written back at once, and at each change).
// What the client knows of the service is whether a channel with it is open (attached, the far
// side's services known): this build exchanges nothing else with it, so every request that must
// go to the service raises EAbort "La connexion avec le service de mise à jour n'est pas
// établie." while detached, and a clear error while attached. Counted object, main thread only.
#include <vector>

#include "application/information/InformationApplication.h"
#include "comm/canal/HorlogeTicks.h"
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "web/administration/InterfacesAdministrationADistance.h"
#include "web/servicesadmin/ClientSvcMaj.h"

class TServiceReconnexionServeurSvcMaj;
class TAbonneSvcMaj;
class TParamAppelSynchroneAttenteSvcMaj;

inline const String NOM_TUBE_SERVICE_MISE_A_JOUR = u"\\\\.\\pipe\\Kelvane\\ServiceMiseAJour\\v1.0";

class TClientBasNiveauSvcMaj : public TObjetInterfacable, public IClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientBasNiveauSvcMaj, TObjetInterfacable)
  INTERFACES(TClientBasNiveauSvcMaj, TObjetInterfacable, IClientBasNiveauSvcMaj)

 public:
  static constexpr Integer TYPE_CLIENT = 0x20;
  static constexpr Cardinal DELAI_CONNEXION_MS = 3000;
  static constexpr Cardinal DELAI_RECONNEXION_MS = 30000;

  // Reads the options (ADefauts when the file has none) and stores them at once; a malformed
  // stored element raises EConvertError. With ADemarrer, starts (Demarrer). AHorloge paces the
  // reconnection.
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
  bool SetParametres(const TypeParamClientSvcMajV1& AParametres);
  // A channel with the update service is open.
  bool EstConnecte() const { return FConnecte; }
  TypeVersion GetDerniereVersionConnue() const { return FDerniereVersionConnue; }
  void SetDerniereVersionConnue(const TypeVersion& AVersion) { FDerniereVersionConnue = AVersion; }

  // Requests for the service (see above: none is answered by this build).
  TypeVersion ChercherDerniereVersionEx(bool AForcerInterrogation);
  bool VersionDisponible(const TypeVersion& AVersion);
  bool ServiceTelechargementAccessible();
  String GetJournal(const TArrayString& ACategories, Integer AIndiceJournal);

  // Registers the reconnection (once), then Connecter.
  void Demarrer();
  // Unless attached: opens the pipe and waits until the service's end is known, the channel
  // service stops, the application terminates or 3000 ms pass. A missing service leaves the
  // client detached without a message.
  void Connecter();

  Ref<IInterlocuteurLocalServiceCommunication> Interlocuteur() const { return FInterlocuteur; }
  const std::vector<Ref<IAbonneClientBasNiveauSvcMaj>>& Abonnes() const { return FAbonnes; }

 protected:
  // Takes the reconnection out of the application services and closes the channel.
  ~TClientBasNiveauSvcMaj() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  friend class TAbonneSvcMaj;
  friend class TParamAppelSynchroneAttenteSvcMaj;
  void LireParametres(const TypeParamClientSvcMajV1& ADefauts);
  bool EnregistrerParametres();
  void SurConnexion();
  void SurDeconnexion();
  // EAbort while detached; attached, the error that says the request is not exchanged.
  [[noreturn]] void Transmettre();

  Ref<IInformationApplication> FInformationApplication;
  Ref<IPersistanceParametresApplicatif> FFichierParametres;
  TypeParamClientSvcMajV1 FParametres;
  TypeVersion FDerniereVersionConnue;
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteur;
  Ref<TAbonneSvcMaj> FAbonneInterlocuteur;
  Ref<TServiceReconnexionServeurSvcMaj> FReconnexion;
  std::vector<Ref<IAbonneClientBasNiveauSvcMaj>> FAbonnes;
  THorlogeTicks FHorloge;
  bool* FAttenteTerminee = nullptr;
  bool FDemarrerALaConstruction;
  bool FConnecte = false;
};

// The client the graphical program creates: always started; ADemanderAvantArret says whether
// the user is to be asked before the service may stop the program for an update (outside
// service mode).
class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientBasNiveauSvcMajGraphique, TClientBasNiveauSvcMaj)

 public:
  TClientBasNiveauSvcMajGraphique(Ref<IInformationApplication> AInformationApplication, bool ADemanderAvantArret,
                                  const TypeParamClientSvcMajV1& ADefauts,
                                  Ref<IPersistanceParametresApplicatif> AParametres,
                                  THorlogeTicks AHorloge = &TicksSysteme);
  bool DemanderAvantArret() const { return FDemanderAvantArret; }

 protected:
  ~TClientBasNiveauSvcMajGraphique() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  bool FDemanderAvantArret;
};
