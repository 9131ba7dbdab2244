/*
 * Carries on an SMTP dialogue over a socket, in clear or through a TLS session. A command goes
 * through EnvoyerCommande, which picks the path from the state of FSessionTLS and reads the reply
 * with LireReponse or EchangerTLS; Verifier then turns an unexpected reply code into an exception.
 * DebutSessionSmtp has to come first, then Envoyer for each mail, then FinSessionSmtp. Socket
 * errors gather in FErreursSocket until a waiting or failing call throws them, and
 * FDerniereReponse passes the last reply between steps.
 */
#include "internet/courrier/ClientSmtp.h"
#include "internet/courrier/ObjetMime.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "platform/commun/Base64.h"
#include "platform/net/Socket.h"
#include "platform/tls/SessionTLS.h"
#include "platform/vcl/Timer.h"

RESOURCESTRING(ParametresInternet_RS_ParametresSmtpIncomplets, u"Les paramètres d'envoi des e-mails sont incomplets.");
RESOURCESTRING(ClientSmtp_RS_TimeOut, u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
// Raised when a read returns 0 bytes, which means that the server closed the connection.
RESOURCESTRING(ClientSmtp_RS_BufferVide, u"Reçu buffer de taille nulle. Déconnecté ?");
RESOURCESTRING(ClientSmtp_RS_NomServeurInconnu_S,
               u"Le nom du serveur SMTP « %s » n'a pas pu être résolu : vérifiez le nom du serveur et l'accès de "
               u"cette machine au service de noms (DNS).");
RESOURCESTRING(System_RTLConsts_sAsyncSocketError, u"Erreur socket asynchrone %d");
RESOURCESTRING(ClientSmtp_RS_EchecSmtp_S, u"Echec de l'échange SMTP. Message du serveur : %s");
RESOURCESTRING(ClientSmtp_RS_AucunDestinataire, u"Impossible d'envoyer un courrier électronique sans destinataire.");
RESOURCESTRING(ClientSmtp_RS_EchecEnvoiUnDestinataire_S, u"Le courrier électronique n'a pas pu être délivré à %s.");
RESOURCESTRING(ClientSmtp_RS_EchecEnvoiPlusieursDestinataires,
               u"Le courrier électronique n'a pas pu être délivré à :");
RESOURCESTRING(ClientSmtp_RS_Confirmation_S,
               u"Veuillez confirmer ou annuler l'envoi d'un courrier électronique à %s (hors du domaine kelvane)");
RESOURCESTRING(ClientSmtp_RS_TitreConfirmation,
               u"Message interne : confirmation d'envoi d'un courrier électronique");
RESOURCESTRING(ClientSmtp_RS_StartTlsAbsent,
               u"Le serveur SMTP ne propose pas STARTTLS : l'identifiant et le mot de passe ne sont pas envoyés sans "
               u"chiffrement. Choisissez \"Communication non chiffrée\" pour les envoyer malgré tout.");
RESOURCESTRING(ClientSmtp_RS_RetourLigneAdresse_S,
               u"L'adresse électronique \"%s\" contient un retour à la ligne : le courrier électronique est refusé.");
// The argument indexes follow the order used in LeverErreurTls: the code, then the message.
RESOURCESTRING(SessionTLS_RS_EchecTLS_DS, u"Impossible de sécuriser l'échange avec TLS (0x%0:8x - %1:s)");

namespace {

// Size of one read, not a limit on a reply: longer replies are put together from several reads.
constexpr std::size_t TailleLecture = 65536;
constexpr char16_t TraceMasquee[] = u">> ********";

// The size test comes first so that a piece of 0 or 1 byte gives false instead of being indexed
// out of range.
bool FiniParCrLf(const std::string& AOctets) {
  return AOctets.size() >= 2 && AOctets[AOctets.size() - 2] == '\r' && AOctets.back() == '\n';
}

bool Commence(const String& ATexte, std::u16string_view ADebut) { return ATexte.starts_with(ADebut); }

}  // namespace

// Keep these in lower case: Envoyer lowers the address before it looks for them.
const std::vector<String>& DomainesMessagerieInternes() {
  static const std::vector<String> domaines = {u"@kelvane.fr", u"@kelvane.com", u"@kelvane.eu"};
  return domaines;
}

bool ContientRetourLigne(std::u16string_view ATexte) { return ATexte.find_first_of(u"\r\n") != std::u16string_view::npos; }

String MessageParametresSmtpIncomplets() { return ParametresInternet_RS_ParametresSmtpIncomplets.Texte(); }

// Members are initialised in the order of their declaration, so FSocket tests AAttente before
// FAttente is moved from it. Declaring FAttente ahead of FSocket would put that test after the
// move.
TClientSmtp::TClientSmtp(const TypeParametresSmtp& AParametres, Ref<IAttenteRetourAsynchrone> AAttente,
                         TCustomTraceur* ATraceur)
    : FTraceur(ATraceur),
      FParametres(AParametres),
      FSocket(std::make_unique<TSocketClient>(AAttente != nullptr)),
      FSessionTLS(std::make_unique<TSessionTLSClient>()),
      FAttente(std::move(AAttente)) {
  // The callback just records the error; Connecter or AttendreDonnees throws it later, outside the
  // socket's event. Success needs nothing here because Connecter polls the connection state.
  FSocket->SetOnConnexion([this](int AErreur) {
    if (AErreur != 0) SurErreurSocket(AErreur);
  });
  if (const char* autorites = std::getenv("SOLVARA_AUTORITES_SMTP")) FFichierAutorites = autorites;
  if (FParametres.SontIncomplets()) throw Exception(ParametresInternet_RS_ParametresSmtpIncomplets);
}

// Defined here because the header only forward-declares the socket, TLS session and timer classes,
// and their unique_ptr members need the complete types to be destroyed.
TClientSmtp::~TClientSmtp() = default;

void TClientSmtp::Tracer(const String& ATexte) {
  if (FTraceur != nullptr) FTraceur->TracerChaine(ATexte);
}

// Adds one line per error. Whoever throws the text must also empty it, or the next wait would
// report the same error again.
void TClientSmtp::SurErreurSocket(int AErreur) {
  if (!FErreursSocket.empty()) FErreursSocket += CrLf;
  FErreursSocket += Format(System_RTLConsts_sAsyncSocketError.Texte(), {AErreur});
}

// Milliseconds left since ADebut: -1 when TimeOut is 0 (no limit), 0 once the time is used up.
// With a TimeOut of 30000 and 12000 elapsed it gives 18000.
int TClientSmtp::Restant(Horloge::time_point ADebut) const {
  if (FParametres.TimeOut == 0) return -1;
  const auto passe = std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - ADebut).count();
  return passe >= FParametres.TimeOut ? 0 : static_cast<int>(FParametres.TimeOut - passe);
}

