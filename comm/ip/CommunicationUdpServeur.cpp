/*
 * Runs a presence service over one UDP socket. Each readable datagram enters through
 * LireDatagramme, which finds or creates the sender's record and passes the decoded message on to
 * the handlers registered in the constructor or overridden from the base class. Those handlers
 * look the record up again by address, so FTable links reception, replies and expiry. Outgoing
 * frames meet in EnvoyerAuxDestinataires, which turns a record identifier or a broadcast into
 * socket addresses. Activation binds the socket before the timer starts, and deactivation stops
 * the timer before the socket goes.
 */
#include "comm/ip/CommunicationUdpServeur.h"

#include <arpa/inet.h>

#include <cerrno>

#include "comm/fil/UtilitairesReseau.h"
#include "comm/securite/LimitationDemandeDePresence.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

namespace {

// A decimal port 0..65535, or -1.
int PortDecimal(const String& ATexte) {
  // The length limit keeps the sum at 99999 or less, so it cannot overflow. "00080" gives 80,
  // "70000" passes the digits but fails the final range test, and a sign or a space gives -1.
  if (ATexte.empty() || ATexte.size() > 5) return -1;
  int port = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return -1;
    port = port * 10 + (c - u'0');
  }
  return port <= 65535 ? port : -1;
}

}  // namespace

TCommunicationUdpServeur::TCommunicationUdpServeur(TClassBlackListageClientServeur* ABlackList,
                                                   TClassLimitationDemandeDePresence* ALimitation)
    : TCommunicationIpOrdres(ABlackList), FLimitation(ALimitation), FTimer(std::make_unique<TTimer>()) {
  FProtocole = UDP;
  GenreApplication = GP_Serveur;
  // The timer stays off until ActiverCommunication has a bound socket.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(5000);
  FTimer->SetOnTimer([this] { ControlerActivite(); });
  DefinirOrdreReseau(OrdreEnvoyerOrdreReseau, u"CM_ENVOYER_OrdreReseau", TailleTeteOrdreReseau, TailleMaxOrdre,
                     [this](const sockaddr_in& a, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return RecevoirOrdreReseau(a, i, p, t);
                     });
  // This server waits for no reply over UDP: they are dropped without a report.
  DefinirOrdreReseau(OrdreRepondreOrdreReseau, u"CM_REPONDRE_OrdreReseau", TailleTeteReponseOrdreReseau, TailleMaxOrdre,
                     [](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) { return true; });
  // The fixed size of 12 matches the block DemanderServeursPresents builds, as 0 below matches a
  // signal sent without a parameter.
  DefinirOrdreReseau(OrdreDemanderPresence, u"CM_DEMANDER_PRESENCE", 12, 12,
                     [this](const sockaddr_in& a, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) {
                       // The answer goes to the address kept in the record, not to an identifier
                       // read from the message.
                       if (const TypeClientIP* client = FTable.TrouverDAdresse(a))
                         SignalerPresence(AuDestinataire(client->IdentConnexion));
                       return true;
                     });
  DefinirOrdreReseau(OrdreSignalerPresence, u"CM_SIGNALER_PRESENCE", 0, 0,
                     [this](const sockaddr_in& a, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) {
                       return TraiterSignalerPresence(a);
                     });
}

TCommunicationUdpServeur::~TCommunicationUdpServeur() {
  Desactiver(MDA_Aucun, true);
  ViderTable();
}

Word TCommunicationUdpServeur::PortNum() const { return FSocket ? FSocket->Port() : 0; }

bool TCommunicationUdpServeur::ActiverCommunication() {
  ViderTable();
  const int port = PortDecimal(PortLocal);
  // Text that is no valid port is refused before any socket exists, which also makes the cast to
  // Word below lossless.
  if (port < 0) throw EConversionPortImpossible(PortLocal);
  auto socket = std::make_unique<TSocketDatagramme>();
  const int erreur = socket->Lier(static_cast<Word>(port));
  if (erreur == EADDRINUSE) throw EActivationImpossible(UDP, port);
  if (erreur != 0) throw EErreurReseau(erreur, 0, nullptr);
  socket->SetOnLecture([this] { LireDatagramme(); });
  // The socket becomes a member only once it is bound: a throw above destroys the local one and
  // leaves FSocket as it was.
  FSocket = std::move(socket);
  TCommunicationIpOrdres::ActiverCommunication();
  FTimer->SetEnabled(true);
  if (SurDetectionServeurPresent) {
    // Another server would be listening on the same port as this one, so the request is broadcast
    // to the local port number.
    SetPortDistant(PortLocal);
    DemanderServeursPresents();
  }
  return true;
}

