// The virtual list: painting one page of an 8-column list of n rows (10,000, 100,000 and
// 1,000,000) into a picture, and 1,000 wheel steps each followed by the page painted again;
// beside a raw QPainter loop filling and writing the same cells with the same font (the list's
// work minus its layout, areas, lines and events).
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/commun/InterfaceBanc.h"
#include "bench/commun/Operations.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "ui/lists/grille/QuilloDrawAbstractList.h"

namespace {

// Paints a fixed 640 x 400 page of numbered cells, either by the list control or by a direct
// QPainter loop. For the control, Liste sets up the grid and its cell handler, and Peindre sends
// WM_PAINT with the canvas of a bitmap, on which the handler writes each text. Only the row count
// varies between the sizes, so the figures show how far the cost of a page depends on the length
// of the list.
constexpr int KColonnes = 8, KLargeur = 640, KHauteur = 400, KPas = 1000;

// Column 3 of row 12 gives "3:12". Widening char by char is enough because the text holds only
// digits and a colon.
std::u16string TexteCellule(int ACol, int ARow) {
  const std::string texte = std::to_string(ACol) + ":" + std::to_string(ARow);
  return std::u16string(texte.begin(), texte.end());
}

std::unique_ptr<TQuilloDrawAbstractList> Liste(int ALignes) {
  auto liste = std::make_unique<TQuilloDrawAbstractList>();
  liste->SetBounds(0, 0, KLargeur + 4, KHauteur + 4);
  liste->SetScrollBars(TScrollStyle::ssNone);
  liste->SetColCount(KColonnes);
  // 640 / 8 - 1 = 79 pixels, the cell width the raw loop fills within its step of 80.
  liste->SetDefaultColWidth(KLargeur / KColonnes - 1);
  // Rows are numbered 0 to ALignes, so the last one has the same number as the last the raw loop
  // can draw.
  liste->SetRowCount(ALignes + 1);
  liste->OnDrawCell = [](TQuilloDrawAbstractList* AListe, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState) {
    AListe->CanvasCourant()->TextOut(ARect.Left + 2, ARect.Top + 2, TexteCellule(ACol, ARow));
  };
  return liste;
}

void Peindre(TQuilloDrawAbstractList& AListe, TBitmap& APage) {
  AListe.Perform(WM_PAINT, WParamCanvas(&APage.Canvas()));
  benchmark::DoNotOptimize(APage.ScanLine(0));
}

// The raw loop: the rows from APremiere that fill the page, each cell filled and written.
void PeindreBrut(QPainter& APeintre, const QFont& APolice, int APremiere, int ALignes) {
  // Steps of 20 by 80 pixels: a full page is 400 / 20 = 20 rows, or 160 cells. Near the end of the
  // list the loop stops earlier, after row ALignes.
  const int hauteur = 19 + 1, largeur = KLargeur / KColonnes;
  APeintre.setFont(APolice);
  for (int y = 0, ligne = APremiere; y < KHauteur && ligne <= ALignes; y += hauteur, ++ligne)
    for (int c = 0; c < KColonnes; ++c) {
      const QRect cellule(c * largeur, y, largeur - 1, hauteur - 1);
      // The first column and the first row drawn get the grey of headings, the other cells white.
      APeintre.fillRect(cellule, c == 0 || ligne == APremiere ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white));
      APeintre.drawText(cellule.x() + 2, cellule.y() + 2 + QFontMetrics(APolice).ascent(), VersQString(TexteCellule(c, ligne)));
    }
}

void BM_PageListe(benchmark::State& AEtat) {
  InterfaceBanc();
  auto liste = Liste(int(AEtat.range(0)));
  TBitmap page(KLargeur, KHauteur);
  for (auto _ : AEtat) Peindre(*liste, page);
  CompterOperations(AEtat, 1);
}

void BM_PageListe_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  QImage page(KLargeur, KHauteur, QImage::Format_RGB32);
  // The painter stays open on the image across the passes, so starting it is not timed.
  QPainter peintre(&page);
  const QFont police = VersQFont(TFont{});
  for (auto _ : AEtat) {
    PeindreBrut(peintre, police, 1, int(AEtat.range(0)));
    benchmark::DoNotOptimize(page.bits());
  }
  CompterOperations(AEtat, 1);
}

void BM_MoletteListe(benchmark::State& AEtat) {
  InterfaceBanc();
  auto liste = Liste(int(AEtat.range(0)));
  TBitmap page(KLargeur, KHauteur);
  // One wheel notch down. The delta is the signed high word of the parameter, so -120 is packed as
  // 16 bits, 0xFF88, leaving the low word of key states at 0.
  const WPARAM bas = MAKEWPARAM(0, unsigned(uint16_t(int16_t(-120))));
  for (auto _ : AEtat) {
    // Back to the top, so that each pass scrolls over the same rows.
    liste->SetTopRow(1);
    for (int i = 0; i < KPas; ++i) {
      liste->Perform(WM_MOUSEWHEEL, bas, 0);
      Peindre(*liste, page);
    }
  }
  CompterOperations(AEtat, KPas);
}

void BM_MoletteListe_Base(benchmark::State& AEtat) {
  InterfaceBanc();
  QImage page(KLargeur, KHauteur, QImage::Format_RGB32);
  QPainter peintre(&page);
  const QFont police = VersQFont(TFont{});
  for (auto _ : AEtat) {
    // Moves the page down one row per step, its first row going from 1 to 1000; even the
    // 10,000-row case never runs out of rows.
    for (int i = 0; i < KPas; ++i) PeindreBrut(peintre, police, 1 + i, int(AEtat.range(0)));
    benchmark::DoNotOptimize(page.bits());
  }
  // Counts each step as one operation, so the rate is per scrolled and repainted page.
  CompterOperations(AEtat, KPas);
}

BENCHMARK(BM_PageListe)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageListe_Base)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoletteListe)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoletteListe_Base)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
