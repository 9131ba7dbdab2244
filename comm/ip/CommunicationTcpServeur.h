#pragma once
// TCommunicationTcpServeur: the controller's TCP server. Each accepted connection (allowed by the
// blacklist) gets a record in the connected-clients table with a send queue and a receive
// buffer; reads go through the frame codec, sends are routed by destination kind and queued when
// the socket would block, so bytes never overtake each other. A connection is closed by its
// peer, by a disconnection, by the dead-client check, by a failed send, by a queue that does not
// leave, by the budget of bytes held, by a frame begun before login and never finished, or when it
// has not identified or logged in within its delays; a relay goes with its relayed clients,
// children first, in one GCTC_Suppression.
// Between two frames of a connection the blacklist is asked again (refused: its buffer is dropped
// and it is disconnected) and the reading stops when the connection is gone. Before login a
// connection works within a budget: its frames are capped as announced, a pass handles at most
// MessagesParPassageAvantLogin messages and ends after a network order (one identification at a
// time), and beyond MessagesParSecondeAvantLogin frames (handled, dropped or bad) in one second it is scored
// as a bad data exchange, its buffer dropped and the connection closed.
// Main thread only, over the loop of TApplication.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "comm/ip/ClientIP.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/ip/CompteurConnexions.h"
#include "comm/ip/EcoulementQueues.h"
#include "comm/ip/LimiteAcceptations.h"
#include "comm/ip/PlacesAvantLogin.h"
#include "comm/securite/JournalSecurite.h"
#include "foundation/support/PlusFrequents.h"

class TSocketConnexion;
class TSocketEcoute;
class TAccueilTcp;
class TFilTravaux;
class TTimer;

DECLARE_ENUM(TypeGenreChangementTableCommunication, GCTC_Initialisation, GCTC_Finalisation, GCTC_Creation,
             GCTC_Modification, GCTC_Suppression)

struct TypeInfosConnexion {
  Integer IdentConnexion = 0;
  TypeGenreProcess GenreClient = GP_Inconnu;
  Cardinal IdentServeurDonnees = 0;
  Cardinal IdentServeurSecondaire = 0;
};
using TypeTableauInfosConnexions = std::vector<TypeInfosConnexion>;

constexpr Cardinal OrdreIdentConnexion = 0x110002;
constexpr Cardinal OrdreDemanderIdentConnexion = 0x110001;
constexpr Cardinal OrdreEnvoyerTraitementLong = 0x0C0001;
constexpr Cardinal OrdreReponseTraitementLong = 0x0C0002;
constexpr Cardinal OrdreEtatTraitementLong = 0x0C0003;

// What a socket error happened on.
enum TErrorEvent : Byte { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

class TCommunicationTcpServeur : public TCommunicationIpOrdres {
  DECLARE_CLASS(TCommunicationTcpServeur, TCommunicationIpOrdres)

 public:
  // APremierIdent: the first connection identifier given (TCompteurConnexions).
  explicit TCommunicationTcpServeur(TClassBlackListageClientServeur* ABlackList = nullptr, Integer APremierIdent = 1);
  ~TCommunicationTcpServeur() override;

  std::function<void(TCommunicationTcpServeur& ASender, Integer AIdentConnexion, Integer AIdentConnexionServeur)> SurConnexion,
      SurDeconnexion;
  std::function<void(Integer AIdentLocal, Integer AIdentDirect, Cardinal AIdentServeurDonnees, Integer AIdentControleur)>
      SurCommunicationPrete;
  std::function<void(Cardinal AIdentServeurDonnees, TypeGenreChangementTableCommunication AChangement,
                     const TypeTableauInfosConnexions& AInfosConnexions)>
      SurChangementsClientsConnectes;
  // Connections the intake closed before they spoke (their peer left, or stayed silent): they never
  // reach the table, so they are only counted, told at each activity check when some went, with
  // the addresses that had the most of those it charged (those that sent some bytes), each with
  // its number, the most first (at most kSourcesMuettesNommees).
  struct TSourceMuette {
    sockaddr_in Adresse{};
    UInt64 Connexions = 0;
  };
  using TypeSourcesMuettes = std::vector<TSourceMuette>;
  static constexpr std::size_t kSourcesMuettesNommees = 5;
  std::function<void(UInt64 ANombre, const TypeSourcesMuettes& ASources)> SurConnexionsMuettes;
  // A network order a connection may run (bytes: reply expected, then the order in request form).
  std::function<void(TCommunicationTcpServeur& ASender, const sockaddr_in& AAdresseEmetteur, const TypeInfosEchange& AInfosEchange,
                     const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur, std::span<const Byte> AParametre)>
      ExecuterOrdreReseau;
  // The reply to a network order (the bytes of the order in reply form).
  std::function<void(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre, const Byte* AParametre,
                     Cardinal ATailleParametre)>
      OnReceptionReponseOrdre;
  // May this connection run this order: refused when unset.
  std::function<bool(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur)>
      SurTraitementOrdreReseauAutorise;
  std::function<void(TCommunicationTcpServeur& ASender, Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause,
                     TDateTime AParam)>
      OnDeconnexionApplicatif;
  std::function<void(TCommunicationTcpServeur& ASender, bool AEnCours, TypeGenreProcess AGenreProc, Integer AIdentConnexion)>
      OnChangementTraitementLongEnCours;
  // The most clients a relay may have behind it. Those not logged in hold no descriptor and do not
  // count in the caps of the connections that never logged in: one client of the relay (the
  // address the relay gives for it) holds at most PlacesAvantLoginParClientRelaye of them, so that
  // one client leaving its links unanswered keeps no other from an identifier (a client the relay
  // gives no address for is its own identifier, one place).
  Cardinal NbMaxClientsParRelais = 4096;
  Cardinal PlacesAvantLoginParClientRelaye = 4;
  // A relay's requests for identifiers (its clients arriving) are not counted in its budget before
  // login: RafaleIdentifiantsParRelais may come at once (a class starting), then
  // IdentifiantsParSecondeParRelais a second. One beyond is refused and counts in that budget.
  // Once the failures of its clients reach half their limit in the blacklist, its new clients get
  // IdentifiantsParSecondeRelaisRalenti a second at most; at the limit, none until the count
  // leaves the blacklist. Those refused are not the relay's fault and are not counted; the relay
  // and its clients stay.
  Cardinal RafaleIdentifiantsParRelais = 64;
  Cardinal IdentifiantsParSecondeParRelais = 16;
  Cardinal IdentifiantsParSecondeRelaisRalenti = 1;
  // A relay: a direct connection whose announcement named GP_Relais and passed the relay address
  // filter. It never logs in itself: it asks for identifiers for its clients (0x110001) and speaks
  // for them, each client identifying, authenticating and logging in on its own.
  static bool EstRelais(const TypeClientIP& AClient) {
    return AClient.IdentConnexion == AClient.IdentConnexionParent && AClient.GenreClient == GP_Relais;
  }
  // A logged-in connection, or a relay with at least one logged-in client behind it.
  bool PourDesLogues(const TypeClientIP& AClient);
  // While set, a message to all connections reaches only the connections it accepts (the owner
  // sets it around one send). A relay gets a message to all once for its clients when the filter
  // accepts every one of them the message is for and none of them has its sends held
  // (RetenirEnvois; a change of the base, ChangementDeBase, with one client held, waits behind it
  // instead); else the relay gets nothing for all, and each client accepted gets the
  // message alone, under its identifier (a relay hands a message to all its clients, and one
  // meant for some of them only, or not yet for one of them, must not reach the others).
  std::function<bool(const TypeClientIP& AClient)> FiltreDiffusion;
  // While set (the owner sets it around one send), the message carries a change of the base: what
  // goes to a relay one of whose clients has its sends held (a whole base being made for it),
  // for all its clients or for one, all connections' messages included, waits behind that
  // client's held sends, in order (a relay hands a message for all to each of its clients, the
  // held one included, which must read its base first). So the relay still gets the change once.
  bool ChangementDeBase = false;

