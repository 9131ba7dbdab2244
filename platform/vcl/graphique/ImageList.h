#pragma once
// TImageList: pictures of one size kept side by side, each with its transparent pixels, drawn by
// index (greyed when disabled).
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

class TImageList {
 public:
  TImageList(int AWidth = 16, int AHeight = 16) : FWidth(AWidth), FHeight(AHeight) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // Cuts ABitmap into pictures of the list's size, left to right; pixels of ATransparente become
  // transparent. Returns the index of the first one added.
  int AddMasked(const TBitmap& ABitmap, TColor ATransparente);
  int Add(const TBitmap& ABitmap);
  void Delete(int AIndex);
  void Clear() { FImages.clear(); }
  void Draw(TCanvas& ACanvas, int X, int Y, int AIndex, bool AEnabled = true) const;
  const TBitmap& Image(int AIndex) const;

 private:
  int FWidth;
  int FHeight;
  std::vector<TBitmap> FImages;
};
