/*
 * Runs the server end of the client/server object: it sets up the UDP and TCP communications,
 * decides which orders a connection may run, and passes changes of the user base on to the peers.
 * A received order goes through OrdreTcpRecu or OrdreUdpRecu to the matching deserialising method,
 * which sets the sender's user context around the inherited call. A table change goes through
 * Repliquer into the FReplications queue, which a posted call empties later. Connection records
 * live in the table of the TCP communication; methods that change one work on a copy and write it
 * back.
 */
#include "comm/serveur/KvServeur.h"

#include <algorithm>

#include "application/information/ConsultationEtatModeExclusif.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "comm/serveur/VersionApplication.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/objets/MetaInfo.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "store/netbase/NetException.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(KvServeur_RS_OrdreNonTransmis,
               u"Impossible de retransmettre l'ordre réseau au destinataire approprié (non actif) !");

namespace {

// The three orders a connection may run before it logged in.
bool OrdreDeLogin(const String& ANomOrdre) {
  // Compared without regard to case. For a connection that has not logged in, OrdreAutorise relies
  // on this list alone, so a name added here opens that order to every connection in the table.
  for (const char16_t* nom : {u"TDemanderIdentification", u"TDemanderAuthentification", u"TSeLoguer"})
    if (SameText(ANomOrdre, nom)) return true;
  return false;
}

// The order class of a name (meta-information registry); none for an unknown name.
TClass ClasseOrdre(const String& ANomOrdre) {
  Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(TSingletonMetaInfo::GetMetaInfoParNom(ANomOrdre));
  TClass classe = mic ? mic->GetClasse() : nullptr;
  // A registered class that does not descend from TOrdreReseau counts as unknown, so a name
  // received from the network selects nothing but an order.
  return classe && classe->InheritsFrom(TOrdreReseau::StaticClass()) ? classe : nullptr;
}

bool Cryptee(TypeGenreFormatDonnees AGenre) { return AGenre == GFD_Cryptees || AGenre == GFD_ZippeesCryptees; }
}  // namespace

TKvServeur::TKvServeur(TClassBlackListageClientServeur* ABlackList, TClassLimitationDemandeDePresence* ALimitation)
    : FBlackList(ABlackList) {
  TListeOrdresAcceptes::AccepterRequete<TCommandeModificationChargementBase>();
  TListeOrdresAcceptes::AccepterRequete<TCommandeSignalerDechargementBase>();
  SetGenreApplication(GP_Serveur);
  SetCommunicationUdp(std::make_unique<TCommunicationUdpServeur>(ABlackList, ALimitation));
  SetCommunicationTcp(std::make_unique<TCommunicationTcpServeur>(ABlackList));
  // Comes after both SetCommunication calls, because the port setters write straight into the two
  // communication objects.
  PortsParDefaut();
  // The destructor removes these notifiers by building the same method and object pair again, so
  // one added here needs its removal there.
  AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TKvServeur::NotifUtilisateurs>(this));
  AjouterNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TKvServeur::NotifGroupes>(this));
  AjouterNotifieurChangementServeursDonnees(
      TypeNotifierChangementServeursDonnees::De<&TKvServeur::NotifServeursDonnees>(this));
  AjouterNotifieurChangementServeursSecondaires(
      TypeNotifierChangementServeursSecondaires::De<&TKvServeur::NotifServeursSecondaires>(this));
  AjouterNotifieurChangementAffectations(
      TypeNotifierChangementAffectationsUtilisateurs::De<&TKvServeur::NotifAffectations>(this));
}

TKvServeur::~TKvServeur() {
  // What still waits goes nowhere: the peers' connections end with the server (a deactivation
  // sends it first). Sending from here would hand orders to communications being torn down.
  FVivant.reset();
  // The reset above makes the weak_ptr held by a posted send expire: that call may still run after
  // the destruction, and then does nothing.
  FReplications.clear();
  // The communications outlive this part of the object: their handlers into it go first.
  if (TCommunicationUdpServeur* udp = CommunicationUdp()) {
    udp->OnRemplirInfosHostServeur = nullptr;
    udp->SurChangementClientsPresents = nullptr;
  }
  if (TCommunicationTcpServeur* tcp = CommunicationTcp()) {
    tcp->OnRemplirInfosHostServeur = nullptr;
    tcp->OnReceptionHostClient = nullptr;
    tcp->SurChangementsClientsConnectes = nullptr;
    tcp->FiltreDiffusion = nullptr;
  }
  RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TKvServeur::NotifUtilisateurs>(this));
  RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TKvServeur::NotifGroupes>(this));
  RetirerNotifieurChangementServeursDonnees(
      TypeNotifierChangementServeursDonnees::De<&TKvServeur::NotifServeursDonnees>(this));
  RetirerNotifieurChangementServeursSecondaires(
      TypeNotifierChangementServeursSecondaires::De<&TKvServeur::NotifServeursSecondaires>(this));
  RetirerNotifieurChangementAffectations(
      TypeNotifierChangementAffectationsUtilisateurs::De<&TKvServeur::NotifAffectations>(this));
}

