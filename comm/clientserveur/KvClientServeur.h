#pragma once
// TKvClientServeur: the owner of one UDP and one TCP communication and the point through which
// network orders leave and enter a process. Orders leave asynchronously, or synchronously: the
// sender then runs the main loop until the reply comes, the TCP communication stops or the
// application terminates (one synchronous order at a time: another started meanwhile gets the
// re-entrance error and sends nothing). Received orders are created from their bytes (accepted
// classes only), run on behalf of the interlocutor registered under their identifier, and
// answered; a failure is answered with a TOrdreDeclencherException. The events of both
// communications become multicast events of the object.
// Not freed at zero count (its owner frees it); main thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "comm/clientserveur/EvenementsClientServeur.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ip/CommunicationUdpServeur.h"

// How a pending order was sent.
enum TypeModeEnvoiOrdre : Byte { MEO_Synchrone, MEO_Asynchrone };

// An order sent and waiting for its reply, when the object keeps them (GarderOrdresEnAttente):
// its class name, not the order itself, which its sender frees after sending.
struct TInfosOrdreEnAttente {
  TypeModeEnvoiOrdre FMode = MEO_Asynchrone;
  String FNomOrdre;
};

class TKvClientServeur : public TObjetInterfacable, public ICommuniquantReseau {
  DECLARE_CLASS(TKvClientServeur, TObjetInterfacable)
  INTERFACES(TKvClientServeur, TObjetInterfacable, ICommuniquantReseau)

 public:
  TKvClientServeur();
  // Both communications are deactivated (MDA_Aucun) and freed.
  ~TKvClientServeur() override;

  // The communications, owned; their events are wired to this object (BrancherUdp, BrancherTcp).
  void SetCommunicationUdp(std::unique_ptr<TCommunicationUdpServeur> ACommunication);
  void SetCommunicationTcp(std::unique_ptr<TCommunicationTcpServeur> ACommunication);
  TCommunicationUdpServeur* CommunicationUdp() const { return FUdp.get(); }
  TCommunicationTcpServeur* CommunicationTcp() const { return FTcp.get(); }
  // The TCP endpoint of the client/server object behind AObjet; none when it is not one, or has none.
  static TCommunicationTcpServeur* CommunicationTcpDe(IInterface* AObjet) {
    auto* kv = dynamic_cast<TKvClientServeur*>(AObjet);
    return kv ? kv->CommunicationTcp() : nullptr;
  }

