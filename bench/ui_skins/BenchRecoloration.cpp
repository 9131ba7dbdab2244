// Recolouring a picture drawn in "Olive" into "Azur" with the engine the skins use (one engine per
// recolouring, its curves and cache built on the way), against a raw walk over the same pixels
// applying a colour table computed beforehand. Sizes are pixel counts: 100 × 100, 1000 × 1000 and
// 1024 × 1024. Both start each iteration by copying the untouched pixels back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>

#include "bench/commun/Operations.h"
#include "ui/controls/skins/BitmapChangeColor.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {

int Cote(int64_t APixels) { return APixels == 10000 ? 100 : APixels == 1000000 ? 1000 : 1024; }

// Shades between Olive's lightest and darkest, magenta and a few greys, as a skin picture has.
TBitmap ImageOlive(int ACote) {
  const TJeuxCouleurs olive = JeuCouleursPredefini(jpOlive);
  TBitmap image(ACote, ACote);
  for (int y = 0; y < ACote; ++y) {
    TypeCouleurRGB* ligne = image.ScanLine(y);
    for (int x = 0; x < ACote; ++x) {
      const int t = (x + y) % 64;
      TColor c = RGB(uint8_t(GetRValue(olive.CouleurLight) + (GetRValue(olive.CouleurSombre) - GetRValue(olive.CouleurLight)) * t / 63),
                     uint8_t(GetGValue(olive.CouleurLight) + (GetGValue(olive.CouleurSombre) - GetGValue(olive.CouleurLight)) * t / 63),
                     uint8_t(GetBValue(olive.CouleurLight) + (GetBValue(olive.CouleurSombre) - GetBValue(olive.CouleurLight)) * t / 63));
      if ((x * 7 + y) % 13 == 0) c = clFuchsia;
      if ((x + y * 5) % 17 == 0) c = RGB(uint8_t(t * 4), uint8_t(t * 4), uint8_t(t * 4));
      ligne[x] = TUtilitairesCouleur::GetRGB(c);
    }
  }
  return image;
}

void Restaurer(TBitmap& ACible, const TBitmap& ASource) {
  for (int y = 0; y < ACible.Height(); ++y) std::memcpy(ACible.ScanLine(y), ASource.ScanLine(y), size_t(ACible.Width()) * 4);
}

void BM_Recoloration(benchmark::State& AEtat) {
  const int cote = Cote(AEtat.range(0));
  const TBitmap source = ImageOlive(cote);
  TBitmap image = source;
  const TJeuxCouleurs olive = JeuCouleursPredefini(jpOlive), azur = JeuCouleursPredefini(jpAzur);
  for (auto _ : AEtat) {
    Restaurer(image, source);
    benchmark::DoNotOptimize(CreerChangeurJeux(olive, azur, false)->ChangeImage(image));
  }
  CompterOperations(AEtat, double(cote) * cote);
}

void BM_Recoloration_Base(benchmark::State& AEtat) {
  const int cote = Cote(AEtat.range(0));
  const TBitmap source = ImageOlive(cote);
  // The table: what the engine gives for every colour of the picture.
  TBitmap reference = source;
  CreerChangeurJeux(JeuCouleursPredefini(jpOlive), JeuCouleursPredefini(jpAzur), false)->ChangeImage(reference);
  std::unordered_map<uint32_t, uint32_t> table;
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x) {
      uint32_t avant, apres;
      std::memcpy(&avant, &source.ScanLine(y)[x], 4);
      std::memcpy(&apres, &reference.ScanLine(y)[x], 4);
      table.emplace(avant, apres);
    }
  TBitmap image = source;
  for (auto _ : AEtat) {
    Restaurer(image, source);
    auto* p = reinterpret_cast<uint32_t*>(image.ScanLine(0));
    for (uint32_t* fin = p + size_t(cote) * cote; p != fin; ++p) *p = table.find(*p)->second;
    benchmark::DoNotOptimize(image.ScanLine(0));
  }
  CompterOperations(AEtat, double(cote) * cote);
}

BENCHMARK(BM_Recoloration)->Arg(10000)->Arg(1000000)->Arg(1048576)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recoloration_Base)->Arg(10000)->Arg(1000000)->Arg(1048576)->Unit(benchmark::kMillisecond);

}  // namespace
