/*
 * Presents a UDP and a TCP communication as one client/server object that sends orders, runs those
 * received and reports changes through callbacks and multicast events. Outgoing orders are
 * serialised with the context of their interlocutor; a synchronous one then waits until
 * ReponseTcpRecue stores the reply or the link goes down. Incoming orders pass through GererOrdre,
 * ExecuterOrdreReseau and RepondreOrdre. One set of fields describes the synchronous send in
 * progress, so there can be only one at a time, and the same fields decide which replies are
 * accepted and how large they may be.
 */
#include "comm/clientserveur/KvClientServeur.h"

#include <algorithm>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/ordres/TransportOrdres.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(VclClientServeur_RS_FormatErreurReentrance_SS,
               u"Données techniques à transmettre au SAV :\r\nConflit d'ordres réseau :\r\n1 : %s\r\n2 : %s");
RESOURCESTRING(VclClientServeur_RS_PerteConnexion, u"Erreur réseau : probablement dûe à une perte de connexion");

namespace {

// A missing application counts as one that is ending: synchronous sends then return at once and a
// wait in progress stops.
bool ApplicationEnFin() {
  TApplication* application = TApplication::Instance();
  return application == nullptr || application->Terminated();
}
}  // namespace

TKvClientServeur::TKvClientServeur() : TObjetInterfacable(false) {}

TKvClientServeur::~TKvClientServeur() {
  // Both are shut down and destroyed here, while the other members still exist, because their
  // handlers capture this object and may be called during the deactivation.
  if (FUdp) FUdp->Desactiver(MDA_Aucun, true);
  if (FTcp) {
    FTcp->Desactiver(MDA_Aucun, true);
  }
  FTcp.reset();
  FUdp.reset();
}

// The stored kind, product and name are copied into the new communication, so those setters may be
// called before or after it is attached. Passing null detaches the current one.
void TKvClientServeur::SetCommunicationUdp(std::unique_ptr<TCommunicationUdpServeur> ACommunication) {
  FUdp = std::move(ACommunication);
  if (!FUdp) return;
  FUdp->GenreApplication = FGenreApplication;
  FUdp->GenreProduit = FGenreProduit;
  FUdp->NomApplication = FNomApplication;
  BrancherUdp();
}

void TKvClientServeur::SetCommunicationTcp(std::unique_ptr<TCommunicationTcpServeur> ACommunication) {
  FTcp = std::move(ACommunication);
  if (!FTcp) return;
  FTcp->GenreApplication = FGenreApplication;
  FTcp->GenreProduit = FGenreProduit;
  FTcp->NomApplication = FNomApplication;
  BrancherTcp();
}

void TKvClientServeur::SetGenreApplication(TypeGenreProcess AGenre) {
  // Kept even with nothing attached, for SetCommunicationUdp and SetCommunicationTcp to apply
  // later.
  FGenreApplication = AGenre;
  if (FUdp) FUdp->GenreApplication = AGenre;
  if (FTcp) FTcp->GenreApplication = AGenre;
}

void TKvClientServeur::SetGenreProduit(TypeProduitKelvane AProduit) {
  FGenreProduit = AProduit;
  if (FUdp) FUdp->GenreProduit = AProduit;
  if (FTcp) FTcp->GenreProduit = AProduit;
}

void TKvClientServeur::SetNomApplication(const String& ANom) {
  FNomApplication = ANom;
  if (FUdp) FUdp->NomApplication = ANom;
  if (FTcp) FTcp->NomApplication = ANom;
}

void TKvClientServeur::SetKeepAlive(bool AValeur) {
  // Unlike the kind, product and name, this value and the two ports below are not stored here:
  // they reach only a communication that is already attached.
  if (FTcp) FTcp->KeepAlive = AValeur;
}

void TKvClientServeur::SetPortUdp(const String& APort) {
  if (FUdp) FUdp->PortLocal = APort;
}

void TKvClientServeur::SetPortTcp(const String& APort) {
  if (FTcp) FTcp->PortLocal = APort;
}

void TKvClientServeur::PortsParDefaut() {
  // The casts give the list a single element type, since the two pointers are of different
  // classes.
  for (TCommunicationIpOrdres* c : {static_cast<TCommunicationIpOrdres*>(FUdp.get()), static_cast<TCommunicationIpOrdres*>(FTcp.get())}) {
    if (!c) continue;
    c->PortLocal = u"0";
    c->SetPortDistant(u"0");
  }
}

// ---- wiring