void TClientSmtp::VerifierDelai(Horloge::time_point ADebut) {
  if (FParametres.TimeOut != 0 && Restant(ADebut) == 0) throw Exception(ClientSmtp_RS_TimeOut);
}

// One wait in the mode with a wait object. Its return does not prove that the socket is ready,
// since the timer also ends it, so callers try their operation again in a loop.
void TClientSmtp::AttendreDonnees(Horloge::time_point ADebut) {
  VerifierDelai(ADebut);
  if (FAttente == nullptr) throw Exception(ClientSmtp_RS_BufferVide);
  if (!FReveil) {
    FReveil = std::make_unique<TTimer>();
    FReveil->SetInterval(50);
    // The handler is empty because the tick itself is what counts: it wakes the wait every 50 ms,
    // so that a silent server still lets the caller come back to VerifierDelai.
    FReveil->SetOnTimer([] {});
  }
  FReveil->SetEnabled(true);
  FSocket->LectureAttendue(true);
  FAttente->Attendre();
  if (!FErreursSocket.empty()) {
    const String erreurs = std::move(FErreursSocket);
    // A moved-from string is not guaranteed to be empty, and the test above relies on it being so
    // next time.
    FErreursSocket.clear();
    throw Exception(erreurs);
  }
}

// Bytes received (at least one), waiting as the mode asks; raises on time-out, end of stream or
// error.
long TClientSmtp::Recevoir(char* ATampon, std::size_t ATaille, Horloge::time_point ADebut) {
  for (;;) {
    // Without a wait object, readiness is awaited before the read; with one, the read is tried
    // first and the wait follows on EAGAIN.
    if (FAttente == nullptr && !FSocket->AttendrePret(false, Restant(ADebut))) throw Exception(ClientSmtp_RS_TimeOut);
    const long n = FSocket->Recevoir(ATampon, ATaille);
    if (n > 0) {
      // The wake-up timer has no use once bytes have arrived; the next AttendreDonnees enables it
      // again.
      if (FReveil) FReveil->SetEnabled(false);
      return n;
    }
    if (n == 0) throw Exception(ClientSmtp_RS_BufferVide);
    // Nothing to read yet, or a call interrupted by a signal: neither is a failure, so the loop
    // tries again with the same start time.
    if (errno == EAGAIN || errno == EINTR) {
      if (FAttente != nullptr) AttendreDonnees(ADebut);
      continue;
    }
    // errno is copied at once, before another call can change it.
    const int erreur = errno;
    SurErreurSocket(erreur);
    const String erreurs = std::move(FErreursSocket);
    FErreursSocket.clear();
    throw Exception(erreurs);
  }
}