  // The largest message of a connection that has not logged in, and how long it may stay so.
  Cardinal TailleMaxAvantLogin = TailleMaxMessageAvantLogin;
  // The largest message of a logged-in connection (each order has its own bound below it): the
  // largest for one whose login grants what needs it (GrandsMessagesPermis: the import of a whole
  // user base; unset, every logged-in one), else TailleMaxApresLoginOrdinaire. A connection
  // holding more than two frames of its largest unread is reported and closed.
  Cardinal TailleMaxApresLogin = TailleMaxMessageApresLogin;
  Cardinal TailleMaxApresLoginOrdinaire = TailleMaxMessageLogueOrdinaire;
  std::function<bool(const TypeClientIP& AClient)> GrandsMessagesPermis;
  // The largest reply (its order bytes) a connection may send now, that is what was asked of it;
  // 0 when nothing was. Unset, a reply is bounded by the class it names. An unasked reply is
  // refused and reported ("Réponse non demandée (%s)").
  std::function<Cardinal(Integer AIdentConnexion)> BorneReponse;
  // One budget of the bytes all connections hold, received and waiting to be read or queued and
  // waiting to leave, and within it a share (PartAvantLoginPourcent of it) for the connections
  // not logged in (a relay none of whose clients is logged in included). Beyond either, the
  // connection not logged in holding the most is closed first; beyond the whole budget with none
  // left holding anything, the connection holding the most (reported when what it holds is
  // mostly received; told to come back, with MDA_DeconnexionParAdministrateurAvantRedemarrage,
  // when it is mostly its queue). So bytes of peers not logged in never cost a logged-in peer its
  // reply. A queue longer than QueueMaxOctets beyond its longest frame (a peer that does not
  // read) is dropped and its connection closed the same way. The import of a whole base may be
  // longer than the budget: one long message at a time of a login that may import one (see
  // GrandsMessagesPermis) is admitted on top of the budget when the budget cannot take it, and
  // does not weigh on its connection meanwhile.
  // A connection not logged in that would add to a frame longer than TrameCourteAvantLogin while
  // their share (or the whole budget) is full is not read: its bytes wait in the system's buffers, its frame's delay
  // (DelaiIdentificationSecondes) running, and it is read again, first come first, once the share
  // has room. So peers that never identify cost the loop nothing once they fill the share, instead
  // of being read, closed and coming back; a short frame (an identification, an authentication)
  // is read as ever.
  UInt64 BudgetOctets = 160ull * 1024 * 1024;
  Cardinal PartAvantLoginPourcent = 25;
  UInt64 BudgetAvantLoginOctets() const { return BudgetOctets * PartAvantLoginPourcent / 100; }
  Cardinal TrameCourteAvantLogin = 64 * 1024;
  Cardinal QueueMaxOctets = 8 * 1024 * 1024;
  // The queue a connection may hold beyond its longest frame: QueueMaxOctets, and as much again per
  // client a relay carries (its clients, connected directly, would each have as much), within the
  // budget.
  UInt64 QueueMaxDe(Integer AIdent) const;
  // The bytes the logged-in connections of one account (kind of user and user) hold received and
  // not handled yet: at most PartCompteOctetsPourcent of the budget; past it, the one of them
  // holding the most is reported ("Trop d'octets en attente") and closed. A login that may import a
  // whole base (GrandsMessagesPermis) is not held to it.
  Cardinal PartCompteOctetsPourcent = 10;
  UInt64 BudgetCompteOctets() const { return BudgetOctets * PartCompteOctetsPourcent / 100; }
  // A frame begun on a logged-in connection must be whole within DelaiIdentificationSecondes and one
  // second more per OctetsParSecondeTrame of its announced length (the least rate a peer sends a
  // frame at); past it, the connection is closed, as one not logged in is at the delay alone.
  Cardinal OctetsParSecondeTrame = 512 * 1024;
  // A read takes at most this much of what waits on a connection's socket; the rest is read at the
  // next pass of the loop. So a peer that sends fast (or many peers sending megabytes) holds the
  // others, the console and the loop's own calls for one read each, not for all they sent. Each
  // read is a block of its own: past 128 KiB the allocators map it apart and give it back to the
  // system when freed, where smaller blocks of a large frame would stay in the heap after it.
  Cardinal OctetsParLecture = 256 * 1024;
  Int64 OctetsTenus() const { return *FOctetsTenus; }
  Int64 OctetsAvantLogin() const { return *FOctetsAvantLogin; }
  Integer DelaiLoginSecondes = 300;
  // The budget of a connection that has not logged in: messages handled per pass over its buffer
  // (the rest waits for the next loop pass), and messages or bad frames per second of Horloge.
  Cardinal MessagesParPassageAvantLogin = 4;
  Cardinal MessagesParSecondeAvantLogin = 20;
  // The clock of the login delay (the system's local time by default).
  std::function<TDateTime()> Horloge;
  // Connections that never logged in: the most from one address, and how long one may stay
  // before its identification (a relay: before one of its clients identified). Their total is
  // capped at activation from the descriptors the process may open: ReserveDescripteurs stay for
  // the logged-in peers and the console, and half the rest may go to connections that never
  // logged in. The last quarter of that total is kept for the addresses a connection logged in
  // from lately (AdressesLogueesRetenues of them, one account's a sixteenth at most:
  // TSourcesConnues): new addresses that fill the rest do not shut them out. A connection not logged in whose frame begun is not whole within
  // DelaiIdentificationSecondes is closed.
  Cardinal MaxConnexionsAvantLoginParAdresse = 32;
  Cardinal AdressesLogueesRetenues = 4096;
  Integer DelaiIdentificationSecondes = 30;
  Cardinal ReserveDescripteurs = 256;
  Cardinal MaxConnexionsAvantLogin() const { return FMaxConnexionsAvantLogin; }
  // A disconnection notice goes only to a connection that logged in, at most once per address
  // within this delay; the connection is closed once it has left (never waiting here).
  Integer DelaiNoticesParAdresseSecondes = 10;
  // Connections whose frames wait (an identification of theirs runs elsewhere): their bytes stay
  // unread meanwhile. Reprendre handles what came, in order.
  void Suspendre(Integer AIdent);
  void Reprendre(Integer AIdent);
  // Suspends the top-level connection AIdentConnexion speaks through (itself, or its relay): that
  // connection's identifier, for Reprendre; 0 when there is none.
  Integer SuspendreConnexionDe(Integer AIdentConnexion);
  // Suspends the one connection AIdentConnexion: a direct one as Suspendre; a client behind a relay
  // alone: the messages its relay carries for it are held, in their order, while the relay's
  // messages for its other clients are handled, and Reprendre(AIdentConnexion) hands them on. Held
  // messages count in the budget of bytes held, on the relay's receive buffer (past the budget,
  // the client holding the most goes alone when they are most of what its relay holds); beyond
  // what its relay may hold unread (two frames of its largest), the client is reported and
  // removed. Its identifier for Reprendre; 0 when unknown.
  Integer SuspendreClient(Integer AIdentConnexion);
  // A suspended connection is not read, yet its peer's leaving is seen: every
  // ControleSuspenduesMs its socket is asked (without reading) whether the peer ended its stream or
  // the connection failed, and one that did is removed as at its end, what was held or made for
  // it going with it (a long reply being made for it is dropped, ReponsesLonguesEnCours).
  int ControleSuspenduesMs = 500;
  void ControlerSuspendues();
  // Whether the connection AIdentConnexion speaks through is gone: none, or a suspended one whose
  // peer left (asked now, and removed then as ControlerSuspendues would).
  bool ConnexionPartie(Integer AIdentConnexion);
  bool Suspendue(Integer AIdent) const {
    const auto it = FRetenus.find(AIdent);
    return FSuspendues.count(AIdent) != 0 || (it != FRetenus.end() && it->second.Suspendu);
  }
  // Bytes of the messages held for a suspended client behind a relay (0 when none).
  std::size_t OctetsRetenus(Integer AIdent) const {
    const auto it = FRetenus.find(AIdent);
    return it == FRetenus.end() ? 0 : it->second.Octets;
  }
  // Connections whose long message is being inflated elsewhere.
  bool EnInflation(Integer AIdent) const { return FInflationsEnCours.count(AIdent) != 0; }
  // A network order of the message being handled whose bytes do not make an order of the class it
  // named: reported and scored as a malformed exchange of the connection that sent it
  // ("Ordre réseau illisible (%s)").
  void SignalerOrdreIllisible(const String& ARaison);
  // The rates of accepts per source and in all: a connection beyond them is closed as it is
  // accepted, before anything is made for it (their count journaled at the next 10 s check, then at
  // most once a minute: "Base", "Anomalie", "AcceptationsRefusees").
  TLimiteAcceptations& LimiteAcceptations() { return FLimiteAcceptations; }
  // Accepts go through an intake of their own thread (TAccueilTcp, set before activation): a
  // connection gets its identifier there (EnvoyerIdentConnexion is not asked again for it) and
  // reaches the main loop only once its peer sent a whole first frame, within the identification
  // delay, with that frame; the rate of a source is weighed as it is accepted, the rate in all once
  // its first frame is whole (it waits its turn there). An address the blacklist shuts out is closed
  // there at its accept. Connections that close, stay silent or send a bad first frame are closed
  // there (what they cost their address charged to the blacklist here). Off: the main loop accepts
  // (the rates both weighed as it does).
  bool AccueilSepare = false;
  // Connections closed after a notice whose last bytes are still leaving.
  std::size_t FermeturesEnCours() const { return FFermetures.size(); }

