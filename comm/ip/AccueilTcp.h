#pragma once
// TAccueilTcp: the intake of the TCP server, on a thread of its own. It accepts the connections of
// the listening socket (the server's descriptor, not owned), closes at once those of an address the
// blacklist shuts out (a copy of it kept here, NoterExclue: before any frame is sent), weighs each
// source's rate (TLimiteAcceptations::AccepterDeLaSource; the sources a connection logged in from
// lately, told by NoterConnue, are not limited), sends each the frame that gives it its identifier
// (one reserved from the server's counter by Identifier, the frame made by Trame), and keeps it in
// its own epoll until the peer sent a whole first frame: version 1, a format a connection sends
// before its session key (0 or 1), a length within TailleMaxTrame (empty frames are no first frame:
// skipped, as the loop skips them, kVidesParSeconde (64) a second at most, their delay running). Only
// then, at once for a known source (taken by Prendre before the strangers'), else within the rate
// that sources not known share (Rafale,
// ParSeconde: a connection waits its token here, first come first served, instead of being cut), is
// it handed to the main loop with the bytes of that frame (Prendre, after the main loop was told
// once by OnArrivees); what follows stays in its socket. A bad first frame is closed here and charged to
// its address (PrendreCharges: its connections as "Connexion" and the fault), an incomplete one
// (closed by its peer, or not whole within DelaiSilenceSecondes) charged as a connection; one that
// never sent a byte is closed uncharged. A connect-and-close flood thus costs the main loop nothing,
// whether it sends a byte or not.
// The bytes read are bounded: a body waits in its socket until the socket holds it whole (the
// socket made readable only then, SO_RCVLOWAT) and is read as it leaves; one the system's buffers
// cannot hold whole is read here, TailleMaxTrame per connection and OctetsEnTout in all: past it
// it waits unread in its socket, first come first, until room is made (its delay still runs).
// A turn of the thread reads one connection kLecturesParTour (16) times and kOctetsParTour (64 KiB) at
// most: every connection ready and the accepts get theirs between.
// Connections held hold places before login as the server's records do (TPlacesAccueil: per
// address, the total with the records not logged in, NoterPlacesPrises, the part kept for known
// sources and each account's share of it): a newcomer that finds none takes the place of the oldest
// connection of the source (or account) holding the most, when it holds more than the newcomer's.
// Made, fed and freed on the main thread; Identifier, Trame and the sets of NoterConnue and
// NoterExclue are used on the intake's thread. Freeing it stops the thread at once (it never waits
// on a peer) and closes what it holds, the connections not taken yet included.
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
#include <unordered_map>
#include <vector>

#include "comm/ip/LimiteAcceptations.h"
#include "comm/ip/PlacesAccueil.h"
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
    // Its first frame, whole.
    TBytes Trame;
  };
  // What an address's connections closed here cost it: connections to charge ("Connexion"), and
  // the fault of a bad first frame (none, its version, its format, its length) with its value.
  enum class TFaute : Byte { Aucune, Version, Format, Longueur };
  struct TCharge {
    sockaddr_in Adresse{};
    Cardinal Connexions = 0;
    TFaute Faute = TFaute::Aucune;
    Cardinal Valeur = 0;
  };
  struct TReglages {
    int Ecoute = -1;
    // The rates per source, and the one sources not known share (weighed once a first frame came).
    Cardinal RafaleParSource = 64;
    double ParSecondeParSource = 16;
    Cardinal Rafale = 1000;
    double ParSeconde = 500;
    std::size_t SourcesRetenues = 65536;
    // The clock of the rates (the system's steady clock when unset).
    std::function<double()> Secondes;
    // The longest first frame (its body, as its header announces it), and the bytes held in all.
    Cardinal TailleMaxTrame = 64 * 1024;
    std::size_t OctetsEnTout = 32u << 20;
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
    // Main loop, posted: charges wait in PrendreCharges (told again only once it was called).
    std::function<void()> OnCharges;
  };

  explicit TAccueilTcp(TReglages AReglages);
  ~TAccueilTcp();
  TAccueilTcp(const TAccueilTcp&) = delete;
  TAccueilTcp& operator=(const TAccueilTcp&) = delete;

  // The next connection that spoke, in order; none when none waits.
  std::optional<TArrivee> Prendre();
  // The charges of the connections closed here since the last call, one per address.
  std::vector<TCharge> PrendreCharges();
  // A source (CleSourceAcceptation) a connection logged in from lately (under the account
  // ACompte, CompteSource), or no longer.
  void NoterConnue(UInt64 ASource, bool AConnue, UInt64 ACompte = 0);
  // An IPv4 address (network order) the blacklist shuts out for ASecondes (its connections held
  // here are closed at once, its next ones at their accept), or no longer (0).
  void NoterExclue(in_addr_t AAdresse, double ASecondes);
  // The places the server's records not logged in hold now.
  void NoterPlacesPrises(std::size_t APlaces) { FPlacesPrises.store(APlaces, std::memory_order_relaxed); }
  // Connections held silent now; refused past their source's rate, and closed silent (by their
  // peer or their delay), since the last call.
  std::size_t Silencieuses() const { return FSilencieuses.load(std::memory_order_relaxed); }
  UInt64 PrendreRefusRecents() { return FRefus.exchange(0); }
  UInt64 PrendreFermeesSilencieuses() { return FFermees.exchange(0); }
  // Connections that gave their place up to a newcomer, and closed at their accept for the
  // blacklist, since the start.
  UInt64 Evincees() const { return FEvincees.load(std::memory_order_relaxed); }
  UInt64 Exclues() const { return FExcluesFermees.load(std::memory_order_relaxed); }

 private:
  struct TFil;
  void Poster(std::function<void()> AAppel);
  // Known: the account it counts under.
  std::optional<UInt64> Connue(UInt64 ASource);
  bool Exclue(in_addr_t AAdresse);
  void Reveiller();

  TReglages FReglages;
  std::mutex FVerrou;  // FArrivees, FConnuesEnTete, FAppelPoste, FConnues, FExclues, FAExclure, FCharges, FChargesPostees
  std::deque<TArrivee> FArrivees;
  std::size_t FConnuesEnTete = 0;  // the known sources' arrivals at its head, in their order
  bool FAppelPoste = false;
  std::unordered_map<UInt64, UInt64> FConnues;
  std::unordered_map<in_addr_t, double> FExclues;  // until when
  std::vector<in_addr_t> FAExclure;                // whose held connections the thread closes
  std::unordered_map<in_addr_t, TCharge> FCharges;
  bool FChargesPostees = false;
  std::atomic<bool> FArret{false};
  std::atomic<std::size_t> FSilencieuses{0}, FPlacesPrises{0};
  std::atomic<UInt64> FRefus{0}, FFermees{0}, FEvincees{0}, FExcluesFermees{0};
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  std::unique_ptr<TFil> FFil;
};
