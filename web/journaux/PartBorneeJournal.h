#pragma once
// TPartBorneeJournal: what one journal gives the events of its bounded share (callers the server
// does not admit or does not know, requests refused at their header check, peers that have not
// logged in), so that they never crowd out the others' lines:
// - each source (an address, see SourceDAdresse) has at most kEvenementsParMinute of its events a
//   minute, so that one source's flood does not take the lines of the other sources. A peer behind
//   a relay is its relay's address with the address the relay gave as a sub-key: the sub-key has
//   kEvenementsParMinute, and all of a relay's peers together kMultiplicateurRelais times that on
//   the relay's address (so a relay naming any address takes no line of that address). Sources are
//   counted on a fixed table of counters (TCompteursSources), each source on two of them chosen by
//   a keyed hash and going by the lower: however many sources come in a minute, another source is
//   held back only when both its counters were filled by others, which sources it cannot choose
//   rarely do;
// - all sources together write at most the share's part of a day's file (given by the journal):
//   half of it at once, the other half renewed evenly through the day, so that a minute of flood
//   takes what is there and the share comes back bit by bit, never silenced for the rest of the day.
// Refusals (a peer's identification or password refused) take none of that share: each source has
// kEvenementsParMinute of them a minute on counters of their own, and all sources together the
// rate of refusals the owner sets (SetRefusParSeconde: what the identifications let through),
// a minute's worth at most at once, so that a flood of refusals never leaves a later one unwritten
// for want of bytes the others spent. A failed try on an existing account (PrendreEchecCompte)
// past those bounds still has its line within the account's own part (TEssaisComptes). The events
// left out (and those the owner leaves out itself, Ecarter) are counted, all sources together, with
// the sources that left out the most (TPlusFrequents) and the accounts tried meanwhile, and the count
// is told in one line once the minute in which the first of them came is over (later while the
// share has no room: the delay the journal gives). Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/support/PlusFrequents.h"
#include "foundation/support/Types.h"
#include "web/journaux/EssaisComptes.h"

// Events a minute by source, on a fixed table of counters: each source on two counters chosen by a
// hash keyed at random at creation (so that a source cannot be chosen to fall on another's), the
// lower deciding. The table is made at the first source.
class TCompteursSources {
 public:
  static constexpr std::size_t kCompteurs = 65536;
  TCompteursSources();
  // Clears the counters (a new minute).
  void Vider();
  // Whether ASource has had fewer than AMax events this minute; when so, one more is counted.
  bool Prendre(const String& ASource, Integer AMax);
  // Whether ASource may have one more this minute without counting it.
  bool Libre(const String& ASource, Integer AMax);

 private:
  std::pair<std::uint16_t*, std::uint16_t*> Compteurs(const String& ASource);
  std::uint64_t FCle;
  std::vector<std::uint16_t> FCompteurs;
};

class TPartBorneeJournal {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  // For each source.
  static constexpr Integer kEvenementsParMinute = 60;
  static constexpr std::chrono::seconds kIntervalle{60};
  // The count's delay after the first event left out while the share has no room, unless the
  // journal sets another.
  static constexpr std::chrono::seconds kIntervallePartPrise{3600};
  // The share's part of a day's file: what the file may hold divided by this.
  static constexpr Integer kPartsDuFichier = 4;
  // The time in which the half of that part not given at once comes back.
  static constexpr std::chrono::hours kRenouvellement{24};
  // All the peers of a relay together, in events of one source.
  static constexpr Integer kMultiplicateurRelais = 10;
  // The sources the count of the events left out names, those that left out the most, among those
  // it follows; the accounts it names, the most tried.
  static constexpr std::size_t kSourcesNommees = 5;
  static constexpr std::size_t kSourcesSuivies = 1024;
  static constexpr std::size_t kComptesNommes = 5;

  explicit TPartBorneeJournal(TypeHorloge AHorloge = nullptr);

  // The source an address text stands for: an IPv4 address itself (also one mapped in IPv6), an
  // IPv6 address's /64 ("2001:db8:1:2::/64"); a text that is no address stays as it is.
  static String SourceDAdresse(const String& AAdresse);