bool TCommunicationUdpServeur::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  FTimer->SetEnabled(false);
  // The socket is still open while the base class shuts down, so frames sent from there can leave.
  // The removal hooks run by ViderTable come after the reset, when EnvoyerAuxDestinataires sends
  // nothing.
  TCommunicationIpOrdres::DesactiverCommunication(AMode);
  FSocket.reset();
  ViderTable();
  return true;
}

bool TCommunicationUdpServeur::EstDatagrammePropre(const sockaddr_in& AEmetteur) const {
  // The port is compared first: another program on this machine has a local address too, but not
  // this port, and must still be heard.
  if (!FSocket || ntohs(AEmetteur.sin_port) != FSocket->Port()) return false;
  const String adresse = TexteAdresse(AEmetteur);
  if (adresse == u"127.0.0.1") return true;
  for (const String& locale : AdressesIPLocales())
    if (locale == adresse) return true;
  return false;
}

void TCommunicationUdpServeur::LireDatagramme() {
  if (!FSocket) return;
  TBytes donnees(TailleDatagrammeMax);
  sockaddr_in emetteur{};
  const long n = FSocket->Recevoir(donnees.data(), donnees.size(), emetteur);
  // An exception from decoding, a handler or a hook ends here: that datagram is lost, and the next
  // one is read as usual.
  try {
    if (n > 0 && EstDatagrammePropre(emetteur)) return;
    // Every read counts against the presence limit, even one that failed.
    if (FLimitation && !FLimitation->AutoriserSignalerPresence()) return;
    // The upper bound protects the copy below, which must not read beyond the end of donnees.
    if (n <= 0 || static_cast<std::size_t>(n) > TailleDatagrammeMax) return;
    // The record has to come before decoding, because ExtraireTrame takes the sender's format from
    // it. A null means the creation hook refused the sender, or the new record was gone again
    // before it could be returned.
    const TypeClientIP* client = TrouverClientPresentEmetteur(emetteur);
    if (!client) return;
    // One datagram, one message: its first frame, in a buffer of its own that goes with it.
    const TBufferDynamique::Ptr buffer = TBufferDynamique::Creer();
    buffer->Put(donnees.data(), static_cast<Integer>(n));
    TMessageRecu message;
    if (ExtraireTrame(*buffer, emetteur, client->InfosFluxDonnees.Format[1], u"", TailleMaxMessageAvantLogin, message) ==
        TResultatExtraction::Message)
      TraiterOrdreReseau(emetteur, message);
  } catch (const std::exception&) {
  }
}

bool TCommunicationUdpServeur::RecevoirOrdreReseau(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                   const Byte* AParametre, Cardinal ATaille) {
  const TypeClientIP* client = FTable.TrouverDAdresse(AAdresse);
  // Only a parameter whose first byte is 1 goes further; other values are dropped without an
  // answer.
  if (!client || AParametre[0] != 1) return true;
  TypeOrdreReseauRecu recu;
  String raison;
  // A forged address costs nothing over UDP: a malformed order is dropped, not scored.
  if (LireOrdreReseau(AParametre, ATaille, recu, raison) != TLectureOrdreReseau::Lu) return true;
  // The identifier is copied out of the record here, so the hooks below may change the table
  // without leaving this method on a dead pointer.
  const TypeInfosEchange emetteur{client->IdentConnexion, AInfosEchange.Genre};
  if (SurTraitementOrdreReseauAutorise &&
      SurTraitementOrdreReseauAutorise(emetteur.IdentConnexion, recu.Nom.Texte(), recu.AutorisationsSpeciales,
                                       recu.IdentifiantInterlocuteur)) {
    // An authorised order with no executor set is dropped without a reply; the refusal below is
    // only for orders that were not authorised.
    if (ExecuterOrdreReseau)
      ExecuterOrdreReseau(*this, AAdresse, emetteur, recu.Nom, recu.AutorisationsSpeciales, recu.IdentifiantInterlocuteur,
                          recu.Ordre);
  } else {
    RepondreOrdreRefuse(AuDestinataire(emetteur.IdentConnexion), recu.Ordre);
  }
  return true;
}

