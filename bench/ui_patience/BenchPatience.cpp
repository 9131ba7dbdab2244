// Progresser(1) called n times on a shown wait window (its refresh throttled to once every 250 ms,
// a repaint at the bound), beside a bare loop counting to n with the same clamp. n is 10,000 or
// 1,000,000; the ratio is printed by the shared main.
#include <benchmark/benchmark.h>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "platform/vcl/Application.h"
#include "ui/controls/patience/KvFichePatience.h"

namespace {

void BM_Progresser(benchmark::State& AEtat) {
  InterfaceBanc();
  TApplication application;
  const auto n = static_cast<Cardinal>(AEtat.range(0));
  Ref<IProgression> fenetre = CreerFenetrePatienceParDefaut(0, nullptr);
  fenetre->Afficher();
  for (auto _ : AEtat) {
    fenetre->SetValeurMax(n);
    fenetre->SetValeurMin(0);
    for (Cardinal i = 0; i < n; ++i) fenetre->Progresser(1);
    benchmark::DoNotOptimize(fenetre->GetValeur());
  }
  fenetre->Masquer();
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_Progresser_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Cardinal>(AEtat.range(0));
  for (auto _ : AEtat) {
    Cardinal valeur = 0, maximum = n;
    benchmark::DoNotOptimize(maximum);
    for (Cardinal i = 0; i < n; ++i) {
      valeur = valeur + 1 > maximum ? maximum : valeur + 1;
      benchmark::DoNotOptimize(valeur);
    }
  }
  CompterOperations(AEtat, static_cast<double>(n));
}

BENCHMARK(BM_Progresser)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Progresser_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
