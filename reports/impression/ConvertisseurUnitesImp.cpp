/*
 * Converts lengths between physical units, device pixels and screen pixels, using two resolutions
 * fixed when a converter is built. The constructors take them from a printer, a screen, a paint
 * device or the caller, and refuse values that are not positive, since the conversions divide by
 * them. Results in whole pixels go through ArrondiImp, while the conversions to millimetres stay
 * unrounded. One converter is held for the whole process: DefinirConvertisseurImp installs it, and
 * ConvertisseurImp and ConvertisseurImpCourant give access to it.
 */
#include "reports/impression/ConvertisseurUnitesImp.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cfenv>
#include <cmath>

#include "foundation/support/ResourceString.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/impression/Imprimantes.h"

RESOURCESTRING(ConvertisseurUnitesImp_RS_Absent,
               u"Conversion d'unités d'impression impossible : aucun rapport n'est en cours de génération");
RESOURCESTRING(ConvertisseurUnitesImp_RS_ContexteInvalide, u"Résolution d'un périphérique d'impression absent");

namespace {

constexpr long double kCmParInch = 0.39370078740157480316L;  // 1 / 2.54
constexpr Integer kResolutionEcranParDefaut = 96;

// The static local is created on first use, so it does not depend on the initialisation order of
// other source files. It holds null until DefinirConvertisseurImp stores a converter.
std::unique_ptr<TConvertisseurUnitesImp>& Courant() {
  static std::unique_ptr<TConvertisseurUnitesImp> convertisseur;
  return convertisseur;
}

}  // namespace

Integer ArrondiImp(long double AValeur) {
  // The default rounding mode of the floating-point environment rounds halves to even.
  const int mode = std::fegetround();
  // nearbyint follows the thread's current rounding mode: under FE_UPWARD, 1.2 would become 2. The
  // mode is therefore forced for this one call and then put back for the caller. The rounded value
  // must fit in an Integer.
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const long double arrondi = std::nearbyint(AValeur);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return static_cast<Integer>(arrondi);
}

// The context is just the device's address, so the device must still exist when GetResolution
// reads it. A converter keeps the resolution, not the context.
TypeContexteImp ContexteDe(const QPaintDevice& APeripherique) { return reinterpret_cast<TypeContexteImp>(&APeripherique); }

TConvertisseurUnitesImp::TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle, TypeContexteImp AContexte)
    : FPixelsPerInchScreen(PixelsPerInchScreen()) {
  switch (AGenreHandle) {
    case ghcImprimante: {
      // GetPrinterHandle turns any failure into kContexteAucun, so a missing printer leads to the
      // fallback resolution instead of an exception.
      const TypeContexteImp contexte = AContexte == kContexteParDefaut ? GetPrinterHandle() : AContexte;
      FPixelsPerInchPrinter = contexte == kContexteAucun
                                  ? TypeResolutionImp{kResolutionImprimanteAbsente, kResolutionImprimanteAbsente}
                                  : GetResolution(contexte);
      break;
    }
    case ghcEcran:
      FPixelsPerInchPrinter = AContexte == kContexteParDefaut ? FPixelsPerInchScreen : GetResolution(AContexte);
      break;
    // With ghcSpecifique the default argument kContexteParDefaut is refused by GetResolution, so a
    // real device has to be passed.
    default: FPixelsPerInchPrinter = GetResolution(AContexte);
  }
}

TConvertisseurUnitesImp::TConvertisseurUnitesImp(TypeResolutionImp APixelsPerInchPrinter,
                                                 TypeResolutionImp APixelsPerInchScreen)
    : FPixelsPerInchPrinter(APixelsPerInchPrinter), FPixelsPerInchScreen(APixelsPerInchScreen) {
  if (FPixelsPerInchPrinter.cx <= 0 || FPixelsPerInchPrinter.cy <= 0 || FPixelsPerInchScreen.cx <= 0 ||
      FPixelsPerInchScreen.cy <= 0)
    throw EExceptionImpression(ConvertisseurUnitesImp_RS_ContexteInvalide);
}

TypeResolutionImp TConvertisseurUnitesImp::PixelsPerInchScreen() {
  const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // The screen is asked for only when the application object is a QGuiApplication; a console
  // application has no screen and gets the default.
  const QScreen* ecran = application != nullptr ? QGuiApplication::primaryScreen() : nullptr;
  if (ecran == nullptr) return {kResolutionEcranParDefaut, kResolutionEcranParDefaut};
  const Integer x = ArrondiImp(ecran->logicalDotsPerInchX()), y = ArrondiImp(ecran->logicalDotsPerInchY());
  if (x <= 0 || y <= 0) return {kResolutionEcranParDefaut, kResolutionEcranParDefaut};
  return {x, y};
}