  // A socket error (the errno value in AErrorCode; a handler may clear it). The connection is
  // closed afterwards in every case but a send error, which closes it too (a cut frame).
  std::function<void(TCommunicationTcpServeur& ASender, TSocketConnexion* ASocket, TErrorEvent AErrorEvent,
                     Integer& AErrorCode)>
      SurErreurSocket;
  // The keep-alive: a 60 s timer that sends stop and restore to KeepAlive; its tick does nothing
  // and the controller never sets KeepAlive.
  bool KeepAlive = false;
  bool KeepAliveArme() const;

  // The last socket error, cleared at each accept.
  Integer CodeErreur() const { return FCodeErreur; }
  TErrorEvent ErreurEvenement() const { return FErreurEvenement; }

  // The event journals of socket exceptions; by default the ones published in the service locator.
  void SetJournal(Ref<IEcritureJournalEvenements> AJournal) { FJournal = std::move(AJournal); }
  String PortServeur() const override { return PortLocal; }
  Word PortNum() const;
  // Raises as the activation would when the port of the settings cannot be listened on now
  // (EConversionPortImpossible, EActivationImpossible naming the program that listens on it); the
  // port is left free (nothing when this server listens already).
  void VerifierPortLibre() const;
  TXiClientConnecte& TableClientConnecte() { return FTable; }
  bool DeconnecterClientsMorts() const { return FDeconnecterClientsMorts; }
  void SetDeconnecterClientsMorts(bool AValeur) { FDeconnecterClientsMorts = AValeur; }

