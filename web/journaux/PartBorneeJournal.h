#pragma once
// TPartBorneeJournal: what one journal gives the events of its bounded share (callers the server
// does not admit or does not know, requests refused at their header check, peers that have not
// logged in), so that they never crowd out the others' lines:
// - each source (an address, see SourceDAdresse) has at most kEvenementsParMinute of its events a
//   minute, so that one source's flood does not take the lines of the other sources. Sources are
//   counted on a fixed table of counters, each source on two of them chosen by a keyed hash and
//   going by the lower: however many sources come in a minute, another source is held back only
//   when both its counters were filled by others, which sources it cannot choose rarely do;
// - all sources together write at most the share's part of a day's file (given by the journal):
//   half of it at once, the other half renewed evenly through the day, so that a minute of flood
//   takes what is there and the share comes back bit by bit, never silenced for the rest of the day.
// The events left out (and those the owner leaves out itself, Ecarter) are counted, all sources
// together, and the count is told in one line once the minute in which the first of them came is
// over (an hour after it while the share has nothing left). Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/support/Types.h"

class TPartBorneeJournal {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  // For each source.
  static constexpr Integer kEvenementsParMinute = 60;
  static constexpr std::chrono::seconds kIntervalle{60};
  static constexpr std::chrono::seconds kIntervallePartPrise{3600};
  // The share's part of a day's file: what the file may hold divided by this.
  static constexpr Integer kPartsDuFichier = 4;
  // The time in which the half of that part not given at once comes back.
  static constexpr std::chrono::hours kRenouvellement{24};
  // The counters the sources of a minute are counted on.
  static constexpr std::size_t kCompteursSources = 65536;

  explicit TPartBorneeJournal(TypeHorloge AHorloge = nullptr);

  // The source an address text stands for: an IPv4 address itself (also one mapped in IPv6), an
  // IPv6 address's /64 ("2001:db8:1:2::/64"); a text that is no address stays as it is.
  static String SourceDAdresse(const String& AAdresse);

  // Whether the share has nothing left of APart, the bytes it may take of a day's file (0: no
  // bound in bytes): what it took at once and what came back since are spent.
  bool Epuisee(Int64 APart);
  // The bytes one event of the share took.
  void Consommer(Int64 AOctets) { FDisponibles -= static_cast<double>(AOctets); }
  // Whether one more event of ASource may be written now (APartPrise: the share has no room now);
  // when not, it is counted.
  bool Prendre(bool APartPrise, const String& ASource = String());
  // ANombre lines the journal's owner leaves out itself: counted with the events left out.
  void Ecarter(Integer ANombre);
  // The events left out and the moment the first of them came, when their count is due now (at the
  // end of the minute the first came in, or an hour after it while the share has no room); the
  // count starts again. AMaintenant: due now whatever the time (the journal's owner stops).
  struct TCompte {
    Integer Nombre = 0;
    TDateTime Depuis = 0;
  };
  bool CompteEchu(bool APartPrise, TCompte& ACompte, bool AMaintenant = false);
  Integer NonEcrits() const { return FNonEcrits; }

 private:
  // The current minute opened (its counters cleared) when the last one is over.
  void OuvrirMinute(std::chrono::steady_clock::time_point AMaintenant);
  void CompterNonEcrits(Integer ANombre, std::chrono::steady_clock::time_point AMaintenant);

  TypeHorloge FHorloge;
  // The key of the sources' hash, drawn at creation: a source cannot be chosen to fall on the
  // counters of another.
  std::uint64_t FCle;
  std::chrono::steady_clock::time_point FDebutMinute{};
  bool FMinuteOuverte = false;
  // The events of the current minute on each counter (made at the first source).
  std::vector<std::uint8_t> FCompteurs;
  // The bytes the share may still take, and when they were last renewed.
  double FDisponibles = 0;
  bool FRenouvelee = false;
  std::chrono::steady_clock::time_point FRenouvellement{};
  Integer FNonEcrits = 0;
  std::chrono::steady_clock::time_point FPremierNonEcrit{};
  std::chrono::steady_clock::time_point FFinMinuteNonEcrit{};
  TDateTime FDepuis = 0;
};