TypeResolutionImp TConvertisseurUnitesImp::GetResolution(TypeContexteImp AContexte) {
  // Both special values are rejected before the cast, because neither is the address of a device
  // and the next lines dereference it.
  if (AContexte == kContexteAucun || AContexte == kContexteParDefaut)
    throw EExceptionImpression(ConvertisseurUnitesImp_RS_ContexteInvalide);
  const auto* peripherique = reinterpret_cast<const QPaintDevice*>(AContexte);
  const TypeResolutionImp resolution{peripherique->logicalDpiX(), peripherique->logicalDpiY()};
  if (resolution.cx <= 0 || resolution.cy <= 0) throw EExceptionImpression(ConvertisseurUnitesImp_RS_ContexteInvalide);
  return resolution;
}

TypeContexteImp TConvertisseurUnitesImp::GetPrinterHandle() {
  try {
    return ContexteImprimanteCourante();
  } catch (...) {
    return kContexteAucun;
  }
}

Integer TConvertisseurUnitesImp::InchesEnPixelsX(long double AInches) const {
  return ArrondiImp(AInches * FPixelsPerInchPrinter.cx);
}
Integer TConvertisseurUnitesImp::InchesEnPixelsY(long double AInches) const {
  return ArrondiImp(AInches * FPixelsPerInchPrinter.cy);
}
// At 600 pixels per inch, 1 cm gives 600 * 0.3937 = 236.22, hence 236 pixels.
Integer TConvertisseurUnitesImp::CentimetresEnPixelsX(long double ACentimetres) const {
  return ArrondiImp(ACentimetres * FPixelsPerInchPrinter.cx * kCmParInch);
}
Integer TConvertisseurUnitesImp::CentimetresEnPixelsY(long double ACentimetres) const {
  return ArrondiImp(ACentimetres * FPixelsPerInchPrinter.cy * kCmParInch);
}
// There are 72 points to the inch: 12 points at 600 pixels per inch give 100 pixels.
Integer TConvertisseurUnitesImp::PicasEnPixelsY(Integer APoints) const {
  return ArrondiImp(APoints * (1.0L / 72) * FPixelsPerInchPrinter.cy);
}
// The factor 254 makes the result tenths of a millimetre: 600 pixels at 600 per inch give 254,
// which is 25.4 mm. The screen conversions below work in whole millimetres, so the two scales must
// not be mixed.
long double TConvertisseurUnitesImp::PixelsEnMillimetresX(long double APixels) const {
  return APixels * 2.54L * 100 / FPixelsPerInchPrinter.cx;
}
long double TConvertisseurUnitesImp::PixelsEnMillimetresY(long double APixels) const {
  return APixels * 2.54L * 100 / FPixelsPerInchPrinter.cy;
}
// The factor 0.1 turns millimetres into centimetres before the change to inches: 25.4 mm on a 96
// per inch screen give 96 pixels.
Integer TConvertisseurUnitesImp::MillimetresEnPixelsEcranX(long double AMillimetres) const {
  return ArrondiImp(AMillimetres * 0.1L * FPixelsPerInchScreen.cx * kCmParInch);
}
Integer TConvertisseurUnitesImp::MillimetresEnPixelsEcranY(long double AMillimetres) const {
  return ArrondiImp(AMillimetres * 0.1L * FPixelsPerInchScreen.cy * kCmParInch);
}
long double TConvertisseurUnitesImp::PixelsEcranXEnMillimetres(long double APixels) const {
  return APixels * 10 / kCmParInch / FPixelsPerInchScreen.cx;
}
long double TConvertisseurUnitesImp::PixelsEcranYEnMillimetres(long double APixels) const {
  return APixels * 10 / kCmParInch / FPixelsPerInchScreen.cy;
}
// Keeps the physical length while changing device: 300 pixels at 600 per inch are half an inch, so
// 48 pixels on a 96 per inch screen.
Integer TConvertisseurUnitesImp::PixelsEnPixelsEcranX(long double APixels) const {
  return ArrondiImp(APixels * FPixelsPerInchScreen.cx / FPixelsPerInchPrinter.cx);
}
Integer TConvertisseurUnitesImp::PixelsEnPixelsEcranY(long double APixels) const {
  return ArrondiImp(APixels * FPixelsPerInchScreen.cy / FPixelsPerInchPrinter.cy);
}

TConvertisseurUnitesImp* ConvertisseurImpCourant() noexcept { return Courant().get(); }

TConvertisseurUnitesImp& ConvertisseurImp() {
  if (Courant() == nullptr) throw EExceptionImpression(ConvertisseurUnitesImp_RS_Absent);
  return *Courant();
}

// The previous converter is destroyed here, so pointers and references obtained earlier from
// ConvertisseurImpCourant or ConvertisseurImp become invalid.
void DefinirConvertisseurImp(std::unique_ptr<TConvertisseurUnitesImp> AConvertisseur) noexcept {
  Courant() = std::move(AConvertisseur);
}
