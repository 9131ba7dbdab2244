// A record table with a unique index on a short-string login, a name and a number, at 10,000 and
// 1,000,000 articles: creations in random key order, their cancellation, lookups by login in another shuffled order. The
// baselines use std::map ordered by the index's own comparison of the same records (the
// cancellation: the created records erased from it). Also lookups by the number through a unique
// index on it (an identifier), against a std::map keyed by the number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/commun/Operations.h"
#include "bench/commun/OrdreMelange.h"
#include "foundation/types/ChaineCourte.h"
#include "foundation/types/TypeInfo.h"
#include "store/tables/IndexXi.h"

struct TypeCompteBench {
  TypeChaineCourte31Ansi Login;
  String Nom;
  Integer Nombre;
};
DECLARE_RECORD(TypeCompteBench, Login, Nom, Nombre)

namespace {

// AN records whose logins come in a random (seeded) order.
std::vector<TypeCompteBench> Comptes(Integer AN) {
  std::vector<Integer> ordre(static_cast<std::size_t>(AN));
  std::iota(ordre.begin(), ordre.end(), 0);
  std::shuffle(ordre.begin(), ordre.end(), std::mt19937(47));
  std::vector<TypeCompteBench> comptes;
  comptes.reserve(ordre.size());
  for (Integer i : ordre) comptes.push_back({TypeChaineCourte31Ansi(u"login" + IntToStr(i)), u"Nom" + IntToStr(i), i});
  return comptes;
}

struct TTableComptes {
  TXi<TypeCompteBench> Table;
  TIndexComparaison_* Index = CreerIndex(&Table, {u"Login"}, true);
};

// The index's comparison of the login, as a std::map order.
struct TOrdreLogin {
  const TComparateurChamps* Comparateur;
  bool operator()(const TypeCompteBench& A, const TypeCompteBench& B) const {
    return Comparateur->ComparerArticles(&A, &B) < 0;
  }
};

struct TMapComptes {
  TXi<TypeCompteBench> Catalogue;  // only for the field descriptions
  TComparateurChamps Comparateur = TComparateurChamps::CreerDepuisChamps({u"Login"}, Catalogue.GetInfosChamps());
  std::map<TypeCompteBench, Integer, TOrdreLogin> Map{TOrdreLogin{&Comparateur}};
};

void Creer(TTableComptes& ATable, const std::vector<TypeCompteBench>& AComptes, benchmark::State& AEtat) {
  for (const TypeCompteBench& c : AComptes)
    if (ATable.Table.Creer(c) == 0) AEtat.SkipWithError("a creation was refused");
}

void BM_CreerOrdreAleatoire(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  for (auto _ : AEtat) {
    auto t = std::make_unique<TTableComptes>();
    Creer(*t, comptes, AEtat);
    benchmark::DoNotOptimize(t->Index->NombreArticles());
    AEtat.PauseTiming();  // freeing the table is not measured
    t.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_CreerOrdreAleatoire_Base(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  for (auto _ : AEtat) {
    auto m = std::make_unique<TMapComptes>();
    Integer n = 0;
    for (const TypeCompteBench& c : comptes)
      if (!m->Map.emplace(c, ++n).second) AEtat.SkipWithError("a key was held twice");
    benchmark::DoNotOptimize(m->Map.size());
    AEtat.PauseTiming();
    m.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

// Cancelling a level that created every article, against what one writes instead: the same
// records created in a std::map with the list of what was created, undone by erasing them in
// the reverse order.
void BM_AnnulerCreations(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto t = std::make_unique<TTableComptes>();
    t->Table.DebuterTransaction();
    Creer(*t, comptes, AEtat);
    AEtat.ResumeTiming();
    t->Table.AnnulerTransaction();
    if (t->Index->NombreArticles() != 0) AEtat.SkipWithError("the cancel left articles");
    AEtat.PauseTiming();
    t.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_AnnulerCreations_Base(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto m = std::make_unique<TMapComptes>();
    std::vector<decltype(m->Map)::iterator> crees;  // the undo list
    crees.reserve(comptes.size());
    Integer n = 0;
    for (const TypeCompteBench& c : comptes) crees.push_back(m->Map.emplace(c, ++n).first);
    AEtat.ResumeTiming();
    for (auto it = crees.rbegin(); it != crees.rend(); ++it) m->Map.erase(*it);
    if (!m->Map.empty()) AEtat.SkipWithError("the undo left records");
    AEtat.PauseTiming();
    m.reset();
    AEtat.ResumeTiming();
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_ChercherParLogin(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  TTableComptes t;
  Creer(t, comptes, AEtat);
  const std::vector<std::size_t> ordre = OrdreMelange(comptes.size());
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const TypeCompteBench& c = comptes[i];
      if (t.Index->Chercher(&c) != 0) ++trouves;
    }
    if (trouves != Integer(comptes.size())) AEtat.SkipWithError("a login was not found");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_ChercherParLogin_Base(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  TMapComptes m;
  Integer n = 0;
  for (const TypeCompteBench& c : comptes) m.Map.emplace(c, ++n);
  const std::vector<std::size_t> ordre = OrdreMelange(comptes.size());
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const TypeCompteBench& c = comptes[i];
      if (m.Map.find(c) != m.Map.end()) ++trouves;
    }
    if (trouves != Integer(comptes.size())) AEtat.SkipWithError("a login was not found");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

// The same records, a unique index on their number, each number looked up in a shuffled order.
void BM_ChercherParNombre(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  TXi<TypeCompteBench> table;
  TIndexComparaison_* index = CreerIndex(&table, {u"Nombre"}, true);
  for (const TypeCompteBench& c : comptes)
    if (table.Creer(c) == 0) AEtat.SkipWithError("a creation was refused");
  const std::vector<std::size_t> ordre = OrdreMelange(comptes.size());
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const TypeCompteBench& c = comptes[i];
      if (index->Chercher(&c) != 0) ++trouves;
    }
    if (trouves != Integer(comptes.size())) AEtat.SkipWithError("a number was not found");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_ChercherParNombre_Base(benchmark::State& AEtat) {
  const std::vector<TypeCompteBench> comptes = Comptes(Integer(AEtat.range(0)));
  std::map<Integer, TypeCompteBench> m;
  for (const TypeCompteBench& c : comptes) m.emplace(c.Nombre, c);
  const std::vector<std::size_t> ordre = OrdreMelange(comptes.size());
  for (auto _ : AEtat) {
    Integer trouves = 0;
    for (const std::size_t i : ordre) {
      const TypeCompteBench& c = comptes[i];
      if (m.find(c.Nombre) != m.end()) ++trouves;
    }
    if (trouves != Integer(comptes.size())) AEtat.SkipWithError("a number was not found");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

// At least 0.3 s of measured time: the cases at 10,000 repeat (one pass takes milliseconds, too
// short for a steady figure on a busy machine), those at 1,000,000 run once. Each case first runs
// unmeasured for as long: its figure is then that of a warm process at both sizes, where a lone
// pass at 1,000,000 would also count a first pass's costs (fresh memory faulted in and cleared, a
// heap still shaped by the setup) that the repeated passes at 10,000 spread thin.
#define SV_TAILLES ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->MinWarmUpTime(0.3)
BENCHMARK(BM_CreerOrdreAleatoire) SV_TAILLES;
BENCHMARK(BM_CreerOrdreAleatoire_Base) SV_TAILLES;
BENCHMARK(BM_AnnulerCreations) SV_TAILLES;
BENCHMARK(BM_AnnulerCreations_Base) SV_TAILLES;
BENCHMARK(BM_ChercherParLogin) SV_TAILLES;
BENCHMARK(BM_ChercherParLogin_Base) SV_TAILLES;
BENCHMARK(BM_ChercherParNombre) SV_TAILLES;
BENCHMARK(BM_ChercherParNombre_Base) SV_TAILLES;

}  // namespace
