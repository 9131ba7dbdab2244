#pragma once
// The network interlocutors: ends of a channel reached through a communicating object
// (ICommuniquantReseau). Each knows its destination (a TypeInfosEchange for given special
// authorisations), its protocol (0 UDP, 1 TCP) and the object that sends; its identifier is the
// key under which the receiving process finds its own end of the channel. Remote service calls go
// out as TOrdreInvocationService, the call's flags as the special authorisations.
// Counted objects; main thread only.
#include "comm/distant/InterlocuteurDistant.h"
#include "comm/interlocuteurs/CommuniquantReseau.h"

// Special authorisations that choose the destinations of a broadcast interlocutor.
constexpr Integer AutorisationTousConnectes = 0x20;
constexpr Integer AutorisationTousLogues = 0x40;
constexpr Integer AutorisationTousLoguesAvecBasePubliee = 0x80;
constexpr Integer AutorisationTousPointNetLoguesEnService = 0x200;

struct IInterlocuteurReseau : IInterlocuteur {
  DECLARE_IID(IInterlocuteurReseau, "{15410B8F-CC05-4502-9145-121E290C774E}")
  // A communicating object exists and the communication of the protocol is active.
  virtual bool EstConnecte() = 0;
  virtual Ref<ICommuniquantReseau> Communiquant() = 0;
};

// The two behaviours share the name Traiter: each goes to its own operation.
struct TComportementSynchroneVers : IComportementSynchrone {
  Ref<IResultat> Traiter(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) final {
    return TraiterSynchrone(AOrdreReseau, AAutorisationsSpeciales);
  }
  virtual Ref<IResultat> TraiterSynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;

 protected:
  ~TComportementSynchroneVers() = default;
};
struct TComportementAsynchroneVers : IComportementAsynchrone {
  Ref<IResultat> Traiter(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) final {
    return TraiterAsynchrone(AOrdreReseau, AAutorisationsSpeciales);
  }
  virtual Ref<IResultat> TraiterAsynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;

 protected:
  ~TComportementAsynchroneVers() = default;
};

class TInterlocuteurReseau : public TInterlocuteurDistant,
                             public TComportementSynchroneVers,
                             public TComportementAsynchroneVers,
                             public IInterlocuteurReseau {
  DECLARE_CLASS(TInterlocuteurReseau, TInterlocuteurDistant)
  INTERFACES(TInterlocuteurReseau, TInterlocuteurDistant, TComportementSynchroneVers, TComportementAsynchroneVers,
             IInterlocuteurReseau)

 public:
  TInterlocuteurReseau(Integer AIdentifiant, Byte AProtocole, Ref<TListeProxiesServicesInvocables> AListe = nullptr,
                       Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire = nullptr)
      : TInterlocuteurDistant(AIdentifiant, std::move(AListe), std::move(AGestionnaire)), FProtocole(AProtocole) {}

  Byte Protocole() const { return FProtocole; }
  // The destination of an order sent with these special authorisations.
  virtual TypeInfosEchange InfosEchange(Integer AAutorisationsSpeciales) = 0;

  bool EstConnecte() override;
  // Both behaviours need an active TCP communication, whatever the protocol: otherwise the
  // result is the error "Tentative d'envoi sur connexion close" and nothing is sent.
  Ref<IResultat> TraiterSynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) override;
  Ref<IResultat> TraiterAsynchrone(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) override;
  // The transport of a remote call: a TOrdreInvocationService on this interlocutor.
  void EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse, bool AAsynchrone) override;

  // IInterlocuteur and IInterlocuteurDistant through the base.
  Ref<IContexteSerialisation> GetContexteSerialisation() override { return TInterlocuteurDistant::GetContexteSerialisation(); }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override {
    TInterlocuteurDistant::SetContexteSerialisation(AContexte);
  }
  TListeProxiesServicesInvocables& GetListeProxies() override { return TInterlocuteurDistant::GetListeProxies(); }
  TGestionnaireInvocateursMultiplesCS& GetGestionnaireInvocateursMultiplesCS() override {
    return TInterlocuteurDistant::GetGestionnaireInvocateursMultiplesCS();
  }
  Integer GetIdentifiant() override { return TInterlocuteurDistant::GetIdentifiant(); }
  void EnregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override {
    TInterlocuteurDistant::EnregistrerListeProxies(AListe);
  }
  void DesenregistrerListeProxies(TListeProxiesServicesInvocables* AListe) override {
    TInterlocuteurDistant::DesenregistrerListeProxies(AListe);
  }
  void InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& ARequete,
                       TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone, TBytes& AReponse) override {
    TInterlocuteurDistant::InvoquerDistant(AGuidListe, AGuidService, AIndiceMethode, ARequete, ADonneesAnnexes, AFlags,
                                           AAsynchrone, AReponse);
  }
  void InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService, Integer AIndiceMethode, TBytes& AReponse,
                        const TBytes& ADonneesAnnexes, const TBytes& AParametres) override {
    TInterlocuteurDistant::InvoquerViaProxy(AGuidListe, AGuidService, AIndiceMethode, AReponse, ADonneesAnnexes, AParametres);
  }
  void TraiterRequete(TBytes& ARequete, TBytes& AReponse) override { TInterlocuteurDistant::TraiterRequete(ARequete, AReponse); }

 private:
  Byte FProtocole;
};

