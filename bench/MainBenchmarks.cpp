// The main of every benchmark binary: runs the cases, then prints, for each case "X/n" and each of
// its baselines "X_Base/n" or "X_Base<kind>/n" in the same run, the ratio of their real times per
// iteration; for each case run at several sizes, how its time per operation grows from the smallest
// size to each larger one, beside the growth of log n (what a cost in n log n shows per
// operation); and a closing table of every case with its ratios at its smallest and largest size
// and its growth, marked when it grows faster than n log n or falls behind its baseline by more
// than 3 times. A case says how many operations one iteration does through the counter "ops"
// (bench/commun/Operations.h); without it an iteration is one operation. A case repeated (cases
// too long for more than one iteration) counts by the median of its repetitions. A case and its
// baseline that both give their memory per item (counters "rss/item", "pic/item") get the ratio of
// each too.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Beyond this factor behind its baseline a case is marked.
constexpr double KRetardMarque = 3.0;

struct TMesure {
  double Temps = 0;       // real time per iteration
  double Operations = 1;  // per iteration
  double Pic = 0;         // the "pic/item" counter, 0 when none
  double Resident = 0;    // the "rss/item" counter (resident memory per item), 0 when none
  bool Mediane = false;
};

// "X/n/options" gives X (options kept), n; false when the second part is not a size.
bool Decomposer(const std::string& ANom, std::string& ACas, double& ATaille) {
  const std::size_t barre = ANom.find('/');
  if (barre == std::string::npos) return false;
  const std::size_t fin = ANom.find('/', barre + 1);
  const std::string taille = ANom.substr(barre + 1, fin == std::string::npos ? std::string::npos : fin - barre - 1);
  if (taille.empty() || taille.find_first_not_of("0123456789") != std::string::npos) return false;
  ATaille = std::stod(taille);
  ACas = ANom.substr(0, barre) + (fin == std::string::npos ? "" : ANom.substr(fin));
  return ATaille > 1;
}

// "X_Base<kind>/n..." gives "X/n..."; false for a case that is no baseline.
bool CasDeLaBase(const std::string& ABase, std::string& ACas) {
  const std::size_t barre = ABase.find('/');
  const std::size_t marque = ABase.rfind("_Base", barre);
  if (barre == std::string::npos || marque == std::string::npos) return false;
  ACas = ABase.substr(0, marque) + ABase.substr(barre);
  return true;
}

// "X_Base<kind>/n..." gives "_Base<kind>", the baseline's column in the closing table.
std::string TypeDeBase(const std::string& ABase) {
  const std::size_t barre = ABase.find('/');
  const std::size_t marque = ABase.rfind("_Base", barre);
  return marque == std::string::npos ? ABase : ABase.substr(marque, barre - marque);
}