// ---- ports and settings

bool TKvServeur::GetDeconnecterClientsMorts() { return CommunicationTcp()->DeconnecterClientsMorts(); }
void TKvServeur::SetDeconnecterClientsMorts(bool AValeur) { CommunicationTcp()->SetDeconnecterClientsMorts(AValeur); }
String TKvServeur::GetPortLocalUdp() { return CommunicationUdp()->PortLocal; }
void TKvServeur::SetPortLocalUdp(const String& APort) { CommunicationUdp()->PortLocal = APort; }
String TKvServeur::GetPortLocalTcp() { return CommunicationTcp()->PortLocal; }
void TKvServeur::SetPortLocalTcp(const String& APort) { CommunicationTcp()->PortLocal = APort; }
String TKvServeur::GetAdresseLocaleTcp() { return CommunicationTcp()->AdresseLocal; }
void TKvServeur::SetAdresseLocaleTcp(const String& AAdresse) { CommunicationTcp()->AdresseLocal = AAdresse; }

// The first non-empty port is kept in FPortUdpRetenu and later ones change the current port alone.
// With none kept yet, giving 5000 and then 6000 leaves 6000 in use until PortsParDefaut brings
// 5000 back.
void TKvServeur::SetPortUdp(const String& APort) {
  SetPortLocalUdp(APort);
  if (!APort.empty() && FPortUdpRetenu.empty()) FPortUdpRetenu = APort;
}

// Same rule as SetPortUdp, with a retained port of its own.
void TKvServeur::SetPortTcp(const String& APort) {
  SetPortLocalTcp(APort);
  if (!APort.empty() && FPortTcpRetenu.empty()) FPortTcpRetenu = APort;
}

// Goes back to the retained ports. One that is still empty clears the current port and retains
// nothing.
void TKvServeur::PortsParDefaut() {
  SetPortUdp(FPortUdpRetenu);
  SetPortTcp(FPortTcpRetenu);
}

void TKvServeur::EffacerBlacklist() {
  if (FBlackList) FBlackList->EffacerBlacklist();
}

// The protocol set found in the context is overwritten with the allowed protocols, whatever the
// caller put there. With neither allowed, nothing is opened and the answer is the present state.
bool TKvServeur::Activer(TypeContexteActivation& AContexte, bool AForce) {
  AContexte.Protocoles = TypeEnsembleProtocoles();
  if (FUdpAutorise) AContexte.Protocoles.Bits |= TypeEnsembleProtocoles{UDP}.Bits;
  if (FTcpAutorise) AContexte.Protocoles.Bits |= TypeEnsembleProtocoles{TCP}.Bits;
  // An empty set would open both.
  if (AContexte.Protocoles.Bits == 0) return EstActif();
  return TKvClientServeur::Activer(AContexte, AForce);
}

// ---- connection records

void TKvServeur::DeconnecterClient(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ASignal) {
  CommunicationTcp()->DeconnecterClient(AIdentConnexion, ASignal, 0);
}

// Changes a copy of the record and hands it back to the TCP communication, asking for the
// notifications. An unknown connection is ignored.
void TKvServeur::DefinirServeurDonneesConnexion(Integer AIdentConnexion, Cardinal AIdent) {
  TypeClientIP client;
  if (!TrouverClientConnecte(AIdentConnexion, client)) return;
  client.IdentServeurDonnees = AIdent;
  CommunicationTcp()->ModifierClientConnecteAvecNotifications(AIdentConnexion, client, true);
}

void TKvServeur::DefinirServeurSecondaireConnexion(Integer AIdentConnexion, Cardinal AIdent) {
  TypeClientIP client;
  if (!TrouverClientConnecte(AIdentConnexion, client)) return;
  client.IdentServeurSecondaire = AIdent;
  CommunicationTcp()->ModifierClientConnecteAvecNotifications(AIdentConnexion, client, true);
}

// The record is copied out, so a caller can change it without touching the table until it writes
// it back. AClient stays as it was when the answer is false.
bool TKvServeur::TrouverClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) {
  const TypeClientIP* c = TableClientsConnectes().TrouverDIdent(AIdentConnexion);
  if (!c) return false;
  AClient = *c;
  return true;
}

bool TKvServeur::ModifierClientConnecte(Integer ANumero, const TypeClientIP& AClient, bool ANotifier) {
  return CommunicationTcp()->ModifierClientConnecteAvecNotifications(ANumero, AClient, ANotifier);
}

