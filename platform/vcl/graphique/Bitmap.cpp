/*
 * Keeps a picture as a QImage in one of two 32-bit formats, with or without alpha, and converts
 * what it loads to one of them so that rows can be read as TypeCouleurRGB. A canvas opened on the
 * picture paints straight into that image, so the methods that replace the image close the canvas
 * first. Loading picks a decoder by the first bytes; saving goes through PNG.
 */
#include "platform/vcl/graphique/Bitmap.h"

#include <QBuffer>
#include <QPainter>

#include <fstream>
#include <iterator>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

// Larger pictures are refused before anything is reserved for them.
constexpr int64_t KPixelsMax = 64LL * 1024 * 1024;
constexpr int KCoteMax = 32767;

// Reads four bytes, the highest first; the caller makes sure that APosition + 3 is inside the
// data.
uint32_t LireGrosBoutiste(const TOctets& AOctets, size_t APosition) {
  return (uint32_t(AOctets[APosition]) << 24) | (uint32_t(AOctets[APosition + 1]) << 16) |
         (uint32_t(AOctets[APosition + 2]) << 8) | uint32_t(AOctets[APosition + 3]);
}

bool CommencePar(const TOctets& AOctets, std::initializer_list<uint8_t> ASignature) {
  if (AOctets.size() < ASignature.size()) return false;
  return std::equal(ASignature.begin(), ASignature.end(), AOctets.begin());
}

// Both sides must be from 1 to 32767 and the product at most 67108864 pixels: 8192 by 8192 just
// passes, 8193 by 8192 is refused.
void VerifierTaille(int64_t ALargeur, int64_t AHauteur, const std::string& ANom) {
  if (ALargeur <= 0 || AHauteur <= 0 || ALargeur > KCoteMax || AHauteur > KCoteMax || ALargeur * AHauteur > KPixelsMax)
    throw EInvalidGraphic("Taille d'image refusée : " + ANom);
}

}  // namespace

// Canvas holds a painter on Image, so it has to go before Image is replaced or destroyed. Declared
// last, it is also destroyed first.
struct TBitmap::TImpl {
  QImage Image;
  std::unique_ptr<TCanvas> Canvas;
  void Liberer() { Canvas.reset(); }
};

QImage& ImageDe(TBitmap& ABitmap) { return ABitmap.Impl().Image; }
const QImage& ImageDe(const TBitmap& ABitmap) { return ABitmap.Impl().Image; }

// The signature fills bytes 0 to 7, the chunk length 8 to 11 and its name 12 to 15; the 13 bytes
// of data end at byte 28, hence the minimum of 29.
TInfoPng LireInfoPng(const TOctets& AOctets) {
  if (!CommencePar(AOctets, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) || AOctets.size() < 29 ||
      LireGrosBoutiste(AOctets, 8) != 13 || !CommencePar(TOctets(AOctets.begin() + 12, AOctets.begin() + 16), {'I', 'H', 'D', 'R'}))
    throw EInvalidGraphic("En-tête PNG invalide");
  TInfoPng info;
  // A larger value would turn negative as an int. Limited this way it stays positive and far above
  // KCoteMax, so LoadFromBytes refuses it.
  info.Largeur = static_cast<int>(std::min<uint32_t>(LireGrosBoutiste(AOctets, 16), 0x7FFFFFFF));
  info.Hauteur = static_cast<int>(std::min<uint32_t>(LireGrosBoutiste(AOctets, 20), 0x7FFFFFFF));
  info.ProfondeurBits = AOctets[24];
  info.TypeCouleur = AOctets[25];
  return info;
}

TOctets LireFichierOctets(const std::string& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  if (!fichier) throw EInvalidGraphic("Fichier illisible : " + AChemin);
  return TOctets(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
}

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>()) {}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::TBitmap(const TBitmap& AAutre) : TBitmap() { *this = AAutre; }

TBitmap& TBitmap::operator=(const TBitmap& AAutre) {
  if (this == &AAutre) return *this;
  FImpl->Liberer();
  // A deep copy: a canvas may stay open on either without touching the other.
  FImpl->Image = AAutre.FImpl->Image.copy();
  Transparent = AAutre.Transparent;
  TransparentColor = AAutre.TransparentColor;
  return *this;
}

TBitmap::~TBitmap() { FImpl->Liberer(); }

