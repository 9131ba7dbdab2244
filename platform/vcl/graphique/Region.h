#pragma once
// TRegion: a set of pixels (window regions, clipping), held by value over QRegion.
#include <memory>
#include <vector>

#include "platform/vcl/graphique/Graphiques.h"

constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

class TRegion {
 public:
  TRegion();
  TRegion(const TRegion& AAutre);
  TRegion& operator=(const TRegion& AAutre);
  ~TRegion();

  static TRegion CreateRectRgn(int X1, int Y1, int X2, int Y2);
  // The rectangle with its corners rounded by ellipses of W × H.
  static TRegion CreateRoundRectRgn(int X1, int Y1, int X2, int Y2, int W, int H);
  static TRegion CreateEllipticRgn(int X1, int Y1, int X2, int Y2);
  // The polygon of those points (filled by the alternate rule).
  static TRegion CreatePolygonRgn(const std::vector<TPoint>& APoints);
  // This region combined with AAutre by a RGN_ mode.
  void Combine(const TRegion& AAutre, int AMode);
  void Offset(int DX, int DY);
  bool PtInRegion(int X, int Y) const;
  bool Empty() const;
  TRect BoundingBox() const;

  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 private:
  std::unique_ptr<TImpl> FImpl;
};