// A record counts with GenreUtilisateur 0 and one of the three authorising statuses. The same
// identifier under another kind of user, or on a connection not yet authorised, does not make the
// user connected.
bool TKvServeur::UtilisateurConnecte(Cardinal AIdentUtilisateur) {
  TXiClientConnecte& table = TableClientsConnectes();
  for (Integer ident : table.Idents()) {
    const TypeClientIP* c = table.TrouverDIdent(ident);
    if (c && c->GenreUtilisateur == 0 && c->IdentUtilisateur == AIdentUtilisateur &&
        (c->Statut == AutoriseModif || c->Statut == AutoriseModifRestreinte || c->Statut == AutoriseConsult))
      return true;
  }
  return false;
}

// 0 when the connection is not in the table.
Integer TKvServeur::IdentConnexionServeurDe(Integer AIdentConnexion) {
  const TypeClientIP* c = TableClientsConnectes().TrouverDIdent(AIdentConnexion);
  return c ? c->IdentConnexionServeur : 0;
}

// The TCP communication records the kind first. For GBD_Nul and GBD_BasePubliee alone, the
// relaying process is then told as well, when the connection has one (its parent is another
// connection). The base name does not travel with that order, which is built with the default
// empty name.
void TKvServeur::GestionGenreBaseDemandee(Integer AIdentConnexion, TypeGenreBaseDemandee AGenre, const String& ANomBase) {
  CommunicationTcp()->GestionGenreBaseDemandee(AIdentConnexion, AGenre, ANomBase);
  if (AGenre != GBD_Nul && AGenre != GBD_BasePubliee) return;
  TypeClientIP client;
  if (!TrouverClientConnecte(AIdentConnexion, client) || client.IdentConnexionParent == client.IdentConnexion) return;
  // The order is addressed to the parent and names the relayed connection inside: for connection
  // 15 relayed by 12, the interlocutor targets 12 and the order carries 15.
  Ref<IInterlocuteur> interlocuteur = CreerInterlocuteurClientUnique(
      16, client.IdentConnexionParent, ProtocoleTcp, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(this)));
  TOrdreReseauPossede ordre(
      Creer<TCommandeModificationChargementBase>(interlocuteur, static_cast<Cardinal>(client.IdentConnexion), AGenre));
  ordre->Envoyer(0);
}

// ---- wiring

void TKvServeur::BrancherUdp() {
  TKvClientServeur::BrancherUdp();
  TCommunicationUdpServeur& udp = *CommunicationUdp();
  udp.OnRemplirInfosHostServeur = [this](TCommunicationIpOrdres& s, Integer i, TEnvoiHostServeur& h) {
    RemplirInfosHostServeur(s, i, h);
  };
  udp.SurChangementClientsPresents = [this] {
    // The single handler of this object runs before the subscribers of the multicast event.
    if (SurChangementClientsPresentsGest) SurChangementClientsPresentsGest();
    Invocateur<TEvenementChangementClientsPresents>()->Instance()(nullptr);
  };
}

// The destructor clears the handlers set here, and FiltreDiffusion with them, which EnvoyerFiltre
// sets for the time of one send.
void TKvServeur::BrancherTcp() {
  TKvClientServeur::BrancherTcp();
  TCommunicationTcpServeur& tcp = *CommunicationTcp();
  tcp.OnRemplirInfosHostServeur = [this](TCommunicationIpOrdres& s, Integer i, TEnvoiHostServeur& h) {
    RemplirInfosHostServeur(s, i, h);
  };
  tcp.OnReceptionHostClient = [this](TCommunicationIpOrdres& s, Integer i, const TEnvoiHostClient& h) {
    SurReceptionHostClient(s, i, h);
  };
  tcp.SurChangementsClientsConnectes = [this](Cardinal s, TypeGenreChangementTableCommunication c,
                                              const TypeTableauInfosConnexions& i) { SurChangementsClientsConnectes(s, c, i); };
}

void TKvServeur::SurChangementsClientsConnectes(Cardinal, TypeGenreChangementTableCommunication AChangement,
                                                const TypeTableauInfosConnexions& AInfos) {
  Invocateur<TEvenementChangementsClientsConnectes>()->Instance()(nullptr, AChangement, AInfos);
}

// Keeps a std::exception from reaching the caller. A socket without a record and a lookup that
// fails both give identifier 0; the host text tells them apart.
void TKvServeur::ConnexionDeSocket(TSocketConnexion* ASocket, Integer& AIdentConnexion, String& AHost) {
  try {
    const TypeClientIP* c = TableClientsConnectes().TrouverDeSocket(ASocket);
    AIdentConnexion = c ? c->IdentConnexion : 0;
    AHost = c ? c->Host : String(u"Client inconnu");
  } catch (const std::exception&) {
    AIdentConnexion = 0;
    AHost = u"??????";
  }
}