// An interlocutor with its communicating object.
class TInterlocuteurClient : public TInterlocuteurReseau {
  DECLARE_CLASS(TInterlocuteurClient, TInterlocuteurReseau)

 public:
  TInterlocuteurClient(Integer AIdentifiant, Ref<ICommuniquantReseau> ACommuniquant, Byte AProtocole,
                       Ref<TListeProxiesServicesInvocables> AListe = nullptr,
                       Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire = nullptr)
      : TInterlocuteurReseau(AIdentifiant, AProtocole, std::move(AListe), std::move(AGestionnaire)),
        FCommuniquant(std::move(ACommuniquant)) {}
  Ref<ICommuniquantReseau> Communiquant() override { return FCommuniquant; }

 private:
  Ref<ICommuniquantReseau> FCommuniquant;
};

// One connection: {its identifier, GE_Unique} whatever the authorisations.
class TInterlocuteurClientUnique : public TInterlocuteurClient {
  DECLARE_CLASS(TInterlocuteurClientUnique, TInterlocuteurClient)

 public:
  TInterlocuteurClientUnique(Integer AIdentifiant, Integer AIdentConnexion, Byte AProtocole,
                             Ref<ICommuniquantReseau> ACommuniquant)
      : TInterlocuteurClient(AIdentifiant, std::move(ACommuniquant), AProtocole), FIdentConnexion(AIdentConnexion) {}
  TypeInfosEchange InfosEchange(Integer) override { return {FIdentConnexion, GE_Unique}; }
  Integer IdentConnexion() const { return FIdentConnexion; }

 private:
  Integer FIdentConnexion;
};

Ref<IInterlocuteur> CreerInterlocuteurClientUnique(Integer AIdentifiant, Integer AIdentConnexion, Byte AProtocole,
                                                   Ref<ICommuniquantReseau> ACommuniquant);

// The broadcast interlocutor (TCP): connection 0 and a kind chosen from the flags, in this order:
// 0x20 all connected, 0x40 all logged in, 0x200 the logged-in web servers in service, 0x80 the
// logged-in peers asking for the published base; none of them: all connected.
class TInterlocuteurDiffusionTCP : public TInterlocuteurClient {
  DECLARE_CLASS(TInterlocuteurDiffusionTCP, TInterlocuteurClient)

 public:
  // The manager and the list (each may be none) become the interlocutor's own.
  TInterlocuteurDiffusionTCP(Integer AIdentifiant, Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire,
                             Ref<TListeProxiesServicesInvocables> AListe, Ref<ICommuniquantReseau> ACommuniquant)
      : TInterlocuteurClient(AIdentifiant, std::move(ACommuniquant), ProtocoleTcp, std::move(AListe),
                             std::move(AGestionnaire)) {}
  TypeInfosEchange InfosEchange(Integer AAutorisationsSpeciales) override;
};

Ref<IInterlocuteur> CreerInterlocuteurDiffusionTCP(Integer AIdentifiant, Ref<TGestionnaireInvocateursMultiplesCS> AGestionnaire,
                                                   Ref<TListeProxiesServicesInvocables> AListe,
                                                   Ref<ICommuniquantReseau> ACommuniquant);

// The list of the services the controller offers to the processes connected to it: the
// proxy-management service is declared on it at once.
class TListeProxiesServicesApplicatifServeur : public TListeProxiesServicesInvocables {
  DECLARE_CLASS(TListeProxiesServicesApplicatifServeur, TListeProxiesServicesInvocables)

 public:
  explicit TListeProxiesServicesApplicatifServeur(TGestionnaireInvocateursMultiplesCS* AGestionnaire = nullptr)
      : FGestionnaire(AGestionnaire) {}
  void AfterConstruction() override;

 private:
  TGestionnaireInvocateursMultiplesCS* FGestionnaire;
};
