#pragma once
// TPartBorneeJournal: what one journal gives the events of its bounded share (callers the server
// does not admit or does not know, requests refused at their header check, peers that have not
// logged in), so that they never crowd out the others' lines: each source (an address, see
// SourceDAdresse) has at most kEvenementsParMinute of its events a minute while the share has not
// taken its part of the current file, so that one source's flood does not take the lines of the
// other sources; the others are counted, all sources together, and the count is told in one line
// once the minute in which the first of them came is over (an hour after it once that part is
// taken). Main thread only.
#include <chrono>
#include <functional>
#include <unordered_map>

#include "foundation/support/Types.h"

class TPartBorneeJournal {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  // For each source.
  static constexpr Integer kEvenementsParMinute = 60;
  static constexpr std::chrono::seconds kIntervalle{60};
  static constexpr std::chrono::seconds kIntervallePartPrise{3600};
  // The share's part of a file: what the file may hold divided by this.
  static constexpr Integer kPartsDuFichier = 4;
  // The sources followed one by one in a minute; those past it share one count of kEvenementsParMinute.
  static constexpr std::size_t kSourcesSuivies = 4096;

  explicit TPartBorneeJournal(TypeHorloge AHorloge = nullptr);

  // The source an address text stands for: an IPv4 address itself (also one mapped in IPv6), an
  // IPv6 address's /64 ("2001:db8:1:2::/64"); a text that is no address stays as it is.
  static String SourceDAdresse(const String& AAdresse);

  // Whether one more event of ASource may be written now (APartPrise: the share has taken its
  // part of the file); when not, it is counted.
  bool Prendre(bool APartPrise, const String& ASource = String());
  // The events left out and the moment the first of them came, when their count is due now (at the
  // end of the minute the first came in, or an hour after it once the part is taken); the count
  // starts again. AMaintenant: due now whatever the time (the journal's owner stops).
  struct TCompte {
    Integer Nombre = 0;
    TDateTime Depuis = 0;
  };
  bool CompteEchu(bool APartPrise, TCompte& ACompte, bool AMaintenant = false);
  Integer NonEcrits() const { return FNonEcrits; }

 private:
  TypeHorloge FHorloge;
  std::chrono::steady_clock::time_point FDebutMinute{};
  bool FMinuteOuverte = false;
  // The events of the current minute, per source, and of the sources past kSourcesSuivies.
  std::unordered_map<String, Integer> FEvenementsMinute;
  Integer FEvenementsDebordement = 0;
  Integer FNonEcrits = 0;
  std::chrono::steady_clock::time_point FPremierNonEcrit{};
  std::chrono::steady_clock::time_point FFinMinuteNonEcrit{};
  TDateTime FDepuis = 0;
};
