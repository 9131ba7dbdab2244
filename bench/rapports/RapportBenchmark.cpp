// A report of text rows (one line a block) generated into A4 pages through the image target at 96
// pixels per inch, without header or footer (the engine's own work: blocks, pages, documents); as
// the baseline, the same lines drawn straight into recorded pictures with QPainter, a new picture
// when one is full.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPicture>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "reports/moteur/CibleRapport.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

namespace {

// Generates the same text rows twice, through the report engine and with bare QPainter calls. On
// the engine side a TRapport is given an image target and a TImprimableRangees, whose overrides
// supply the block size, the drawing and the end test as the preview is built. The baseline does
// the page breaking by hand and keeps each page as a QPicture. Both sides share the row text, row
// height and font size, and count one operation per row.
constexpr int KHauteurLigne = 16, KTaillePolice = -12;

// The room number runs from 100 to 999 and then wraps: row 899 gives 999, row 900 gives 100 again.
String TexteLigne(int I) { return u"Cours " + IntToStr(I) + u" - salle B" + IntToStr(100 + I % 900); }

// No row is stored: FPosition is the only moving state and the text is made from it at drawing, so
// a million rows cost no memory here.
class TImprimableRangees : public TImprimable {
 public:
  TImprimableRangees(TRapport& ARapport, int ANombre) : TImprimable(ARapport), FNombre(ANombre) {}
  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    TCanvas& canvas = *ABloc.Canvas();
    canvas.Font.Size = KTaillePolice;
    canvas.TextOut(ABloc.Rect().Left, ABloc.Rect().Top, TexteLigne(FPosition));
    return true;
  }
  void PasserAuBlocSuivant() override { ++FPosition; }
  bool EstEpuise() override { return FPosition >= FNombre; }
  // Goes back to the first row, so that the same object can be printed again from the start.
  void InitialiserImpression() override {
    TImprimable::InitialiserImpression();
    FPosition = 0;
  }
  void DonnerTailleBloc(bool, bool, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille) override {
    AOptions = obHauteurFixe;
    ATaille = TypeTailleImp{Rapport().TaillePage().cx, KHauteurLigne};
  }

 private:
  int FNombre;
  int FPosition = 0;
};

void BM_RapportRangees(benchmark::State& AEtat) {
  InterfaceBanc();
  const int rangees = int(AEtat.range(0));
  for (auto _ : AEtat) {
    // Report, target and printable are rebuilt in each pass, so their setup is part of the
    // measured time.
    TRapport rapport;
    TCibleRapportImage cible(rapport);
    cible.SetPrinterDisponible(false);
    cible.SetResolutionImposee(TypeResolutionImp{96, 96});
    cible.OptionsImage().RenduImage.FormatDocument = impA4;
    rapport.SetCibleRapport(&cible);
    TOptionsRapport& options = rapport.Options();
    options.Orientation = poPortrait;
    options.AvecDate = options.AvecPage = options.AvecEtab = options.AvecPied = options.AvecCopyright = false;
    TImprimableRangees& imprimable = rapport.CreerImprimable<TImprimableRangees>(rangees);
    imprimable.Options().GouttieresBlocs = TGouttieres(0, 0);
    rapport.LancerApercu();
    benchmark::DoNotOptimize(rapport.NumeroDernierePage());
    rapport.LibererApercu();
  }
  CompterOperations(AEtat, static_cast<double>(rangees));
}

void BM_RapportRangees_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  const int rangees = int(AEtat.range(0));
  TFont police;
  police.Name = u"Arial";
  police.Size = KTaillePolice;
  const QFont fonte = VersQFont(police);
  const QFontMetrics mesures(fonte);
  // The usable height of an A4 page at 96 pixels per inch within margins of 1 cm.
  constexpr int kHaut = 38, kBas = 1123 - 38;
  for (auto _ : AEtat) {
    std::vector<std::unique_ptr<QPicture>> pages;
    std::unique_ptr<QPainter> peintre;
    // Starting at the bottom makes the first row fail the fit test below, which opens the first
    // page.
    int y = kBas;
    for (int i = 0; i < rangees; ++i) {
      // A page takes 65 rows: row 65 would start at 38 + 65 * 16 = 1078 and end at 1094, past
      // 1085.
      if (y + KHauteurLigne > kBas) {
        if (peintre) peintre->end();
        // The painter keeps a raw pointer to its picture; holding pictures by unique_ptr keeps
        // that address fixed when the vector grows.
        pages.push_back(std::make_unique<QPicture>());
        peintre = std::make_unique<QPainter>(pages.back().get());
        peintre->setFont(fonte);
        y = kHaut;
      }
      // drawText expects the baseline of the text, so the ascent is added to the top of the row.
      peintre->drawText(38, y + mesures.ascent(), VersQString(TexteLigne(i)));
      y += KHauteurLigne;
    }
    if (peintre) peintre->end();
    benchmark::DoNotOptimize(pages.size());
  }
  CompterOperations(AEtat, static_cast<double>(rangees));
}

#define SV_TAILLES ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_RapportRangees) SV_TAILLES;
BENCHMARK(BM_RapportRangees_Base) SV_TAILLES;
#undef SV_TAILLES

}  // namespace
