#pragma once
// TKvServeur: the server side of the order layer: the client/server object with a TCP server and a
// UDP presence server, published as IServeur. Orders received over TCP for one connection
// (GE_Unique) run on behalf of the connection's user, the connected-user context saved before and
// restored after, also on failure; an order nobody can run is answered with an exception. Before
// login a connection may run only the three login orders; after login a query (TRequeteReseau)
// needs both stream formats of its connection encrypted and is refused while the published
// exclusive-mode view says the mode is on (an installed authorisation hook decides instead). Orders reaching it by UDP (for one sender or broadcast) run only when their class may
// come over UDP, for nobody: no user, not logged in, a connection no TCP peer has; one whose class
// is unknown is answered with an exception. The first non-empty port set for each protocol
// is remembered (PortsParDefaut). Every change notified by the user base's hub is replicated,
// while the base's mode byte is 1 and TCP is active, through interlocutor 8: data and secondary
// servers to all connected peers (0x20), users, groups and assignments to all logged-in peers
// (0x40), a user's password only to logged-in data servers and HTTP servers; then the event
// TEvenementChangementBaseUtilisateurs. The order of a change is made at once (from the record as
// committed) but sent from the application loop, after the caller of the change has its answer:
// one queue for every change, so each peer gets them in the order they were made; what still waits
// is sent before a deactivation (at once when there is no loop) and dropped at destruction. An exception that asks to stop the server deactivates it
// (MDA_ArretFonctionServeur) and is journaled.
// TKvServeurControleur is the controller's own. Not freed at zero count (its owner frees it);
// only one server object registers with the hub at a time. Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "comm/clientserveur/KvClientServeur.h"
#include "comm/securite/JournalSecurite.h"
#include "comm/serveur/EvenementsServeur.h"
#include "comm/serveur/Serveur.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"

class TClassLimitationDemandeDePresence;
class TXiClientServeur_;
class TXiUtilisateur;
class TXiGroupeUtilisateurs;
class TXiAffectationUtilisateur;
class TXiServeurDonnees;
class TXiServeurSecondaire;

// The connection identifier of the connected-user context while an order received over UDP runs:
// no connection of the TCP server has it, and it is not 0 (which stands for this process).
constexpr Cardinal IdentConnexionUdp = 0xFFFFFFFFu;

// The interlocutor of the published base, through which changes are replicated.
constexpr Integer IdentifiantInterlocuteurBasePubliee = 8;

class TKvServeur : public TKvClientServeur, public IServeur {
  DECLARE_CLASS(TKvServeur, TKvClientServeur)
  INTERFACES(TKvServeur, TKvClientServeur, IServeur)

 public:
  // Neither is owned; either may be none.
  TKvServeur(TClassBlackListageClientServeur* ABlackList, TClassLimitationDemandeDePresence* ALimitation);
  ~TKvServeur() override;

