// The HTML subset: parsing a text of n bytes (10,000, 50,000 and 1,000,000), measuring it at a
// width of 600 pixels and drawing its first page (640 x 480) into a picture, beside Qt's own rich
// text document given the same text (setHtml, layout of the whole text, drawContents of the same
// page). One run each; the shared main prints the ratio.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <string>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "ui/lists/html/HtmlDocument.h"

namespace {

constexpr int KLargeur = 640, KHauteur = 480;

// Paragraphs of words with bold, italic and coloured runs and a link, up to ATaille characters.
std::u16string Texte(size_t ATaille) {
  static const std::u16string paragraphe =
      u"<p>Le contrôleur <b>surveille</b> les postes et <i>journalise</i> chaque événement du réseau ; "
      u"<span style=\"color:#C00000\">les erreurs</span> renvoient vers <a href=\"https://exemple.fr/aide\">l'aide</a>.</p>";
  std::u16string r;
  while (r.size() + paragraphe.size() <= ATaille) r += paragraphe;
  return r;
}

void BM_DocumentHtml(benchmark::State& AEtat) {
  InterfaceBanc();
  const std::u16string texte = Texte(size_t(AEtat.range(0)));
  TBitmap page(KLargeur, KHauteur);
  // One run before the measure: fonts and caches are set up outside it, as for the baseline.
  const auto executer = [&] {
    THtmlDocument document;
    document.SetHTMLString(texte);
    document.PrepareDocument();
    TypeDrawErrors erreurs = 0;
    benchmark::DoNotOptimize(document.Draw(page.Canvas(), Rect(0, 0, 600, KHauteur), doCalcSize, erreurs));
    document.Draw(page.Canvas(), Rect(0, 0, KLargeur, KHauteur), 0, erreurs);
    benchmark::DoNotOptimize(page.ScanLine(0));
  };
  executer();
  for (auto _ : AEtat) executer();
  CompterOctets(AEtat, double(texte.size()));
}

void BM_DocumentHtml_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  const QString texte = VersQString(Texte(size_t(AEtat.range(0))));
  QImage page(KLargeur, KHauteur, QImage::Format_RGB32);
  const auto executer = [&] {
    QTextDocument document;
    document.setDefaultFont(VersQFont(TFont{}));
    document.setHtml(texte);
    document.setTextWidth(600);
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    QPainter peintre(&page);
    peintre.fillRect(page.rect(), Qt::white);
    document.drawContents(&peintre, QRectF(0, 0, KLargeur, KHauteur));
    benchmark::DoNotOptimize(page.bits());
  };
  executer();
  for (auto _ : AEtat) executer();
  CompterOctets(AEtat, double(texte.size()));
}

BENCHMARK(BM_DocumentHtml)->Arg(10000)->Arg(50000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentHtml_Base)->Arg(10000)->Arg(50000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
