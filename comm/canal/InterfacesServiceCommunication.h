#pragma once
// The interfaces of the ends of a named-pipe channel service: what the owner of a local end hears,
// the data the remote ends of one local end share (channel service, client kind, ciphers), the
// remote end's interruption of a waiting call, and the local end itself. Main thread only.
#include <vector>

#include "comm/canal/ServiceCommunication.h"
#include "comm/proxies/Interlocuteur.h"

// What the owner of a local end hears; AInterlocuteur is the remote end concerned (none for an
// error that belongs to no channel).
struct IAbonneInterlocuteurServiceCommunication : IInterface {
  DECLARE_IID(IAbonneInterlocuteurServiceCommunication, "{85F8048C-51BB-4A70-8515-778CF16A2E98}")
  virtual void SurConnexion(IInterlocuteur* AInterlocuteur) = 0;
  virtual void SurDeconnexion(IInterlocuteur* AInterlocuteur) = 0;
  virtual void SurTrace(const String& AMessage) = 0;
  virtual void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) = 0;
  virtual void SurDebutAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) = 0;
  virtual void SurFinAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) = 0;
};

// A subscriber that ignores what it does not override.
class TAbonneInterlocuteurServiceCommunication : public TObjetInterfacable, public IAbonneInterlocuteurServiceCommunication {
  DECLARE_CLASS(TAbonneInterlocuteurServiceCommunication, TObjetInterfacable)
  INTERFACES(TAbonneInterlocuteurServiceCommunication, TObjetInterfacable, IAbonneInterlocuteurServiceCommunication)

 public:
  TAbonneInterlocuteurServiceCommunication() : TObjetInterfacable(true) {}
  void SurConnexion(IInterlocuteur*) override {}
  void SurDeconnexion(IInterlocuteur*) override {}
  void SurTrace(const String&) override {}
  void SurErreur(IInterlocuteur*, const String&) override {}
  void SurDebutAttenteAppelSynchrone(IInterlocuteur*, Integer) override {}
  void SurFinAttenteAppelSynchrone(IInterlocuteur*, Integer) override {}
};

// The multicast of those subscribers: itself a subscriber that forwards each call, in
// subscription order, to the subscribers present when the call starts.
class TAbonnesInterlocuteurServiceCommunication : public TObjetInterfacable, public IAbonneInterlocuteurServiceCommunication {
  DECLARE_CLASS(TAbonnesInterlocuteurServiceCommunication, TObjetInterfacable)
  INTERFACES(TAbonnesInterlocuteurServiceCommunication, TObjetInterfacable, IAbonneInterlocuteurServiceCommunication)

 public:
  TAbonnesInterlocuteurServiceCommunication() : TObjetInterfacable(true) {}
  void AjouterAbonne(IAbonneInterlocuteurServiceCommunication* AAbonne);
  void RetirerAbonne(IAbonneInterlocuteurServiceCommunication* AAbonne);

  void SurConnexion(IInterlocuteur* AInterlocuteur) override;
  void SurDeconnexion(IInterlocuteur* AInterlocuteur) override;
  void SurTrace(const String& AMessage) override;
  void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) override;
  void SurDebutAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override;
  void SurFinAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override;

 private:
  std::vector<Ref<IAbonneInterlocuteurServiceCommunication>> FAbonnes;
};

// The fixed key of the calls flagged 0x100 (their bodies travel under it instead of the session
// key): a setting of the settings file (ParametreCleFixe.h), CLE_FIXE_CANAL_PAR_DEFAUT by default,
// the key the suite's other local programs speak with. Read by each local end when it is created.
inline constexpr TGUID CLE_FIXE_CANAL_PAR_DEFAUT = TGUID::Parse("{5E61D2B7-A4F3-4C19-8D07-3B6E92F4C0A8}");
TGUID CleFixeServiceCommunication();
void DefinirCleFixeServiceCommunication(const TGUID& ACle);

struct IDonneesPartageesInterlocuteursServiceCommunication : IInterface {
  DECLARE_IID(IDonneesPartageesInterlocuteursServiceCommunication, "{0E55A671-575B-4BA6-82D0-55FEBD9D580E}")
  virtual Integer GetTypeDeClient() = 0;
  virtual TGUID GetGuidTypeCanal() = 0;
  virtual TServiceCommunication& GetServiceCommunication() = 0;
  virtual TAbonnesInterlocuteurServiceCommunication& GetAbonnes() = 0;
  // The session key, drawn at random the first time.
  virtual TGUID GetCle() = 0;
  virtual void SetCle(const TGUID& ACle) = 0;
  // Under the fixed key when AFlags has 0x100, else under the session key ("Clé de chiffrement
  // non définie." when there is none).
  virtual TBytes Chiffrer(const TBytes& ATableau, Integer AFlags) = 0;
  virtual TBytes Dechiffrer(const TBytes& ATableau, Integer AFlags) = 0;
  virtual void OublierCle() = 0;
};

// Asks a remote end to interrupt one of its waiting calls.
struct IInterlocuteurDistantServiceCommunication : IInterface {
  DECLARE_IID(IInterlocuteurDistantServiceCommunication, "{2397F6BE-D2DF-420E-B056-98091E060193}")
  // The waiting caller raises EAbort with AMessage, unless its reply comes first.
  virtual void DemanderInterruption(Integer ANumeroAppel, const String& AMessage) = 0;
};

// The parameter broadcast on a channel that interrupts one waiting call.
struct IDemandeInterruptionAppelSynchrone : IInterface {
  DECLARE_IID(IDemandeInterruptionAppelSynchrone, "{D0B37AA6-E3C4-42A6-82A2-0B6F8BD3B6AB}")
  virtual Integer GetNumeroAppel() = 0;
  virtual String GetMessage() = 0;
};

struct IInterlocuteurLocalServiceCommunication : IInterface {
  DECLARE_IID(IInterlocuteurLocalServiceCommunication, "{47DFFC92-B630-4884-9F1D-CB349BDBCF35}")
  // The local end as a channel end (its own services, its notification manager, broadcasts).
  virtual Ref<IInterlocuteur> GetInterlocuteur() = 0;
  virtual TAbonnesInterlocuteurServiceCommunication& GetAbonnes() = 0;
  virtual bool GetActif() = 0;
  // True subscribes the end to its channel service and activates it (waits for the start and
  // raises its errors); false deactivates it. The owner deactivates the end before dropping it.
  virtual void SetActif(bool AActif) = 0;
  // The remote ends of the open channels, in channel order.
  virtual std::vector<Ref<IInterlocuteur>> GetInterlocuteursDistants() = 0;
  virtual TGUID GetCle() = 0;
  virtual void SetCle(const TGUID& ACle) = 0;
  virtual void AjouterAbonneService(IAbonneServiceCommunication* AAbonne) = 0;
  virtual void RetirerAbonneService(IAbonneServiceCommunication* AAbonne) = 0;
  virtual void AttendreAppelSynchrone(IParamAppelSynchroneServiceCommunication* AParam, Cardinal ADelai,
                                      bool AIgnorerFin) = 0;
  // Activates without waiting for the start.
  virtual void Demarrer() = 0;
  virtual void OublierCle() = 0;
};

// The channel kind of the local ends.
inline constexpr TGUID GUID_TYPE_CANAL_SERVICE_COMMUNICATION = TGUID::Parse("{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}");