void TKvClientServeur::BrancherUdp() {
  // In the activation handlers the single callback runs before the multicast event. The lambdas
  // hold a bare pointer to this object, which therefore has to outlive the communication.
  FUdp->SurActivation = [this](TCommunicationIpOrdres&) {
    if (SurActivationUdp) SurActivationUdp(true);
    Lever<TEvenementChangementActivationUdp>(true);
  };
  FUdp->SurDesactivation = [this](TCommunicationIpOrdres&) {
    if (SurDesactivationUdpGest) SurDesactivationUdpGest(false);
    Lever<TEvenementChangementActivationUdp>(false);
  };
  // For UDP the name of the order is the sole criterion; the other arguments are ignored.
  FUdp->SurTraitementOrdreReseauAutorise = [this](Integer, const String& n, Integer, Integer) { return OrdreUdpAutorise(n); };
  FUdp->ExecuterOrdreReseau = [this](TCommunicationUdpServeur&, const sockaddr_in& a, const TypeInfosEchange& i,
                                     const TypeChaineCourte128& n, Integer s, Integer l, std::span<const Byte> o) {
    OrdreUdpRecu(a, i, n, s, l, o);
  };
}

void TKvClientServeur::BrancherTcp() {
  FTcp->SurActivation = [this](TCommunicationIpOrdres&) {
    if (SurActivationTcp) SurActivationTcp(true);
    Lever<TEvenementChangementActivationTcp>(true);
  };
  // Goes through a method, unlike the UDP handler, because losing TCP must also release a
  // synchronous send that is waiting.
  FTcp->SurDesactivation = [this](TCommunicationIpOrdres&) { SurDesactivationTcp(); };
  FTcp->SurConnexion = [this](TCommunicationTcpServeur&, Integer i, Integer s) { SurConnexion(i, s); };
  FTcp->SurDeconnexion = [this](TCommunicationTcpServeur&, Integer i, Integer s) { SurDeconnexion(i, s); };
  FTcp->SurCommunicationPrete = [this](Integer l, Integer d, Cardinal s, Integer c) { SurCommunicationPrete(l, d, s, c); };
  FTcp->OnDeconnexionApplicatif = [this](TCommunicationTcpServeur&, Integer i, TypeModeDeconnexionApplicatif c, TDateTime p) {
    SurDeconnexionApplicatif(i, c, p);
  };
  FTcp->SurSuppressionInfosDistant = [](Integer, Integer) {};
  FTcp->SurChangementsClientsConnectes = [this](Cardinal, TypeGenreChangementTableCommunication AChangement,
                                                const TypeTableauInfosConnexions& AInfos) {
    Lever<TEvenementChangementsClientsConnectes>(AChangement, AInfos);
  };
  FTcp->SurConnexionsMuettes = [this](UInt64 ANombre, const TCommunicationTcpServeur::TypeSourcesMuettes& ASources) {
    Lever<TEvenementConnexionsMuettes>(ANombre, ASources);
  };
  FTcp->SurErreurSocket = [this](TCommunicationTcpServeur&, TSocketConnexion* s, TErrorEvent e, Integer& c) { ErreurSocket(s, e, c); };
  // When SurTraitementOrdreReseauAutorise is set, its answer replaces that of OrdreAutorise
  // altogether. It is looked up at each order, so it may be set after the wiring.
  FTcp->SurTraitementOrdreReseauAutorise = [this](Integer i, const String& n, Integer a, Integer l) {
    return SurTraitementOrdreReseauAutorise ? SurTraitementOrdreReseauAutorise(i, n, a, l) : OrdreAutorise(i, n, a, l);
  };
  FTcp->ExecuterOrdreReseau = [this](TCommunicationTcpServeur&, const sockaddr_in& a, const TypeInfosEchange& i,
                                     const TypeChaineCourte128& n, Integer s, Integer l, std::span<const Byte> o) {
    OrdreTcpRecu(a, i, n, s, l, o);
  };
  FTcp->OnReceptionReponseOrdre = [this](const TypeInfosEchange& i, const TypeChaineCourte128& n, const Byte* p, Cardinal t) {
    ReponseTcpRecue(i, n, p, t);
  };
  // Lets the communication ask, for a given connection, how large a reply may be; 0 means that
  // none is expected.
  FTcp->BorneReponse = [this](Integer c) { return BorneReponse(c); };
}

void TKvClientServeur::SurDesactivationTcp() {
  // First, so that a waiting synchronous send is released whatever the subscribers do next. Unless
  // its reply has already come, it ends with the lost-connection exception.
  FinAttente();
  if (SurDesactivationTcpGest) SurDesactivationTcpGest(false);
  Lever<TEvenementChangementActivationTcp>(false);
}