// The time limit runs from the start of this send, separately from the one for reading the reply.
void TClientSmtp::EnvoyerOctets(const std::string& AOctets) {
  const auto debut = Horloge::now();
  std::size_t envoye = 0;
  while (envoye < AOctets.size()) {
    const long n = FSocket->Envoyer(AOctets.data() + envoye, AOctets.size() - envoye);
    if (n > 0) {
      // The socket may take part of the data: of 100 bytes with 60 accepted, the next turn sends
      // 40 from offset 60.
      envoye += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0) {
      SurErreurSocket(errno);
      const String erreurs = std::move(FErreursSocket);
      FErreursSocket.clear();
      throw Exception(erreurs);
    }
    if (FAttente == nullptr) {
      if (!FSocket->AttendrePret(true, Restant(debut))) throw Exception(ClientSmtp_RS_TimeOut);
    } else {
      // The callback withdraws the request for write events once one has arrived; a socket that
      // stays writable would otherwise go on signalling.
      FSocket->SetOnEcriture([this] { FSocket->EcritureAttendue(false); });
      FSocket->EcritureAttendue(true);
      AttendreDonnees(debut);
    }
  }
}

void TClientSmtp::LeverErreurTls(const std::exception& AErreur) {
  const auto* tls = dynamic_cast<const ETLS*>(&AErreur);
  // An exception that is not an ETLS carries no code of its own, so the internal error code stands
  // in for it.
  const Cardinal code = tls != nullptr ? tls->Code() : TLS_E_INTERNE;
  throw Exception(Format(SessionTLS_RS_EchecTLS_DS.Texte(), {code, Utf8Decode(AErreur.what())}));
}

String TClientSmtp::EnvoyerCommande(const String& ACommande, const String& ATrace) {
  const String ligne = ACommande + CrLf;
  // When ATrace is given it replaces the command in the trace, which is how the credentials stay
  // out of it.
  Tracer(ATrace.empty() ? u">> " + ligne : ATrace);
  const std::string octets = TEncoding::ASCII()->GetBytes(ligne);
  if (FSessionTLS->Etat() == estNonInitialisee) {
    EnvoyerOctets(octets);
    return LireReponse();
  }
  TOctetsTLS chiffre;
  try {
    chiffre = FSessionTLS->ChiffrerDonnees(TOctetsTLS(octets.begin(), octets.end()));
  } catch (const ETLS& e) {
    LeverErreurTls(e);
  }
  EnvoyerOctets(std::string(chiffre.begin(), chiffre.end()));
  Tracer(Format(u"  [TLS] >> %d octets", {static_cast<Integer>(chiffre.size())}));
  // Tells the session that a reply is due before EchangerTLS looks at its state; an exchange
  // reported as over would end that loop at once.
  FSessionTLS->UnMessageDoitArriver();
  return EchangerTLS();
}

