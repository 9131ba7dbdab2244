// Writing and reading a whole base file: the image serialised in memory, written beside the file,
// flushed and renamed over it; then read back into empty tables. The baselines write and read
// the same bytes with plain write and read calls (the write also flushed), in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/support/String.h"
#include "foundation/types/TypeInfo.h"
#include "store/fichier/NetBase.h"

struct TypeArticleBench {
  Cardinal Ident;
  Integer Code;
  String Nom;
};
DECLARE_RECORD(TypeArticleBench, Ident, Code, Nom)

namespace {

using TTableBench = TXi<TypeArticleBench, TXiClientServeur_>;

class TBaseBench : public TNetBase {
 public:
  TTableBench Table;
  ~TBaseBench() override { OublierNetDonnees(); }

  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    const Integer r = TNetBase::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    return r == 0 && ACode == 1 ? 1 : r;
  }

 protected:
  void CreerNetDonnees() override { CreerNetXiTrans(u"ARTICLES", &Table); }
};

std::string Chemin() { return (std::filesystem::temp_directory_path() / "solvara_bench_base.dat").string(); }

std::unique_ptr<TBaseBench> BaseRemplie(Integer AN) {
  std::unique_ptr<TBaseBench> base(Creer<TBaseBench>());
  base->CreerBase(Utf8Decode(Chemin()));
  for (Integer i = 0; i < AN; ++i) {
    TypeArticleBench a{0, i, u"Article " + IntToStr(i)};
    base->Table.CreerArticle(&a);
  }
  base->EcrireBase();
  return base;
}

std::string Octets() {
  std::string octets(std::filesystem::file_size(Chemin()), '\0');
  const int f = open(Chemin().c_str(), O_RDONLY);
  if (read(f, octets.data(), octets.size()) != static_cast<ssize_t>(octets.size())) octets.clear();
  close(f);
  return octets;
}

void BM_EcrireBase(benchmark::State& AEtat) {
  auto base = BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  for (auto _ : AEtat) base->EcrireBase();
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(std::filesystem::file_size(Chemin())));
}

void BM_EcrireBase_Base(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  const std::string octets = Octets();
  const std::string copie = Chemin() + ".brut";
  for (auto _ : AEtat) {
    const int f = open(copie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(f, octets.data(), octets.size()));
    fsync(f);
    close(f);
  }
  std::remove(copie.c_str());
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(octets.size()));
}

void BM_LireBase(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  for (auto _ : AEtat) {
    std::unique_ptr<TBaseBench> base(Creer<TBaseBench>());
    base->LireBaseDepuisFichiers(Utf8Decode(Chemin()), {GOF_LectureSeule});
    benchmark::DoNotOptimize(base->Table.GetNombreArticles());
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(std::filesystem::file_size(Chemin())));
}

void BM_LireBase_Base(benchmark::State& AEtat) {
  BaseRemplie(static_cast<Integer>(AEtat.range(0)));
  const auto taille = std::filesystem::file_size(Chemin());
  std::string octets(taille, '\0');
  for (auto _ : AEtat) {
    const int f = open(Chemin().c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(f, octets.data(), octets.size()));
    close(f);
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * static_cast<int64_t>(taille));
}

}  // namespace

BENCHMARK(BM_EcrireBase)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcrireBase_Base)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireBase_Base)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