  TypeInfosEchange AuClient(Integer AIdentConnexion) const { return {AIdentConnexion, GE_Unique}; }
  // A long reply (a whole base) to the connection AIdentConnexion speaks through: framed,
  // compressed and enveloped for it on a thread of its own, one reply after the other, then
  // queued here; AFin runs on the main loop once it is queued or dropped (the connection gone,
  // the frame not made). Nothing is queued for a connection that went meanwhile. What is sent to
  // that connection from now (a change of the base made after the reply's bytes) waits and
  // follows the reply, in its order. The reply's bytes and what waits behind it count in the
  // budget of bytes held until they are queued.
  // A reply whose connection or client goes before it is queued is dropped: not framed when its
  // turn on the thread comes, its compression stopped within a few megabytes when under way (so a
  // stop never waits for a reply no one will read).
  void RepondreOrdreReseauAilleurs(Integer AIdentConnexion, const TypeChaineCourte128& ANomOrdre, TBytes AReponse,
                                   std::function<void()> AFin);
  // The long replies handed to RepondreOrdreReseauAilleurs and not queued or dropped yet.
  std::size_t ReponsesLonguesEnCours() const { return FAbandonsReponses.size(); }
  // A long reply is about to be made for AIdentConnexion (a whole-base export, on the main loop).
  // When, with as much as the last long reply of its kind (AGenre, the caller's) took (nothing
  // before the first of that kind), the bytes held would pass the budget, the queues that do not leave
  // (their peers do not read: QueueQuiPart) go, the longest first, their connections told to come
  // back and the journal saying so, until they would not, so that replies never read do not pile
  // up beside the one being made. Nothing else goes for it: queues being read, however slowly,
  // peers that send and the asker's own connection stay. True when the reply may be made now: the
  // bytes held, without it, are within the budget (it then rides on top of the budget while it is
  // made); false when queues being read hold the budget, the reply waiting for them to leave
  // (nothing is set aside then). The asker's connection is not let go for the budget until its
  // reply's bytes are handed to RepondreOrdreReseauAilleurs (counted from then on), or
  // LibererReponseLongue (nothing made).
  // Nor is a long reply made while another one waits in a queue whose peer has read none of it yet
  // and that did not stand still yet (ReponseEnSuspens): false then too, for at most QueueFigeeMs
  // after that queue's socket last took bytes, and no longer than a peer reading at
  // OctetsParSecondeLecture takes to show it reads. The long replies made and not read by their
  // peers are so one at a time beside the one being made: a peer that asks from new connections
  // and never reads has its last reply let go (or kept within the budget) before the next is made.
  bool ReserverReponseLongue(Integer AIdentConnexion, Integer AGenre);
  void LibererReponseLongue(Integer AIdentConnexion);
  // Whether a long reply waits in the queue of a connection other than AIdentConnexion's own
  // (its relay's, for a client behind one), queued lately, and its peer has neither read of it nor
  // stopped taking.
  bool ReponseEnSuspens(Integer AIdentConnexion);
  // Whether the queue of AIdent leaves: its socket took bytes within QueueFigeeMs, or its peer read
  // within a window proportionate to its socket's buffer (TEcoulementQueues, OctetsParSecondeLecture
  // the least rate waited for). A queue that leaves is never let go for the budget.
  bool QueueQuiPart(Integer AIdent);
  Cardinal QueueFigeeMs = 2000;
  Cardinal OctetsParSecondeLecture = 128 * 1024;
  // What is sent to the connection AIdent from now waits, in its order, until as many
  // LacherEnvois (and behind any long reply being made for it meanwhile); it counts in the budget
  // of bytes held. For a client behind a relay, only what is meant for it waits: its relay's
  // other clients get theirs meanwhile. False, nothing held, for a connection that is gone.
  bool RetenirEnvois(Integer AIdent);
  // Queues what waits now; what comes next still waits.
  void EnvoyerRetenus(Integer AIdent);
  void LacherEnvois(Integer AIdent);
  // Bytes waiting in the send queue of a connection (0 when it is gone).
  std::size_t OctetsEnQueue(Integer AIdent);
  // Drops a queue that does not leave (the rest of a frame begun aside), then closes its
  // connection with a notice to come back; the journal says which and why (APourquoi)
  // ("Base", "Anomalie", "QueueAbandonnee").
  void AbandonnerQueue(Integer AIdent, const String& APourquoi);
  // The top-level connections a message of AInfosEchange goes to now (its kind of exchange, the
  // connections' login and asked base, FiltreDiffusion; a relay once for its clients, or for its
  // clients apart, FiltreDiffusion).
  std::vector<Integer> Destinataires(const TypeInfosEchange& AInfosEchange);
  // The top-level connection above AIdent (itself for a direct one); 0 when none.
  Integer TrouverParentClientConnecte(Integer AIdent);
  // Stores a record changed by the caller (its socket and buffers stay the transport's) and, when
  // ANotifier, notifies GCTC_Modification. False when the connection is gone.
  bool ModifierClientConnecteAvecNotifications(Integer AIdent, const TypeClientIP& AClient, bool ANotifier);
  // The base a connection asks for; notifies GCTC_Modification.
  void GestionGenreBaseDemandee(Integer AIdentConnexion, TypeGenreBaseDemandee AGenre, const String& ANomBase);
  // The connection of a socket; 0 when none.
  Integer ConnexionDeSocket(const TSocketConnexion* ASocket);
  void DeconnecterClient(Integer AIdent, TypeModeDeconnexionApplicatif ASignal, TDateTime AParam = 0);
  // Removes a connection and, first, everything relayed through it.
  void ClientNumeroDeconnecte(Integer AIdent);
  // The 10 s check: the identification and login delays, frames begun and never finished, and,
  // when DeconnecterClientsMorts, the silent connections. A relay none of whose clients is logged
  // in has the delays of a direct connection, from its connection or from its last logged-in
  // client's going; asking identifiers for clients does not renew them.
  void ControlerActiviteClients();
  void EnvoyerIdentConnexion(Integer AIdentConnexion, Integer AIdentLocal, Integer AIdentFinal, Cardinal AIdentSrvDonnees,
                             Integer AIdentControleur);
  // Recomputes the long-treatment flag of the server, then raises SurChangementsClientsConnectes.
  void NotifierChangementsClientsConnectes(Cardinal AIdentServeurDonnees, TypeGenreChangementTableCommunication AChangement,
                                           const TypeTableauInfosConnexions& AInfos);