void TKvServeur::RemplirInfosHostServeur(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, TEnvoiHostServeur& AHost) {
  // The configured port comes first. An empty or non-numeric text gives 0, and the port number of
  // the TCP communication is then announced instead, provided it is active; otherwise the port
  // stays 0.
  Word port = static_cast<Word>(StrToIntDef(GetPortTcp(), 0));
  if (port == 0 && CommunicationTcp()->Actif()) port = CommunicationTcp()->PortNum();
  AHost.FPortTCP = port;
  // The handler sees the port already filled in and may change it. What it writes into the data
  // server identifier, the application name or the country is replaced by the assignments below.
  if (SurCompletionHostServeur) SurCompletionHostServeur(ASender, AIdentConnexion, AHost);
  AHost.FIdentServeurDonnees = IdentServeurDonnees;
  LireVersionApplication(AHost.FVersion, AHost.FStrVersion);
  AHost.FNomApplication = NomApplication();
  AHost.FPaysDeDistribution = FRANCE;
}

void TKvServeur::SurReceptionHostClient(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, const TEnvoiHostClient& AHost) {
  TypeClientIP client;
  // The bonus of an updating client comes once, and only after its authentication (the reception
  // format of the connection is then encrypted).
  if (FBlackList && TrouverClientConnecte(AIdentConnexion, client) && client.IdentConnexion == client.IdentConnexionParent &&
      client.PointsBlackListageConnexionARecuperer && (AHost.FOptions & OptionLancement(OL_MiseAJour)) != 0 &&
      Cryptee(client.InfosFluxDonnees.Format[1].Genre)) {
    FBlackList->EnregistrerResultatEvenement(u"Authentification", TexteAdresse(client.Adresse), client.Host, false,
                                             u"Authetification");
    // Cleared in the copy, then written back: a second announcement with the same option finds the
    // flag down and brings no further bonus. Without the write-back the table would keep the flag
    // and the bonus would be given again.
    client.PointsBlackListageConnexionARecuperer = false;
    CommunicationTcp()->ModifierClientConnecteAvecNotifications(AIdentConnexion, client, false);
  }
  // Published for each announcement, whether or not the bonus applied, also when the connection is
  // not in the table.
  Invocateur<TEvenementReceptionHostClient>()->Instance()(nullptr, ASender.Protocole(), AHost, AIdentConnexion);
}

// ---- authorisation and running of orders

bool TKvServeur::OrdreAutorise(Integer AIdentConnexion, const String& ANomOrdre, Integer, Integer) {
  // Three cases in turn: a connection absent from the table may run nothing, one that has not
  // logged in only the login orders, and a logged-in one any order, except that requests need both
  // of its data formats encrypted and no exclusive mode in progress.
  const TypeClientIP* c = TableClientsConnectes().TrouverDIdent(AIdentConnexion);
  if (!c) return false;
  if (!c->EstLogue()) return OrdreDeLogin(ANomOrdre);
  // An unknown name gives no class and falls through to true; OrdreTcpRecu and OrdreUdpRecu look
  // the class up themselves and answer that the order could not be transmitted.
  const TClass classe = ClasseOrdre(ANomOrdre);
  if (classe && classe->InheritsFrom(TRequeteReseau::StaticClass()))
    return Cryptee(c->InfosFluxDonnees.Format[0].Genre) && Cryptee(c->InfosFluxDonnees.Format[1].Genre) &&
           !ModeExclusifEnCours();
  return true;
}

// The hooks around an order concern requests (descendants of TRequeteReseau); other orders, such
// as commands, pass without a call. ApresOrdre applies the same test, so the two hooks stay paired
// by kind of order.
void TKvServeur::AvantOrdre(TOrdreReseau& AOrdre) {
  if (AOrdre.InheritsFrom(TRequeteReseau::StaticClass()) && SurAvantRequete) SurAvantRequete(AOrdre.IdentConnexion());
}

void TKvServeur::ApresOrdre(TOrdreReseau& AOrdre) {
  if (AOrdre.InheritsFrom(TRequeteReseau::StaticClass()) && SurApresRequete) SurApresRequete(AOrdre.IdentConnexion());
}

// The sender gets an exception order in place of a result, addressed to the interlocutor
// identifier and the connection its own order came with.
void TKvServeur::RepondreNonTransmis(Byte AProtocole, Integer AIdentifiantInterlocuteur, Integer AIdentConnexion) {
  Ref<IInterlocuteur> interlocuteur = CreerInterlocuteurClientUnique(
      AIdentifiantInterlocuteur, AIdentConnexion, AProtocole, Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(this)));
  TOrdreReseauPossede exception(Creer<TOrdreDeclencherException>(Exception(KvServeur_RS_OrdreNonTransmis), interlocuteur));
  RepondreOrdre(AProtocole, *exception, AIdentConnexion);
}

