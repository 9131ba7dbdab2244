// Lookups in the table of translations, by name (lower-cased) and by identifier and module,
// against a std::unordered_map of the same texts. Each case "X/n" has its baseline "X_Base/n" in
// the same run, at 10,000 and 1,000,000 translations; the main prints the ratio of their times.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "application/traduction/DictionnaireTraductions.h"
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
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.ParCle(noms[i]));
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
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.find(noms[i]));
    if (++i == n) i = 0;
  }
}

void ParId(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  TTableTraductions table;
  for (std::size_t i = 0; i < n; ++i) table.Ajouter({Nom(i), static_cast<Integer>(i + 1), HandleProgramme, u"Valeur"});
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.ParIdRessource(static_cast<Integer>(i + 1), HandleProgramme));
    if (++i == n) i = 0;
  }
}

void ParId_Base(benchmark::State& AEtat) {
  const auto n = static_cast<std::size_t>(AEtat.range(0));
  std::unordered_map<Integer, String> table;
  for (std::size_t i = 0; i < n; ++i) table.emplace(static_cast<Integer>(i + 1), u"Valeur");
  std::size_t i = 0;
  for (auto _ : AEtat) {
    benchmark::DoNotOptimize(table.find(static_cast<Integer>(i + 1)));
    if (++i == n) i = 0;
  }
}

}  // namespace

BENCHMARK(ParCle)->Arg(10000)->Arg(1000000);
BENCHMARK(ParCle_Base)->Arg(10000)->Arg(1000000);
BENCHMARK(ParId)->Arg(10000)->Arg(1000000);
BENCHMARK(ParId_Base)->Arg(10000)->Arg(1000000);