void TKvClientServeur::SurConnexion(Integer AIdentConnexion, Integer AIdentConnexionServeur) {
  if (SurConnexionTcp) SurConnexionTcp(AIdentConnexion, AIdentConnexionServeur);
  Lever<TEvenementConnexionServeur>(true, AIdentConnexion, AIdentConnexionServeur);
}

void TKvClientServeur::SurDeconnexion(Integer AIdentConnexion, Integer AIdentConnexionServeur) {
  if (FTcp) FTcp->DeverrouillerMaJBase(false);
  // The replies owed by this connection will not come, so its count goes. The pending list and the
  // synchronous mark are cleared whichever connection left, and FinAttente then releases the
  // waiting send, which raises if it has no reply.
  FReponsesAttendues.erase(AIdentConnexion);
  FOrdresEnAttente.clear();
  FOrdreSynchroneEnCours = false;
  FinAttente();
  if (SurDeconnexionTcp) SurDeconnexionTcp(AIdentConnexion, AIdentConnexionServeur);
  Lever<TEvenementDeconnexionServeur>(false, AIdentConnexion, AIdentConnexionServeur);
}

void TKvClientServeur::SurDeconnexionApplicatif(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause, TDateTime AParam) {
  if (SurDeconnexionApplicatifGest) SurDeconnexionApplicatifGest(AIdentConnexion, ACause, AParam);
  Lever<TEvenementDeconnexionApplicatif>(AIdentConnexion, ACause, AParam);
}

void TKvClientServeur::SurCommunicationPrete(Integer AIdentLocal, Integer AIdentDirect, Cardinal AIdentServeurDonnees,
                                             Integer AIdentControleur) {
  // The identifiers are announced before the readiness, so a subscriber to the second event can
  // count on what the first one gave.
  Lever<TEvenementIdentConnexionAttribue>(AIdentLocal, AIdentDirect, AIdentServeurDonnees, AIdentControleur);
  if (SurCommunicationPreteGest) SurCommunicationPreteGest(AIdentDirect);
  Lever<TEvenementCommunicationTcpPrete>(AIdentLocal, AIdentDirect, AIdentServeurDonnees, AIdentControleur);
}

void TKvClientServeur::ConnexionDeSocket(TSocketConnexion*, Integer& AIdentConnexion, String& AHost) {
  // Reports connection 0 and an empty host whatever the socket; ErreurSocket passes these on in
  // its event.
  AIdentConnexion = 0;
  AHost.clear();
}

void TKvClientServeur::ErreurSocket(TSocketConnexion* ASocket, TErrorEvent AErrorEvent, Integer& AErrorCode) {
  // Saved at once, because the handler may change the code and the default branch sets it to 0,
  // while the event has to carry the code as received.
  const Integer codeRecu = AErrorCode;
  String adresseDistante, host;
  Integer ident = 0;
  try {
    // The peer's address as it is, never a name looked up for it: a reverse lookup would hold the
    // loop on the name server (seconds when it does not answer) for anyone who resets a connection.
    if (ASocket && ASocket->Ouverte()) adresseDistante = TexteAdresse(ASocket->AdresseDistante());
    ConnexionDeSocket(ASocket, ident, host);
  } catch (const std::exception&) {
    // A failure to describe the peer must not prevent the error from being handled, so neutral
    // values take over.
    ident = 0;
    host = u"???";
    adresseDistante.clear();
  }
  // A handler takes full charge of the error, including the code handed back. Without one, the
  // connection is closed and the code becomes 0.
  if (SurErreurSocketTcp) {
    SurErreurSocketTcp(*this, ASocket, AErrorCode, AErrorEvent);
  } else {
    // An error on sending does not close the connection here. For the others, an identifier of 0
    // means that the socket belongs to no known connection, and there is nothing to close.
    if (AErrorEvent != eeSend && ASocket && ASocket->Ouverte() && FTcp) {
      if (const Integer connexion = FTcp->ConnexionDeSocket(ASocket)) FTcp->DeconnecterClient(connexion, MDA_Aucun);
    }
    AErrorCode = 0;
  }
  Lever<TEvenementErreurSocketTCP>(AErrorEvent, codeRecu, ident, adresseDistante, host);
}

// ---- sending

