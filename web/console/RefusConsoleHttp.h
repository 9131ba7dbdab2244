#pragma once
// TRefusConsoleHttp: the console's refusals, counted per account and address, so that a caller
// refused over and over costs the administration journal one event a minute: the first refusal
// of an account and address is journaled at once; the ones that follow within the minute are
// counted and journaled together, with their count, once the minute is over (at the next refusal
// or check after it, or when everything is told at the console's stop). Main thread only.
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "foundation/support/Types.h"

class TRefusConsoleHttp {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  // The account's name, the address and the number of refusals told at once.
  using TypeJournal = std::function<void(const String& ACompte, const String& AAdresse, Integer ANombre)>;
  static constexpr std::chrono::seconds kIntervalle{60};

  explicit TRefusConsoleHttp(TypeJournal AJournal, TypeHorloge AHorloge = nullptr);

  // One more refusal.
  void Compter(const String& ACompte, const String& AAdresse);
  // The counts whose minute is over are journaled; the accounts and addresses that have nothing
  // more to tell are forgotten.
  void JournaliserEchus();
  // Every count still waiting, journaled now.
  void ToutJournaliser();
  // Accounts and addresses followed (refused within the last minute).
  std::size_t NombreSuivis() const { return FCompteurs.size(); }

 private:
  struct TCompteur {
    Integer EnAttente = 0;
    std::chrono::steady_clock::time_point DernierJournal;
  };
  TypeJournal FJournal;
  TypeHorloge FHorloge;
  std::map<std::pair<String, String>, TCompteur> FCompteurs;
};