void TKvServeur::OrdreTcpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                              const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                              Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) {
  // Any exchange that is not a single one is dropped here without a reply.
  if (AInfosEchange.Genre != GE_Unique) return;
  // The class is looked up first, so an order with an unknown name is not deserialised at all.
  // That case and a false from the deserialising method both end in the reply below.
  if (ClasseOrdre(ANomOrdre.Texte()) &&
      DeserialiserEtGererOrdreReseauTcp(AAdresse, true, AOrdre, AIdentifiantInterlocuteur, AAutorisationsSpeciales, ANomOrdre,
                                        AInfosEchange))
    return;
  RepondreNonTransmis(ProtocoleTcp, AIdentifiantInterlocuteur, AInfosEchange.IdentConnexion);
}

void TKvServeur::OrdreUdpRecu(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                              const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                              Integer AIdentifiantInterlocuteur, std::span<const Byte> AOrdre) {
  // Broadcast exchanges are accepted as well as single ones, unlike over TCP.
  if (AInfosEchange.Genre != GE_Unique && AInfosEchange.Genre != GE_Diffusion) return;
  if (ClasseOrdre(ANomOrdre.Texte()) &&
      DeserialiserEtGererOrdreReseauUdp(AAdresse, AOrdre, AIdentifiantInterlocuteur, AAutorisationsSpeciales, ANomOrdre,
                                        AInfosEchange))
    return;
  RepondreNonTransmis(ProtocoleUdp, AIdentifiantInterlocuteur, AInfosEchange.IdentConnexion);
}

namespace {

// While it lives the connected-user context is the one given; the former one comes back at its
// end, also when the order fails. Nothing when no context is published.
class TContexteOrdre {
 public:
  explicit TContexteOrdre(const TypeContexteUtilisateurConnecte& AContexte) {
    if (!EssayerObtenirIGestionUtilisateurConnecte(FUtilisateur) || !FUtilisateur) return;
    // Read before the new context is set, since this is what the destructor writes back.
    FAncien = TypeContexteUtilisateurConnecte::Lire(*FUtilisateur);
    AContexte.Definir(*FUtilisateur);
  }
  ~TContexteOrdre() {
    if (!FUtilisateur) return;
    // Nothing may leave a destructor, above all while the exception of a failed order is unwinding
    // the stack: the process would be terminated.
    try {
      FAncien.Definir(*FUtilisateur);
    } catch (...) {
    }
  }
  // A copy would write the former context back a second time, at its own end.
  TContexteOrdre(const TContexteOrdre&) = delete;
  TContexteOrdre& operator=(const TContexteOrdre&) = delete;

 private:
  Ref<IGestionUtilisateurConnecte> FUtilisateur;
  TypeContexteUtilisateurConnecte FAncien;
};

}  // namespace

// False means that the interlocutor is not registered, and makes OrdreTcpRecu answer that the
// order was not transmitted. True means that no such answer is due, whether the order ran, raised
// a std::exception or was dropped.
bool TKvServeur::DeserialiserEtGererOrdreReseauTcp(const sockaddr_in& AAdresse, bool ARelayer, std::span<const Byte> AOrdre,
                                                   Integer AIdentifiantInterlocuteur, Integer AAutorisationsSpeciales,
                                                   const TypeChaineCourte128& ANomOrdre, const TypeInfosEchange& AInfosEchange) {
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre ||
      !registre->Trouver(AIdentifiantInterlocuteur, interlocuteur))
    return false;
  TypeClientIP client;
  // A connection no longer in the table: the order does not run, and true keeps a reply from being
  // sent to it.
  if (!TrouverClientConnecte(AInfosEchange.IdentConnexion, client)) return true;
  // The order runs as the user the connection logged in with, whatever its kind of process; a
  // user the base does not hold (or no login yet) gives user 0.
  Cardinal identUtilisateur = 0;
  Ref<IAccesBaseUtilisateurs> base = BaseUtilisateurs();
  if (TXiUtilisateur* table = base ? base->XiUtilisateur() : nullptr) {
    TypeUtilisateur u{};
    // The identifier is taken from the article read, not from the connection record: it stays 0
    // when the number is 0 or the article cannot be read.
    const Cardinal n = table->NumeroParIdent(client.IdentUtilisateur);
    if (n != 0 && table->LireArticleSiExiste(n, u)) identUtilisateur = u.Ident;
  }
  const Cardinal serveur = static_cast<Cardinal>(client.IdentConnexionServeur);
  // A local of the method and not of the try block: the inherited call and the handling of its
  // exception both run under this context, and the former one comes back on return.
  TContexteOrdre contexte({static_cast<Cardinal>(client.IdentConnexion), serveur, serveur, client.Statut, client.GenreUtilisateur,
                           identUtilisateur, client.IdentEtendu});
  try {
    return TKvClientServeur::DeserialiserEtGererOrdreReseauTcp(AAdresse, ARelayer, AOrdre, AIdentifiantInterlocuteur,
                                                               AAutorisationsSpeciales, ANomOrdre, AInfosEchange);
  } catch (const std::exception& e) {
    // Stops the server when the exception calls for it. The exception goes no further and the
    // order counts as handled.
    GestionExceptionArretServeur(e, u"DeserialiserEtGererOrdreReseauTcp");
    return true;
  }
}

