// Characters per second of the script reducer with every option and a line length, on scripts of
// 10,000, 40,000, 200,000 and 1,000,000 characters made of a realistic piece repeated (comments, asserts,
// strings, regular expressions, debug zones); the growth is per character. Baseline: what one would
// write instead, a single pass over the same text that drops the comments and cuts every run of
// blanks to one, strings copied as they stand.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/commun/Operations.h"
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
  CompterOperations(AEtat, static_cast<double>(texte.size()));
}

bool Blanc(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

// One pass: comments dropped, blanks cut to one, strings kept whole.
String ReduireEnUnePasse(std::u16string_view ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (std::size_t i = 0, n = ATexte.size(); i < n;) {
    const char16_t c = ATexte[i];
    if (c == u'"' || c == u'\'') {
      std::size_t fin = i + 1;
      while (fin < n && ATexte[fin] != c) fin += ATexte[fin] == u'\\' ? 2 : 1;
      fin = std::min(fin + 1, n);
      resultat.append(ATexte.substr(i, fin - i));
      i = fin;
    } else if (c == u'/' && i + 1 < n && ATexte[i + 1] == u'/') {
      while (i < n && ATexte[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && ATexte[i + 1] == u'*') {
      const std::size_t fin = ATexte.find(u"*/", i + 2);
      i = fin == std::u16string_view::npos ? n : fin + 2;
    } else if (Blanc(c)) {
      while (i < n && Blanc(ATexte[i])) ++i;
      resultat += u' ';
    } else {
      resultat += c;
      ++i;
    }
  }
  return resultat;
}

void BM_Minification_Base(benchmark::State& AEtat) {
  const String texte = Script(std::size_t(AEtat.range(0)));
  for (auto _ : AEtat) {
    String reduit = ReduireEnUnePasse(texte);
    benchmark::DoNotOptimize(reduit.data());
  }
  CompterOperations(AEtat, static_cast<double>(texte.size()));
}

}  // namespace

BENCHMARK(BM_Minification)->Arg(10000)->Arg(40000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Minification_Base)->Arg(10000)->Arg(40000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