Ref<IResultat> TKvClientServeur::EnvoyerOrdreAsynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange,
                                                        TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) {
  const Ref<IInterlocuteur>& interlocuteur = AOrdreReseau->Interlocuteur();
  const Integer identifiant = interlocuteur ? interlocuteur->GetIdentifiant() : 0;
  // Recorded only when a reply is due.
  if (GarderOrdresEnAttente() && AOrdreReseau->ReponseAttendue())
    FOrdresEnAttente.push_back({MEO_Asynchrone, AOrdreReseau->NomOrdre()});
  // Counted before the send, so that BorneReponse already allows for the reply when it arrives.
  if (AProtocole == ProtocoleTcp && FTcp && AOrdreReseau->ReponseAttendue()) {
    // From the connections it goes to, and only them.
    for (Integer ident : FTcp->Destinataires(AInfosEchange)) ReponsesAttenduesDe(ident, AOrdreReseau->NomOrdre());
  }
  TBytes octets = SerialiserRequeteOrdre(*AOrdreReseau, interlocuteur ? interlocuteur->GetContexteSerialisation().get() : nullptr,
                                         AOrdreReseau->ReponseAttendue());
  const TypeChaineCourte128 nom(AOrdreReseau->NomOrdre());
  if (AProtocole == ProtocoleUdp && FUdp)
    FUdp->EnvoyerOrdreReseau(AInfosEchange, nom, AAutorisationsSpeciales, identifiant, std::move(octets));
  else if (AProtocole == ProtocoleTcp && FTcp)
    FTcp->EnvoyerOrdreReseau(AInfosEchange, nom, AAutorisationsSpeciales, identifiant, std::move(octets));
  // There is no result to give: the reply, if any, is counted off by ReponseTcpRecue and its
  // content is not read.
  return nullptr;
}

Ref<IResultat> TKvClientServeur::EnvoyerOrdreSynchrone(Byte AProtocole, const TypeInfosEchange& AInfosEchange,
                                                       TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) {
  // Nothing is sent once the application is ending, since the wait would stop at once; the caller
  // receives null.
  if (ApplicationEnFin()) return nullptr;
  const Ref<IInterlocuteur>& interlocuteur = AOrdreReseau->Interlocuteur();
  Ref<IContexteSerialisation> contexte = interlocuteur ? interlocuteur->GetContexteSerialisation() : nullptr;
  const Integer identifiant = interlocuteur ? interlocuteur->GetIdentifiant() : 0;
  Lever<TEvenementDebugAvantEnvoiOrdreSynchrone>();
  const auto synchrone = [](const TInfosOrdreEnAttente& A) { return A.FMode == MEO_Synchrone; };
  const auto enAttente = std::find_if(FOrdresEnAttente.begin(), FOrdresEnAttente.end(), synchrone);
  if (enAttente != FOrdresEnAttente.end() || FOrdreSynchroneEnCours) {
    const String premier = enAttente != FOrdresEnAttente.end() ? enAttente->FNomOrdre : String(u"????");
    return CreerResultat<TErreur>(Format(VclClientServeur_RS_FormatErreurReentrance_SS.Texte(), {premier, AOrdreReseau->NomOrdre()}));
  }
  FOrdreSynchroneEnCours = true;
  if (GarderOrdresEnAttente()) FOrdresEnAttente.push_back({MEO_Synchrone, AOrdreReseau->NomOrdre()});
  // Everything by which a reply is recognised and bounded is set before the send: destination,
  // recipients and class. Remains of an earlier reply are cleared at the same time.
  FReponse.clear();
  FReponseRecue = false;
  FDestinationSynchrone = AInfosEchange;
  FDestinatairesSynchrones.clear();
  if (AProtocole == ProtocoleTcp && FTcp) {
    const std::vector<Integer> destinataires = FTcp->Destinataires(AInfosEchange);
    // Used when the order goes to several peers: a reply is then accepted from any of these
    // connections.
    FDestinatairesSynchrones.insert(destinataires.begin(), destinataires.end());
  }
  FClasseSynchrone = AOrdreReseau->NomOrdre();
  // Its destructor runs on every way out from here, exceptions included, so a failed send cannot
  // leave the object marked as busy. The mark falls last, after ApresEnvoiSynchrone, which still
  // runs under the protection against reentrance.
  struct TFin {
    TKvClientServeur& S;
    ~TFin() {
      // The synchronous send ends here, answered or not.
      std::erase_if(S.FOrdresEnAttente, [](const TInfosOrdreEnAttente& A) { return A.FMode == MEO_Synchrone; });
      S.FReponse.clear();
      S.FReponseRecue = false;
      S.ApresEnvoiSynchrone();
      S.FOrdreSynchroneEnCours = false;
    }
  } fin{*this};
  // From here ApresEnvoiSynchrone is certain to follow through fin, even if this call raises.
  AvantEnvoiSynchrone();
  TBytes octets = SerialiserRequeteOrdre(*AOrdreReseau, contexte.get(), true);
  const TypeChaineCourte128 nom(AOrdreReseau->NomOrdre());
  bool envoye = false;
  if (AProtocole == ProtocoleUdp && FUdp) {
    FUdp->EnvoyerOrdreReseau(AInfosEchange, nom, AAutorisationsSpeciales, identifiant, std::move(octets));
    // Read after the send: if the communication is not active there is no point in waiting, and
    // the code goes straight to the exception below.
    envoye = FUdp->Actif();
  } else if (AProtocole == ProtocoleTcp && FTcp) {
    FTcp->EnvoyerOrdreReseau(AInfosEchange, nom, AAutorisationsSpeciales, identifiant, std::move(octets));
    envoye = FTcp->Actif();
  }
  if (envoye) AttendreReponse();
  // Covers a failed send, a disconnection, an application that is closing and a reply of zero
  // bytes alike.
  if (!FReponseRecue || FReponse.empty()) throw Exception(VclClientServeur_RS_PerteConnexion);
  // Taken out of the shared field, so the bytes belong to this call while the reply is read and
  // executed.
  const TBytes reponse = std::move(FReponse);
  TOrdreReseauPossede autre = LireReponseOrdre(reponse, contexte.get(), *AOrdreReseau);
  // No separate order means that the reply was read into the order sent, whose result is returned.
  // Otherwise the peer answered with another order, such as the TOrdreDeclencherException that
  // GererOrdre sends on failure; it is executed here with the same interlocutor, and the caller
  // receives null.
  if (!autre) return AOrdreReseau->Resultat();
  autre->SetInterlocuteur(interlocuteur);
  autre->Executer();
  return nullptr;
}