// Neither the interlocutor nor a connection record is looked up before the inherited call, whose
// answer is returned as it is. A std::exception counts as a handled order, as over TCP.
bool TKvServeur::DeserialiserEtGererOrdreReseauUdp(const sockaddr_in& AAdresse, std::span<const Byte> AOrdre, Integer AIdentifiantInterlocuteur,
                                                   Integer AAutorisationsSpeciales, const TypeChaineCourte128& ANomOrdre,
                                                   const TypeInfosEchange& AInfosEchange) {
  // Nobody logs in over UDP, and what a sender announces grants nothing.
  TContexteOrdre contexte({IdentConnexionUdp, 0, 0, NonAutorise, 0, 0, 0});
  try {
    return TKvClientServeur::DeserialiserEtGererOrdreReseauUdp(AAdresse, AOrdre, AIdentifiantInterlocuteur,
                                                               AAutorisationsSpeciales, ANomOrdre, AInfosEchange);
  } catch (const std::exception& e) {
    GestionExceptionArretServeur(e, u"DeserialiserEtGererOrdreReseauUdp");
    return true;
  }
}

// Returns at once unless ExigeArretServeur says that this exception must stop the server.
// Deactivation and journal entry each have their own try block, so that a deactivation that fails
// still leaves the entry attempted, and neither failure reaches the order being handled.
void TKvServeur::GestionExceptionArretServeur(const std::exception& AException, const String& AAppelant) {
  if (!ExigeArretServeur(AException)) return;
  try {
    TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, false);
    Desactiver(contexte, true);
  } catch (...) {
  }
  try {
    // A journal held by this object comes before the published one, which is sought only when
    // there is none.
    Ref<IEcritureJournalEvenements> journal = FJournal;
    if (!journal) EssayerObtenirIEcritureJournalEvenements(journal);
    if (journal) journal->Ecrire(u"Base", u"Anomalie", u"GestionExceptionArretServeur", AAppelant, 1);
  } catch (...) {
  }
}

// ---- replication of the user base

Ref<IAccesBaseUtilisateurs> TKvServeur::BaseUtilisateurs() const {
  // The base held by this object comes before the published one. The result may be none, so
  // callers test it.
  Ref<IAccesBaseUtilisateurs> base = FBase;
  if (!base) EssayerObtenirIAccesBaseUtilisateurs(base);
  return base;
}

// The filter is shared state of the TCP communication, so TFin removes it also when the send
// raises. One left behind would narrow later broadcasts and keep references to locals of
// EnvoyerReplication that no longer exist. It ends at none, not at a previous filter, so calls
// must not be nested.
void TKvServeur::EnvoyerFiltre(TOrdreReseau& AOrdre, Integer AAutorisations, std::function<bool(const TypeClientIP&)> AFiltre) {
  TCommunicationTcpServeur& tcp = *CommunicationTcp();
  tcp.FiltreDiffusion = std::move(AFiltre);
  struct TFin {
    TCommunicationTcpServeur& T;
    ~TFin() { T.FiltreDiffusion = nullptr; }
  } fin{tcp};
  AOrdre.Envoyer(AAutorisations);
}

// Builds the order for one change and queues it. Nothing is queued without a table, with TCP
// inactive, with a base that is not in replication mode, or when the published base's interlocutor
// is not registered.
void TKvServeur::Repliquer(TypeGenreTableBU ATable, TypeGenreModifBU AGenre, Cardinal AIdent, TXiClientServeur_* ATableArticle) {
  if (!ATableArticle || !TcpActif()) return;
  Ref<IAccesBaseUtilisateurs> base = BaseUtilisateurs();
  if (!base || base->ModeBase() != ModeBaseReplication) return;
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre ||
      !registre->Trouver(IdentifiantInterlocuteurBasePubliee, interlocuteur))
    return;
  // The record is read now: a later change of the article has its own order behind this one.
  TOrdreReseauPossede ordre = CreerOrdreReplication(ATable, interlocuteur, *ATableArticle, AIdent, AGenre, base);
  if (!ordre) return;
  // The creation or modification of a user is marked for the separate password sends of
  // EnvoyerReplication; a deletion goes out like any other order. Changes of the two server tables
  // carry the mark that ChangementsDansBaseExportee tests.
  FReplications.push_back({std::move(ordre), AutorisationsReplication(ATable), ATable == GT_Utilisateur && AGenre != GM_Suppression,
                           ATable == GT_ServeurDonnees || ATable == GT_ServeurSecondaire, {}});
  // One posted call empties the whole queue: ten changes made before it runs give ten queued
  // orders and a single call.
  if (FReplicationsPostees) return;
  // Encoding and enciphering the order for every logged-in peer takes long with hundreds of them:
  // the caller of the change has its answer first.
  FReplicationsPostees = TApplication::PosterAppel([this, vivant = std::weak_ptr<bool>(FVivant)] {
    if (!vivant.expired()) EnvoyerReplications();
  });
  // When the call cannot be posted, the queue is sent at once; otherwise it would wait for the
  // next change.
  if (!FReplicationsPostees) EnvoyerReplications();
}