int TBitmap::Width() const { return FImpl->Image.width(); }
int TBitmap::Height() const { return FImpl->Image.height(); }

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth == Width() && AHeight == Height()) return;
  FImpl->Liberer();
  if (AWidth <= 0 || AHeight <= 0) {
    // An empty picture has no pixel format: AlphaFormat answers false, and the next SetSize starts
    // without alpha.
    FImpl->Image = QImage();
    return;
  }
  VerifierTaille(AWidth, AHeight, "bitmap");
  QImage nouvelle(AWidth, AHeight, AlphaFormat() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  nouvelle.fill(Qt::white);
  if (!FImpl->Image.isNull()) {
    QPainter peintre(&nouvelle);
    // Copies the old pixels with their alpha as they are; the default mode would blend transparent
    // ones with the white beneath.
    peintre.setCompositionMode(QPainter::CompositionMode_Source);
    peintre.drawImage(0, 0, FImpl->Image);
  }
  FImpl->Image = std::move(nouvelle);
}

bool TBitmap::AlphaFormat() const { return FImpl->Image.format() == QImage::Format_ARGB32; }

void TBitmap::SetAlphaFormat(bool AAlpha) {
  // An empty picture has nothing to convert, so asking it for alpha has no effect.
  if (AAlpha == AlphaFormat() || FImpl->Image.isNull()) return;
  FImpl->Liberer();
  FImpl->Image = FImpl->Image.convertToFormat(AAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The pointer is into the image itself and is no longer valid once the image is replaced, for
// example by a SetSize to other dimensions.
TypeCouleurRGB* TBitmap::ScanLine(int ARow) {
  if (ARow < 0 || ARow >= Height()) throw EInvalidGraphic("Ligne hors de l'image");
  return reinterpret_cast<TypeCouleurRGB*>(FImpl->Image.scanLine(ARow));
}

const TypeCouleurRGB* TBitmap::ScanLine(int ARow) const {
  if (ARow < 0 || ARow >= Height()) throw EInvalidGraphic("Ligne hors de l'image");
  // constScanLine does not detach a shared image, so reading a row copies no pixels.
  return reinterpret_cast<const TypeCouleurRGB*>(std::as_const(FImpl->Image).constScanLine(ARow));
}

TColor TBitmap::Pixel(int X, int Y) const {
  if (!FImpl->Image.valid(X, Y)) return clNone;
  return DeQRgb(FImpl->Image.pixel(X, Y));
}

TCanvas& TBitmap::Canvas() {
  // The TCanvas constructor raises EInvalidGraphic for an empty picture; the pointer then stays
  // null, and a later call can try again.
  if (!FImpl->Canvas) FImpl->Canvas = std::make_unique<TCanvas>(*this);
  return *FImpl->Canvas;
}

void TBitmap::LibererCanvas() { FImpl->Liberer(); }

// PNG and BMP data are decoded into a local image that replaces the old one at the end: when they
// are bad, the old picture remains, although its canvas is already closed.
void TBitmap::LoadFromBytes(const TOctets& AOctets, const std::string& ANom) {
  FImpl->Liberer();
  if (CommencePar(AOctets, {0xFF, 0xD8})) {
    DecoderJpeg(AOctets, *this, ANom);
    return;
  }
  const char* format = nullptr;
  bool alpha = false;
  if (CommencePar(AOctets, {0x89, 'P', 'N', 'G'})) {
    TInfoPng info;
    try {
      info = LireInfoPng(AOctets);
    } catch (const EInvalidGraphic&) {
      throw EInvalidGraphic("Image PNG invalide : " + ANom);
    }
    // The announced size is checked before the decoder runs, as decoding is what reserves the
    // pixels.
    VerifierTaille(info.Largeur, info.Hauteur, ANom);
    alpha = info.Alpha();
    format = "PNG";
  } else if (CommencePar(AOctets, {'B', 'M'})) {
    format = "BMP";
  } else {
    throw EInvalidGraphic("Format d'image inconnu : " + ANom);
  }
  QImage image;
  if (!image.loadFromData(AOctets.data(), static_cast<int>(AOctets.size()), format))
    throw EInvalidGraphic(std::string("Image ") + format + " invalide : " + ANom);
  // The header alone is not enough: a palette PNG, type 3, can hold transparency, which shows only
  // in the decoded image.
  alpha = alpha || image.hasAlphaChannel();
  FImpl->Image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void TBitmap::LoadFromFile(const std::string& AChemin) { LoadFromBytes(LireFichierOctets(AChemin), AChemin); }

TOctets TBitmap::SaveToPng() const {
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  if (FImpl->Image.isNull() || !FImpl->Image.save(&tampon, "PNG")) throw EInvalidGraphic("Image non enregistrable en PNG");
  return TOctets(octets.begin(), octets.end());
}

void TBitmap::SaveToFile(const std::string& AChemin) const {
  // Encoded before the file is opened, so a picture that cannot be encoded raises without emptying
  // an existing file.
  const TOctets octets = SaveToPng();
  std::ofstream fichier(AChemin, std::ios::binary | std::ios::trunc);
  fichier.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  if (!fichier) throw EInvalidGraphic("Fichier non écrit : " + AChemin);
}