bool TCommunicationUdpServeur::TraiterSignalerPresence(const sockaddr_in& AEmetteur) {
  const TypeClientIP* client = FTable.TrouverDAdresse(AEmetteur);
  if (!client) return false;
  // The monotonic clock keeps the answer window and the one-minute gap unaffected by changes to
  // the system time.
  const auto maintenant = std::chrono::steady_clock::now();
  // An answer to this server's own request, while it starts: another server holds the port.
  if (maintenant < FFinAttenteReponses) {
    if (SurDetectionServeurPresent) SurDetectionServeurPresent(AEmetteur, *client);
    return false;
  }
  // Anyone may send this datagram at any time: once running, it is only journaled.
  if (FDernierSignalJournalise && maintenant - *FDernierSignalJournalise < std::chrono::minutes(1)) return false;
  // Only a signal that gets this far moves the time, so dropped ones do not prolong the silence:
  // with signals at 0, 30 and 61 seconds, the first and the third pass.
  FDernierSignalJournalise = maintenant;
  // A journal given through SetJournal comes first. One found by the lookup stays in this local
  // reference, so it is looked up again for the next signal.
  Ref<IEcritureJournalEvenements> journal = FJournal;
  if (journal || EssayerObtenirIEcritureJournalEvenements(journal))
    journal->Ecrire(u"Sécurité", u"Informations", u"SignalerPresence",
                    Format(u"Signal de présence ignoré, reçu de %s:%d hors de toute demande",
                           {TexteAdresse(AEmetteur), static_cast<Integer>(ntohs(AEmetteur.sin_port))}),
                    1);
  return false;
}

TypeClientIP* TCommunicationUdpServeur::TrouverClientPresentEmetteur(const sockaddr_in& AEmetteur) {
  if (TypeClientIP* client = FTable.TrouverDAdresse(AEmetteur)) {
    // Any datagram let through the presence limit renews the sender, whatever it contains;
    // ControlerActivite counts this value down.
    client->CompteurActivite = 3;
    return client;
  }
  // The hook can turn away an address that has no record yet; when it is unset, every new address
  // is accepted.
  if (SurDemandeCreationInfosDistant && !SurDemandeCreationInfosDistant(AEmetteur)) return nullptr;
  TypeClientIP client;
  client.Adresse = AEmetteur;
  client.Proto = UDP;
  client.Statut = NonAutorise;
  client.HeureConnexion = Now();
  client.CompteurActivite = 3;
  // A direct sender is its own parent: both fields take the same value, and the counter advances
  // once.
  client.IdentConnexion = client.IdentConnexionParent = FIdentConnexion++;
  FTable.Ajouter(client);
  Changement();
  // The record is looked up again because client is a local that ends with this call, and because
  // the hook run by Changement may have altered the table.
  return FTable.TrouverDIdent(client.IdentConnexion);
}

void TCommunicationUdpServeur::EnvoyerAuxDestinataires(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame) {
  if (!FSocket) return;
  TBytes trame;
  // The frame is encrypted once with the server's own format, and the same bytes go to each
  // recipient. If encryption fails, nothing is sent.
  if (!ChiffrerTrame(ATrame, FInfosFluxDonnees.Format[0], trame)) return;
  const auto envoyer = [&](const sockaddr_in& ADestination) {
    const int erreur = FSocket->EnvoyerA(trame.data(), trame.size(), ADestination);
    // The first failed send throws, so in a send to all connected clients those after it in the
    // list get nothing.
    if (erreur != 0) throw EErreurReseau(erreur, sizeof ADestination, reinterpret_cast<const sockaddr*>(&ADestination));
  };
  switch (AInfosEchange.Genre) {
    case GE_TousConnectes:
      for (Integer ident : FTable.Idents()) envoyer(FTable.TrouverDIdent(ident)->Adresse);
      break;
    case GE_Unique:
      if (const TypeClientIP* client = FTable.TrouverDIdent(AInfosEchange.IdentConnexion)) envoyer(client->Adresse);
      break;
    case GE_Diffusion: {
      const int port = PortDecimal(PortDistant());
      // An empty or invalid remote port gives -1 and the broadcast is skipped without an error.
      if (port >= 0) envoyer(AdresseIPv4("255.255.255.255", static_cast<Word>(port)));
      break;
    }
    default:
      break;
  }
}