String TClientSmtp::LireReponse() {
  // Taken once for the whole reply: a server that sends it in small pieces does not get a new time
  // limit with each one.
  const auto debut = Horloge::now();
  std::string reponse;
  char tampon[TailleLecture];
  for (;;) {
    const long n = Recevoir(tampon, sizeof tampon, debut);
    const std::string piece(tampon, static_cast<std::size_t>(n));
    reponse += piece;
    // Reading stops at a piece that ends with CR LF. A reply of several lines can therefore come
    // back in part, which EnvoyerEhlo makes up for by reading on.
    if (FiniParCrLf(piece)) break;
  }
  FDerniereReponse = TEncoding::ASCII()->GetString(reponse);
  Tracer(u"<< " + FDerniereReponse);
  return FDerniereReponse;
}

// Follows the state of the TLS session until it reports the exchange as over: sends what the
// session has ready, feeds it what arrives and collects the decrypted text. It serves the
// handshake and the closing as well as replies, so the result may be empty.
String TClientSmtp::EchangerTLS() {
  const auto debut = Horloge::now();
  std::string reponse;
  try {
    char tampon[TailleLecture];
    for (bool fini = false; !fini;) {
      switch (FSessionTLS->EtatEchange()) {
        case eetHorsEchange:
          fini = true;
          break;
        case eetPreteAEnvoyer: {
          const TOctetsTLS octets = FSessionTLS->DonneesChiffreesAEnvoyer();
          EnvoyerOctets(std::string(octets.begin(), octets.end()));
          Tracer(Format(u"  [TLS] >> %d octets", {static_cast<Integer>(octets.size())}));
          break;
        }
        case eetAttenteDonnees: {
          const long n = Recevoir(tampon, sizeof tampon, debut);
          Tracer(Format(u"  [TLS] << %d octets", {static_cast<Integer>(n)}));
          FSessionTLS->TraiterDonneesChiffreesRecues(reinterpret_cast<const std::uint8_t*>(tampon),
                                                     static_cast<std::size_t>(n));
          break;
        }
        case eetDonneesRecues: {
          const TOctetsTLS octets = FSessionTLS->DonneesRecuesDechiffrees();
          const std::string piece(octets.begin(), octets.end());
          reponse += piece;
          // Decrypted text that does not end with CR LF is an unfinished line, so one more message
          // is announced and the loop goes on.
          if (!FiniParCrLf(piece)) FSessionTLS->UnMessageDoitArriver();
          break;
        }
      }
    }
  } catch (const ETLS& e) {
    FSessionTLS->Abandonner();
    // Thrown from inside a handler, this exception is not caught by the catch (...) that follows.
    LeverErreurTls(e);
  } catch (...) {
    // Covers the failures that are not ETLS, such as a time-out or the wait object's EAbort; they
    // go on with their type unchanged.
    FSessionTLS->Abandonner();
    throw;
  }
  FDerniereReponse = TEncoding::ASCII()->GetString(reponse);
  if (!FDerniereReponse.empty()) Tracer(u"<< " + FDerniereReponse);
  return FDerniereReponse;
}

// Reads a reply without sending a command first: the greeting, or the rest of a reply in several
// lines.
String TClientSmtp::LireReponseSuivante() {
  if (FSessionTLS->Etat() == estNonInitialisee) return LireReponse();
  FSessionTLS->UnMessageDoitArriver();
  return EchangerTLS();
}

// Compares the start of the reply alone: for "250", both "250 OK" and "250-SIZE" pass, while "550
// ..." throws with the server's text in the message.
void TClientSmtp::Verifier(const String& AReponse, std::u16string_view ADebut, bool ANonVide) {
  if ((ANonVide && AReponse.empty()) || !Commence(AReponse, ADebut))
    throw Exception(Format(ClientSmtp_RS_EchecSmtp_S.Texte(), {AReponse}));
}