// Notes the connection on the sends still waiting, and EnvoyerReplication then leaves it out of
// them. A change queued after this call is not marked and goes to that connection too. With
// AServeursSeulement, only the changes of the two server tables are marked, the others still being
// sent.
void TKvServeur::ChangementsDansBaseExportee(Integer AIdentConnexion, bool AServeursSeulement) {
  for (TEnvoiReplication& envoi : FReplications)
    if (!AServeursSeulement || envoi.DesServeurs) envoi.DansLeurBase.push_back(AIdentConnexion);
}

void TKvServeur::EnvoyerReplication(TEnvoiReplication& AEnvoi) {
  // Tested again although Repliquer did so: the server may have been deactivated between the
  // change and the posted call. The order is then dropped.
  if (!TcpActif()) return;
  TCommunicationTcpServeur& tcp = *CommunicationTcp();
  // A change of the base: a client behind a relay whose base is being made gets it after its base.
  tcp.ChangementDeBase = true;
  // Lowers the flag also when a send raises; left up, it would make later sends pass for changes
  // of the base.
  struct TFin {
    TCommunicationTcpServeur& T;
    ~TFin() { T.ChangementDeBase = false; }
  } fin{tcp};
  const auto pasDansSaBase = [&AEnvoi](const TypeClientIP& c) {
    return std::find(AEnvoi.DansLeurBase.begin(), AEnvoi.DansLeurBase.end(), c.IdentConnexion) == AEnvoi.DansLeurBase.end();
  };
  // One send is enough when no password needs separate treatment, and the filter is used only if
  // some connection was noted on this send.
  if (!AEnvoi.MotDePasseAuxServeurs) {
    if (AEnvoi.DansLeurBase.empty())
      AEnvoi.Ordre->Envoyer(AEnvoi.Autorisations);
    else
      EnvoyerFiltre(*AEnvoi.Ordre, AEnvoi.Autorisations, pasDansSaBase);
    return;
  }
  // The password goes only to the peers logged in as data servers or HTTP servers; the other
  // peers get the same order with an empty password. A relay gets the order without password
  // once for all its clients, then each of its servers the record with it, alone and after (as a
  // modification: a creation twice would be refused): the change costs the relay two messages
  // whatever it carries, and its servers end with the password.
  const auto serveur = [](const TypeClientIP& c) {
    return c.GenreClientLogue() == GP_Serveur || c.GenreClientLogue() == GP_ServeurHttp;
  };
  // A direct connection is its own parent: 12 with parent 12 is direct, 15 with parent 12 is
  // relayed.
  const auto relaye = [](const TypeClientIP& c) { return c.IdentConnexion != c.IdentConnexionParent; };
  // The cast relies on Repliquer setting MotDePasseAuxServeurs for GT_Utilisateur alone.
  auto& ordre = static_cast<TOrdreModificationUtilisateur&>(*AEnvoi.Ordre);
  // Kept aside because the first send goes out with the order's own password blanked; the same
  // order object then serves the later sends.
  const TypeMotDePasseChiffre motDePasse = ordre.Article.MotDePasse;
  ordre.Article.MotDePasse = TypeMotDePasseChiffre::DepuisTexte(u"");
  // Direct servers are left out, as they get the full record below. Relayed servers are let in
  // although they are servers: they receive the order without password now and the password in a
  // later send.
  EnvoyerFiltre(ordre, AEnvoi.Autorisations, [&](const TypeClientIP& c) { return (!serveur(c) || relaye(c)) && pasDansSaBase(c); });
  ordre.Article.MotDePasse = motDePasse;
  // A creation takes two more sends. Direct servers have received nothing yet and need the
  // creation itself; relayed servers already have the article from the first send, so theirs goes
  // out as a modification.
  if (ordre.Genre() == GM_Creation) {
    EnvoyerFiltre(ordre, AEnvoi.Autorisations, [&](const TypeClientIP& c) { return serveur(c) && !relaye(c) && pasDansSaBase(c); });
    ordre.SetGenre(GM_Modification);
    EnvoyerFiltre(ordre, AEnvoi.Autorisations, [&](const TypeClientIP& c) { return serveur(c) && relaye(c) && pasDansSaBase(c); });
    ordre.SetGenre(GM_Creation);
  } else {
    // No change of kind is needed here, so one send with the password serves direct and relayed
    // servers together.
    EnvoyerFiltre(ordre, AEnvoi.Autorisations, [&](const TypeClientIP& c) { return serveur(c) && pasDansSaBase(c); });
  }
}

