#pragma once
// TAccueilTcp: the intake of the TCP server, on a thread of its own. It accepts the connections of
// the listening socket (the server's descriptor, not owned), within each source's rate
// (TLimiteAcceptations::AccepterDeLaSource; the sources a connection logged in from lately, told by
// NoterConnue, are not limited), sends each the frame that gives it its identifier (one reserved
// from the server's counter by Identifier, the frame made by Trame), and keeps it in its own epoll
// until the peer speaks: only then is it handed to the main loop, its bytes still waiting in the
// socket (Prendre, after the main loop was told once by OnArrivees). A connection that closes, or
// stays silent for DelaiSilenceSecondes, never reaches the main loop: it is closed and counted.
// Silent connections hold places before login as the server's records do (the next ones are closed
// as they are accepted, before an identifier is reserved): at most ParAdresse of one IPv4 address,
// and with the records not logged in (NoterPlacesPrises) fewer than MaxAvantLogin in all, of which
// the last GardeesPourConnues are kept for the sources a connection logged in from lately. A
// connect-and-close flood thus costs the main loop nothing, and the connections it leaves for a
// moment take no newcomer's place.
// Made, fed and freed on the main thread; Identifier, Trame and NoterConnue's set are used on the
// intake's thread. Freeing it stops the thread at once (it never waits on a peer) and closes what it
// holds, the connections not taken yet included.
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

#include "comm/ip/LimiteAcceptations.h"
#include "foundation/support/Types.h"

class TAccueilTcp {
 public:
  // A connection that spoke, handed to the main loop.
  struct TArrivee {
    int Descripteur = -1;
    sockaddr_in Adresse{};
    Integer Ident = 0;
    // How long it waited in the intake, from its accept.
    double AttenteSecondes = 0;
    // The connections of its address to charge to the blacklist now ("Connexion"): itself unless
    // it was charged already, and those of its address the intake holds silent (charged once).
    Cardinal ConnexionsACharger = 1;
  };
  struct TReglages {
    int Ecoute = -1;
    // The rates per source (the shared ones are not used here).
    Cardinal RafaleParSource = 64;
    double ParSecondeParSource = 16;
    std::size_t SourcesRetenues = 65536;
    Cardinal ParAdresse = 32;
    std::size_t MaxAvantLogin = 4096;
    std::size_t GardeesPourConnues = 1024;
    double DelaiSilenceSecondes = 30;
    int PauseManqueMs = 250;
    // Intake's thread: the identifier of a new connection, and the frame that tells it (false: the
    // connection is closed).
    std::function<Integer()> Identifier;
    std::function<bool(Integer AIdent, TBytes& ATrame)> Trame;
    // Main loop, posted: connections wait in Prendre (told again only once Prendre found none).
    std::function<void()> OnArrivees;
    // Main loop, posted: accepting failed for want of descriptors (once per shortage); an IPv6 peer
    // the server cannot name was closed (its address as text).
    std::function<void(int AErreur)> OnManque;
    std::function<void(const std::string& AAdresse)> OnRefus;
  };

  explicit TAccueilTcp(TReglages AReglages);
  ~TAccueilTcp();
  TAccueilTcp(const TAccueilTcp&) = delete;
  TAccueilTcp& operator=(const TAccueilTcp&) = delete;

  // The next connection that spoke, in order; none when none waits.
  std::optional<TArrivee> Prendre();
  // A source (CleSourceAcceptation) a connection logged in from lately, or no longer.
  void NoterConnue(UInt64 ASource, bool AConnue);
  // The places the server's records not logged in hold now.
  void NoterPlacesPrises(std::size_t APlaces) { FPlacesPrises.store(APlaces, std::memory_order_relaxed); }
  // Connections held silent now; refused past their source's rate, and closed silent (by their
  // peer or their delay), since the last call.
  std::size_t Silencieuses() const { return FSilencieuses.load(std::memory_order_relaxed); }
  UInt64 PrendreRefusRecents() { return FRefus.exchange(0); }
  UInt64 PrendreFermeesSilencieuses() { return FFermees.exchange(0); }

 private:
  struct TFil;
  void Poster(std::function<void()> AAppel);
  bool Connue(UInt64 ASource);

  TReglages FReglages;
  std::mutex FVerrou;  // FArrivees, FAppelPoste, FConnues
  std::deque<TArrivee> FArrivees;
  bool FAppelPoste = false;
  std::unordered_set<UInt64> FConnues;
  std::atomic<std::size_t> FSilencieuses{0}, FPlacesPrises{0};
  std::atomic<UInt64> FRefus{0}, FFermees{0};
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  std::unique_ptr<TFil> FFil;
};