void TClientSmtp::Connecter() {
  const auto debut = Horloge::now();
  std::string message;
  const int erreur = FSocket->Connecter(Utf8Encode(FParametres.NomServeur), FParametres.PortTcpServeur, message);
  // A name that does not resolve, said in the program's language rather than the resolver's.
  if (erreur != 0 && FSocket->ErreurResolution() != 0) throw Exception(ClientSmtp_RS_NomServeurInconnu_S, {FParametres.NomServeur});
  if (erreur != 0) {
    SurErreurSocket(erreur);
    String erreurs = std::move(FErreursSocket);
    FErreursSocket.clear();
    if (!message.empty()) erreurs += CrLf + Utf8Decode(message);
    throw Exception(erreurs);
  }
  // EINPROGRESS means that the connection is still being made; 0 ends the loop, and another value
  // is the error that stopped it.
  for (;;) {
    const int etat = FSocket->EtatConnexion();
    if (etat == 0) break;
    if (etat != EINPROGRESS) {
      // The connection callback may already have recorded this error; adding it again would show
      // it twice.
      if (FErreursSocket.empty()) SurErreurSocket(etat);
      const String erreurs = std::move(FErreursSocket);
      FErreursSocket.clear();
      throw Exception(erreurs);
    }
    if (FAttente == nullptr) {
      if (!FSocket->AttendrePret(true, Restant(debut))) throw Exception(ClientSmtp_RS_TimeOut);
    } else {
      AttendreDonnees(debut);
    }
  }
  String reponse;
  if (FParametres.TLSImplicite) {
    DebutTLS();
    // The greeting may have been decrypted along with the end of the handshake, in which case it
    // is already in FDerniereReponse and another read would wait for nothing.
    reponse = FDerniereReponse.empty() ? LireReponseSuivante() : FDerniereReponse;
  } else {
    reponse = LireReponseSuivante();
  }
  Verifier(reponse, u"220");
  // A greeting that mentions a proxy is taken as coming from an intermediary, and a second 220
  // greeting is then awaited.
  if (LowerCase(reponse).find(u"proxy") != String::npos) {
    reponse = LireReponseSuivante();
    Verifier(reponse, u"220");
  }
  // Decides between EHLO and HELO in EnvoyerEhlo.
  if (reponse.find(u"ESMTP") != String::npos) FESmtp = true;
}

void TClientSmtp::Deconnecter() {
  // The TLS closing needs the connection, so it comes before the socket is closed.
  if (FSessionTLS->Etat() == estInitialisee) FinTLS();
  FSocket->Fermer();
}

void TClientSmtp::DebutTLS() {
  Tracer(u"(Négociation TLS)");
  FSessionTLS->SetFichierAutorites(FFichierAutorites);
  FDerniereReponse.clear();
  try {
    FSessionTLS->Initialiser(Utf8Encode(FParametres.NomServeur));
  } catch (const ETLS& e) {
    LeverErreurTls(e);
  }
  // Carries the handshake to its end; commands sent after it are encrypted.
  EchangerTLS();
  if (FTraceur != nullptr) {
    // This information serves the trace alone, so failing to get it must not end a session that
    // works.
    try {
      Tracer(u"Info TLS : " + Utf8Decode(FSessionTLS->InfoTLS()));
    } catch (const ETLS&) {
    }
  }
}

void TClientSmtp::FinTLS() {
  Tracer(u"(Fin TLS)");
  try {
    FSessionTLS->Finaliser();
  } catch (const ETLS& e) {
    LeverErreurTls(e);
  }
  // As in DebutTLS, the session call is followed by an exchange that carries the resulting bytes
  // over the socket.
  EchangerTLS();
}

