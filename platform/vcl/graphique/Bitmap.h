#pragma once
// TBitmap: a 32-bit picture in memory whose rows are TypeCouleurRGB pixels (ScanLine), read from
// and written to PNG, JPEG (libjpeg-turbo) and BMP bytes. A picture with an alpha channel keeps it
// (AlphaFormat). Bad data raises EInvalidGraphic naming what was read; nothing is reserved for a
// size the data only announces.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Graphiques.h"

class TCanvas;

// A picture that could not be read or written.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TOctets = std::vector<uint8_t>;

// What the header of a PNG says: the colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha,
// 6 RGB and alpha) and the bit depth.
struct TInfoPng {
  int Largeur = 0;
  int Hauteur = 0;
  int ProfondeurBits = 0;
  int TypeCouleur = 0;
  bool Alpha() const { return TypeCouleur == 4 || TypeCouleur == 6; }
};
// Reads the signature and IHDR chunk; raises EInvalidGraphic when they are not those of a PNG.
TInfoPng LireInfoPng(const TOctets& AOctets);

class TBitmap {
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  TBitmap(const TBitmap& AAutre);
  TBitmap& operator=(const TBitmap& AAutre);
  ~TBitmap();

  int Width() const;
  int Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // New size; the content is kept where it fits, the rest is white.
  void SetSize(int AWidth, int AHeight);
  // True when the pixels carry an alpha channel (in the Reserved byte).
  bool AlphaFormat() const;
  void SetAlphaFormat(bool AAlpha);
  // The colour drawn as transparent by Draw when Transparent is set.
  bool Transparent = false;
  TColor TransparentColor = clFuchsia;

  TypeCouleurRGB* ScanLine(int ARow);
  const TypeCouleurRGB* ScanLine(int ARow) const;
  TColor Pixel(int X, int Y) const;

  // The canvas of the bitmap, opened at the first call.
  TCanvas& Canvas();
  // Ends the drawing of Canvas (the reference it gave is then invalid), so that every pixel drawn
  // is in memory; SetSize, loading and assignment do it too.
  void LibererCanvas();

  // PNG, JPEG or BMP bytes, by their signature.
  void LoadFromBytes(const TOctets& AOctets, const std::string& ANom = "");
  void LoadFromFile(const std::string& AChemin);
  TOctets SaveToPng() const;
  void SaveToFile(const std::string& AChemin) const;

  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 private:
  std::unique_ptr<TImpl> FImpl;
};

// JPEG through libjpeg-turbo: decoding of baseline and progressive data into a bitmap, encoding at
// a quality from 1 to 100.
void DecoderJpeg(const TOctets& AOctets, TBitmap& ABitmap, const std::string& ANom = "");
TOctets EncoderJpeg(const TBitmap& ABitmap, int AQualite = 90);

// The bytes of a file; raises EInvalidGraphic naming it when it cannot be read.
TOctets LireFichierOctets(const std::string& AChemin);