  // Whether the share has nothing left of APart, the bytes it may take of a day's file (0: no
  // bound in bytes): what it took at once and what came back since are spent.
  bool Epuisee(Int64 APart);
  // The bytes one event of the share took.
  void Consommer(Int64 AOctets) { FDisponibles -= static_cast<double>(AOctets); }
  // Whether one more event of ASource (ASousCle: the address a relay gave for its peer, ASource
  // being the relay's) may be written now (APartPrise: the share has no room now); when not, it
  // is counted.
  bool Prendre(bool APartPrise, const String& ASource = String(), const String& ASousCle = String());
  // Whether one more refusal of ASource (ASousCle as above) may be written now (AFichierPris: the
  // file has no room for it); when not, it is counted.
  bool PrendreRefus(bool AFichierPris, const String& ASource, const String& ASousCle = String());
  // Whether a failed try on the existing account ACompte from ASource (ASousCle as above) may be
  // written now: as a refusal (ARefusPris as AFichierPris above), else by the account's own part
  // (ACompteFichierPris: the file has no room for it either); when not, it is counted. The try is
  // named in the count by its account while one is under way.
  bool PrendreEchecCompte(bool ARefusPris, bool ACompteFichierPris, const String& ACompte, const String& ASource,
                          const String& ASousCle = String());
  // The refusals all sources together may write a second (0: none).
  void SetRefusParSeconde(double ARefusParSeconde) { FRefusParSeconde = ARefusParSeconde; }
  double RefusParSeconde() const { return FRefusParSeconde; }
  // ANombre lines the journal's owner leaves out itself (of ASource, ASousCle when known): counted
  // with the events left out.
  void Ecarter(Integer ANombre, const String& ASource = String(), const String& ASousCle = String());
  // How a source is named in the count: its address, or "<given> par le relais <relay>".
  static String NomSource(const String& ASource, const String& ASousCle);
  // The events left out and the moment the first of them came, when their count is due now (at the
  // end of the minute the first came in, or ADelai after it when not 0: the share has no room);
  // the count starts again. AMaintenant: due now whatever the time (the journal's owner stops).
  struct TCompte {
    Integer Nombre = 0;
    TDateTime Depuis = 0;
    // The sources that left out the most (at most kSourcesNommees) with their numbers, and
    // whether there were others.
    std::vector<std::pair<String, std::uint64_t>> Sources;
    bool AutresSources = false;
    // The accounts tried since the first (at most kComptesNommes), and whether there were others.
    std::vector<TEssaisComptes::TCompteEssaye> Comptes;
    bool AutresComptes = false;
  };
  // Also lets the accounts' parts that are whole again go (once a minute at most).
  bool CompteEchu(std::chrono::seconds ADelai, TCompte& ACompte, bool AMaintenant = false);
  Integer NonEcrits() const { return FNonEcrits; }

 private:
  // The current minute opened (its counters cleared) when the last one is over.
  void OuvrirMinute(std::chrono::steady_clock::time_point AMaintenant);
  void CompterNonEcrits(Integer ANombre, std::chrono::steady_clock::time_point AMaintenant, const String& ASource,
                        const String& ASousCle);
  // One more event of ASource (ASousCle) on ACompteurs, when its bounds allow.
  static bool PrendreSur(TCompteursSources& ACompteurs, const String& ASource, const String& ASousCle);
  // One more refusal within the refusals' bounds, not counted when not.
  bool EssayerRefus(bool AFichierPris, const String& ASource, const String& ASousCle,
                    std::chrono::steady_clock::time_point AMaintenant);

  TypeHorloge FHorloge;
  std::chrono::steady_clock::time_point FDebutMinute{};
  bool FMinuteOuverte = false;
  // The events of the current minute by source, those of the share and the refusals.
  TCompteursSources FCompteurs, FCompteursRefus;
  // The refusals all sources may write: a rate, and what is left of a minute's worth.
  double FRefusParSeconde = 200;
  double FRefusDisponibles = -1;
  std::chrono::steady_clock::time_point FInstantRefus{};
  TPlusFrequents<String> FSourcesNonEcrites{kSourcesSuivies};
  TEssaisComptes FEssaisComptes;
  std::chrono::steady_clock::time_point FElagage{};
  // The bytes the share may still take, and when they were last renewed.
  double FDisponibles = 0;
  bool FRenouvelee = false;
  std::chrono::steady_clock::time_point FRenouvellement{};
  Integer FNonEcrits = 0;
  std::chrono::steady_clock::time_point FPremierNonEcrit{};
  std::chrono::steady_clock::time_point FFinMinuteNonEcrit{};
  TDateTime FDepuis = 0;
};