void TKvServeur::EnvoyerReplications() {
  // Lowered before the loop, so that a change queued during a send can post its own call. If this
  // loop already took that change, the later call finds the queue empty and does nothing.
  FReplicationsPostees = false;
  while (!FReplications.empty()) {
    // Taken out of the queue before it is sent: an order that raises is not tried again, and the
    // queue may grow meanwhile without disturbing the entry in hand.
    TEnvoiReplication envoi = std::move(FReplications.front());
    FReplications.pop_front();
    try {
      EnvoyerReplication(envoi);
    } catch (...) {
      // The change is committed: a send that fails does not hold back the ones after it.
    }
  }
}

// Tells the local subscribers at once, without waiting for the posted replication and whatever
// Repliquer decided about it.
void TKvServeur::NotifierChangement(TypeGenreTableBU ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Invocateur<TEvenementChangementBaseUtilisateurs>()->Instance()(nullptr, ATable, AGenre, AIdent);
}

// This handler and the four below share one pattern: replication is prepared first, then the event
// is published. A null table skips the replication but not the event.
void TKvServeur::SurChangementServeursDonnees(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurDonnees* ATable) {
  Repliquer(GT_ServeurDonnees, AGenre, AIdent, ATable);
  NotifierChangement(GT_ServeurDonnees, AGenre, AIdent);
}

void TKvServeur::SurChangementServeursSecondaires(TypeGenreModifBU AGenre, Cardinal AIdent, TXiServeurSecondaire* ATable) {
  Repliquer(GT_ServeurSecondaire, AGenre, AIdent, ATable);
  NotifierChangement(GT_ServeurSecondaire, AGenre, AIdent);
}

void TKvServeur::SurChangementUtilisateurs(TypeGenreModifBU AGenre, Cardinal AIdent, TXiUtilisateur* ATable) {
  Repliquer(GT_Utilisateur, AGenre, AIdent, ATable);
  NotifierChangement(GT_Utilisateur, AGenre, AIdent);
}

void TKvServeur::SurChangementGroupes(TypeGenreModifBU AGenre, Cardinal AIdent, TXiGroupeUtilisateurs* ATable) {
  Repliquer(GT_GroupeUtilisateurs, AGenre, AIdent, ATable);
  NotifierChangement(GT_GroupeUtilisateurs, AGenre, AIdent);
}

void TKvServeur::SurChangementAffectations(TypeGenreModifBU AGenre, Cardinal AIdent, TXiAffectationUtilisateur* ATable) {
  Repliquer(GT_AffectationUtilisateur, AGenre, AIdent, ATable);
  NotifierChangement(GT_AffectationUtilisateur, AGenre, AIdent);
}

// ---- the controller's server

void TKvServeurControleur::SurDeconnexionApplicatif(Integer AIdentConnexion, TypeModeDeconnexionApplicatif ACause,
                                                    TDateTime AParam) {
  TypeClientIP client;
  if (TrouverClientConnecte(AIdentConnexion, client)) {
    // A direct connection is disconnected, with MDA_Aucun as its signal. For a relayed one the TCP
    // communication is only told that this number is disconnected, and the connection of its
    // parent is not touched.
    if (client.IdentConnexion == client.IdentConnexionParent)
      CommunicationTcp()->DeconnecterClient(AIdentConnexion, MDA_Aucun, 0);
    else
      CommunicationTcp()->ClientNumeroDeconnecte(AIdentConnexion);
  }
  // Runs last and in every case, also for a connection that is not in the table, with the cause
  // and parameter as received.
  TKvServeur::SurDeconnexionApplicatif(AIdentConnexion, ACause, AParam);
}

// The last two values received are ignored: the local and direct identifiers take their place,
// both in the message to the peer and in the inherited call. With 7 local and 40 direct, the peer
// is sent (40, 7, 40, 7, 40) and the inherited method gets (7, 40, 7, 40).
void TKvServeurControleur::SurCommunicationPrete(Integer AIdentLocal, Integer AIdentDirect, Cardinal,
                                                 Integer) {
  CommunicationTcp()->EnvoyerIdentConnexion(AIdentDirect, AIdentLocal, AIdentDirect, static_cast<Cardinal>(AIdentLocal),
                                            AIdentDirect);
  TKvServeur::SurCommunicationPrete(AIdentLocal, AIdentDirect, static_cast<Cardinal>(AIdentLocal), AIdentDirect);
}