void TKvClientServeur::AttendreReponse() {
  // Has to be lowered before the loop: ReponseSynchroneAttendue refuses replies while it is true,
  // and the loop would not wait at all.
  FAttenteTerminee = false;
  Ref<IAttenteRetourAsynchrone> attente = CreerAttenteRetourAsynchrone();
  attente->DesactiverFenetres(true);
  // One return of Attendre does not mean that the reply is there, so the flag is tested again each
  // time. An EAbort ends the loop but still lets the windows be enabled again; the sender then
  // finds no reply and raises.
  try {
    while (!FAttenteTerminee && !ApplicationEnFin()) attente->Attendre();
  } catch (const EAbort&) {
    // The application is closing: no reply.
  }
  attente->DesactiverFenetres(false);
}

void TKvClientServeur::FinAttente() {
  // The flag is raised before the post, so the loop finds it when it wakes. The empty call has no
  // effect of its own: it gives the waiting loop something to wake up for.
  FAttenteTerminee = true;
  TApplication::PosterAppel([] {});
}

// ---- receiving

void TKvClientServeur::ReponsesAttenduesDe(Integer AConnexion, const String& AClasse) {
  // 0 stands for no connection, so nothing is counted under it.
  if (AConnexion == 0) return;
  // The entry is created with the first reply expected. Two orders to connection 7 with limits of
  // 1000 and 5000 bytes leave a count of 2 and a bound of 5000. The bound does not come down with
  // the count; it goes with the entry when the last reply is in.
  TReponsesAttendues& attendues = FReponsesAttendues[AConnexion];
  ++attendues.Nombre;
  attendues.Borne = std::max(attendues.Borne, TListeOrdresAcceptes::TailleMax(AClasse));
}

// AConnexion is the connection the bytes came through, AIdentAnnonce the identifier the message
// carries. They differ for a relayed client: an order sent to 12, whose parent connection is 3, is
// answered with identifier 12 through connection 3, and both must match.
bool TKvClientServeur::ReponseSynchroneAttendue(Integer AConnexion, Integer AIdentAnnonce) const {
  // Once a reply is in or the wait is over, a further one is no longer taken as synchronous, so it
  // cannot replace the stored bytes.
  if (!FOrdreSynchroneEnCours || FAttenteTerminee || FReponseRecue) return false;
  // The peer it was sent to (over TCP, the connection the message named or its relay)...
  if (FDestinationSynchrone.Genre == GE_Unique)
    return AIdentAnnonce == FDestinationSynchrone.IdentConnexion &&
           (!FTcp || FTcp->TrouverParentClientConnecte(FDestinationSynchrone.IdentConnexion) == AConnexion);
  // ... or, sent to many, one of the connections it went to.
  return !FTcp || FDestinatairesSynchrones.count(AConnexion) != 0;
}

