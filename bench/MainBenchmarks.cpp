// The main of every benchmark binary: runs the cases, then prints, for each case "X/n" and each of
// its baselines "X_Base/n" or "X_Base<kind>/n" in the same run, the ratio of their real times per
// iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "foundation/support/AllocateurSysteme.h"

namespace {

class TRapportAvecRatios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) FTemps[r.benchmark_name()] = r.GetAdjustedRealTime();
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
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> FTemps;
};

}  // namespace

int main(int argc, char** argv) {
  // As the program does.
  FixerSeuilAllocationSysteme();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportAvecRatios rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
