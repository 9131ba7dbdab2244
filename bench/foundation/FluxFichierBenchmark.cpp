// Files written field by field, at 10,000 and 1,000,000 fields: 4-byte values through TFileStream
// against fwrite of the same values, and a binary formatter writing straight onto a TFileStream
// against what one writes instead: a hand-written encoder of the same bytes (little-endian, each
// value through fwrite), its file checked against the formatter's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/commun/Operations.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

namespace {

// The process id in the name keeps two runs at the same time off each other's file. Within one run
// the four benchmarks share the path, so each one removes the file when it is done.
std::string Chemin() {
  return (std::filesystem::temp_directory_path() / ("solvara-bench-flux-" + std::to_string(::getpid()))).string();
}

// Lets a unique_ptr release the formatter through Free() instead of delete.
struct LibererFormateur {
  void operator()(TBinaryFormatter* AFormateur) const { AFormateur->Free(); }
};

void BM_EcrireChamps(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String chemin = Utf8Decode(Chemin());
  for (auto _ : AEtat) {
    // Opened inside the loop, so creating and closing the file are timed, as fopen and fclose are
    // in the baseline.
    TFileStream f(chemin, fmCreate);
    for (Integer i = 0; i < n; ++i) f.WriteBuffer(&i, sizeof i);
    f.Vider();
  }
  std::filesystem::remove(Chemin());
  CompterOperations(AEtat, static_cast<double>(n));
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
  CompterOperations(AEtat, static_cast<double>(n));
}

// Shared by the timed run and by the baseline's check, so that both produce the values 0 to AN - 1
// in the same order.
void Formater(TBinaryFormatter* AFormateur, Integer AN) {
  for (Integer i = 0; i < AN; ++i) AFormateur->EcrireInteger(i);
}

void BM_FormaterSurFichier(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const String chemin = Utf8Decode(Chemin());
  for (auto _ : AEtat) {
    TFileStream f(chemin, fmCreate);
    // Declared after the stream it writes to, so it is destroyed first, while f still exists.
    std::unique_ptr<TBinaryFormatter, LibererFormateur> formateur(Creer<TBinaryFormatter>(TEncoding::UTF8(), &f, false));
    Formater(formateur.get(), n);
    f.Vider();
  }
  std::filesystem::remove(Chemin());
  CompterOperations(AEtat, static_cast<double>(n));
}

void BM_FormaterSurFichier_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  const std::string chemin = Chemin();
  for (auto _ : AEtat) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    for (Integer i = 0; i < n; ++i) {
      // Unsigned, so that the shifts below work on plain bits. 10,000 is 0x2710 and goes out as
      // the bytes 10 27 00 00.
      const auto u = static_cast<std::uint32_t>(i);
      const unsigned char octets[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                       static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
      if (std::fwrite(octets, 4, 1, f) != 1) AEtat.SkipWithError("fwrite failed");
    }
    std::fclose(f);
  }
  // The same bytes as the formatter's.
  TMemoryStream m;
  // The comparison runs after the timed loop and costs the measure nothing. It reads the file left
  // by the last iteration, complete since fclose, so the file may be removed only afterwards.
  std::unique_ptr<TBinaryFormatter, LibererFormateur> formateur(Creer<TBinaryFormatter>(TEncoding::UTF8(), &m, false));
  Formater(formateur.get(), n);
  TMemoryStream fichier;
  fichier.LoadFromFile(Utf8Decode(chemin));
  if (fichier.Bytes() != m.Bytes()) AEtat.SkipWithError("not the formatter's bytes");
  std::filesystem::remove(chemin);
  CompterOperations(AEtat, static_cast<double>(n));
}

// Written right after BENCHMARK(...), whose registration it continues. The sizes make files of
// 40,000 and 4,000,000 bytes for the raw 4-byte writes.
#define SV_TAILLES ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EcrireChamps) SV_TAILLES;
BENCHMARK(BM_EcrireChamps_Base) SV_TAILLES;
BENCHMARK(BM_FormaterSurFichier) SV_TAILLES;
BENCHMARK(BM_FormaterSurFichier_Base) SV_TAILLES;

}  // namespace
