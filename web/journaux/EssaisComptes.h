#pragma once
// TEssaisComptes: the failed tries on existing accounts (a wrong password) as one journal sees
// them. Each account has its own part of lines once the others' bounds are spent: kRafale at once,
// then kParMinute a minute (a guesser trying an account every 10 s has each try written), so that
// one account at that bound fills at most about a megabyte of a day's file; and the tries of the
// current count (those since the first line left out) are summed up by account, with the number of
// addresses each came from, for the count line. Memory is bounded (kComptesSuivis accounts' parts,
// kComptesResumes accounts in the summary with kAdressesParCompte addresses each) and given back
// as it empties. Main thread only.
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/support/Types.h"

class TEssaisComptes {
 public:
  using TInstant = std::chrono::steady_clock::time_point;
  static constexpr double kRafale = 30;
  static constexpr double kParMinute = 6;
  static constexpr std::size_t kComptesSuivis = 4096;
  static constexpr std::size_t kComptesResumes = 64;
  static constexpr std::size_t kAdressesParCompte = 1024;

  // Whether one more line of ACompte may be written now by its own part; taken when so. Refused
  // while kComptesSuivis other accounts have spent some of theirs.
  bool Prendre(const String& ACompte, TInstant AMaintenant);
  // One more try on ACompte from ASource, in the current count's summary.
  void Noter(const String& ACompte, const String& ASource);

  struct TCompteEssaye {
    String Compte;
    Integer Essais = 0;
    // The addresses it was tried from; AuMoins: kAdressesParCompte or more.
    Integer Adresses = 0;
    bool AuMoins = false;
  };
  // The accounts of the summary, the most tried first (at most AMax), and whether there were
  // others; the summary starts again, its memory given back.
  std::vector<TCompteEssaye> PrendreResume(std::size_t AMax, bool& AAutres);
  // The parts that are whole again go (their memory given back when none is left).
  void Elaguer(TInstant AMaintenant);

 private:
  struct TPart {
    double Jetons = kRafale;
    TInstant Instant{};
  };
  struct TResume {
    Integer Essais = 0;
    // The hashes of the addresses, sorted.
    std::vector<std::uint64_t> Adresses;
  };
  // The part of AMaintenant, refilled since its instant.
  static double Jetons(const TPart& APart, TInstant AMaintenant);

  static constexpr std::chrono::seconds kIntervalleElagage{10};
  std::unordered_map<String, TPart> FParts;
  TInstant FElagage{};
  std::unordered_map<String, TResume> FResume;
  bool FAutresResume = false;
};