  // IServeur.
  bool EstActif() override { return TKvClientServeur::EstActif(); }
  bool TcpActif() override { return TKvClientServeur::TcpActif(); }
  void SetNomApplication(const String& ANom) override { TKvClientServeur::SetNomApplication(ANom); }
  TGestionnaireInvocateursMultiples& GestionnaireEvenements() override { return TKvClientServeur::GestionnaireEvenements(); }
  Cardinal GetIdentServeurDonnees() override { return IdentServeurDonnees; }
  void SetIdentServeurDonnees(Cardinal AIdent) override { IdentServeurDonnees = AIdent; }
  bool GetDeconnecterClientsMorts() override;
  void SetDeconnecterClientsMorts(bool AValeur) override;
  bool GetUdpAutorise() override { return FUdpAutorise; }
  void SetUdpAutorise(bool AValeur) override { FUdpAutorise = AValeur; }
  bool GetTcpAutorise() override { return FTcpAutorise; }
  void SetTcpAutorise(bool AValeur) override { FTcpAutorise = AValeur; }
  String GetPortLocalUdp() override;
  void SetPortLocalUdp(const String& APort) override;
  String GetPortLocalTcp() override;
  void SetPortLocalTcp(const String& APort) override;
  // The client/server object's const reading of the same ports stays visible beside these.
  using TKvClientServeur::GetPortTcp;
  using TKvClientServeur::GetPortUdp;
  String GetPortUdp() override { return GetPortLocalUdp(); }
  void SetPortUdp(const String& APort) override;
  String GetPortTcp() override { return GetPortLocalTcp(); }
  void SetPortTcp(const String& APort) override;
  String GetAdresseLocaleTcp() override;
  void SetAdresseLocaleTcp(const String& AAdresse) override;
  TXiClientConnecte& TableClientsConnectes() override { return CommunicationTcp()->TableClientConnecte(); }
  TXiClientPresent& TableClientsPresents() override { return CommunicationUdp()->TableClientPresent(); }
  TClassBlackListageClientServeur* BlackListe() override { return FBlackList; }
  void EffacerBlacklist() override;
  // The enabled protocols (none: nothing is opened), then the inherited activation.
  bool Activer(TypeContexteActivation& AContexte, bool AForce = false) override;
  // The replication orders still waiting are sent first.
  bool Desactiver(TypeContexteDesactivation& AContexte, bool AForce = false) override {
    EnvoyerReplications();
    return TKvClientServeur::Desactiver(AContexte, AForce);
  }
  void PortsParDefaut() override;
  void DeconnecterClient(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ASignal) override;
  void DefinirServeurDonneesConnexion(Integer AIdentConnexion, Cardinal AIdent) override;
  void DefinirServeurSecondaireConnexion(Integer AIdentConnexion, Cardinal AIdent) override;
  bool TrouverClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) override;
  bool ModifierClientConnecte(Integer ANumero, const TypeClientIP& AClient, bool ANotifier) override;
  bool UtilisateurConnecte(Cardinal AIdentUtilisateur) override;
  // Records the kind for the connection; a relayed connection asking for no base or the published
  // one also tells its relay (TCommandeModificationChargementBase through interlocutor 16).
  void GestionGenreBaseDemandee(Integer AIdentConnexion, TypeGenreBaseDemandee AGenre, const String& ANomBase) override;
  void ChangementsDansBaseExportee(Integer AIdentConnexion, bool AServeursSeulement) override;
  bool RetenirEnvois(Integer AIdentConnexion) override {
    return TcpActif() && CommunicationTcp() && CommunicationTcp()->RetenirEnvois(AIdentConnexion);
  }
  void EnvoyerRetenus(Integer AIdentConnexion) override {
    if (CommunicationTcp()) CommunicationTcp()->EnvoyerRetenus(AIdentConnexion);
  }
  void LacherEnvois(Integer AIdentConnexion) override {
    if (CommunicationTcp()) CommunicationTcp()->LacherEnvois(AIdentConnexion);
  }

  // The user base whose changes are replicated and whose users run the orders; unset, the one
  // published in the service locator.
  void SetBaseUtilisateurs(Ref<IAccesBaseUtilisateurs> ABase) { FBase = std::move(ABase); }
  // The event journals of GestionExceptionArretServeur; unset, the published ones.
  void SetJournal(Ref<IEcritureJournalEvenements> AJournal) { FJournal = std::move(AJournal); }
  // Deactivates the server and journals the event when the exception asks to stop the server;
  // never raises.
  void GestionExceptionArretServeur(const std::exception& AException, const String& AAppelant);

  // Optional handlers.
  std::function<void()> SurChangementClientsPresentsGest;
  std::function<void(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, TEnvoiHostServeur& AHost)>
      SurCompletionHostServeur;
  std::function<void(Integer AIdentConnexion)> SurAvantRequete, SurApresRequete;

 protected:
  // Replication of the notified changes, then the event.
  virtual void SurChangementServeursDonnees(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurDonnees* ATable);
  virtual void SurChangementServeursSecondaires(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurSecondaire* ATable);
  virtual void SurChangementUtilisateurs(TypeGenreModifBU AGenre, Cardinal AIdent, TXiUtilisateur* ATable);
  virtual void SurChangementGroupes(TypeGenreModifBU AGenre, Cardinal AIdent, TXiGroupeUtilisateurs* ATable);
  virtual void SurChangementAffectations(TypeGenreModifBU AGenre, Cardinal AIdent, TXiAffectationUtilisateur* ATable);

  bool OrdreAutorise(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur) override;
  void ConnexionDeSocket(TSocketConnexion* ASocket, Integer& AIdentConnexion, String& AHost) override;
  void BrancherUdp() override;
  void BrancherTcp() override;
  void AvantOrdre(TOrdreReseau& AOrdre) override;
  void ApresOrdre(TOrdreReseau& AOrdre) override;
  // The TCP order handler: only orders for one connection (GE_Unique) are run.
  void OrdreTcpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                    Integer AAutorisationsSpeciales, Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) override;
  // Runs as the connection's user; false (not handled) when the interlocutor is unknown.
  bool DeserialiserEtGererOrdreReseauTcp(const sockaddr_in& AAdresse, bool ARelayer, std::span<const Byte> AOrdre,
                                         Integer AIdentifiantInterlocuteur, Integer AAutorisationsSpeciales,
                                         const TypeChaineCourte128& ANomOrdre, const TypeInfosEchange& AInfosEchange);
  // The UDP order handler: only orders for one sender (GE_Unique) or broadcast (GE_Diffusion).
  void OrdreUdpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                    Integer AAutorisationsSpeciales, Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) override;
  // Runs for nobody (IdentConnexionUdp, NonAutorise, user 0), the context restored afterwards.
  bool DeserialiserEtGererOrdreReseauUdp(const sockaddr_in& AAdresse, std::span<const Byte> AOrdre, Integer AIdentifiantInterlocuteur,
                                         Integer AAutorisationsSpeciales, const TypeChaineCourte128& ANomOrdre,
                                         const TypeInfosEchange& AInfosEchange) override;
  Integer IdentConnexionServeurDe(Integer AIdentConnexion) override;
  virtual void SurChangementsClientsConnectes(Cardinal AIdentServeurDonnees, TypeGenreChangementTableCommunication AChangement,
                                              const TypeTableauInfosConnexions& AInfos);
  virtual void SurReceptionHostClient(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, const TEnvoiHostClient& AHost);
  void RemplirInfosHostServeur(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, TEnvoiHostServeur& AHost);
  Ref<IAccesBaseUtilisateurs> BaseUtilisateurs() const;

 private:
  // The order of a change, queued; the queue sent from the loop.
  void Repliquer(TypeGenreTableBU ATable, TypeGenreModifBU AGenre, Cardinal AIdent, TXiClientServeur_* ATableArticle);
  struct TEnvoiReplication {
    TOrdreReseauPossede Ordre;
    Integer Autorisations = 0;
    // A user's change: the password to the logged-in servers only.
    bool MotDePasseAuxServeurs = false;
    // A change of the servers (in the base of the servers alone).
    bool DesServeurs = false;
    // The connections whose exported base already holds the change.
    std::vector<Integer> DansLeurBase;
  };
  void EnvoyerReplication(TEnvoiReplication& AEnvoi);
  // Sends the queue in order; never raises.
  void EnvoyerReplications();
  void NotifierChangement(TypeGenreTableBU ATable, TypeGenreModifBU AGenre, Cardinal AIdent);
  // The exception reply to an order nobody can run, under the interlocutor identifier it came with.
  void RepondreNonTransmis(Byte AProtocole, Integer AIdentifiantInterlocuteur, Integer AIdentConnexion);
  void EnvoyerFiltre(TOrdreReseau& AOrdre, Integer AAutorisations, std::function<bool(const TypeClientIP&)> AFiltre);
  void NotifServeursDonnees(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurDonnees* ATable) {
    SurChangementServeursDonnees(AGenre, AIdent, ATable);
  }
  void NotifServeursSecondaires(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurSecondaire* ATable) {
    SurChangementServeursSecondaires(AGenre, AIdent, ATable);
  }
  void NotifUtilisateurs(TypeGenreModifBU AGenre, Cardinal AIdent, TXiUtilisateur* ATable) {
    SurChangementUtilisateurs(AGenre, AIdent, ATable);
  }
  void NotifGroupes(TypeGenreModifBU AGenre, Cardinal AIdent, TXiGroupeUtilisateurs* ATable) {
    SurChangementGroupes(AGenre, AIdent, ATable);
  }
  void NotifAffectations(TypeGenreModifBU AGenre, Cardinal AIdent, TXiAffectationUtilisateur* ATable) {
    SurChangementAffectations(AGenre, AIdent, ATable);
  }

  bool FUdpAutorise = true;
  bool FTcpAutorise = true;
  TClassBlackListageClientServeur* FBlackList;
  String FPortUdpRetenu, FPortTcpRetenu;
  Ref<IAccesBaseUtilisateurs> FBase;
  Ref<IEcritureJournalEvenements> FJournal;
  std::deque<TEnvoiReplication> FReplications;
  bool FReplicationsPostees = false;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
};

class TKvServeurControleur : public TKvServeur {
  DECLARE_CLASS(TKvServeurControleur, TKvServeur)

 public:
  using TKvServeur::TKvServeur;

 protected:
  // A primary connection is disconnected, a relayed one removed; then the inherited behaviour.
  void SurDeconnexionApplicatif(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause, TDateTime AParam) override;
  // Sends the peer its identifiers (order 0x110002), then the inherited events.
  void SurCommunicationPrete(Integer AIdentLocal, Integer AIdentDirect, Cardinal AIdentServeurDonnees,
                             Integer AIdentControleur) override;
};
