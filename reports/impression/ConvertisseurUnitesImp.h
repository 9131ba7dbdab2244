#pragma once
// TConvertisseurUnitesImp: centimetres, inches, points and millimetres turned into pixels of the
// device a report is drawn for (a printer, or the virtual resolution of an image or PDF target),
// and back, and device pixels turned into screen pixels for the preview. Integer results are
// rounded to the nearest integer, halves to even.
//
// One converter exists per process while a report is generated or shown: the margin sets, the
// print fonts, page headers and footers and the preview convert through it. Asking for it while
// there is none raises EExceptionImpression (never a use of a missing object). Main thread only.
#include <cstdint>
#include <memory>

#include "foundation/support/Types.h"

class QPaintDevice;

// Where the device resolution comes from.
enum TypeGenreHandleConvertisseur : Byte { ghcImprimante = 0, ghcEcran = 1, ghcSpecifique = 2 };

// A device to measure: kContexteParDefaut (the current printer, or the screen), kContexteAucun, or
// a paint device given by ContexteDe.
using TypeContexteImp = std::intptr_t;
constexpr TypeContexteImp kContexteParDefaut = -1;
constexpr TypeContexteImp kContexteAucun = 0;
TypeContexteImp ContexteDe(const QPaintDevice& APeripherique);

// Pixels per inch, horizontally (cx) and vertically (cy).
struct TypeResolutionImp {
  Integer cx = 0;
  Integer cy = 0;
  bool operator==(const TypeResolutionImp&) const = default;
};

// The resolution of a device without printer, and of the printer genre with context 0.
constexpr Integer kResolutionImprimanteAbsente = 600;

class TConvertisseurUnitesImp {
 public:
  // ghcImprimante: the current printer's resolution (kContexteParDefaut), 600 x 600 for context 0,
  // otherwise the context's; ghcEcran: the screen's (kContexteParDefaut) or the context's;
  // ghcSpecifique: the context's, which must be a device.
  explicit TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle,
                                   TypeContexteImp AContexte = kContexteParDefaut);
  // A converter for given resolutions (an image target's virtual resolution, tests).
  TConvertisseurUnitesImp(TypeResolutionImp APixelsPerInchPrinter, TypeResolutionImp APixelsPerInchScreen);

  // The screen's logical pixels per inch; 96 x 96 when there is no screen.
  static TypeResolutionImp PixelsPerInchScreen();
  // The device's logical pixels per inch; raises EExceptionImpression for context 0 or -1.
  static TypeResolutionImp GetResolution(TypeContexteImp AContexte);
  // The current printer's device, kContexteAucun when there is no printer or asking fails.
  static TypeContexteImp GetPrinterHandle();

  TypeResolutionImp PixelsPerInchPrinter() const { return FPixelsPerInchPrinter; }
  TypeResolutionImp PixelsPerInchScreenCourant() const { return FPixelsPerInchScreen; }

  Integer InchesEnPixelsX(long double AInches) const;
  Integer InchesEnPixelsY(long double AInches) const;
  Integer CentimetresEnPixelsX(long double ACentimetres) const;
  Integer CentimetresEnPixelsY(long double ACentimetres) const;
  Integer PicasEnPixelsY(Integer APoints) const;
  // Tenths of a millimetre, not rounded.
  long double PixelsEnMillimetresX(long double APixels) const;
  long double PixelsEnMillimetresY(long double APixels) const;
  Integer MillimetresEnPixelsEcranX(long double AMillimetres) const;
  Integer MillimetresEnPixelsEcranY(long double AMillimetres) const;
  // Millimetres, not rounded.
  long double PixelsEcranXEnMillimetres(long double APixels) const;
  long double PixelsEcranYEnMillimetres(long double APixels) const;
  Integer PixelsEnPixelsEcranX(long double APixels) const;
  Integer PixelsEnPixelsEcranY(long double APixels) const;

 private:
  TypeResolutionImp FPixelsPerInchPrinter;
  TypeResolutionImp FPixelsPerInchScreen;
};

// Nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 236.5 -> 236).
Integer ArrondiImp(long double AValeur);

// The process-wide converter, or none.
TConvertisseurUnitesImp* ConvertisseurImpCourant() noexcept;
// The process-wide converter; raises EExceptionImpression when no report has made one.
TConvertisseurUnitesImp& ConvertisseurImp();
// Replaces the process-wide converter (none: frees it).
void DefinirConvertisseurImp(std::unique_ptr<TConvertisseurUnitesImp> AConvertisseur) noexcept;
