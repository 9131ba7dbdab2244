// The copy of a list: the text capture of a 6-column list of n rows (10,000, 100,000 and
// 1,000,000), each cell drawn once more into the recording canvas and each row joined as a
// delimited line; beside the same lines joined straight from the data the cells show.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "ui/lists/grille/QuilloDrawAbstractList.h"
#include "ui/lists/skinliste/CaptureTexteListe.h"

namespace {

constexpr int KColonnes = 6;

// The data of the list: one text per cell.
std::vector<std::vector<std::u16string>> Donnees(int ALignes) {
  std::vector<std::vector<std::u16string>> donnees(size_t(ALignes + 1));
  for (int l = 0; l <= ALignes; ++l)
    for (int c = 0; c < KColonnes; ++c) {
      const std::string t = "c" + std::to_string(c) + "-" + std::to_string(l);
      donnees[size_t(l)].emplace_back(t.begin(), t.end());
    }
  return donnees;
}

void BM_CopieListe(benchmark::State& AEtat) {
  InterfaceBanc();
  const int lignes = int(AEtat.range(0));
  const auto donnees = Donnees(lignes);
  TQuilloDrawAbstractList liste;
  liste.SetScrollBars(TScrollStyle::ssNone);
  liste.SetColCount(KColonnes);
  liste.SetRowCount(lignes + 1);
  liste.OnDrawCell = [&](TQuilloDrawAbstractList* AListe, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState) {
    AListe->CanvasCourant()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, donnees[size_t(ARow)][size_t(ACol)]);
  };
  for (auto _ : AEtat) {
    std::vector<std::u16string> lignesCapturees;
    int colonnes = 0;
    CaptureTexteListe(liste, u'\t', nullptr, lignesCapturees, nullptr, colonnes, nullptr, nullptr);
    std::u16string texte;
    for (const std::u16string& l : lignesCapturees) texte += l + u"\r\n";
    benchmark::DoNotOptimize(texte.data());
  }
  CompterOperations(AEtat, double(lignes));
}

void BM_CopieListe_Base(benchmark::State& AEtat) {
  const int lignes = int(AEtat.range(0));
  const auto donnees = Donnees(lignes);
  for (auto _ : AEtat) {
    std::u16string texte;
    for (const auto& ligne : donnees) {
      texte += TexteDelimite(ligne, u'\t');
      texte += u"\r\n";
    }
    benchmark::DoNotOptimize(texte.data());
  }
  CompterOperations(AEtat, double(lignes));
}

BENCHMARK(BM_CopieListe)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopieListe_Base)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
