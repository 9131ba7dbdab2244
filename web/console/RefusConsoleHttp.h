#pragma once
// TRefusConsoleHttp: the console's refusals, counted per account and address, so that a caller
// refused over and over costs the administration journal little: the first refusal of an account
// and address is journaled at once; the ones that follow within the minute are counted and
// journaled together, with their count, once the minute is over (at the next refusal or check
// after it, or when everything is told at the console's stop).
// Every loopback address is one address here (a local account can take any 127.x.y.z), and all
// the lines together keep to a budget a minute: past it, the refusals wait for the next minute,
// and those of accounts and addresses beyond the ones followed are told in one line with their
// number. Main thread only.
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "foundation/support/Types.h"

class TRefusConsoleHttp {
 public:
  using TypeHorloge = std::function<std::chrono::steady_clock::time_point()>;
  // The account's name, the address (or the loopback's when several of its addresses were refused
  // together) and the number of refusals told at once.
  using TypeJournal = std::function<void(const String& ACompte, const String& AAdresse, Integer ANombre)>;
  // The number of refusals of accounts and addresses not followed, told at once.
  using TypeJournalNonDetailles = std::function<void(Integer ANombre)>;
  static constexpr std::chrono::seconds kIntervalle{60};
  // Lines of refusals a minute, all accounts and addresses together (the line of the refusals not
  // followed comes on top, at most one a minute).
  static constexpr Integer kLignesParMinute = 10;
  // Accounts and addresses followed at once.
  static constexpr std::size_t kSuivisMax = 256;

  TRefusConsoleHttp(TypeJournal AJournal, TypeJournalNonDetailles AJournalNonDetailles, TypeHorloge AHorloge = nullptr);

  // One more refusal.
  void Compter(const String& ACompte, const String& AAdresse);
  // The counts whose minute is over are journaled, within the budget; the accounts and addresses
  // that have nothing more to tell are forgotten.
  void JournaliserEchus();
  // Every count still waiting, journaled now (within the budget, the rest in one line).
  void ToutJournaliser();
  // Accounts and addresses followed (refused within the last minute).
  std::size_t NombreSuivis() const { return FCompteurs.size(); }
  // The address a refusal is counted under: every loopback address is the same one.
  static String AdresseSuivie(const String& AAdresse);

 private:
  struct TCompteur {
    Integer EnAttente = 0;
    std::chrono::steady_clock::time_point DernierJournal;
    bool Journalise = false;
    // The address the refusals waiting came from, or the loopback's when they came from several.
    String Adresse;
  };
  using TypeCompteurs = std::map<std::pair<String, String>, TCompteur>;

  // A new minute of the budget once the last is over; the refusals not followed told first.
  void Renouveler(std::chrono::steady_clock::time_point AMaintenant);
  bool PrendreLigne();
  void Dire(TypeCompteurs::iterator ACompteur, std::chrono::steady_clock::time_point AMaintenant);

  TypeJournal FJournal;
  TypeJournalNonDetailles FJournalNonDetailles;
  TypeHorloge FHorloge;
  TypeCompteurs FCompteurs;
  std::chrono::steady_clock::time_point FDebutMinute;
  Integer FLignesMinute = 0;
  Integer FNonDetailles = 0;
};
