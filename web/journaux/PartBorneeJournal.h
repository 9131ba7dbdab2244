#pragma once
// TPartBorneeJournal: what one journal gives the exchanges of its bounded share (callers the
// server does not admit or does not know, requests refused at their header check), so that they
// never crowd out the admitted callers' lines: at most kEvenementsParMinute of their events a
// minute while they have not taken their part of the current file; the others are counted, and
// the count is told in one line at most once a minute (once an hour once that part is taken).
// Main thread only.
#include <chrono>
#include <functional>

#include "foundation/support/Types.h"

class TPartBorneeJournal {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr Integer kEvenementsParMinute = 60;
  static constexpr std::chrono::seconds kIntervalle{60};
  static constexpr std::chrono::seconds kIntervallePartPrise{3600};
  // The share's part of a file: what the file may hold divided by this.
  static constexpr Integer kPartsDuFichier = 4;

  explicit TPartBorneeJournal(TypeHorloge AHorloge = nullptr);

  // Whether one more event of the share may be written now (APartPrise: the share has taken its
  // part of the file); when not, it is counted.
  bool Prendre(bool APartPrise);
  // The events left out and the moment the first of them came, when their count is due now (a
  // minute, or an hour once the part is taken, after that first one); the count starts again.
  struct TCompte {
    Integer Nombre = 0;
    TDateTime Depuis = 0;
  };
  bool CompteEchu(bool APartPrise, TCompte& ACompte);
  Integer NonEcrits() const { return FNonEcrits; }

 private:
  TypeHorloge FHorloge;
  std::chrono::steady_clock::time_point FDebutMinute{};
  Integer FEvenementsMinute = 0;
  Integer FNonEcrits = 0;
  std::chrono::steady_clock::time_point FPremierNonEcrit{};
  TDateTime FDepuis = 0;
};
