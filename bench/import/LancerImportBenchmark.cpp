// An import run at scale: LancerImport over a file of N lines of 11 columns (a header line first)
// into the test importer, every column mapped to a text field that trims and checks its value.
// Baselines in the same run: reading and splitting the same file alone, as a program would do it
// by hand (the bytes read whole, cut at each line break and each ";" into std::string), and as the
// engine's own reader and splitter do it without the mapping and the fields.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/commun/Operations.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImportTxt.h"
#include "tests/import/ImportEssai.h"

namespace {

constexpr int KColonnes = 11;

// The file of AN data lines, written once per size.
const std::string& Fichier(int64_t AN) {
  static std::map<int64_t, std::string> fichiers;
  std::string& chemin = fichiers[AN];
  if (!chemin.empty()) return chemin;
  static const std::filesystem::path dossier = [] {
    std::string modele = (std::filesystem::temp_directory_path() / "solvara-bench-import-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(modele.data()));
  }();
  chemin = (dossier / ("import-" + std::to_string(AN) + ".txt")).string();
  std::ofstream f(chemin, std::ios::binary);
  f << "Nom;Prenom;Login;Mail;Tel;Service;Bureau;Site;Code;Groupe;Note\r\n";
  for (int64_t i = 0; i < AN; ++i)
    f << "Nom" << i << "; Prenom" << i << " ;login" << i << ";u" << i << "@exemple.fr;+33 1 " << (i % 100000)
      << ";Service " << (i % 37) << ";B" << (i % 500) << ";Site " << (i % 7) << ";" << (i * 7919 % 100000)
      << ";G" << (i % 12) << ";note libre " << i << "\r\n";
  return chemin;
}

void BM_LancerImport(benchmark::State& AEtat) {
  const String chemin = Utf8Decode(Fichier(AEtat.range(0)));
  auto import = ImportColonnes(KColonnes);
  import->FGarderValeurs = false;
  Integer acceptes = 0;
  for (auto _ : AEtat) {
    TFileStream flux(chemin, fmOpenRead);
    TSourceImportTxt source(&flux, u';', 1, nullptr, nullptr);
    std::unique_ptr<TCorrespondanceImport> m;
    source.InitialiserCorrespondance(m);
    for (int i = 1; i <= KColonnes; ++i) m->Associer(IntToStr(i), import->GetChampParPath(u"C" + IntToStr(i)));
    acceptes = import->LancerImport(source, *m, nullptr);
  }
  if (acceptes != AEtat.range(0)) AEtat.SkipWithError("lines lost");
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_LancerImport_BaseManuelle(benchmark::State& AEtat) {
  const std::string& chemin = Fichier(AEtat.range(0));
  std::size_t champs = 0;
  for (auto _ : AEtat) {
    std::ifstream f(chemin, std::ios::binary);
    std::stringstream tampon;
    tampon << f.rdbuf();
    const std::string octets = tampon.str();
    std::vector<std::string> valeurs;
    champs = 0;
    std::size_t debut = octets.find('\n') + 1;  // the header
    while (debut < octets.size()) {
      std::size_t fin = octets.find('\n', debut);
      if (fin == std::string::npos) fin = octets.size();
      const std::size_t finLigne = fin > debut && octets[fin - 1] == '\r' ? fin - 1 : fin;
      valeurs.clear();
      for (std::size_t p = debut; p <= finLigne;) {
        std::size_t q = octets.find(';', p);
        if (q == std::string::npos || q > finLigne) q = finLigne;
        valeurs.emplace_back(octets, p, q - p);
        p = q + 1;
      }
      champs += valeurs.size();
      benchmark::DoNotOptimize(valeurs.data());
      debut = fin + 1;
    }
  }
  if (champs != static_cast<std::size_t>(AEtat.range(0)) * KColonnes) AEtat.SkipWithError("fields lost");
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_LancerImport_BaseLecteur(benchmark::State& AEtat) {
  const String chemin = Utf8Decode(Fichier(AEtat.range(0)));
  std::size_t champs = 0;
  for (auto _ : AEtat) {
    TFileStream flux(chemin, fmOpenRead);
    TTextStreamReader lecteur(&flux, nullptr);
    lecteur.ReadLine();
    champs = 0;
    while (!lecteur.Eof()) {
      const std::vector<String> valeurs = DecouperLigne(lecteur.ReadLine(), u';');
      champs += valeurs.size();
      benchmark::DoNotOptimize(valeurs.data());
    }
  }
  if (champs != static_cast<std::size_t>(AEtat.range(0)) * KColonnes) AEtat.SkipWithError("fields lost");
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

}  // namespace

BENCHMARK(BM_LancerImport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LancerImport_BaseManuelle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LancerImport_BaseLecteur)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
