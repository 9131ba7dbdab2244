// Frame encoding and decoding against the raw libraries on the same bytes: zlib at its default
// level plus AES-128-CBC (OpenSSL EVP). Each case "X/n" has its baseline "X_Base/n" in the same run,
// at 10,000 and 1,000,000 bytes; the main prints the ratio of their times.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/commun/Operations.h"
#include "comm/trame/CommunicationIp.h"

namespace {

// Text-like bytes: compressible, not trivially.
TBytes Donnees(std::size_t N) {
  TBytes d(N);
  // The fixed seed gives the same N bytes on every call, so a case and its baseline work on
  // identical data. Twenty equally likely letters carry about 4.3 bits per byte, which leaves the
  // compressor real work.
  std::mt19937 g(7);
  for (auto& b : d) b = static_cast<Byte>('a' + g() % 20);
  return d;
}

// Used both to encipher in TCommBanc and to decode in DecodeTrame: the two must agree on the key,
// or the frames would not open.
TypeFormatFluxDonnees FormatChiffre() {
  TypeFormatFluxDonnees f;
  f.Genre = GFD_Cryptees;
  f.Cle.Affecter(u"cle-de-session-du-banc");
  return f;
}

// An endpoint that keeps the frame it would send to one enciphered destination.
class TCommBanc : public TCommunicationIp {
 public:
  TCommBanc() { FActif = true; }
  TBytes Trame;
  std::size_t Recus = 0;

 protected:
  // Enciphering happens here, inside the send, so the time of EnvoyerOrdreRecord includes it and
  // Trame is ready to read when that call returns.
  void EnvoyerAuxDestinataires(const TypeInfosEchange&, const TBytes& ATrame) override {
    ChiffrerTrame(ATrame, FormatChiffre(), Trame);
  }
  bool TraiterOrdreReseau(const sockaddr_in&, TMessageRecu& AMessage) override {
    // Summing payload sizes lets DecodeTrame prove after its loop that every frame was really
    // decoded.
    Recus += AMessage.Parametre.size();
    return true;
  }
};

void EncodeTrame(benchmark::State& AEtat) {
  const TBytes d = Donnees(static_cast<std::size_t>(AEtat.range(0)));
  TCommBanc c;
  for (auto _ : AEtat) {
    c.EnvoyerOrdreRecord(TypeInfosEchange{1, GE_Unique}, 0x70003, d.data(), static_cast<Integer>(d.size()));
    benchmark::DoNotOptimize(c.Trame.data());
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

// Key and vector are drawn per object, so what one instance enciphers can only be deciphered by
// that same instance.
struct TAesBrut {
  unsigned char Cle[16], Vecteur[16];
  TAesBrut() {
    RAND_bytes(Cle, 16);
    RAND_bytes(Vecteur, 16);
  }
  std::size_t Traiter(bool AChiffrer, const Byte* AEntree, std::size_t ATaille, Byte* ASortie) const {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, Cle, Vecteur, AChiffrer ? 1 : 0);
    EVP_CipherUpdate(c, ASortie, &n1, AEntree, static_cast<int>(ATaille));
    // The default padding adds 1 to 16 bytes when enciphering: 10,000 bytes are 625 full blocks,
    // so this call adds a whole block and the total is 10,016. The output therefore needs 16 bytes
    // more than the input.
    EVP_CipherFinal_ex(c, ASortie + n1, &n2);
    EVP_CIPHER_CTX_free(c);
    return static_cast<std::size_t>(n1 + n2);
  }
};

void EncodeTrame_Base(benchmark::State& AEtat) {
  const TBytes d = Donnees(static_cast<std::size_t>(AEtat.range(0)));
  const TAesBrut aes;
  TBytes z(compressBound(d.size())), chiffre(z.size() + 16);
  for (auto _ : AEtat) {
    // compress2 reads n as the room available and overwrites it with the compressed length, so it
    // is set again each round.
    uLongf n = z.size();
    compress2(z.data(), &n, d.data(), d.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(aes.Traiter(true, z.data(), n, chiffre.data()));
  }
  // The bytes counted are those of the payload before compression, as in EncodeTrame, so the two
  // rates compare directly.
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void DecodeTrame(benchmark::State& AEtat) {
  const TBytes d = Donnees(static_cast<std::size_t>(AEtat.range(0)));
  TCommBanc c;
  c.EnvoyerOrdreRecord(TypeInfosEchange{1, GE_Unique}, 0x70003, d.data(), static_cast<Integer>(d.size()));
  // The frame is built once, outside the timing, and the same bytes are fed in each round.
  const TBytes trame = c.Trame;
  auto buffer = TBufferDynamique::Creer();
  for (auto _ : AEtat) {
    buffer->Put(trame.data(), static_cast<Integer>(trame.size()));
    c.TraiterBufferReception(*buffer, sockaddr_in{}, FormatChiffre(), u"", TailleMaxTrame);
  }
  // With 10,000 bytes and 3 iterations, Recus must be 30,000; a lost or refused frame makes the
  // case report an error instead of a flattering time.
  if (c.Recus != d.size() * AEtat.iterations()) AEtat.SkipWithError("frames not decoded");
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void DecodeTrame_Base(benchmark::State& AEtat) {
  const TBytes d = Donnees(static_cast<std::size_t>(AEtat.range(0)));
  const TAesBrut aes;
  TBytes z(compressBound(d.size()));
  uLongf nz = z.size();
  compress2(z.data(), &nz, d.data(), d.size(), Z_DEFAULT_COMPRESSION);
  TBytes chiffre(nz + 16);
  // Cut to the exact enciphered length, since deciphering looks for the padding in the last block
  // and spare bytes would break it.
  chiffre.resize(aes.Traiter(true, z.data(), nz, chiffre.data()));
  TBytes clair(chiffre.size() + 16), sortie(d.size());
  for (auto _ : AEtat) {
    const std::size_t n = aes.Traiter(false, chiffre.data(), chiffre.size(), clair.data());
    // Reset each round for the same reason as in the encoding: uncompress takes the capacity in
    // and gives the length back.
    uLongf ns = sortie.size();
    uncompress(sortie.data(), &ns, clair.data(), n);
    benchmark::DoNotOptimize(sortie.data());
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

BENCHMARK(EncodeTrame)->Arg(10000)->Arg(1000000);
BENCHMARK(EncodeTrame_Base)->Arg(10000)->Arg(1000000);
BENCHMARK(DecodeTrame)->Arg(10000)->Arg(1000000);
BENCHMARK(DecodeTrame_Base)->Arg(10000)->Arg(1000000);

}  // namespace

