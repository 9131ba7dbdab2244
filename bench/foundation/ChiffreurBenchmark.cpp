// AES-128-CBC decryption of whole messages of 10,000 and 1,000,000 bytes through TChiffreurAES128
// (into the caller's buffer, and into a new array), against one raw EVP call on the same bytes
// with the same key and vector.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "bench/commun/Operations.h"
#include "foundation/chiffrement/ChiffreurAES128.h"

namespace {

// Builds the plaintext and its ciphertext outside the timed loops, so that the cases measure
// decryption alone.
struct TMessage {
  TChiffreurAES128 Chiffreur{TGUID::FromBytes(reinterpret_cast<const Byte*>("0123456789abcdef")), Integer(CRYPT_MODE_CBC)};
  TBytes Clair;
  TBytes Chiffre;
  explicit TMessage(std::size_t ATaille) : Clair(ATaille) {
    // Since 131 is odd, the bytes run through all 256 values before repeating: 7, 138, 13 (269 -
    // 256) and so on.
    for (std::size_t i = 0; i < ATaille; ++i) Clair[i] = Byte(i * 131 + 7);
    // Must come before Chiffrer: in CBC the vector enters the first block, and the baseline
    // decrypts with the vector read back from this same object.
    Chiffreur.SetVecteurInitialisation(TGUID::FromBytes(reinterpret_cast<const Byte*>("fedcba9876543210")));
    Chiffre = Chiffreur.Chiffrer(Clair);
  }
};

void BM_DechiffrerAES(benchmark::State& AEtat) {
  TMessage m(static_cast<std::size_t>(AEtat.range(0)));
  // Sized on the ciphertext, which is longer than the plaintext because of the padding; allocated
  // once, outside the timing.
  TBytes sortie(m.Chiffre.size());
  for (auto _ : AEtat) {
    Integer taille = 0;
    if (!m.Chiffreur.TryDechiffrer(m.Chiffre.data(), sortie.data(), Integer(sortie.size()), taille) ||
        std::size_t(taille) != m.Clair.size())
      AEtat.SkipWithError("decryption failed");
    benchmark::DoNotOptimize(sortie.data());
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_DechiffrerAESTableau(benchmark::State& AEtat) {
  TMessage m(static_cast<std::size_t>(AEtat.range(0)));
  for (auto _ : AEtat) {
    // The result array is created and released in each iteration, so its allocation is part of the
    // measured time.
    const TBytes clair = m.Chiffreur.Dechiffrer(m.Chiffre);
    if (clair.size() != m.Clair.size()) AEtat.SkipWithError("decryption failed");
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void Dechiffrer_Base(benchmark::State& AEtat) {
  TMessage m(static_cast<std::size_t>(AEtat.range(0)));
  TBytes sortie(m.Chiffre.size());
  // Key and vector are read back from the cipher object, so both sides use the same bytes.
  const auto cle = m.Chiffreur.Cle().ToBytes();
  const auto vecteur = m.Chiffreur.VecteurInitialisation().ToBytes();
  for (auto _ : AEtat) {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_DecryptInit_ex(c, EVP_aes_128_cbc(), nullptr, cle.data(), vecteur.data());
    EVP_DecryptUpdate(c, sortie.data(), &n1, m.Chiffre.data(), int(m.Chiffre.size()));
    // The padding is checked here: 10,000 bytes are 625 full blocks, so the ciphertext has one
    // more, 10,016 bytes; the update holds back the last block (n1 = 10,000) and the final call
    // adds n2 = 0.
    if (EVP_DecryptFinal_ex(c, sortie.data() + n1, &n2) != 1 || std::size_t(n1 + n2) != m.Clair.size())
      AEtat.SkipWithError("decryption failed");
    EVP_CIPHER_CTX_free(c);
    benchmark::DoNotOptimize(sortie.data());
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

// Both baselines run the same code, one under each measured case's name with _Base added.
void BM_DechiffrerAES_Base(benchmark::State& AEtat) { Dechiffrer_Base(AEtat); }
void BM_DechiffrerAESTableau_Base(benchmark::State& AEtat) { Dechiffrer_Base(AEtat); }

BENCHMARK(BM_DechiffrerAES)->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BM_DechiffrerAES_Base)->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BM_DechiffrerAESTableau)->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BM_DechiffrerAESTableau_Base)->Arg(10'000)->Arg(1'000'000);

}  // namespace