void TClientSmtp::EnvoyerEhlo() {
  const String hote = Utf8Decode(TSocketClient::NomHoteLocal());
  // HELO brings no list of extensions, so there is nothing more to read.
  if (!FESmtp) {
    Verifier(EnvoyerCommande(u"HELO " + hote), u"250");
    return;
  }
  // Each line but the last has a hyphen after the code: in "250-host", "250-STARTTLS", "250 SIZE"
  // the "250 " with a space marks the end, and lines are read until it appears.
  String reponse = EnvoyerCommande(u"EHLO " + hote);
  Verifier(reponse, u"250");
  while (reponse.find(u"250 ") == String::npos) reponse += LireReponseSuivante();
  // LireReponseSuivante leaves just the latest part here; the whole text is put back because
  // DebutSessionSmtp looks for STARTTLS in it.
  FDerniereReponse = reponse;
}

void TClientSmtp::EnvoyerStartTls() { Verifier(EnvoyerCommande(u"STARTTLS"), u"220"); }
// 334 is the server asking for the next item: first the identifier, then the password. 235 after
// the password means that the login is accepted.
void TClientSmtp::EnvoyerAuthLogin() { Verifier(EnvoyerCommande(u"AUTH LOGIN"), u"334", true); }

// The credentials travel in base64 of their clear text in the ANSI code page; the trace shows
// neither.
void TClientSmtp::EnvoyerIdentifiantBase64() {
  const std::string b64 = EncoderBase64(AnsiEncode(FParametres.Identifiant.GetValeur()), true);
  Verifier(EnvoyerCommande(Utf8Decode(b64), TraceMasquee), u"334", true);
}

void TClientSmtp::EnvoyerMotDePasseBase64() {
  const std::string b64 = EncoderBase64(AnsiEncode(FParametres.MotDePasse.GetValeur()), true);
  Verifier(EnvoyerCommande(Utf8Decode(b64), TraceMasquee), u"235", true);
}

// The reply is read, which keeps later replies matched with their commands, but its code is not
// checked.
void TClientSmtp::EnvoyerRSet() { EnvoyerCommande(u"RSET"); }
void TClientSmtp::EnvoyerMailFrom() {
  Verifier(EnvoyerCommande(u"MAIL FROM: <" + FParametres.AdresseExpediteur + u">"), u"250");
}
void TClientSmtp::EnvoyerRcptTo(const String& ADestinataire) {
  Verifier(EnvoyerCommande(u"RCPT TO: <" + ADestinataire + u">"), u"250");
}
void TClientSmtp::EnvoyerData() { Verifier(EnvoyerCommande(u"DATA"), u"354"); }

void TClientSmtp::EnvoyerDonnees(const String& ADonnees) {
  // A line with a single dot ends the message, so a dot after a line break is doubled.
  // EnvoyerCommande adds the last CR LF: "a\r\n.b\r\n" goes out as "a\r\n..b\r\n.\r\n". ADonnees
  // must end with CR LF for the final dot to stand alone on its line.
  Verifier(EnvoyerCommande(StringReplaceAll(ADonnees, u"\r\n.", u"\r\n..") + u"."), u"250");
}

void TClientSmtp::EnvoyerQuit() { Verifier(EnvoyerCommande(u"QUIT"), u"221"); }

void TClientSmtp::DebutSessionSmtp() {
  try {
    Connecter();
    EnvoyerEhlo();
    // Skipped with implicit TLS, where the session is already encrypted at this point.
    if (!FParametres.IgnorerStartTls && FSessionTLS->Etat() == estNonInitialisee) {
      if (FDerniereReponse.find(u"STARTTLS") != String::npos) {
        EnvoyerStartTls();
        DebutTLS();
        // The dialogue starts afresh after STARTTLS, so the client must introduce itself again.
        EnvoyerEhlo();
      } else if (FParametres.AvecAuthentification) {
        // Credentials go in clear only when the settings chose so.
        throw Exception(ClientSmtp_RS_StartTlsAbsent);
      }
    }
    // Comes after the TLS step so that the credentials go through the encrypted session when there
    // is one.
    if (FParametres.AvecAuthentification) {
      EnvoyerAuthLogin();
      EnvoyerIdentifiantBase64();
      EnvoyerMotDePasseBase64();
    }
  } catch (const Exception& e) {
    Tracer(u"Exception : " + e.Message());
    throw;
  }
}