  // ICommuniquantReseau. Protocol 0 UDP, 1 TCP, any other sends nothing.
  Ref<IResultat> EnvoyerOrdreSynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange, TOrdreReseau* AOrdreReseau,
                                       Integer AAutorisationsSpeciales) override;
  Ref<IResultat> EnvoyerOrdreAsynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange, TOrdreReseau* AOrdreReseau,
                                        Integer AAutorisationsSpeciales) override;
  TGestionnaireInvocateursMultiples& GestionnaireEvenements() override { return FGestionnaire; }
  bool UdpActif() override { return FUdp && FUdp->Actif(); }
  bool TcpActif() override { return FTcp && FTcp->Actif(); }
  bool EstActif() { return UdpActif() || TcpActif(); }

  // The invoker of a multicast event type (see EvenementsClientServeur.h).
  template <class E>
  Ref<IInvocateurMultiple<E>> Invocateur() {
    return FGestionnaire.GetInvocateur<E>();
  }

  // Kind, product and name of this process, copied into both communications.
  TypeGenreProcess GenreApplication() const { return FGenreApplication; }
  void SetGenreApplication(TypeGenreProcess AGenre);
  TypeProduitKelvane GenreProduit() const { return FGenreProduit; }
  void SetGenreProduit(TypeProduitKelvane AProduit);
  const String& NomApplication() const { return FNomApplication; }
  void SetNomApplication(const String& ANom);
  bool KeepAlive() const { return FTcp && FTcp->KeepAlive; }
  void SetKeepAlive(bool AValeur);
  Cardinal IdentServeurDonnees = 0;

  // The ports (the local ones; the remote ones follow PortsParDefaut).
  virtual String GetPortUdp() const { return FUdp ? FUdp->PortLocal : String(); }
  virtual void SetPortUdp(const String& APort);
  virtual String GetPortTcp() const { return FTcp ? FTcp->PortLocal : String(); }
  virtual void SetPortTcp(const String& APort);
  // Both local and both remote ports "0".
  void PortsParDefaut();

  // An empty protocol set means both. UDP first; when TCP fails UDP is closed again; any failure
  // deactivates both and goes on to the caller.
  bool Activer(TypeContexteActivation& AContexte, bool AForce = false);
  bool Desactiver(TypeContexteDesactivation& AContexte, bool AForce = false);

  // Runs a received order: before hook, treatment, after hook (also on failure), then the reply
  // when one is expected. Exceptions go on to the caller.
  void ExecuterOrdreReseau(TOrdreReseau& AOrdre, bool AReponseAttendue, bool& AExecute, Byte AProtocole);
  // The order in reply form to its connection (UDP or TCP); another protocol sends nothing.
  void RepondreOrdre(Byte AProtocole, TOrdreReseau& AOrdre, Integer AIdentConnexion);

  // Optional handlers, each called before its multicast event.
  std::function<void(bool)> SurActivationUdp, SurDesactivationUdpGest, SurActivationTcp, SurDesactivationTcpGest;
  std::function<void(Integer AIdentConnexion, Integer AIdentConnexionServeur)> SurConnexionTcp, SurDeconnexionTcp;
  std::function<void(Integer AIdentDirect)> SurCommunicationPreteGest;
  std::function<void(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause, TDateTime AParam)> SurDeconnexionApplicatifGest;
  std::function<void(TKvClientServeur& ASender, TSocketConnexion* ASocket, Integer& AErrorCode, TErrorEvent AErrorEvent)>
      SurErreurSocketTcp;
  // The order-authorisation hook; unset, OrdreAutorise decides.
  std::function<bool(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur)>
      SurTraitementOrdreReseauAutorise;

  bool OrdreSynchroneEnCours() const { return FOrdreSynchroneEnCours; }
  // The orders sent that wait for their reply (only when GarderOrdresEnAttente answers true): an
  // asynchronous one stays until its connection goes, a synchronous one until its send ends.
  const std::vector<TInfosOrdreEnAttente>& OrdresEnAttente() const { return FOrdresEnAttente; }

 protected:
  virtual void SurDesactivationTcp();
  // Whether sent orders expecting a reply are kept as pending (and received orders expect none
  // unless their bytes say so); false here.
  virtual bool GarderOrdresEnAttente() { return false; }
  virtual bool AfficherAttente() { return false; }
  virtual bool OrdreAutorise(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                             Integer AIdentifiantInterlocuteur) {
    return true;
  }
  // The connection and host of a socket; here 0 and empty.
  virtual void ConnexionDeSocket(TSocketConnexion* ASocket, Integer& AIdentConnexion, String& AHost);
  virtual void BrancherUdp();
  virtual void BrancherTcp();
  virtual void SurConnexion(Integer AIdentConnexion, Integer AIdentConnexionServeur);
  virtual void SurDeconnexion(Integer AIdentConnexion, Integer AIdentConnexionServeur);
  virtual void SurDeconnexionApplicatif(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause, TDateTime AParam);
  virtual void SurCommunicationPrete(Integer AIdentLocal, Integer AIdentDirect, Cardinal AIdentServeurDonnees,
                                     Integer AIdentControleur);
  virtual void AvantOrdre(TOrdreReseau& AOrdre) {}
  virtual void ApresOrdre(TOrdreReseau& AOrdre) {}
  virtual bool RelaisOrdre(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre, std::span<const Byte> AOrdre) {
    return false;
  }
  // Orders and replies received: the orders are run, a reply is kept for the synchronous send
  // waiting for it (from its destination only).
  virtual void OrdreTcpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                            const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                            Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre);
  virtual void ReponseTcpRecue(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                               const Byte* AReponse, Cardinal ATaille);
  // An order received over UDP, from the sender's own record: run when its class may come over
  // UDP (OrdreUdpAutorise); here DeserialiserEtGererOrdreReseauUdp.
  virtual void OrdreUdpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                            const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                            Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre);
  // Nobody is logged in over UDP: only the classes on the UDP list pass, and a name no class has
  // (the handler answers it without creating anything).
  virtual bool OrdreUdpAutorise(const String& ANomOrdre);
  bool DeserialiserEtGererOrdreReseauTcp(const sockaddr_in& AAdresse, bool ARelayer, std::span<const Byte> AOrdre,
                                         Integer AIdentifiantInterlocuteur, Integer AAutorisationsSpeciales,
                                         const TypeChaineCourte128& ANomOrdre, const TypeInfosEchange& AInfosEchange);
  // An order whose interlocutor is not registered is dropped; otherwise it runs and is answered by UDP.
  virtual bool DeserialiserEtGererOrdreReseauUdp(const sockaddr_in& AAdresse, std::span<const Byte> AOrdre, Integer AIdentifiantInterlocuteur,
                                                 Integer AAutorisationsSpeciales, const TypeChaineCourte128& ANomOrdre,
                                                 const TypeInfosEchange& AInfosEchange);
  virtual Integer IdentConnexionServeurDe(Integer AIdentConnexion) { return 0; }
  virtual void AvantEnvoiSynchrone() {}
  virtual void ApresEnvoiSynchrone() {}

 private:
  void AttendreReponse();
  void FinAttente();
  // The largest reply a connection may send now: what was asked of it (the order waited for, the
  // requests sent to it that expect one); 0 when nothing was.
  Cardinal BorneReponse(Integer AConnexion);
  // Whether the synchronous order waits for a reply from the connection AConnexion read, the
  // message naming AIdentAnnonce.
  bool ReponseSynchroneAttendue(Integer AConnexion, Integer AIdentAnnonce) const;
  void ReponsesAttenduesDe(Integer AConnexion, const String& AClasse);
  void ErreurSocket(TSocketConnexion* ASocket, TErrorEvent AErrorEvent, Integer& AErrorCode);
  // Steps 2 to 6 of receiving: the order read and run for an interlocutor, failures answered. The
  // order must be of the class ANomOrdre (the message's head) names.
  void GererOrdre(const Ref<IInterlocuteur>& AInterlocuteur, std::span<const Byte> AOrdre, const TypeInfosEchange& AInfosEchange,
                  Byte AProtocole, const TypeChaineCourte128& ANomOrdre);
  template <class E, class... A>
  void Lever(A&&... AArgs) {
    Ref<IInvocateurMultiple<E>> invocateur = FGestionnaire.GetInvocateur<E>();
    invocateur->Instance()(nullptr, std::forward<A>(AArgs)...);
  }

  std::unique_ptr<TCommunicationUdpServeur> FUdp;
  std::unique_ptr<TCommunicationTcpServeur> FTcp;
  TGestionnaireInvocateursMultiples FGestionnaire;
  bool FOrdreSynchroneEnCours = false;
  std::vector<TInfosOrdreEnAttente> FOrdresEnAttente;
  // Replies sent later hold it weakly: none leaves once this object is freed.
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  bool FAttenteTerminee = false;
  TBytes FReponse;
  bool FReponseRecue = false;
  TypeInfosEchange FDestinationSynchrone;
  std::set<Integer> FDestinatairesSynchrones;  // over TCP, the connections it went to
  String FClasseSynchrone;
  // Per top-level connection, the replies asked of it by asynchronous requests: how many, and the
  // largest class bound among them.
  struct TReponsesAttendues {
    Cardinal Nombre = 0;
    Cardinal Borne = 0;
  };
  std::map<Integer, TReponsesAttendues> FReponsesAttendues;
  TypeGenreProcess FGenreApplication = GP_Client;
  TypeProduitKelvane FGenreProduit = PKV_NONASSIGNE;
  String FNomApplication;
};