class TRapportAvecRatios : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: a run written to a file reads as plain text.
  TRapportAvecRatios() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns) {
      if (r.error_occurred) {
        FEchecs.push_back(r.benchmark_name() + ": " + r.error_message);
        continue;
      }
      const bool mediane = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !mediane) continue;
      TMesure& m = FMesures[r.run_name.str()];
      if (m.Mediane && !mediane) continue;
      m.Temps = r.GetAdjustedRealTime();
      m.Mediane = mediane;
      if (const auto it = r.counters.find("ops"); it != r.counters.end() && it->second > 0) m.Operations = it->second;
      if (const auto it = r.counters.find("pic/item"); it != r.counters.end()) m.Pic = it->second;
      if (const auto it = r.counters.find("rss/item"); it != r.counters.end()) m.Resident = it->second;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, std::map<std::string, double>> ratios;  // case "X/n", baseline -> ratio
    for (const auto& [base, mesureBase] : FMesures) {
      std::string nom;
      if (!CasDeLaBase(base, nom) || mesureBase.Temps <= 0) continue;
      const auto it = FMesures.find(nom);
      if (it == FMesures.end()) continue;
      const double ratio = it->second.Temps / mesureBase.Temps;
      ratios[nom][base] = ratio;
      std::printf("ratio %-40s %10s x %s\n", nom.c_str(), Facteur(ratio).c_str(), base.c_str());
      // A case and its baseline that both give their memory per item: its ratio too.
      if (it->second.Resident > 0 && mesureBase.Resident > 0)
        std::printf("ratio %-40s %10s x %s (rss/item)\n", nom.c_str(),
                    Facteur(it->second.Resident / mesureBase.Resident).c_str(), base.c_str());
      if (it->second.Pic > 0 && mesureBase.Pic > 0)
        std::printf("ratio %-40s %10s x %s (pic/item)\n", nom.c_str(), Facteur(it->second.Pic / mesureBase.Pic).c_str(),
                    base.c_str());
    }
    const auto parOperation = Croissances([](const TMesure& m) { return m.Temps / m.Operations; });
    ImprimerCroissances(parOperation, "per operation");
    ImprimerCroissances(Croissances([](const TMesure& m) { return m.Pic; }), "peak memory per item");
    ImprimerTableau(ratios, parOperation);
    std::fflush(stdout);
  }

  // The runs that stopped in error ("name: message").
  const std::vector<std::string>& Echecs() const { return FEchecs; }

 private:
  using TParTaille = std::map<double, double>;  // size -> value

  // For each case run at several sizes, AValeur of each size (sizes without a value left out).
  template <typename F>
  std::map<std::string, TParTaille> Croissances(F AValeur) const {
    std::map<std::string, TParTaille> resultat;
    for (const auto& [nom, mesure] : FMesures) {
      std::string cas;
      double taille;
      if (Decomposer(nom, cas, taille) && AValeur(mesure) > 0) resultat[cas][taille] = AValeur(mesure);
    }
    return resultat;
  }

  static double LogCroissance(double APetite, double AGrande) { return std::log(AGrande) / std::log(APetite); }

  static void ImprimerCroissances(const std::map<std::string, TParTaille>& AValeurs, const char* AQuoi) {
    for (const auto& [cas, tailles] : AValeurs) {
      if (tailles.size() < 2) continue;
      const auto& [petite, valeurPetite] = *tailles.begin();
      for (auto it = std::next(tailles.begin()); it != tailles.end(); ++it)
        std::printf("growth %-40s %10s x %s from %.0f to %.0f (log n: %s x)\n", cas.c_str(),
                    Facteur(it->second / valeurPetite).c_str(), AQuoi, petite, it->first,
                    Facteur(LogCroissance(petite, it->first)).c_str());
    }
  }

  // One line per case (baselines left out) and per baseline it has: the ratio at the smallest and
  // the largest size, the growth per operation between them, and the marks.
  void ImprimerTableau(const std::map<std::string, std::map<std::string, double>>& ARatios,
                       const std::map<std::string, TParTaille>& AParOperation) const {
    std::map<std::string, std::map<std::string, TParTaille>> parCas;  // case, baseline kind -> size -> ratio
    std::map<std::string, bool> cas;                                  // every case, baselines left out
    for (const auto& [nom, mesure] : FMesures) {
      std::string c, rien;
      double taille;
      if (CasDeLaBase(nom, rien) || !Decomposer(nom, c, taille)) continue;
      cas[c] = true;
      if (const auto it = ARatios.find(nom); it != ARatios.end())
        for (const auto& [base, ratio] : it->second) {
          parCas[c][TypeDeBase(base)][taille] = ratio;
        }
    }
    if (cas.empty()) return;
    std::printf("\n%-44s %-16s %10s %10s %12s %9s  %s\n", "summary: case", "baseline", "ratio small", "ratio large",
                "growth/op", "(log n)", "marks");
    for (const auto& [c, rien] : cas) {
      std::string croissance = "-", logn = "-";
      bool tropRapide = false;
      if (const auto it = AParOperation.find(c); it != AParOperation.end() && it->second.size() >= 2) {
        const auto& [petite, vp] = *it->second.begin();
        const auto& [grande, vg] = *it->second.rbegin();
        const double g = vg / vp, l = LogCroissance(petite, grande);
        croissance = Facteur(g) + " x";
        logn = Facteur(l) + " x";
        tropRapide = g > l;
      }
      std::map<std::string, TParTaille> bases = parCas[c];
      if (bases.empty()) bases[""];  // a case without baseline still has its line
      for (const auto& [base, parTaille] : bases) {
        std::string petit = "-", grand = "-";
        bool enRetard = false;
        if (!parTaille.empty()) {
          petit = Facteur(parTaille.begin()->second) + " x";
          grand = Facteur(parTaille.rbegin()->second) + " x";
          enRetard = parTaille.begin()->second > KRetardMarque || parTaille.rbegin()->second > KRetardMarque;
        }
        std::string marques;
        if (tropRapide) marques += "GROWS>nlogn ";
        if (enRetard) marques += "BEHIND>3x";
        std::printf("%-44s %-16s %11s %11s %12s %9s  %s\n", c.c_str(), base.empty() ? "-" : base.c_str(), petit.c_str(),
                    grand.c_str(), croissance.c_str(), logn.c_str(), marques.c_str());
      }
    }
  }

  // A factor with two decimals, and one under 0.01 with its first two significant digits
  // ("0.0026", never "0.00"); 0 as "0.00".
  static std::string Facteur(double AValeur) {
    int decimales = 2;
    if (AValeur > 0 && AValeur < 0.01) decimales = 1 - static_cast<int>(std::floor(std::log10(AValeur)));
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.*f", decimales, AValeur);
    return tampon;
  }

  std::map<std::string, TMesure> FMesures;  // by run name
  std::vector<std::string> FEchecs;         // the runs that stopped in error, with their message
};

}  // namespace

int main(int argc, char** argv) {
  // Both sides of every comparison run under the same allocator settings, fixed for the whole
  // run: freed memory stays with the process and blocks up to 32 MiB come from the heap. Left
  // to glibc's defaults, a side that frees a few hundred kilobytes per iteration would give them
  // back to the system and fault them in again at the next one (or get them from a fresh mapping)
  // while the other side keeps its memory, and the ratio would measure the allocator.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportAvecRatios rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  // A case that could not do its work is a failure of the run, named at the end.
  for (const std::string& echec : rapport.Echecs()) std::fprintf(stderr, "FAILED %s\n", echec.c_str());
  return rapport.Echecs().empty() ? 0 : 1;
}
