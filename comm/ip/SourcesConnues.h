#pragma once
// TSourcesConnues: the sources (keys of CleSourceAcceptation: an IPv4 address, the /64 of an IPv6
// one) connections logged in from lately, each under the account that logged in last from it. At
// most Retenues are kept, and at most ParCompte of one account: its oldest goes first. When the
// whole is full, the oldest source of the account holding the most goes (the oldest of all among
// equals), so one account logging in from many addresses pushes out its own, never the older
// sources of accounts holding fewer. Main thread only.
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "foundation/support/Types.h"

class TSourcesConnues {
 public:
  std::size_t Retenues = 4096;
  std::size_t ParCompte = 256;

  // Told of each source that becomes known or changes account (true, with its account) or is
  // forgotten (false), where another thread keeps a copy of them.
  std::function<void(UInt64 ASource, bool AConnue, UInt64 ACompte)> SurChangement;

  // A connection of account ACompte logged in from ASource.
  void Noter(UInt64 ASource, UInt64 ACompte);
  bool Connue(UInt64 ASource) const { return FSources.count(ASource) != 0; }
  std::size_t Nombre() const { return FSources.size(); }
  std::size_t DuCompte(UInt64 ACompte) const;
  // Calls AVisite for each source known, with its account.
  template <typename F>
  void Pour(F AVisite) const {
    for (const auto& [source, infos] : FSources) AVisite(source, infos.Compte);
  }

 private:
  struct TSource {
    UInt64 Compte = 0, Rang = 0;
  };
  // Each account's sources by rank (oldest first).
  using TParRang = std::map<UInt64, UInt64>;
  // Forgets ASource; true when it was known.
  bool Oublier(UInt64 ASource);
  // The account's place in FPoids taken out (before a change) or put back (after it).
  void Peser(UInt64 ACompte, const TParRang& ASources, bool APoser);
  std::unordered_map<UInt64, TSource> FSources;
  std::unordered_map<UInt64, TParRang> FComptes;
  // (number of sources, complement of the oldest rank, account): the last is the one to lose a source.
  std::set<std::tuple<std::size_t, UInt64, UInt64>> FPoids;
  UInt64 FRang = 0;
};

// The account a login counts under: its kind of user and user.
inline UInt64 CompteSource(Byte AGenreUtilisateur, Cardinal AIdentUtilisateur) {
  return UInt64{AGenreUtilisateur} << 32 | AIdentUtilisateur;
}
