// The blacklist's decision at every TCP read, with 1,000 privilege ranges and 500 scored entries,
// against its baseline on the same address texts: the system's IPv4 parser and a std::map lookup
// of the entry. Each case "X/n" decides n addresses; "X_Base/n" is its baseline.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/commun/Operations.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/String.h"

namespace {

std::string Texte(uint32_t A) {
  return std::to_string(A >> 24) + "." + std::to_string((A >> 16) & 255) + "." + std::to_string((A >> 8) & 255) + "." +
         std::to_string(A & 255);
}

// The addresses asked about: a few thousand distinct ones, inside and outside the ranges.
const std::vector<std::string>& Adresses() {
  static const std::vector<std::string> a = [] {
    std::vector<std::string> r;
    std::mt19937 g(11);
    for (int i = 0; i < 4096; ++i) r.push_back(Texte(0x0A000000u + g() % 0x30000u));
    return r;
  }();
  return a;
}

struct TBlacklistBanc {
  TClassBlackListageClientServeur b{[] { return 46000.5; }};
  std::vector<String> textes;
  TBlacklistBanc() {
    b.LimiteBlackListage = {300, 300};
    b.DeclarerEvenement(u"Connexion", false, true, 20, 0);
    b.DelaiDePermanenceDansLaBlackListe = 1;
    for (uint32_t i = 0; i < 1000; ++i) {
      const uint32_t debut = 0x0A000000u + i * 64;
      b.AutorisationPlageIP(Utf8Decode(Texte(debut)), Utf8Decode(Texte(debut + 20)),
                            i % 2 ? ParametreSecuriteClientServeur_AdresseInderdite : ParametreSecuriteClientServeur_AdressePrivilegiee);
    }
    for (uint32_t i = 0; i < 500; ++i)
      b.EnregistrerResultatEvenement(u"Connexion", Utf8Decode(Texte(0x0A010000u + i * 7)), String(), true, u"banc");
    for (const std::string& t : Adresses()) textes.push_back(Utf8Decode(t));
  }
};

void AutoriserEvenement(benchmark::State& AEtat) {
  TBlacklistBanc banc;
  const std::size_t n = static_cast<std::size_t>(AEtat.range(0));
  for (auto _ : AEtat) {
    std::size_t autorises = 0;
    TDateTime delai;
    for (std::size_t i = 0; i < n; ++i) autorises += banc.b.AutoriserEvenement(banc.textes[i % banc.textes.size()], String(), delai);
    benchmark::DoNotOptimize(autorises);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void AutoriserEvenement_Base(benchmark::State& AEtat) {
  std::map<uint32_t, uint32_t> entrees;
  for (uint32_t i = 0; i < 500; ++i) entrees[0x0A010000u + i * 7] = 20;
  const std::vector<std::string>& adresses = Adresses();
  const std::size_t n = static_cast<std::size_t>(AEtat.range(0));
  for (auto _ : AEtat) {
    std::size_t trouves = 0;
    for (std::size_t i = 0; i < n; ++i) {
      in_addr a;
      inet_pton(AF_INET, adresses[i % adresses.size()].c_str(), &a);
      trouves += entrees.count(ntohl(a.s_addr));
    }
    benchmark::DoNotOptimize(trouves);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

BENCHMARK(AutoriserEvenement)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoriserEvenement_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
