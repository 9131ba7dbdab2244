// A page of text cells (50 columns × 20 rows, repeated until the count is reached) painted
// through TCanvas (a filled cell and its text) and, as the baseline, through QPainter directly
// with the same font, on an image of the same size.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

// Both benchmarks lay the same cells on a page, one through the TCanvas of a TBitmap, the other
// through a QPainter on a QImage. A cell index runs along the rows, wraps to the top of the page
// once it is full, and gives the cell its place, its shade and its text from TexteCellule. Page
// and font are set up before the timed loop, so only the painting is measured.
constexpr int KColonnes = 50, KLignes = 20, KLargeur = 40, KHauteur = 16;

// The text is four characters long whatever the index, as both parts wrap: 27 gives "C7.B".
std::u16string TexteCellule(int I) { return u"C" + std::u16string(1, char16_t(u'0' + I % 10)) + u"." + std::u16string(1, char16_t(u'A' + I % 26)); }

void BM_GrilleCanvas(benchmark::State& AEtat) {
  InterfaceBanc();
  TBitmap page(KColonnes * KLargeur, KLignes * KHauteur);
  TCanvas& canvas = page.Canvas();
  canvas.Font.Name = u"Tahoma";
  canvas.Font.Size = 8;
  const int cellules = int(AEtat.range(0));
  for (auto _ : AEtat) {
    for (int i = 0; i < cellules; ++i) {
      // Index 1075 falls in column 25 and row 21, which wraps to row 1.
      const int c = i % KColonnes, l = (i / KColonnes) % KLignes;
      // The three bytes of the grey are equal, so it matches the baseline's QColor whichever end
      // red is stored at.
      canvas.Brush.Color = (l % 2) ? 0xF5F5F5 : clWhite;
      const TRect cellule = Bounds(c * KLargeur, l * KHauteur, KLargeur, KHauteur);
      canvas.FillRect(cellule);
      canvas.TextOut(cellule.Left + 2, cellule.Top + 1, TexteCellule(i));
    }
    benchmark::DoNotOptimize(page.ScanLine(0));
  }
  CompterOperations(AEtat, static_cast<double>(cellules));
}

void BM_GrilleCanvas_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  QImage page(KColonnes * KLargeur, KLignes * KHauteur, QImage::Format_RGB32);
  QPainter peintre(&page);
  TFont police;
  police.Name = u"Tahoma";
  police.Size = 8;
  peintre.setFont(VersQFont(police));
  peintre.setPen(Qt::black);
  const QFontMetrics mesures(peintre.font());
  const int cellules = int(AEtat.range(0));
  for (auto _ : AEtat) {
    for (int i = 0; i < cellules; ++i) {
      const int c = i % KColonnes, l = (i / KColonnes) % KLignes;
      const QColor fond = (l % 2) ? QColor(0xF5, 0xF5, 0xF5) : QColor(Qt::white);
      const QRect cellule(c * KLargeur, l * KHauteur, KLargeur, KHauteur);
      peintre.fillRect(cellule, fond);
      const QString texte = VersQString(TexteCellule(i));
      // The text's box is filled a second time in the row's colour, which costs time but changes
      // no pixel.
      peintre.fillRect(cellule.left() + 2, cellule.top() + 1, mesures.horizontalAdvance(texte), mesures.height(), fond);
      // drawText places the baseline of the text, not its top, hence the ascent added.
      peintre.drawText(cellule.left() + 2, cellule.top() + 1 + mesures.ascent(), texte);
    }
    benchmark::DoNotOptimize(page.constBits());
  }
  CompterOperations(AEtat, static_cast<double>(cellules));
}

BENCHMARK(BM_GrilleCanvas)->Arg(KColonnes * KLignes)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleCanvas_Base)->Arg(KColonnes * KLignes)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
