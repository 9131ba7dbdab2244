#pragma once
// The SMTP client of the controller: one session (connection, greeting, EHLO or HELO, STARTTLS or
// implicit TLS, AUTH LOGIN), any number of mails, then QUIT. With a wait object the socket is
// non-blocking and the client waits through it (main thread, main loop running); without one the
// calls block, every wait bounded by TimeOut as well. Credentials never leave in clear unless the
// settings chose to ignore STARTTLS; the trace never holds them. An address holding a line break
// is refused. Raises Exception with the messages of the dialogue; EAbort from the wait object.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/messagerie/ParametresSmtp.h"
#include "foundation/attente/AttenteRetourAsynchrone.h"

class TCustomTraceur;
class TSessionTLSClient;
class TSocketClient;
class TTimer;

class TClientSmtp {
 public:
  // Raises "Les paramètres d'envoi des e-mails sont incomplets." when SontIncomplets. The tracer,
  // when given, is not owned and must outlive the client.
  TClientSmtp(const TypeParametresSmtp& AParametres, Ref<IAttenteRetourAsynchrone> AAttente, TCustomTraceur* ATraceur);
  ~TClientSmtp();
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;

  // A PEM file of authorities trusted besides the system's for the server certificate (before
  // DebutSessionSmtp); by default the file named by SOLVARA_AUTORITES_SMTP, when set.
  void SetFichierAutorites(const std::string& AFichier) { FFichierAutorites = AFichier; }
  // Asked (message, title) before a mail of a sender of the maker's domains goes to an address
  // outside them; without it such recipients are left out.
  std::function<bool(const String& AMessage, const String& ATitre)> Confirmation;

  void DebutSessionSmtp();
  // One transaction: ADonnees is the whole message (lines ended by CR LF, US-ASCII). The session
  // stays open after a failure; the next transaction begins with RSET.
  void Envoyer(const String& ADonnees, const std::vector<String>& ADestinataires);
  // QUIT and disconnection; never raises.
  void FinSessionSmtp() noexcept;
  // DebutSessionSmtp, MAIL FROM, FinSessionSmtp.
  void Tester();

  void Connecter();
  void Deconnecter();
  void DebutTLS();
  void FinTLS();
  void EnvoyerEhlo();
  void EnvoyerStartTls();
  void EnvoyerAuthLogin();
  void EnvoyerIdentifiantBase64();
  void EnvoyerMotDePasseBase64();
  void EnvoyerRSet();
  void EnvoyerMailFrom();
  void EnvoyerRcptTo(const String& ADestinataire);
  void EnvoyerData();
  void EnvoyerDonnees(const String& ADonnees);
  void EnvoyerQuit();

  bool ESmtp() const { return FESmtp; }
  // The last reply read (all its lines).
  const String& DerniereReponse() const { return FDerniereReponse; }

 private:
  using Horloge = std::chrono::steady_clock;
  String EnvoyerCommande(const String& ACommande, const String& ATrace = String());
  String LireReponse();
  String EchangerTLS();
  String LireReponseSuivante();
  void AttendreDonnees(Horloge::time_point ADebut);
  void VerifierDelai(Horloge::time_point ADebut);
  int Restant(Horloge::time_point ADebut) const;
  long Recevoir(char* ATampon, std::size_t ATaille, Horloge::time_point ADebut);
  void EnvoyerOctets(const std::string& AOctets);
  void SurErreurSocket(int AErreur);
  void Tracer(const String& ATexte);
  void Verifier(const String& AReponse, std::u16string_view ADebut, bool ANonVide = false);
  [[noreturn]] void LeverErreurTls(const std::exception& AErreur);

  TCustomTraceur* FTraceur;
  TypeParametresSmtp FParametres;
  std::unique_ptr<TSocketClient> FSocket;
  String FErreursSocket;
  std::unique_ptr<TSessionTLSClient> FSessionTLS;
  bool FESmtp = false;
  bool FReinitialisationNecessaire = false;
  Ref<IAttenteRetourAsynchrone> FAttente;
  std::unique_ptr<TTimer> FReveil;  // wakes the wait so that the time limit is checked
  std::string FFichierAutorites;
  String FDerniereReponse;
};

// The maker's mail domains ("@" + domain), whose senders confirm mails to other domains.
const std::vector<String>& DomainesMessagerieInternes();
// "Les paramètres d'envoi des e-mails sont incomplets.", in the user's language.
String MessageParametresSmtpIncomplets();
// True when the text holds a CR or an LF.
bool ContientRetourLigne(std::u16string_view ATexte);