Cardinal TKvClientServeur::BorneReponse(Integer AConnexion) {
  // Stays 0 when nothing is expected from this connection.
  Cardinal borne = 0;
  // Bounded by the connection read: whichever of its relayed clients answers.
  const Integer annonce = FDestinationSynchrone.Genre == GE_Unique ? FDestinationSynchrone.IdentConnexion : 0;
  if (ReponseSynchroneAttendue(AConnexion, annonce)) borne = TListeOrdresAcceptes::TailleMax(FClasseSynchrone);
  // Both kinds of reply may be due on the same connection, so the larger limit holds: 4000 for the
  // synchronous one and 9000 for the others gives 9000.
  if (const auto it = FReponsesAttendues.find(AConnexion); it != FReponsesAttendues.end() && it->second.Nombre > 0)
    borne = std::max(borne, it->second.Borne);
  return borne;
}

void TKvClientServeur::ReponseTcpRecue(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128&, const Byte* AReponse,
                                       Cardinal ATaille) {
  // Counts are kept by direct connection, so the identifier in the message is first brought back
  // to its parent.
  const Integer parent = FTcp ? FTcp->TrouverParentClientConnecte(AInfosEchange.IdentConnexion) : 0;
  if (!ReponseSynchroneAttendue(parent, AInfosEchange.IdentConnexion)) {
    // The reply of an asynchronous request: counted off, not read.
    if (const auto it = FReponsesAttendues.find(parent); it != FReponsesAttendues.end() && --it->second.Nombre == 0)
      FReponsesAttendues.erase(it);
    return;
  }
  // Copied because EnvoyerOrdreSynchrone reads the bytes after this handler has returned. The
  // received mark is set before the wait is ended, or the sender would wake and conclude that the
  // connection was lost.
  FReponse.assign(AReponse, AReponse + ATaille);
  FReponseRecue = true;
  FinAttente();
}

void TKvClientServeur::OrdreTcpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                    const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                                    Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) {
  // The false means that relaying is not attempted on this path: the order is handled here.
  DeserialiserEtGererOrdreReseauTcp(AAdresse, false, AOrdre, AIdentifiantInterlocuteur, AAutorisationsSpeciales, ANomOrdre,
                                    AInfosEchange);
}

void TKvClientServeur::OrdreUdpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                    const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                                    Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) {
  DeserialiserEtGererOrdreReseauUdp(AAdresse, AOrdre, AIdentifiantInterlocuteur, AAutorisationsSpeciales, ANomOrdre, AInfosEchange);
}

bool TKvClientServeur::OrdreUdpAutorise(const String& ANomOrdre) {
  Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(TSingletonMetaInfo::GetMetaInfoParNom(ANomOrdre));
  const TClass classe = mic ? mic->GetClasse() : nullptr;
  return !classe || TListeOrdresAcceptes::RequeteUdpAcceptee(classe);
}

bool TKvClientServeur::DeserialiserEtGererOrdreReseauTcp(const sockaddr_in&, bool ARelayer, std::span<const Byte> AOrdre,
                                                         Integer AIdentifiantInterlocuteur, Integer,
                                                         const TypeChaineCourte128& ANomOrdre,
                                                         const TypeInfosEchange& AInfosEchange) {
  // With relaying asked for, an order that RelaisOrdre takes over is not executed here as well.
  if (ARelayer && RelaisOrdre(AInfosEchange, ANomOrdre, AOrdre)) return true;
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  // An order for an interlocutor that cannot be found is dropped without a reply, and still
  // reported as dealt with.
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre->Trouver(AIdentifiantInterlocuteur, interlocuteur))
    return true;
  GererOrdre(interlocuteur, AOrdre, AInfosEchange, ProtocoleTcp, ANomOrdre);
  return true;
}

bool TKvClientServeur::DeserialiserEtGererOrdreReseauUdp(const sockaddr_in&, std::span<const Byte> AOrdre, Integer AIdentifiantInterlocuteur,
                                                         Integer, const TypeChaineCourte128& ANomOrdre,
                                                         const TypeInfosEchange& AInfosEchange) {
  Ref<IInterlocuteur> interlocuteur;
  // As over TCP, an unknown interlocutor ends the matter without a reply.
  if (!ObtenirIGestionnaireInterlocuteurs()->Trouver(AIdentifiantInterlocuteur, interlocuteur)) return true;
  GererOrdre(interlocuteur, AOrdre, AInfosEchange, ProtocoleUdp, ANomOrdre);
  return true;
}

