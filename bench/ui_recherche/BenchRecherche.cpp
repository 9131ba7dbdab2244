// The smart search: filtering n texts (10,000, 100,000 and 1,000,000) with a two-word query, beside
// a raw loop of two finds over the same texts folded to upper case beforehand (the filter's work
// minus cutting the query into words and keeping the positions). One operation is one text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/commun/Operations.h"
#include "ui/lists/recherche/RechercheTexte.h"

namespace {

const char16_t* const KNoms[] = {u"Dupont", u"Martin", u"Durand", u"Lefèvre", u"Moreau", u"Élève", u"Garnier", u"Dubois"};
const char16_t* const KPrenoms[] = {u"Jean", u"Anne", u"Paul", u"Léa", u"Marc", u"Julie", u"Hugo"};
constexpr const char16_t* KRequete = u"jean du";

std::vector<std::u16string> Textes(int ANombre) {
  std::vector<std::u16string> textes;
  textes.reserve(size_t(ANombre));
  for (int i = 0; i < ANombre; ++i) {
    const std::string numero = std::to_string(i);
    textes.push_back(std::u16string(KNoms[i % 8]) + u" " + KPrenoms[(i / 8) % 7] + u" " + std::u16string(numero.begin(), numero.end()));
  }
  return textes;
}

void BM_FiltrerRecherche(benchmark::State& AEtat) {
  TIndexRecherche index;
  index.Assigner(Textes(int(AEtat.range(0))));
  for (auto _ : AEtat) benchmark::DoNotOptimize(index.Filtrer(KRequete));
  CompterOperations(AEtat, double(AEtat.range(0)));
}

void BM_FiltrerRecherche_Base(benchmark::State& AEtat) {
  std::vector<std::u16string> majuscules;
  for (const std::u16string& texte : Textes(int(AEtat.range(0)))) majuscules.push_back(MajusculesAscii(texte));
  const std::u16string premier = u"JEAN", second = u"DU";
  for (auto _ : AEtat) {
    int trouves = 0;
    for (const std::u16string& texte : majuscules)
      trouves += texte.find(premier) != std::u16string::npos && texte.find(second) != std::u16string::npos;
    benchmark::DoNotOptimize(trouves);
  }
  CompterOperations(AEtat, double(AEtat.range(0)));
}

BENCHMARK(BM_FiltrerRecherche)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiltrerRecherche_Base)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
