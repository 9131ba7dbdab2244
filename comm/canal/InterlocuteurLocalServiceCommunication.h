#pragma once
// The local end of a named-pipe service: the channel end of this process (its own services, its
// notification manager) over one channel service, which it subscribes to; it creates a remote end
// for every channel that opens (announced with SurConnexion once the far side's proxies are
// known) and forgets it when the channel closes. Everything its remote ends share lives in one
// shared-data object: the channel service, the client kind, the channel kind, the owner's
// subscribers and the two ciphers of the bodies. Main thread only.
#include <map>
#include <optional>

#include "comm/canal/InterlocuteurDistantServiceCommunication.h"
#include "comm/distant/EnveloppeAppel.h"

class TDonneesPartageesInterlocuteursServiceCommunication : public TObjetInterfacable,
                                                            public IDonneesPartageesInterlocuteursServiceCommunication {
  DECLARE_CLASS(TDonneesPartageesInterlocuteursServiceCommunication, TObjetInterfacable)
  INTERFACES(TDonneesPartageesInterlocuteursServiceCommunication, TObjetInterfacable,
             IDonneesPartageesInterlocuteursServiceCommunication)

 public:
  // Creates the channel service over the attach point, the owner's multicast and the fixed cipher.
  TDonneesPartageesInterlocuteursServiceCommunication(const Ref<IPointDAttacheCanauxCommunication>& APointDAttache,
                                                      const TGUID& AGuidTypeCanal, Integer ATypeDeClient);
  // Stops the channel service and takes it out of the application services.
  ~TDonneesPartageesInterlocuteursServiceCommunication() override;

  Integer GetTypeDeClient() override { return FTypeDeClient; }
  TGUID GetGuidTypeCanal() override { return FGuidTypeCanal; }
  TServiceCommunication& GetServiceCommunication() override { return *FService; }
  TAbonnesInterlocuteurServiceCommunication& GetAbonnes() override { return *FAbonnes; }
  TGUID GetCle() override;
  void SetCle(const TGUID& ACle) override;
  TBytes Chiffrer(const TBytes& ATableau, Integer AFlags) override { return FCodec.Chiffrer(ATableau, AFlags); }
  TBytes Dechiffrer(const TBytes& ATableau, Integer AFlags) override { return FCodec.Dechiffrer(ATableau, AFlags); }
  void OublierCle() override;

 private:
  Integer FTypeDeClient;
  TGUID FGuidTypeCanal;
  Ref<TServiceCommunication> FService;
  Ref<TAbonnesInterlocuteurServiceCommunication> FAbonnes;
  TCodecEnveloppe FCodec;
  std::optional<TGUID> FCleSession;
};

class TInterlocuteurLocalServiceCommunication : public TInterlocuteur,
                                                public IAbonneServiceCommunication,
                                                public IInterlocuteurLocalServiceCommunication {
  DECLARE_CLASS(TInterlocuteurLocalServiceCommunication, TInterlocuteur)
  INTERFACES(TInterlocuteurLocalServiceCommunication, TInterlocuteur, IAbonneServiceCommunication,
             IInterlocuteurLocalServiceCommunication)

 public:
  TInterlocuteurLocalServiceCommunication(Integer AIdentifiant, const Ref<IPointDAttacheCanauxCommunication>& APointDAttache,
                                          const TGUID& AGuidTypeCanal, Integer ATypeDeClient);
  void AfterConstruction() override;
  // Deactivates the service and forgets the remote ends.
  ~TInterlocuteurLocalServiceCommunication() override;

  TDonneesPartageesInterlocuteursServiceCommunication& DonneesPartagees() { return *FDonneesPartagees; }

  // A broadcast: an asynchronous call goes to every connected remote end (each its own copy of
  // the bytes), its replies discarded; a synchronous call sends nothing. The inputs and the reply
  // are emptied.
  void InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete,
                       TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone, TBytes& AReponse) override;

  Ref<IInterlocuteur> GetInterlocuteur() override { return Ref<IInterlocuteur>(static_cast<IInterlocuteur*>(this)); }
  TAbonnesInterlocuteurServiceCommunication& GetAbonnes() override { return FDonneesPartagees->GetAbonnes(); }
  bool GetActif() override { return FDonneesPartagees->GetServiceCommunication().GetServiceActif(); }
  void SetActif(bool AActif) override;
  std::vector<Ref<IInterlocuteur>> GetInterlocuteursDistants() override;
  TGUID GetCle() override { return FDonneesPartagees->GetCle(); }
  void SetCle(const TGUID& ACle) override { FDonneesPartagees->SetCle(ACle); }
  void AjouterAbonneService(IAbonneServiceCommunication* AAbonne) override;
  void RetirerAbonneService(IAbonneServiceCommunication* AAbonne) override;
  void AttendreAppelSynchrone(IParamAppelSynchroneServiceCommunication* AParam, Cardinal ADelai, bool AIgnorerFin) override;
  void Demarrer() override;
  void OublierCle() override { FDonneesPartagees->OublierCle(); }

  void SurDemarrage() override {}
  void SurOuvertureCanal(TCanal ACanal) override;
  void SurFermetureCanal(TCanal ACanal) override;
  void SurEnvoiDonnees(TCanal, Integer) override {}
  void SurReceptionDonnees(TCanal, TBytes&) override {}
  void SurDiffusionParametre(TCanal, IInterface*) override {}
  void SurTrace(const String& AMessage) override;
  void SurErreur(TCanal ACanal, const String& AMessage) override;
  void SurArret() override;

 private:
  void Abonner();

  Ref<TDonneesPartageesInterlocuteursServiceCommunication> FDonneesPartagees;
  std::map<TCanal, Ref<TInterlocuteurDistantServiceCommunication>> FInterlocuteursDistants;
  bool FAbonne = false;
};

// A local end (channel kind {7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}), inactive.
Ref<IInterlocuteurLocalServiceCommunication> CreerInterlocuteurLocalServiceCommunication(
    Integer AIdentifiant, const Ref<IPointDAttacheCanauxCommunication>& APointDAttache, Integer ATypeDeClient);
