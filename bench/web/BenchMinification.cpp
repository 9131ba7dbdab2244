// Characters per second of the script reducer with every option and a line length, on scripts of
// 10,000, 40,000, 200,000 and 1,000,000 characters made of a realistic piece repeated (comments, asserts,
// strings, regular expressions, debug zones). Baseline: memcpy of the same text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "foundation/support/Types.h"
#include "web/minification/OffuscateurJavascript.h"

namespace {

String Script(std::size_t ATaille) {
  static const String morceau =
      u"/* Calcul des services d'un enseignant */\n"
      u"function calculer(aService, aCoefficient) {\n"
      u"  assert(aService !== null);\n"
      u"  var   lTotal = 0;   // cumul\n"
      u"  for (var i = 0; i < aService.length; i++) {\n"
      u"    lTotal += aService[i].heures * aCoefficient - -1.5e-3;\n"
      u"  }\n"
      u"  /*[IF DEBUG]*/ console.log('total : ' + lTotal); /*[ENDIF DEBUG]*/\n"
      u"  var lMotif = /ab+c/g, lTexte = \"l'\\\"été\\\"\";\n"
      u"  if (lTotal > 10) { return lTotal; } else { return lMotif.test(lTexte) ? 1 : 0; }\n"
      u"}\n";
  String texte;
  texte.reserve(ATaille + morceau.size());
  while (texte.size() < ATaille) texte += morceau;
  texte.resize(ATaille);
  return texte;
}

const TypeOptionsOffuscation KOptions{TOO_SupprimerCommentaires, TOO_SupprimerCaracteresInutile, TOO_SupprimerAssert,
                                      TOO_SupprimerZoneDEBUG};

void BM_Minification(benchmark::State& AEtat) {
  const String texte = Script(std::size_t(AEtat.range(0)));
  TOffuscateurJavascript offuscateur(TLO_Javascript);
  for (auto _ : AEtat) {
    String reduit = offuscateur.OffuscerChaine(texte, u"banc.js", 500, KOptions);
    benchmark::DoNotOptimize(reduit.data());
  }
  AEtat.SetBytesProcessed(int64_t(AEtat.iterations()) * int64_t(texte.size() * sizeof(char16_t)));
}

void BM_Minification_Base(benchmark::State& AEtat) {
  const String texte = Script(std::size_t(AEtat.range(0)));
  String copie(texte.size(), u'\0');
  for (auto _ : AEtat) {
    std::memcpy(copie.data(), texte.data(), texte.size() * sizeof(char16_t));
    benchmark::DoNotOptimize(copie.data());
    benchmark::ClobberMemory();
  }
  AEtat.SetBytesProcessed(int64_t(AEtat.iterations()) * int64_t(texte.size() * sizeof(char16_t)));
}

}  // namespace

BENCHMARK(BM_Minification)->Arg(10000)->Arg(40000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Minification_Base)->Arg(10000)->Arg(40000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
