// The identification keys of 10,000 and 1,000,000 users made from their logins as the base keeps
// them (scrambled), both modes of each (the user's own login; "INV" and the login): the logins
// unscrambled 32 at a time and the key texts digested 16 at a time, as a start derives a loaded
// base's keys (BM_ClesLoginsParLots); against each login unscrambled and each key text digested
// in turn through the provider (the plain way, and the one a single change takes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/commun/Operations.h"
#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "foundation/support/String.h"
#include "userbase/chiffrement/Brouillage.h"

namespace {

struct TLogins {
  std::vector<TBytes> Brouilles;
  std::vector<std::span<const Byte>> Vues;
  explicit TLogins(std::size_t ANombre) {
    Brouilles.reserve(ANombre);
    for (std::size_t i = 0; i < ANombre; ++i)
      Brouilles.push_back(ChiffrerTexte(u"Utilisateur." + IntToStr(Integer(i)), Cardinal(i * 2654435761u)));
    Vues.assign(Brouilles.begin(), Brouilles.end());
  }
};

// Both keys of the last user, to check the two ways agree.
void Verifier(benchmark::State& AEtat, const TLogins& ALogins, const TGUID& ACle0, const TGUID& ACle1) {
  const TBytes& dernier = ALogins.Brouilles.back();
  Byte clair[64];
  const std::ptrdiff_t t = DechiffrerOctetsVers(dernier.data(), dernier.size(), clair);
  const std::string_view login(reinterpret_cast<const char*>(clair), t < 0 ? 0 : std::size_t(t));
  if (t < 0 || !(ACle0 == TChiffreurClientServeur::CleLoginsAscii(login, "")) ||
      !(ACle1 == TChiffreurClientServeur::CleLoginsAscii("INV", login)))
    AEtat.SkipWithError("wrong keys");
}

void BM_ClesLoginsParLots(benchmark::State& AEtat) {
  const TLogins logins(static_cast<std::size_t>(AEtat.range(0)));
  constexpr std::size_t Lot = 64;
  for (auto _ : AEtat) {
    TGUID cles[2 * Lot];
    for (std::size_t debut = 0; debut < logins.Vues.size(); debut += Lot) {
      const std::size_t n = std::min(Lot, logins.Vues.size() - debut);
      Byte zone[Lot][64];
      Byte* clairs[Lot];
      std::ptrdiff_t tailles[Lot];
      for (std::size_t k = 0; k < n; ++k) clairs[k] = zone[k];
      DechiffrerOctetsParLots(std::span(logins.Vues).subspan(debut, n), clairs, tailles);
      TChiffreurClientServeur::TPaireAscii paires[2 * Lot];
      for (std::size_t k = 0; k < n; ++k) {
        const std::string_view login(reinterpret_cast<const char*>(clairs[k]), std::size_t(tailles[k]));
        paires[2 * k] = {login, ""};
        paires[2 * k + 1] = {"INV", login};
      }
      TChiffreurClientServeur::ClesLoginsAsciiParLots(std::span(paires, 2 * n), cles);
      benchmark::DoNotOptimize(cles);
      if (debut + n == logins.Vues.size()) Verifier(AEtat, logins, cles[2 * n - 2], cles[2 * n - 1]);
    }
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_ClesLoginsParLots_Base(benchmark::State& AEtat) {
  const TLogins logins(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    TGUID cles[2];
    for (const TBytes& brouille : logins.Brouilles) {
      Byte clair[64];
      const std::ptrdiff_t t = DechiffrerOctetsVers(brouille.data(), brouille.size(), clair);
      const std::string_view login(reinterpret_cast<const char*>(clair), std::size_t(t));
      cles[0] = TChiffreurClientServeur::CleLoginsAscii(login, "");
      cles[1] = TChiffreurClientServeur::CleLoginsAscii("INV", login);
      benchmark::DoNotOptimize(cles);
    }
    Verifier(AEtat, logins, cles[0], cles[1]);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

}  // namespace

BENCHMARK(BM_ClesLoginsParLots)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClesLoginsParLots_Base)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
