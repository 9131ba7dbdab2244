// A4 pages of text, recorded once at 600 pixels per inch, written as one protected PDF in memory by
// the program's PDF writer (pages replayed on Qt's PDF writer, then document information and
// AES-256 by libqpdf); as the baseline, the same pictures replayed on Qt's PDF writer alone. 100
// and 10,000 pages: a million pages would hold some ten gigabytes of recordings and output, which
// no report of the program comes near.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <vector>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "platform/vcl/graphique/Canvas.h"
#include "reports/cibles/PDFKelvane.h"
#include "reports/moteur/Metafile.h"

namespace {

// An A4 page at 600 pixels per inch: 595 × 842 points.
constexpr int kLargeurPDF = 4961, kHauteurPDF = 7016, kLignesPDF = 40;

// The recorded pages, made once for the largest count asked.
const std::vector<std::unique_ptr<TMetafile>>& PagesPDF(int ANombre) {
  static std::vector<std::unique_ptr<TMetafile>> pages;
  while (static_cast<int>(pages.size()) < ANombre) {
    auto page = std::make_unique<TMetafile>();
    page->SetResolution(TypeResolutionImp{600, 600});
    page->SetTaille(kLargeurPDF, kHauteurPDF);
    {
      TMetafileCanvas canvas(*page);
      canvas.Font.Size = -100;
      for (int ligne = 0; ligne < kLignesPDF; ++ligne)
        canvas.TextOut(300, 300 + ligne * 160,
                       u"Page " + IntToStr(static_cast<Integer>(pages.size()) + 1) + u", cours " + IntToStr(ligne));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

void BM_PDFChiffre(benchmark::State& AEtat) {
  InterfaceBanc();
  const int nombre = int(AEtat.range(0));
  const auto& pages = PagesPDF(nombre);
  for (auto _ : AEtat) {
    TPDFKelvane pdf;
    pdf.SetSortieFichier(false);
    pdf.BeginDoc();
    for (int i = 0; i < nombre; ++i) pdf.DessinerPage(0, 0, 595, 842, *pages[std::size_t(i)], 600, 600);
    pdf.EndDoc();
    benchmark::DoNotOptimize(pdf.Document().size());
  }
  CompterOperations(AEtat, static_cast<double>(nombre));
}

void BM_PDFChiffre_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  const int nombre = int(AEtat.range(0));
  const auto& pages = PagesPDF(nombre);
  for (auto _ : AEtat) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    ecrivain.setResolution(1200);
    ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter peintre(&ecrivain);
    for (int i = 0; i < nombre; ++i) {
      if (i > 0) ecrivain.newPage();
      pages[std::size_t(i)]->DessinerEtire(peintre, Rect(0, 0, 9917, 14033));
    }
    peintre.end();
    benchmark::DoNotOptimize(octets.size());
  }
  CompterOperations(AEtat, static_cast<double>(nombre));
}

#define SV_PAGES ->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_PDFChiffre) SV_PAGES;
BENCHMARK(BM_PDFChiffre_Base) SV_PAGES;
#undef SV_PAGES

}  // namespace
