// The controller's resident memory on a base of N generated users, the built program started as its
// own process on a temporary data root: its resident size once loaded and idle (after the first
// answer on the TCP port and a first login of the supervisor, which takes in the identification
// keys derived on worker threads after the load) and its peak during the load (VmHWM), per user
// (counters "rss/item" and "pic/item", and in MiB "rss_Mio" and "pic_Mio"). Baseline in the same
// run: the raw bytes of the same base file read whole into memory (what the records weigh on
// disk), given per user by the same counters.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "bench/commun/Operations.h"
#include "bench/controleur/RacineBanc.h"

namespace {

banc::RacineBanc &RacineMemoire(benchmark::State &AEtat) { return banc::RacineDuCas(AEtat); }

void CompterMemoire(benchmark::State &AEtat, double AResidentOctets, double APicOctets) {
  const double n = static_cast<double>(AEtat.range(0));
  AEtat.counters["rss/item"] = AResidentOctets / n;
  AEtat.counters["pic/item"] = APicOctets / n;
  AEtat.counters["rss_Mio"] = AResidentOctets / (1 << 20);
  AEtat.counters["pic_Mio"] = APicOctets / (1 << 20);
  CompterOperations(AEtat, n);  // users loaded
}

void MemoireControleurSV(benchmark::State &AEtat) {
  banc::RacineBanc &racine = RacineMemoire(AEtat);
  DeclarerOrdresLogin();
  long residentKio = 0, picKio = 0;
  for (auto _ : AEtat) {
    bool pret = false;
    const pid_t processus = racine.Demarrer(pret);
    const bool logue = pret && banc::LoginSPR(static_cast<Word>(racine.FPort));
    AEtat.PauseTiming();
    residentKio = e2e::StatutKio(processus, "VmRSS");
    picKio = e2e::StatutKio(processus, "VmHWM");
    const int statut = racine.Arreter(processus);
    AEtat.ResumeTiming();
    if (!logue || statut != 0 || residentKio == 0) {
      AEtat.SkipWithError(("the controller did not start, log in and stop: " + racine.Erreurs()).c_str());
      return;
    }
  }
  CompterMemoire(AEtat, residentKio * 1024.0, picKio * 1024.0);
}

void MemoireControleurSV_BaseFichier(benchmark::State &AEtat) {
  const std::string fichier = RacineMemoire(AEtat).FichierBase().string();
  std::vector<char> octets;
  for (auto _ : AEtat) {
    const int fd = ::open(fichier.c_str(), O_RDONLY);
    if (fd < 0) {
      AEtat.SkipWithError(("the base file cannot be opened: " + fichier).c_str());
      return;
    }
    octets.assign(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), 0);
    std::size_t lus = 0;
    for (ssize_t n = 0; lus < octets.size() && (n = ::pread(fd, octets.data() + lus, octets.size() - lus, lus)) > 0;)
      lus += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(octets.data());
  }
  CompterMemoire(AEtat, static_cast<double>(octets.size()), static_cast<double>(octets.size()));
}

}  // namespace

// A start per iteration (seconds at 1,000,000 users): three repetitions of one, the main takes
// their median.
#define SV_MEMOIRE                                                                                                 \
  ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()
BENCHMARK(MemoireControleurSV) SV_MEMOIRE;
BENCHMARK(MemoireControleurSV_BaseFichier) SV_MEMOIRE;