void TKvClientServeur::GererOrdre(const Ref<IInterlocuteur>& AInterlocuteur, std::span<const Byte> AOrdre, const TypeInfosEchange& AInfosEchange,
                                  Byte AProtocole, const TypeChaineCourte128& ANomOrdre) {
  // A starting value, for the case where the request fails to read: it then settles whether the
  // sender is told of the failure.
  bool attendue = !GarderOrdresEnAttente();
  // Separates the two kinds of failure in the handler below: bytes that could not be read, and an
  // order that was read but failed when it ran.
  bool lu = false;
  try {
    // Only the class the message announced (and was authorised under) may run.
    const String annoncee = ANomOrdre.Texte();
    TOrdreReseauPossede ordre =
        LireRequeteOrdre(AOrdre, AInterlocuteur->GetContexteSerialisation().get(), attendue, &annoncee);
    lu = true;
    // Set before execution, because the reply needs both: the interlocutor for its serialisation
    // context, the identifier for its destination.
    ordre->SetInterlocuteur(AInterlocuteur);
    ordre->SetIdentConnexion(AInfosEchange.IdentConnexion);
    bool execute = false;
    ExecuterOrdreReseau(*ordre, attendue, execute, AProtocole);
  } catch (const std::exception& e) {
    if (attendue) {
      // The exception travels back as an order of its own, which the synchronous sender executes
      // in place of a result.
      TOrdreReseauPossede exception(Creer<TOrdreDeclencherException>(e, AInterlocuteur));
      RepondreOrdre(AProtocole, *exception, AInfosEchange.IdentConnexion);
    }
    // Bytes that do not make the order they named are a malformed message of their sender (over
    // TCP: a UDP address may be forged).
    if (const auto* erreur = dynamic_cast<const Exception*>(&e); erreur && !lu && AProtocole == ProtocoleTcp && FTcp)
      FTcp->SignalerOrdreIllisible(erreur->Message());
    // Other exceptions stop here, so one failing order does not disturb the reception of the next.
    if (ExigeArretServeur(e)) throw;
  }
}

void TKvClientServeur::ExecuterOrdreReseau(TOrdreReseau& AOrdre, bool AReponseAttendue, bool& AExecute, Byte AProtocole) {
  // Becomes true at the very end, once the order has run and any immediate reply has gone out; it
  // stays false if an exception leaves early.
  AExecute = false;
  // A treatment that answers later does it through this routine (nothing once this object is gone).
  if (AReponseAttendue)
    AOrdre.SetRepondreDiffere([this, AProtocole, ident = AOrdre.IdentConnexion(), vivant = std::weak_ptr<bool>(FVivant)](
                                  TOrdreReseau& AReponse) {
      if (!vivant.expired()) RepondreOrdre(AProtocole, AReponse, ident);
    });
  // Once AvantOrdre has returned, ApresOrdre follows whether the execution succeeds or raises, and
  // before any immediate reply is sent.
  AvantOrdre(AOrdre);
  try {
    AOrdre.Executer();
  } catch (...) {
    ApresOrdre(AOrdre);
    throw;
  }
  ApresOrdre(AOrdre);
  // A deferred reply is skipped here, as the treatment will send it through the routine given
  // above; answering now would give the peer two replies.
  if (AReponseAttendue && !AOrdre.ReponseDifferee()) RepondreOrdre(AProtocole, AOrdre, AOrdre.IdentConnexion());
  AExecute = true;
}

