#pragma once
// TCommunicationUdpServeur: the controller's presence server. One datagram socket bound on every
// interface; each sender heard recently has a record in the present-clients table (expired after
// three silent checks of 5 s); a presence request is answered to its sender by order 2 then this
// server's XML host announcement. Datagrams from the server's own port on a local address (its
// own broadcasts) are dropped, and every other read is counted by the presence limit before it
// is decoded. A datagram is one message: its first frame alone is read, and nothing is kept for
// the next datagram. A network order (0x70003) is handed on only when the authorisation hook lets
// its class through; it is then taken as sent by the sender's own record, whatever identifier its
// message named, and a refused one expecting a reply gets the forced reply. Replies (0x70004) are
// dropped: this server waits for none over UDP.
// A presence signal (another server on the port) counts only within DelaiReponsesPresenceMs of
// this server's own DemanderServeursPresents; any other one is journaled (at most once a minute)
// and changes nothing.
// Main thread only, over the loop of TApplication.
#include <chrono>
#include <memory>
#include <optional>

#include "comm/ip/ClientIP.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/securite/JournalSecurite.h"

class TClassLimitationDemandeDePresence;
class TSocketDatagramme;
class TTimer;

class TCommunicationUdpServeur : public TCommunicationIpOrdres {
  DECLARE_CLASS(TCommunicationUdpServeur, TCommunicationIpOrdres)

 public:
  // The receive buffer: a longer datagram is dropped.
  static constexpr std::size_t TailleDatagrammeMax = 20482;

  TCommunicationUdpServeur(TClassBlackListageClientServeur* ABlackList, TClassLimitationDemandeDePresence* ALimitation);
  ~TCommunicationUdpServeur() override;

  std::function<void()> SurChangementClientsPresents;
  // A network order the hook let through (bytes: reply expected, then the order in request form).
  std::function<void(TCommunicationUdpServeur& ASender, const sockaddr_in& AAdresseEmetteur, const TypeInfosEchange& AInfosEchange,
                     const TypeChaineCourte128& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur, std::span<const Byte> AParametre)>
      ExecuterOrdreReseau;
  // May this sender have this order run: refused when unset.
  std::function<bool(Integer AIdentConnexion, const String& ANomOrdre, Integer AAutorisationsSpeciales,
                     Integer AIdentifiantInterlocuteur)>
      SurTraitementOrdreReseauAutorise;
  // Another presence server answered this server's own request within DelaiReponsesPresenceMs.
  std::function<void(const sockaddr_in& AAdresse, const TypeClientIP& AServeur)> SurDetectionServeurPresent;
  // How long after DemanderServeursPresents a presence signal is taken as an answer.
  int DelaiReponsesPresenceMs = 3000;

  // The event journals of stray presence signals; by default the ones published in the service locator.
  void SetJournal(Ref<IEcritureJournalEvenements> AJournal) { FJournal = std::move(AJournal); }

  TXiClientPresent& TableClientPresent() { return FTable; }
  String PortServeur() const override { return PortLocal; }
  // The bound port (the system's choice when PortLocal is "0").
  Word PortNum() const;

  TypeInfosEchange EnMultiDiffusion() const { return {0, GE_Diffusion}; }
  TypeInfosEchange AuDestinataire(Integer AIdentConnexion) const { return {AIdentConnexion, GE_Unique}; }
  // Broadcasts a presence request to PortDistant; errors are swallowed.
  void DemanderServeursPresents();
  void SignalerPresence(const TypeInfosEchange& AInfosEchange);
  // The 5 s expiry check (run by the timer while active).
  void ControlerActivite();
  // A datagram from this server's own port on a local address.
  bool EstDatagrammePropre(const sockaddr_in& AEmetteur) const;

 protected:
  bool ActiverCommunication() override;
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) override;
  void EnvoyerAuxDestinataires(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame) override;
  bool TraiterEnvoiHost(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                        Cardinal ATaille) override;
  bool TraiterDeconnexion(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                          Cardinal ATaille) override;

 private:
  void LireDatagramme();
  bool RecevoirOrdreReseau(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                           Cardinal ATaille);
  bool TraiterSignalerPresence(const sockaddr_in& AEmetteur);
  TypeClientIP* TrouverClientPresentEmetteur(const sockaddr_in& AEmetteur);
  void SupprimerClient(Integer AIdentConnexion);
  void ViderTable();
  void Changement() {
    if (SurChangementClientsPresents) SurChangementClientsPresents();
  }

  TClassLimitationDemandeDePresence* FLimitation;
  std::unique_ptr<TSocketDatagramme> FSocket;
  std::unique_ptr<TTimer> FTimer;
  TXiClientPresent FTable;
  Integer FIdentConnexion = 1;
  TypeInfosFluxDonnees FInfosFluxDonnees;
  // Until when a presence signal answers this server's own request.
  std::chrono::steady_clock::time_point FFinAttenteReponses{};
  // When a stray presence signal was last journaled (none yet: empty).
  std::optional<std::chrono::steady_clock::time_point> FDernierSignalJournalise;
  Ref<IEcritureJournalEvenements> FJournal;
};