  // Long treatments: the server's flag is set while a logged-in connection holds one.
  bool TraitementLongEnCours() const { return FTraitementLongEnCours; }
  // GP_Serveur sets the server's flag, GP_Client a connection's; true when a flag changed.
  bool SetTraitementLongEnCours(bool AValeur, TypeGenreProcess AGenre, Integer AIdentConnexion);
  void RepondreDemandeTraitementLong(const TypeInfosEchange& AInfosEchange, bool ARetour);
  // A known connection, and SurTraitementOrdreReseauAutorise agrees.
  bool PeutTraiterOrdreReseau(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                              Integer AIdentifiantInterlocuteur);
  TypeGenreProcess GetGenreProcess(Integer AIdentConnexion);
  TypeInfosEchange DuClientOuATousLesClientsLogues(Integer) const { return {0, GE_TousLogues}; }
  TypeInfosEchange DuClientOuATousLesClientsLoguesAvecBasePublieeDemandee(Integer) const {
    return {0, GE_TousLoguesAvecBasePublieeDemandee};
  }
  TypeInfosEchange DuClientOuATousLesClientsConnectes(Integer) const { return {0, GE_TousConnectes}; }
  TypeInfosEchange DuClientOuAuClient(Integer AIdentConnexion) const { return {AIdentConnexion, GE_Unique}; }
  // The stream formats of a connection (emission, reception); false when unknown.
  bool GetInfosFlux(Integer AIdentConnexion, TypeInfosFluxDonnees& AInfos);
  bool SetInfosFlux(Integer AIdentConnexion, const TypeInfosFluxDonnees& AInfos);
  // Base updates: nothing in the controller.
  virtual void VerrouillerMaJBase() {}
  virtual void DeverrouillerMaJBase(bool AJouerCommandes) {}

 protected:
  bool ActiverCommunication() override;
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) override;
  // The port of the settings (a number or a service name); raises EConversionPortImpossible.
  Word PortAEcouter() const;
  // A socket listening on it, at the address of the settings; raises EActivationImpossible.
  std::unique_ptr<TSocketEcoute> EcouteSurPort() const;
  void EnvoyerTrame(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame, const TTrameAPart& ATrameAPart) override;
  bool TraiterOrdreReseau(const sockaddr_in& AAdresse, TMessageRecu& AMessage) override;
  bool AvantTrame(TBufferDynamique& ABuffer, TypeFormatFluxDonnees& AReception, Cardinal& ATailleMax) override;
  // The largest message of the connection as it stands (logged in or not).
  Cardinal TailleMaxClient(const TypeClientIP& AClient);
  void SignalerMauvaisFormat(const sockaddr_in& AAdresse, const String& AMachine, const String& ARaison) override;
  bool TrameIgnoree() override { return CompterAvantLogin(); }
  virtual void TopKeepAlive() {}
  bool TraiterEnvoiHost(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                        Cardinal ATaille) override;
  bool TraiterDeconnexion(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                          Cardinal ATaille) override;
  bool DefinirTraitementLongClient(bool AValeur, Integer AIdentConnexion);
  bool DefinirTraitementLongServeur(bool AValeur);
  void ChangementTraitementLong(bool AValeur, TypeGenreProcess AGenre, Integer AIdentConnexion);
  void SignalerChangementTraitementLong(const TypeInfosEchange& AInfosEchange, bool AValeur, TypeGenreProcess AGenre);