void TKvClientServeur::RepondreOrdre(Byte AProtocole, TOrdreReseau& AOrdre, Integer AIdentConnexion) {
  // Taken out of the order and cleared, so that this follow-up cannot be run a second time through
  // the same order.
  std::function<void()> apres = std::move(AOrdre.ApresEnvoiReponseLongue);
  AOrdre.ApresEnvoiReponseLongue = nullptr;
  try {
    const Ref<IInterlocuteur>& interlocuteur = AOrdre.Interlocuteur();
    String classe;
    // The serialisation also fills classe, the name under which the reply is then sent.
    TBytes octets =
        SerialiserReponseOrdre(AOrdre, interlocuteur ? interlocuteur->GetContexteSerialisation().get() : nullptr, classe);
    const TypeChaineCourte128 nom(classe);
    // With a follow-up over TCP, both the reply and the follow-up are handed over, and the return
    // avoids running it here too.
    if (apres && AProtocole == ProtocoleTcp && FTcp) {
      FTcp->RepondreOrdreReseauAilleurs(AIdentConnexion, nom, std::move(octets), std::move(apres));
      return;
    }
    if (AProtocole == ProtocoleUdp && FUdp)
      FUdp->RepondreOrdreReseau(FUdp->AuDestinataire(AIdentConnexion), nom, octets.data(), static_cast<Cardinal>(octets.size()));
    else if (AProtocole == ProtocoleTcp && FTcp)
      FTcp->RepondreOrdreReseau(FTcp->AuClient(AIdentConnexion), nom, octets.data(), static_cast<Cardinal>(octets.size()));
  } catch (...) {
    // The follow-up is due even when the reply could not be prepared or sent; the exception then
    // continues to the caller.
    if (apres) apres();
    throw;
  }
  if (apres) apres();
}

// ---- activation

bool TKvClientServeur::Activer(TypeContexteActivation& AContexte, bool AForce) {
  // No protocol named means both. The choice is written into the caller's context, so the
  // subscribers queried below see it.
  if (AContexte.Protocoles.Bits == 0) AContexte.Protocoles = {UDP, TCP};
  const bool udp = AContexte.Protocoles.Contient(UDP) && FUdp;
  const bool tcp = AContexte.Protocoles.Contient(TCP) && FTcp;
  // True as soon as one requested communication is down: with UDP active and TCP not, activation
  // is still needed, and the events report "active before" as false.
  const bool necessaire = (udp && !FUdp->Actif()) || (tcp && !FTcp->Actif());
  try {
    // Exceptions from this announcement are ignored. A subscriber that wants to refuse does so in
    // TEvenementQueryActivation, which AForce skips.
    Lever<TEvenementChangementActivation>(ECA_Pre, !necessaire, true);
  } catch (const std::exception&) {
  }
  try {
    if (necessaire) {
      if (!AForce) Lever<TEvenementQueryActivation>(AContexte);
      // UDP comes up first; if TCP then fails, UDP is taken down again before the exception goes
      // on.
      if (udp) FUdp->Activer();
      if (tcp) {
        try {
          FTcp->Activer();
        } catch (...) {
          if (udp) FUdp->Desactiver(MDA_Aucun, true);
          throw;
        }
      }
    }
    // The closing announcement is made only if the object really is active, and here too a
    // subscriber's exception changes nothing.
    if (EstActif()) {
      try {
        Lever<TEvenementChangementActivation>(ECA_Post, !necessaire, true);
      } catch (const std::exception&) {
      }
    }
  } catch (...) {
    // After a failure or a refusal both communications are brought down, whichever protocols were
    // requested. Errors met while doing so are swallowed, so that the caller receives the original
    // exception.
    try {
      if (FUdp) FUdp->Desactiver(MDA_Aucun, true);
      if (FTcp) FTcp->Desactiver(MDA_Aucun, true);
    } catch (...) {
    }
    throw;
  }
  return EstActif();
}

bool TKvClientServeur::Desactiver(TypeContexteDesactivation& AContexte, bool AForce) {
  if (AContexte.Protocoles.Bits == 0) AContexte.Protocoles = {UDP, TCP};
  const bool udp = AContexte.Protocoles.Contient(UDP) && FUdp;
  const bool tcp = AContexte.Protocoles.Contient(TCP) && FTcp;
  // True if at least one requested communication is up; it is passed to both events as the state
  // before.
  const bool actif = (udp && FUdp->Actif()) || (tcp && FTcp->Actif());
  try {
    Lever<TEvenementChangementActivation>(ECA_Pre, actif, false);
  } catch (const std::exception&) {
  }
  if (actif) {
    // A refusal leaves here as an exception, before anything has been shut down, so the
    // communications stay as they were. AForce skips the question.
    if (!AForce) Lever<TEvenementQueryDesactivation>(AContexte);
    if (udp) FUdp->Desactiver(AContexte.Motif, true);
    if (tcp) FTcp->Desactiver(AContexte.Motif, true);
  }
  // Tested again after the shutdown: the closing event is raised only when the object as a whole
  // is no longer active, even if there was nothing to stop.
  if (!EstActif()) {
    try {
      Lever<TEvenementChangementActivation>(ECA_Post, actif, false);
    } catch (const std::exception&) {
    }
  }
  return !EstActif();
}
