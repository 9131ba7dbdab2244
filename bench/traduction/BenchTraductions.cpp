// Lookups in the table of translations, by name (lower-cased) and by identifier and module,
// against a std::unordered_map of the same texts, each looked up in a shuffled order. Each case "X/n" has its baseline "X_Base/n" in
// the same run, at 10,000 and 1,000,000 translations; the main prints the ratio of their times.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "application/traduction/DictionnaireTraductions.h"
#include "bench/commun/OrdreMelange.h"
#include "foundation/support/String.h"

namespace {

String Nom(std::size_t I) { return u"Module_RS_Chaine" + IntToStr(static_cast<Int64>(I)); }

void ParCle(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  TTableTraductions table;
  std::vector<String> noms;
  for (std::size_t i = 0; i < n; ++i) {
    noms.push_back(Nom(i));
    table.Ajouter({noms.back(), static_cast<Integer>(i + 1), HandleProgramme, u"Valeur"});
  }
  const std::vector<std::size_t> ordre = OrdreMelange(n);
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.ParCle(noms[ordre[i]]));
    if (++i == n) i = 0;
  }
}

void ParCle_Base(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  std::unordered_map<String, String> table;
  std::vector<String> noms;
  for (std::size_t i = 0; i < n; ++i) {
    noms.push_back(Nom(i));
    table.emplace(noms.back(), u"Valeur");
  }
  const std::vector<std::size_t> ordre = OrdreMelange(n);
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.find(noms[ordre[i]]));
    if (++i == n) i = 0;
  }
}

void ParId(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  TTableTraductions table;
  for (std::size_t i = 0; i < n; ++i) table.Ajouter({Nom(i), static_cast<Integer>(i + 1), HandleProgramme, u"Valeur"});
  const std::vector<std::size_t> ordre = OrdreMelange(n);
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.ParIdRessource(static_cast<Integer>(ordre[i] + 1), HandleProgramme));
    if (++i == n) i = 0;
  }
}

void ParId_Base(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  std::unordered_map<Integer, String> table;
  for (std::size_t i = 0; i < n; ++i) table.emplace(static_cast<Integer>(i + 1), u"Valeur");
  const std::vector<std::size_t> ordre = OrdreMelange(n);
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.find(static_cast<Integer>(ordre[i] + 1)));
    if (++i == n) i = 0;
  }
}

}  // namespace

BENCHMARK(ParCle)->Arg(10000)->Arg(1000000);
BENCHMARK(ParCle_Base)->Arg(10000)->Arg(1000000);
BENCHMARK(ParId)->Arg(10000)->Arg(1000000);
BENCHMARK(ParId_Base)->Arg(10000)->Arg(1000000);
