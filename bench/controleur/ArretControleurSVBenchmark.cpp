// The stop of the built controller, started as its own process on a temporary data root whose user
// base holds N generated users, anew for each stop (the start left out of the time): from SIGTERM
// to the end of the process, its whole shutdown sequence (server stopped, base closed, journals
// written, threads joined). Its target: under 0.5 s at 10,000 users on a quiet machine. Baseline
// in the same run: the same controller ended by SIGKILL, what the system alone takes to tear the
// process and its memory down.
#include <benchmark/benchmark.h>

#include <csignal>
#include <string>

#include "bench/controleur/RacineBanc.h"

namespace {

void Arreter(benchmark::State &AEtat, int ASignal) {
  banc::RacineBanc &racine = banc::RacineDuCas(AEtat);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    bool pret = false;
    const pid_t processus = racine.Demarrer(pret);
    AEtat.ResumeTiming();
    ::kill(processus, ASignal);
    const int statut = racine.Attendre(processus);
    // SIGTERM ends it with status 0; SIGKILL ends it without an exit status.
    if (!pret || statut != (ASignal == SIGTERM ? 0 : -1)) {
      AEtat.SkipWithError(("the controller did not start and stop: " + racine.Erreurs()).c_str());
      return;
    }
  }
}

void ArretControleurSV(benchmark::State &AEtat) { Arreter(AEtat, SIGTERM); }
void ArretControleurSV_BaseSigkill(benchmark::State &AEtat) { Arreter(AEtat, SIGKILL); }

}  // namespace

// A start per iteration: five repetitions of one stop, the main takes their median.
#define SV_ARRETS                                                                                                  \
  ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
BENCHMARK(ArretControleurSV) SV_ARRETS;
BENCHMARK(ArretControleurSV_BaseSigkill) SV_ARRETS;
