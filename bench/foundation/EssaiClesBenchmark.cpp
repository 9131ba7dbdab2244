// The trial of 10,000 and 1,000,000 AES-128 keys on one block (what an identification does with
// every user's key), each key one operation: on one thread in each way of the processor's AES
// instructions that this processor runs (BM_EssaiClesAES128Par128, Par256 and Par512: registers of
// 16, 32 and 64 bytes), and cut into shares on every processor as the login does
// (BM_EssaiClesAES128EnParallele); each against one raw EVP context given each key in turn on one
// thread (the plain way of writing it).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "bench/commun/Operations.h"
#include "foundation/chiffrement/EssaiClesAES128.h"

namespace {

struct TEssai {
  std::vector<TCleAES128> Cles;
  Byte Clair[16] = {}, Chiffre[16] = {};
  // The keys at random; the block enciphers to Chiffre under the last key only.
  explicit TEssai(std::size_t ANombre) : Cles(ANombre) {
    std::mt19937_64 alea(ANombre);
    for (TCleAES128& c : Cles)
      for (Byte& o : c) o = Byte(alea());
    for (Byte& o : Clair) o = Byte(alea());
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, Cles.back().data(), nullptr);
    EVP_EncryptUpdate(c, Chiffre, &n, Clair, 16);
    EVP_CIPHER_CTX_free(c);
  }
  void Verifier(benchmark::State& AEtat, const std::vector<std::size_t>& APositions) const {
    if (APositions != std::vector<std::size_t>{Cles.size() - 1}) AEtat.SkipWithError("wrong keys found");
  }
};

void EssaiClesAES128(benchmark::State& AEtat, TJeuInstructionsAES AJeu) {
  const TEssai essai(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    std::vector<std::size_t> positions;
    ChercherClesAES128(
        essai.Cles.data(), essai.Cles.size(), essai.Clair, essai.Chiffre,
        [&](std::size_t p) {
          positions.push_back(p);
          return true;
        },
        AJeu);
    essai.Verifier(AEtat, positions);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_EssaiClesAES128EnParallele(benchmark::State& AEtat) {
  const TEssai essai(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat)
    essai.Verifier(AEtat, ChercherClesAES128EnParallele(essai.Cles.data(), essai.Cles.size(), essai.Clair,
                                                        essai.Chiffre, [](std::size_t) { return true; }));
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void EssaiClesAES128_Base(benchmark::State& AEtat, std::size_t ANombre) {
  const TEssai essai(ANombre);
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  for (auto _ : AEtat) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < essai.Cles.size(); ++i) {
      Byte bloc[16];
      int n = 0;
      EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, essai.Cles[i].data(), nullptr);
      EVP_EncryptUpdate(c, bloc, &n, essai.Clair, 16);
      if (std::memcmp(bloc, essai.Chiffre, 16) == 0) positions.push_back(i);
    }
    essai.Verifier(AEtat, positions);
  }
  EVP_CIPHER_CTX_free(c);
  CompterOperations(AEtat, static_cast<double>(ANombre));
}

void BM_EssaiClesAES128EnParallele_Base(benchmark::State& AEtat) {
  EssaiClesAES128_Base(AEtat, static_cast<std::size_t>(AEtat.range(0)));
}

// The ways this processor runs, each beside its baseline.
const bool kEnregistres = [] {
  const std::pair<TJeuInstructionsAES, const char*> ways[] = {{TJeuInstructionsAES::AES128Bits, "128"},
                                                               {TJeuInstructionsAES::VAES256Bits, "256"},
                                                               {TJeuInstructionsAES::VAES512Bits, "512"}};
  const auto& jeux = JeuxInstructionsAES();
  for (const auto& [jeu, largeur] : ways) {
    if (std::find(jeux.begin(), jeux.end(), jeu) == jeux.end()) continue;
    const std::string nom = std::string("BM_EssaiClesAES128Par") + largeur;
    benchmark::RegisterBenchmark(nom.c_str(), [jeu = jeu](benchmark::State& AEtat) { EssaiClesAES128(AEtat, jeu); })
        ->Arg(10'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((nom + "_Base").c_str(),
                                 [](benchmark::State& AEtat) {
                                   EssaiClesAES128_Base(AEtat, static_cast<std::size_t>(AEtat.range(0)));
                                 })
        ->Arg(10'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK(BM_EssaiClesAES128EnParallele)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EssaiClesAES128EnParallele_Base)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