void TClientSmtp::Envoyer(const String& ADonnees, const std::vector<String>& ADestinataires) {
  std::vector<String> destinataires;
  const auto interne = [](const String& AAdresse) {
    const String minuscules = LowerCase(AAdresse);
    for (const String& d : DomainesMessagerieInternes())
      if (minuscules.find(d) != String::npos) return true;
    return false;
  };
  // The filter applies to internal senders alone: their internal recipients are kept, and each
  // outside one needs a yes from Confirmation. An unset Confirmation tests false, which leaves the
  // recipient out.
  if (interne(FParametres.AdresseExpediteur)) {
    for (const String& d : ADestinataires)
      if (interne(d) ||
          (Confirmation && Confirmation(Format(ClientSmtp_RS_Confirmation_S.Texte(), {d}), ClientSmtp_RS_TitreConfirmation)))
        destinataires.push_back(d);
  } else {
    destinataires = ADestinataires;
  }
  // Reached with an empty list, or when every recipient was left out; nothing has been sent to the
  // server yet.
  if (destinataires.empty()) throw Exception(ClientSmtp_RS_AucunDestinataire);
  try {
    for (const String& a : destinataires)
      if (ContientRetourLigne(a)) throw Exception(Format(ClientSmtp_RS_RetourLigneAdresse_S.Texte(), {a}));
    // A line break would end the MAIL FROM or RCPT TO command early, and the server would read the
    // rest as another command. Both checks come before the first command.
    if (ContientRetourLigne(FParametres.AdresseExpediteur))
      throw Exception(Format(ClientSmtp_RS_RetourLigneAdresse_S.Texte(), {FParametres.AdresseExpediteur}));
    // Clears what an earlier transaction left on the server; the first mail of a session has no
    // need of it.
    if (FReinitialisationNecessaire) EnvoyerRSet();
    EnvoyerMailFrom();
    // The first refused recipient throws, so DATA is not sent and nobody receives the mail.
    for (const String& a : destinataires) EnvoyerRcptTo(a);
    EnvoyerData();
    EnvoyerDonnees(ADonnees);
    FReinitialisationNecessaire = true;
  } catch (Exception& e) {
    // The failure may have come between MAIL FROM and the end of the data, leaving a transaction
    // half open on the server.
    FReinitialisationNecessaire = true;
    String prefixe;
    // The prefix names the recipients that were kept, all of them, even when the server refused
    // just one.
    if (destinataires.size() == 1) {
      prefixe = Format(ClientSmtp_RS_EchecEnvoiUnDestinataire_S.Texte(), {destinataires[0]});
    } else {
      prefixe = ClientSmtp_RS_EchecEnvoiPlusieursDestinataires;
      for (const String& a : destinataires) prefixe += CrLf + (u"\t" + a);
    }
    // The exception is changed through its reference and rethrown as it is, so its type survives
    // and the original cause ends the message.
    e.SetMessage(prefixe + CrLf + e.Message());
    Tracer(u"Exception : " + e.Message());
    throw;
  }
}

void TClientSmtp::FinSessionSmtp() noexcept {
  try {
    EnvoyerQuit();
    Deconnecter();
  } catch (const Exception& e) {
    // The tracer itself might throw, and an exception leaving a noexcept method would end the
    // program.
    try {
      Tracer(u"Exception ignorée : " + e.Message());
    } catch (...) {
    }
  } catch (...) {
  }
  // Closes the socket even when QUIT or the TLS closing failed and Deconnecter did not get that
  // far.
  FSocket->Fermer();
}

void TClientSmtp::Tester() {
  DebutSessionSmtp();
  // Goes as far as having the server accept the sender's address; no recipient or data follows, so
  // no mail is sent.
  EnvoyerMailFrom();
  FinSessionSmtp();
}