 private:
  void DefinirOrdresServeur();
  bool RecevoirOrdreReseau(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                           Cardinal ATaille);
  bool RecevoirReponseOrdre(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                            Cardinal ATaille);
  // The forced reply to an order that may not run.
  bool TraiterDemandeIdentConnexion(const TypeInfosEchange& AInfosEchange, const Byte* AParametre, Cardinal ATaille);
  bool TraiterTraitementLong(const TypeInfosEchange& AInfosEchange, const Byte* AParametre, Cardinal ATaille);
  void RecalculerTraitementLong();
  // The records whose long-treatment flag may be set (every one whose flag is).
  std::set<Integer> FTraitementsLongsClients;
  // Stores the error, raises SurErreurSocket; the code left.
  Integer SignalerErreurSocket(Integer AIdent, TErrorEvent AEvenement, Integer ACode);
  // AIdent: the identifier the intake gave the connection (0: one is taken now), AAttente the
  // seconds it waited there, ACharger the connections of its address charged to the blacklist now.
  // ATrame: the first frame the intake read of it, handled once its record is made.
  void ConnexionSocket(std::unique_ptr<TSocketConnexion> ASocket, Integer AIdent = 0, double AAttente = 0,
                       Cardinal ACharger = 1, TBytes ATrame = {});
  // What the connections the intake closed cost their addresses: "Connexion" each, and a bad
  // first frame scored as a malformed exchange; nothing for a source a connection logged in from
  // lately (SourceLogueeRecemment).
  void PrendreCharges();
  bool SourceLogueeRecemment(in_addr_t AAdresse) const;
  // The addresses of the connections the intake charged since the last activity check, the most
  // charged followed in bounded memory.
  TPlusFrequents<in_addr_t> FSourcesMuettes{1024};
  // The connections the intake hands over, a batch at a time.
  void PrendreArrivees();
  void DemarrerAccueil();
  void JournaliserRefusIpv6(const std::string& AAdresse);
  // ALire: a read notification (the bytes are read first); else the pass posted after a pass that
  // stopped with frames left. One pass over the buffered frames; a pass that stops with frames
  // left posts the next one.
  void LectureSocket(Integer AIdent, bool ALire = true);
  // Counts a message or a bad frame of AParlant (0: the connection being read; else one of its
  // relayed clients) while it has not logged in; false once it is over its budget of the second
  // (it is then scored and closed).
  bool CompterAvantLogin(Integer AParlant = 0);
  // The connection a message naming ANomme speaks for: one of the relayed clients of the
  // connection being read, else that connection.
  Integer Parlant(Integer ANomme);
  // The relay of a relayed client; none for a direct connection.
  const TypeClientIP* RelaisDe(const TypeClientIP& AClient);
  // One identifier more for the clients of the relay AIdent within its rate (taken when true).
  bool IdentifiantPermis(Integer AIdent);
  // One identifier more for the clients of the relay AIdent within the rate its clients' failures
  // leave (taken when true).
  bool IdentifiantPermisParSesClients(const TypeClientIP& ARelais);
  // The key the places before login of a client behind a relay count under: its relay and the
  // address the relay gives for it; 0 when it gives none (the client is then its own key).
  static UInt64 ClePlaceRelayee(const TypeClientIP& AClient);
  // A fault of the client AIdent behind a relay: scored on its own entry and its relay's count (the
  // relay's address keeps to the relay's own faults), reported, and the client goes once its entry
  // is shut out.
  void FauteClientRelaye(Integer AIdent, const String& ARaison);
  // The client AIdent behind a relay goes, refused by the blacklist (its relay told); true when it went.
  bool ExclureSiRefuse(Integer AIdent);
  // A relayed client removed, its relay told why (nothing told with MDA_Aucun).
  void ExclureClientRelaye(Integer AIdent, TypeModeDeconnexionApplicatif ASignal, TDateTime AParam);
  // May one more direct connection that never logged in come from AAdresse.
  // ADeLAccueil: a connection the intake hands over (its place in the total was weighed there).
  bool PlaceAvantLogin(in_addr_t AAdresse, bool ADeLAccueil = false);
  // AIdent takes a place before login under AAdresse, or gives its place back; the intake, which
  // weighs the same places, is told the new total.
  void PrendrePlaceAvantLogin(Integer AIdent, in_addr_t AAdresse);
  void RendrePlaceAvantLogin(Integer AIdent);
  // AClient logged in from AAdresse (its relay's for a relayed client), under its account.
  void NoterAdresseLoguee(in_addr_t AAdresse, const TypeClientIP& AClient);
  void DeconnexionSocket(Integer AIdent);
  // An exception escaped a read: the connection is closed and the event journaled.
  void GererExceptionSocket(Integer AIdent, const String& AClasse, const String& AMessage);
  // No descriptor left to accept with: journaled once per shortage (accepting pauses meanwhile).
  void JournaliserManque(int AErreur);
  // One event of the event journals: "Base", "Anomalie", level 1.
  void Journaliser(const String& AInfos, const String& ADetail);
  void EnvoyerDonnees(Integer AIdent, const TBytes& ADonnees);
  // Sends the queue while the socket takes whole chunks; false when the socket failed.
  // ANotification: at a write notification (the socket had been full).
  bool ViderQueue(Integer AIdent, bool ANotification = false);
  // AApresEnvoi: a connection with bytes waiting to leave is closed once they have.
  void ToutDeconnecter(bool AApresEnvoi = false);
  static TypeInfosConnexion Infos(const TypeClientIP& AClient);
  // A connection that never logged in.
  bool JamaisLogue(const TypeClientIP& AClient) const {
    return !AClient.EstLogue() && FLogueesUneFois.count(AClient.IdentConnexion) == 0;
  }
  // May a notice go to this address now (at most one per DelaiNoticesParAdresseSecondes).
  bool NoticePermise(const sockaddr_in& AAdresse);
  // The connection's socket and send queue leave the table: what waits is sent, then the peer
  // reads the end of the stream; the socket is freed at its end, or after DelaiFermetureSecondes.
  void FermerApresEnvoi(Integer AIdent);
  void ViderFermeture(Integer AIdent);
  void LibererFermeture(Integer AIdent);
  void PrevoirPassage(Integer AIdent);

  // Closes connections, those not logged in and holding the most first, while the budget or
  // their share of it is passed.
  void RespecterBudget();
  // Lets the one holding the most go, among those not logged in (AAvantLogin) or all: a closing
  // connection's queue first (it is leaving anyway), else a connection (reported with APlafond),
  // or, for a relay most of whose bytes are held for its suspended clients, the client holding
  // the most. False when none holds anything.
  // ATramesLonguesSeulement: of what peers sent, only long frames (TrameCourteAvantLogin or more)
  // go (the budget is passed by what rides on top of it alone).
  bool LacherPlusGros(bool AAvantLogin, UInt64 APlafond, bool ATramesLonguesSeulement = false);
  // What a connection received and has not handled, but the long message admitted beyond the budget.
  std::size_t RecusTenus(Integer AIdent, const TypeClientIP& AClient) const;
  // The connection with a socket for which AOctets is the largest, and that much; {0, 0} when none.
  std::pair<Integer, std::size_t> PlusGrosDesConnexions(const std::function<std::size_t(Integer, const TypeClientIP&)>& AOctets);
  // Whether the top-level connection AIdent counts as not logged in (its bytes in the share of
  // those, its delays), from APourDesLogues; a relay whose last logged-in client went has its
  // delays from then.
  void Classer(Integer AIdent, bool APourDesLogues);
  // Every top-level connection classed anew.
  void ClasserTout();
  // The room left for the connections not logged in: in their share, and in the whole budget (a
  // long reply being made for a logged-in peer takes from it).
  UInt64 PlaceOctetsAvantLogin() const;
  // Before a read of AIdent: true when it waits for room in the share instead (its read
  // notifications off until ReprendreAttentePlace).
  bool AttendrePlace(Integer AIdent, TBufferDynamique& ALus, TSocketConnexion& ASocket);
  // The connections waiting for room read again, in their order, as far as the share has room
  // (each may take a read); those logged in meanwhile at once.
  void ReprendreAttentePlace();
  // The relays with a relayed client that APredicat accepts.
  std::set<Integer> RelaisAvec(const std::function<bool(const TypeClientIP&)>& APredicat);
  // After a pass over a receive buffer that held AAvant bytes: since when its first frame is begun
  // (a frame taken restarts it, an empty buffer has none).
  void NoterTrameEntamee(Integer AIdent, const TBufferDynamique& ABuffer, Integer AAvant);
  // A frame begun on a connection not logged in and still not whole after DelaiIdentificationSecondes.
  bool TrameEntameeEchue(const TypeClientIP& AClient, TDateTime AMaintenant);
  // Reported and closed: what a connection sent waits unread beyond what it may hold.
  void RefuserEnAttente(Integer AIdent, UInt64 APlafond);
  Cardinal TailleMaxMessage(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille,
                            Cardinal ATailleMax) const override;
  // A long message is inflated on a thread of its own (one at a time, in their order); the frames
  // of its connection wait, unread, until it is handled here.
  bool InflerAilleurs(std::unique_ptr<TInflation>& AInflation, const sockaddr_in& AAdresse) override;
  struct TInflationAilleurs;
  void InflationFinie(TInflationAilleurs& AInflation);
  // May this connection send the messages of a whole-base import (its login grants it).
  bool ImportPermis(const TypeClientIP& AClient);
  // The one long message of such a login admitted on top of the budget (none: Connexion 0).
  struct TAdmis {
    Integer Connexion = 0;
    std::size_t Octets = 0;
  };
  TAdmis FAdmis;
  std::unique_ptr<TFilTravaux> FInflations;
  std::unique_ptr<TFilTravaux> FReponsesLongues;
  std::set<Integer> FInflationsEnCours;

