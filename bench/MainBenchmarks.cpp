// The main of every benchmark binary: runs the cases, then prints, for each case "X/n" and each of
// its baselines "X_Base/n" or "X_Base<kind>/n" in the same run, the ratio of their real times per
// iteration; and for each case run at several sizes, how its time per item grows from the smallest
// size to each larger one, beside the growth of log n (what a cost in n log n would show).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

namespace {

class TRapportAvecRatios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      FTemps[r.benchmark_name()] = r.GetAdjustedRealTime();
      if (const auto it = r.counters.find("pic/item"); it != r.counters.end()) FPics[r.benchmark_name()] = it->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [base, tempsBase] : FTemps) {
      const std::size_t barre = base.find('/');
      const std::size_t marque = base.rfind("_Base", barre);
      if (barre == std::string::npos || marque == std::string::npos || tempsBase <= 0) continue;
      const std::string nom = base.substr(0, marque) + base.substr(barre);
      const auto it = FTemps.find(nom);
      if (it == FTemps.end()) continue;
      std::printf("ratio %-40s %10.2f x %s\n", nom.c_str(), it->second / tempsBase, base.c_str());
    }
    ImprimerCroissances(FTemps, true, "per item");
    ImprimerCroissances(FPics, false, "peak memory per item");
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> FTemps;
  std::map<std::string, double> FPics;  // the "pic/item" counters, already per item

  // "X/n/options" gives X, n and the options; false when the second part is not a size.
  static bool Decomposer(const std::string& ANom, std::string& ACas, double& ATaille) {
    const std::size_t barre = ANom.find('/');
    if (barre == std::string::npos) return false;
    const std::size_t fin = ANom.find('/', barre + 1);
    const std::string taille = ANom.substr(barre + 1, fin == std::string::npos ? std::string::npos : fin - barre - 1);
    if (taille.empty() || taille.find_first_not_of("0123456789") != std::string::npos) return false;
    ATaille = std::stod(taille);
    ACas = ANom.substr(0, barre) + (fin == std::string::npos ? "" : ANom.substr(fin));
    return ATaille > 1;
  }

  // AValeurs: times per run (ADiviser: divided by the size here) or values already per item, named
  // AQuoi in the lines printed.
  static void ImprimerCroissances(const std::map<std::string, double>& AValeurs, bool ADiviser, const char* AQuoi) {
    std::map<std::string, std::map<double, double>> parItem;  // case, size -> value per item
    for (const auto& [nom, valeur] : AValeurs) {
      std::string cas;
      double taille;
      if (Decomposer(nom, cas, taille) && valeur > 0) parItem[cas][taille] = ADiviser ? valeur / taille : valeur;
    }
    for (const auto& [cas, tailles] : parItem) {
      if (tailles.size() < 2) continue;
      const auto& [petite, valeurPetite] = *tailles.begin();
      for (auto it = std::next(tailles.begin()); it != tailles.end(); ++it)
        std::printf("growth %-40s %10.2f x %s from %.0f to %.0f (log n: %.2f x)\n", cas.c_str(),
                    it->second / valeurPetite, AQuoi, petite, it->first, std::log(it->first) / std::log(petite));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportAvecRatios rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
