// Files written field by field, at 10,000 and 1,000,000 fields: 4-byte values through TFileStream
// against fwrite of the same values, and a binary formatter writing straight onto a TFileStream
// against the same formatter writing into memory, saved once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

namespace {

std::string Chemin() {
  return (std::filesystem::temp_directory_path() / ("solvara-bench-flux-" + std::to_string(::getpid()))).string();
}

struct LibererFormateur {
  void operator()(TBinaryFormatter* AFormateur) const { AFormateur->Free(); }
};

void BM_EcrireChamps(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String chemin = Utf8Decode(Chemin());
  for (auto _ : AEtat) {
    TFileStream f(chemin, fmCreate);
    for (Integer i = 0; i < n; ++i) f.WriteBuffer(&i, sizeof i);
    f.Vider();
  }
  std::filesystem::remove(Chemin());
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

void BM_EcrireChamps_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const std::string chemin = Chemin();
  for (auto _ : AEtat) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    for (Integer i = 0; i < n; ++i)
      if (std::fwrite(&i, sizeof i, 1, f) != 1) AEtat.SkipWithError("fwrite failed");
    std::fclose(f);
  }
  std::filesystem::remove(chemin);
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

void Formater(TBinaryFormatter* AFormateur, Integer AN) {
  for (Integer i = 0; i < AN; ++i) AFormateur->EcrireInteger(i);
}

void BM_FormaterSurFichier(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String chemin = Utf8Decode(Chemin());
  for (auto _ : AEtat) {
    TFileStream f(chemin, fmCreate);
    std::unique_ptr<TBinaryFormatter, LibererFormateur> formateur(Creer<TBinaryFormatter>(TEncoding::UTF8(), &f, false));
    Formater(formateur.get(), n);
    f.Vider();
  }
  std::filesystem::remove(Chemin());
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

void BM_FormaterSurFichier_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String chemin = Utf8Decode(Chemin());
  for (auto _ : AEtat) {
    TMemoryStream m;
    std::unique_ptr<TBinaryFormatter, LibererFormateur> formateur(Creer<TBinaryFormatter>(TEncoding::UTF8(), &m, false));
    Formater(formateur.get(), n);
    m.SaveToFile(chemin);
  }
  std::filesystem::remove(Chemin());
  AEtat.SetItemsProcessed(AEtat.iterations() * n);
}

#define SV_TAILLES ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EcrireChamps) SV_TAILLES;
BENCHMARK(BM_EcrireChamps_Base) SV_TAILLES;
BENCHMARK(BM_FormaterSurFichier) SV_TAILLES;
BENCHMARK(BM_FormaterSurFichier_Base) SV_TAILLES;

}  // namespace