  std::shared_ptr<Int64> FOctetsTenus = std::make_shared<Int64>(0);
  std::shared_ptr<Int64> FOctetsAvantLogin = std::make_shared<Int64>(0);
  // The top-level connections counted as not logged in.
  std::set<Integer> FAvantLogin;
  std::map<Integer, TDateTime> FTrameEntameeDepuis;
  // The connections not read while the share of those not logged in is full, first come first.
  std::vector<Integer> FAttentePlace;
  // The frames waiting for a connection or a client behind a relay (enveloped for its relay),
  // behind a long reply being made for it (RepondreOrdreReseauAilleurs) or while its sends are
  // held (RetenirEnvois), with the number of such holds.
  struct TEnvoisRetenus {
    int Reponses = 0;
    std::vector<TBytes> Trames;
    // Beside each frame: true when it is its relay's, for other clients too (a change of the base
    // held behind this client's base, RetenuePourLeRelais): it still leaves if this client goes.
    std::vector<bool> PourLeRelais;
  };
  std::map<Integer, TEnvoisRetenus> FEnvoisRetenus;
  // The connections a message goes to as it is, and the clients behind relays that get it alone.
  std::vector<Integer> Destinataires(const TypeInfosEchange& AInfosEchange, std::vector<Integer>& AAPart);
  // A frame for a client behind a relay alone, enveloped for its relay: waits while the client's
  // sends are held, else goes to its relay.
  void EnvoyerAuClientRelaye(Integer AClient, const TBytes& ATrame);
  void RetenirTrame(TEnvoisRetenus& ARetenus, const TBytes& ATrame, bool APourLeRelais = false);
  // While a change of the base is sent (ChangementDeBase) and one client of the relay ARelais has
  // its sends held (a whole base being made for it): that client's waiting, where the relay's
  // frames of the change wait too, in order, so that the client reads none of them before its base
  // and every client of the relay reads them in the order made. None when no client of it is
  // held, or more than one (each client then gets the change alone).
  TEnvoisRetenus* RetenuePourLeRelais(Integer ARelais);
  // The frames waiting for AIdent, taken out of the waiting and of the budget of bytes held:
  // those waiting now (PrendreRetenues), or, once its last hold ends (FinRetenue), those waiting
  // then, its waiting gone (none while another hold lasts).
  std::vector<TBytes> PrendreRetenues(Integer AIdent);
  std::vector<TBytes> FinRetenue(Integer AIdent);
  // Frames let go for AIdent: queued for it, or, for a client behind a relay, sent to its relay.
  void Remettre(Integer AIdent, const std::vector<TBytes>& ATrames);
  // For a connection or client about to go: what waits for it leaves now and its holds end (the
  // reply they wait for will not come; its notice must not wait behind them).
  void LacherToutesRetenues(Integer AIdent);
  // Queues bytes for a connection (EnvoyerDonnees without waiting behind a long reply).
  // Taken by value: a frame made for it alone (a long reply) is moved in, not copied.
  void MettreEnQueue(Integer AIdent, TBytes ADonnees);
  // The longest frame queued for a connection since its queue was last empty.
  std::map<Integer, std::size_t> FPlusLongueTrame;
  // Whether each connection's queue leaves (its socket took bytes, its peer read).
  TEcoulementQueues FEcoulements;
  // The longest queue that does not leave (QueueQuiPart), else a connection closing that still
  // holds bytes; 0 for none. The asker of a reply being made is never one.
  Integer QueueFigee();
  // One connection let go for the budget of bytes held or its queue's bound: the journal says which
  // (AInfos, what it held: ACe) and why.
  void JournaliserLachee(Integer AIdent, const String& AInfos, const String& ACe, const String& APourquoi);
  std::unique_ptr<TSocketEcoute> FEcoute;
  std::unique_ptr<TAccueilTcp> FAccueil;
  // The connection whose identifier the intake already sent, while SurCommunicationPrete runs.
  Integer FIdentDejaDonne = 0;
  std::map<Integer, std::unique_ptr<TSocketConnexion>> FSockets;
  TXiClientConnecte FTable;
  // Taken by the intake's thread too; held by each record and closing socket.
  TCompteurConnexions FIdentConnexion;
  std::unique_ptr<TTimer> FTimerControle;
  std::unique_ptr<TTimer> FTimerKeepAlive;
  std::unique_ptr<TTimer> FTimerFermetures;
  std::unique_ptr<TTimer> FTimerSuspendues;
  // The long replies not queued yet, by the connection or client they are for: set, the reply is
  // dropped (its connection went).
  std::multimap<Integer, std::shared_ptr<std::atomic<bool>>> FAbandonsReponses;
  bool FTraitementLongEnCours = false;
  Integer FCodeErreur = 0;
  TErrorEvent FErreurEvenement = eeGeneral;
  bool FDeconnecterClientsMorts = false;
  struct TPassage {
    Integer Connexion = 0;    // the connection whose bytes are being handled
    Cardinal Messages = 0;    // its messages handled in this pass
    bool Interrompu = false;  // the pass stopped with frames left to handle
    Integer Parlant = 0;      // the one the message being handled speaks for (0: none yet)
  };
  TPassage FPassage;
  std::vector<Integer> FRelecturesPrevues;
  // Posted passes hold it weakly: none runs once the server is freed.
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  // Messages and bad frames of connections not logged in, per second of Horloge.
  struct TCompteSeconde {
    Int64 Seconde = -1;
    Cardinal Nombre = 0;
  };
  std::map<Integer, TCompteSeconde> FComptesAvantLogin;
  Cardinal FMaxConnexionsAvantLogin = 0;
  std::set<Integer> FLogueesUneFois;
  // The logged-in connections of each account held to its share of the budget (kind of user,
  // user), with the total of the bytes they received and have not handled yet.
  struct TCompteOctets {
    std::shared_ptr<Int64> Octets = std::make_shared<Int64>(0);
    std::set<Integer> Connexions;
  };
  using TCleCompte = std::pair<Byte, Cardinal>;
  std::map<TCleCompte, TCompteOctets> FComptes;
  std::map<Integer, TCleCompte> FCompteDe;
  // After a login or a logout: the connection counted under the account it is logged in with (a
  // direct connection whose login may not import a whole base), or under none.
  void RangerSousCompte(Integer AIdent);
  void OublierCompte(Integer AIdent);
  // The account of AIdent past its share: its connections holding the most go, one at a time, until
  // it is within it; true when AIdent went.
  bool RespecterPartCompte(Integer AIdent);
  // The connections whose queue holds the long reply they asked for (RepondreOrdreReseauAilleurs),
  // until it has left, and since when: past the whole budget, the others go first.
  std::map<Integer, std::chrono::steady_clock::time_point> FReponsesEnQueue;
  // The long replies being made, by the connection or client they are for: their kind and what
  // each is expected to take until its bytes are counted (ReserverReponseLongue); by kind, the
  // bytes of the last long reply made, what the next one is expected to take.
  struct TReponseReservee {
    Integer Genre = 0;
    Int64 Octets = 0;
  };
  std::map<Integer, TReponseReservee> FReponsesReservees;
  // The bytes of the long replies being made (counted in OctetsTenus from RepondreOrdreReseauAilleurs).
  Int64 FOctetsReponsesEnCours = 0;
  // What rides on top of the budget: the long replies being made and the queues that leave.
  Int64 DessusDuBudget();
  std::map<Integer, std::size_t> FTaillesReponsesLongues;
  bool PourReponseReservee(Integer AIdent);
  // The records that never logged in, by the address their places count under.
  TPlacesAvantLogin FPlacesAvantLogin;
  // The clients behind relays not logged in, by ClePlaceRelayee (those the relay gives an address for).
  TPlacesAvantLoginDe<UInt64> FPlacesRelayees;
  TLimiteAcceptations FLimiteAcceptations;
  // The accepts refused and not journaled yet, and when they were last journaled.
  UInt64 FRefusAcceptationAJournaliser = 0;
  TDateTime FRefusAcceptationJournalise = 0;
  void JournaliserRefusAcceptation(TDateTime AMaintenant);
  // The records removed since the last 10 s check, and the connections the intake closed before
  // they spoke: when hundreds went, the allocator's free pages are given back.
  std::size_t FPartiesDepuisControle = 0;
  void RendreApresAffluence();
  // The identifiers each relay may still ask for at once, counted at an instant (seconds).
  struct TJetons {
    double Nombre = 0, Instant = 0;
    double DernierRalenti = -1e18;  // when the last identifier was given at the slowed rate
  };
  std::map<Integer, TJetons> FJetonsIdentifiants;
  // Relays whose last logged-in client went: since when (their login delay runs from then).
  std::map<Integer, TDateTime> FRelaisSansLogueDepuis;
  std::set<Integer> FSuspendues;
  // Clients behind a relay suspended alone (SuspendreClient), and the messages of theirs that came
  // meanwhile, in order; an entry stays while it holds messages not handed on yet.
  struct TRetenus {
    bool Suspendu = false;
    Integer Relais = 0;
    std::deque<std::pair<sockaddr_in, TMessageRecu>> Messages;
    std::size_t Octets = 0;  // held on the relay's receive buffer (TBufferDynamique::Retenir)
  };
  std::map<Integer, TRetenus> FRetenus;
  // Holds AMessage of the relayed client AClient when it is suspended or has messages held: true
  // (then the message is taken, or the client removed beyond its bound).
  bool Retenir(Integer AClient, const sockaddr_in& AAdresse, TMessageRecu& AMessage);
  // The client AClient behind a relay holds too much (ATotal, beyond APlafond): reported, scored
  // and removed alone.
  void LacherRetenus(Integer AClient, UInt64 ATotal, UInt64 APlafond);
  // AOctets of what ARetenus held handed on or dropped: given back to its relay's buffer.
  void RendreOctetsRetenus(TRetenus& ARetenus, std::size_t AOctets);
  // Hands on, in order, the messages held for the clients of the relay being read that are no
  // longer suspended; stops at a handler's false result (the pass is then interrupted).
  void RendreRetenus();
  bool RetenusARendre(Integer ARelais);
  void OublierRetenus(Integer AClient);
  std::map<in_addr_t, TDateTime> FNoticesParAdresse;
  struct TFermeture {
    std::unique_ptr<TSocketConnexion> Socket;
    TBufferDynamique::Ptr Queue;
    TDateTime Limite = 0;
    bool AvantLogin = false;  // its bytes count in the share of those not logged in
  };
  std::map<Integer, TFermeture> FFermetures;
  Ref<IEcritureJournalEvenements> FJournal;
};