void TCommunicationUdpServeur::DemanderServeursPresents() {
  // The window opens before the send, and stays open for its full length even if the send fails.
  FFinAttenteReponses = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiReponsesPresenceMs);
  try {
    // Layout: byte 0 the application kind, byte 1 the name length, bytes 2 to 11 the name. A
    // 14-byte name is cut to 10 and fills the block; a 4-byte name fills bytes 2 to 5 and leaves
    // zeros after it.
    Byte demande[12] = {};
    demande[0] = static_cast<Byte>(GenreApplication);
    const std::string nom = AnsiEncode(NomApplication).substr(0, 10);
    demande[1] = static_cast<Byte>(nom.size());
    std::copy(nom.begin(), nom.end(), demande + 2);
    EnvoyerOrdreRecord(EnMultiDiffusion(), OrdreDemanderPresence, demande, sizeof demande);
  } catch (const std::exception&) {
  }
}

void TCommunicationUdpServeur::SignalerPresence(const TypeInfosEchange& AInfosEchange) {
  EnvoyerOrdre(AInfosEchange, OrdreSignalerPresence);
  EnvoyerHostServeur(AInfosEchange, VHS_HostServeur);
}

bool TCommunicationUdpServeur::TraiterEnvoiHost(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                const Byte* AParametre, Cardinal ATaille) {
  TEnvoiHostClient host;
  TypeVersionHostClient version;
  TypeClientIP* client = FTable.TrouverDAdresse(AAdresse);
  // All checks come before the first write, so a rejected announcement leaves the record
  // unchanged.
  if (!client || !host.Deserialiser(AParametre, ATaille, version) || !ProduitAccepte(host.FGenreProduit)) return true;
  client->GenreClient = host.FGenreProcess;
  client->GenreProduit = host.FGenreProduit;
  client->Host = host.FHost;
  // The stored version has exactly four numbers: 2.5 becomes 2, 5, 0, 0, and a fifth number is
  // ignored.
  client->Version.Numeros.assign(4, 0);
  for (std::size_t i = 0; i < 4 && i < host.FVersion.Numeros.size(); ++i) client->Version.Numeros[i] = host.FVersion.Numeros[i];
  if (OnReceptionHostClient) OnReceptionHostClient(*this, AInfosEchange.IdentConnexion, host);
  Changement();
  return true;
}

bool TCommunicationUdpServeur::TraiterDeconnexion(const sockaddr_in& AAdresse, const TypeInfosEchange&, const Byte*, Cardinal) {
  // The record is chosen by the sending address alone; the identifier in the message is not used.
  if (const TypeClientIP* client = FTable.TrouverDAdresse(AAdresse)) SupprimerClient(client->IdentConnexion);
  return false;
}

void TCommunicationUdpServeur::ControlerActivite() {
  for (Integer ident : FTable.Idents()) {
    TypeClientIP* client = FTable.TrouverDIdent(ident);
    // Removing one client runs hooks that may remove others, so an identifier from the list may
    // have no record by the time it is reached.
    if (!client) continue;
    // A sender last heard at 3 goes to 2, 1 and 0 over three checks, and the fourth removes it:
    // between 15 and 20 seconds of silence at the timer's 5-second interval.
    if (client->CompteurActivite > 0)
      --client->CompteurActivite;
    else
      SupprimerClient(ident);
  }
}

void TCommunicationUdpServeur::SupprimerClient(Integer AIdentConnexion) {
  TypeClientIP* client = FTable.TrouverDIdent(AIdentConnexion);
  if (!client) return;
  // The hook runs while the record still exists, so it can still be consulted.
  if (SurSuppressionInfosDistant) SurSuppressionInfosDistant(AIdentConnexion, 0);
  // The hook may have removed the record itself, so the earlier pointer is not reused.
  client = FTable.TrouverDIdent(AIdentConnexion);
  if (!client) return;
  client->LibererBuffers();
  FTable.Supprimer(AIdentConnexion);
  Changement();
}

void TCommunicationUdpServeur::ViderTable() {
  // Going through SupprimerClient frees the buffers and runs the hooks for each record, which
  // clearing the table directly would not do.
  for (Integer ident : FTable.Idents()) SupprimerClient(ident);
}
