#pragma once
// TPlacesAccueil: the places before login the TCP intake's connections hold (TAccueilTcp), by
// source (an IPv4 address) and, for the sources a connection logged in from lately, by the account
// that logged in last from them, and who gives a place up when a newcomer finds none. Of Max places
// (the intake's and the server's records not logged in together), the last Gardees are kept for the
// known sources; one source holds ParSource at most, and the addresses of one account a sixteenth of
// the kept places at most (PartCompte). When a newcomer finds no place, the oldest connection of the
// source holding the most gives its place up to it, so long as that source holds more than the
// newcomer's: among the unknown sources for an unknown newcomer; within its account for a known one
// whose account holds its share, else in the account holding the most (when it holds more than the
// newcomer's), else among the unknown sources. So a source holding nothing always gets in, whatever
// a few hundred others hold, and an account's many addresses never shut the site's known peers out.
// Each decision and change costs O(log n) (ordered sets of the counts), no walk over the
// connections. Used on the intake's thread only.
#include <netinet/in.h>

#include <list>
#include <set>
#include <unordered_map>
#include <utility>

#include "foundation/support/Types.h"

class TPlacesAccueil {
 public:
  std::size_t Max = 4096;
  std::size_t Gardees = 1024;
  Cardinal ParSource = 32;

  // Where a newcomer goes: refused, in, or in once the connection Evincee gave its place up.
  enum class TDecision { Refus, Place, Eviction };
  struct TResultat {
    TDecision Decision = TDecision::Refus;
    int Evincee = -1;
  };
  // A newcomer of AAdresse (known: the account it counts under), with APrises places held by the
  // server's records not logged in. Nothing changes until Prendre (and Rendre of the evicted one).
  [[nodiscard]] TResultat Decider(in_addr_t AAdresse, bool AConnue, UInt64 ACompte, std::size_t APrises) const;
  // AConnexion holds a place of AAdresse (its account when known).
  void Prendre(int AConnexion, in_addr_t AAdresse, bool AConnue, UInt64 ACompte);
  // AConnexion gives its place back (nothing when it held none).
  void Rendre(int AConnexion);
  // The connections AAdresse holds, oldest first.
  std::list<int> DeLAdresse(in_addr_t AAdresse) const;
  std::size_t Total() const { return FConnexions.size(); }
  std::size_t Connues() const { return FConnues; }
  Cardinal TenuesPar(in_addr_t AAdresse) const;
  Cardinal TenuesDuCompte(UInt64 ACompte) const;
  std::size_t PartCompte() const { return std::max<std::size_t>(1, Gardees / 16); }

 private:
  struct TSource {
    std::list<int> Connexions;  // oldest first
    bool Connue = false;
    UInt64 Compte = 0;
  };
  struct TCompte {
    Cardinal Tenues = 0;
    std::set<std::pair<Cardinal, in_addr_t>> Sources;  // (held, address)
  };
  // The source's and its account's counts out of (before a change) or back into (after it) the
  // ordered sets.
  void Peser(in_addr_t AAdresse, const TSource& ASource, bool APoser);
  // The oldest connection of the source holding the most of AParCompte (an account's sources, or
  // the unknown ones), when it holds more than AMoins; -1 otherwise.
  int PlusAncienneDuPlusTenant(const std::set<std::pair<Cardinal, in_addr_t>>& ASources, Cardinal AMoins) const;

  std::unordered_map<int, in_addr_t> FConnexions;
  std::unordered_map<int, std::list<int>::iterator> FRangs;
  std::unordered_map<in_addr_t, TSource> FSources;
  std::unordered_map<UInt64, TCompte> FComptes;
  std::set<std::pair<Cardinal, in_addr_t>> FInconnues;  // (held, address) of the unknown sources
  std::set<std::pair<Cardinal, UInt64>> FPoidsComptes;  // (held, account)
  std::size_t FConnues = 0;
};
