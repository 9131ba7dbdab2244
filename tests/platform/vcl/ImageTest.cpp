// Pictures read from bytes: PNG colour types and alpha, JPEG through libjpeg-turbo against its
// reference pixels, and damaged data refused with the picture's name.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// One small picture holds a smooth gradient, a flat white area and a curved edge between them, so
// a fault in either kind of area shows.
TBitmap Scene() {
  TBitmap scene(64, 48);
  TCanvas& c = scene.Canvas();
  GradientFill(c, Rect(0, 0, 64, 48), RGB(30, 60, 200), RGB(240, 200, 40));
  c.Brush.Color = clWhite;
  c.Ellipse(16, 8, 48, 40);
  scene.LibererCanvas();
  return scene;
}

// An empty answer means that no EInvalidGraphic was raised. Another exception type isn't caught
// here and fails the test that called.
std::string Message(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const EInvalidGraphic& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Image, PngColourTypesAndAlphaSurviveARoundTrip) {
  TBitmap opaque = Scene();
  const TOctets rgb = opaque.SaveToPng();
  // In a PNG header, colour type 2 is RGB without alpha and 6 is RGB with alpha.
  EXPECT_EQ(LireInfoPng(rgb).TypeCouleur, 2);
  EXPECT_FALSE(LireInfoPng(rgb).Alpha());

  TBitmap transparente = Scene();
  transparente.SetAlphaFormat(true);
  // A single pixel gets a partial alpha. Its neighbour one row down must still read 0xFF, which
  // tells a kept alpha channel from one value spread over the picture.
  transparente.ScanLine(3)[5].Reserved = 0x40;
  const TOctets rgba = transparente.SaveToPng();
  const TInfoPng info = LireInfoPng(rgba);
  EXPECT_EQ(info.TypeCouleur, 6);
  EXPECT_TRUE(info.Alpha());
  EXPECT_EQ(info.Largeur, 64);
  EXPECT_EQ(info.Hauteur, 48);
  TBitmap relue;
  relue.LoadFromBytes(rgba, "alpha.png");
  EXPECT_TRUE(relue.AlphaFormat());
  EXPECT_EQ(relue.ScanLine(3)[5].Reserved, 0x40);
  EXPECT_EQ(relue.ScanLine(4)[5].Reserved, 0xFF);
  EXPECT_EQ(ComparerImages(relue, transparente), "");
}

TEST(Image, AJpegDecodesToItsReferencePixels) {
  const std::string chemin = CheminReference("photo.jpg");
  // In golden mode the JPEG itself is rewritten first, so that the load below and the photo.png
  // made from it both start from the new file.
  if (ModeGolden()) {
    const TOctets jpeg = EncoderJpeg(Scene(), 85);
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
  }
  TBitmap photo;
  photo.LoadFromFile(chemin);
  EXPECT_EQ(photo.Width(), 64);
  EXPECT_EQ(photo.Height(), 48);
  EXPECT_FALSE(photo.AlphaFormat());
  EXPECT_EQ(ComparerAReference(photo, "photo.png"), "");
  // The encoder loses little: away from the edges the decoded scene is the original.
  const TBitmap scene = Scene();
  // (32, 24) is the centre of the white ellipse; the other three points lie in the gradient, clear
  // of the ellipse's edge, where JPEG loss is greatest.
  for (TPoint p : {TPoint{32, 24}, TPoint{2, 2}, TPoint{61, 45}, TPoint{5, 30}})
    for (auto canal : {GetRValue, GetGValue, GetBValue})
      EXPECT_NEAR(canal(photo.Pixel(p.X, p.Y)), canal(scene.Pixel(p.X, p.Y)), 8) << p.X << "," << p.Y;
}

TEST(Image, DamagedOrOversizedPicturesAreRefusedWithTheirName) {
  const TOctets png = Scene().SaveToPng();
  const TOctets jpeg = EncoderJpeg(Scene());
  // Every truncation either reads or fails cleanly with the name.
  for (const TOctets* donnees : {&png, &jpeg})
    for (size_t longueur = 0; longueur < donnees->size(); longueur += 7) {
      TBitmap image;
      // The copy is exactly as long as the cut, starting with an empty one, so nothing of the full
      // picture lies behind it to be read by mistake.
      const TOctets tronque(donnees->begin(), donnees->begin() + long(longueur));
      const std::string message = Message([&] { image.LoadFromBytes(tronque, "coupee"); });
      if (!message.empty()) {
        EXPECT_NE(message.find("coupee"), std::string::npos) << message;
      }
    }
  // A header announcing 100000 × 100000 pixels reserves nothing.
  TOctets enorme = png;
  // The width and height of a PNG stand at offsets 16 and 20, after the 8-byte signature and the
  // length and type of the first chunk. They are big-endian: 00 01 86 A0 is 100000.
  for (int i : {16, 20}) {
    enorme[size_t(i)] = 0x00;
    enorme[size_t(i) + 1] = 0x01;
    enorme[size_t(i) + 2] = 0x86;
    enorme[size_t(i) + 3] = 0xA0;
  }
  TBitmap image;
  EXPECT_NE(Message([&] { image.LoadFromBytes(enorme, "enorme.png"); }).find("enorme.png"), std::string::npos);
  EXPECT_NE(Message([&] { image.LoadFromBytes(TOctets{'G', 'I', 'F', '8'}, "inconnue"); }).find("inconnue"), std::string::npos);
  TOctets faux = jpeg;
  // The first 200 bytes and the two-byte end marker stay, so the data still looks like a JPEG. A
  // decoder may accept such damage, hence the name is checked only if there is a message.
  for (size_t i = 200; i < faux.size() - 2; ++i) faux[i] = 0xFF;
  const std::string message = Message([&] { image.LoadFromBytes(faux, "abimee.jpg"); });
  if (!message.empty()) {
    EXPECT_NE(message.find("abimee.jpg"), std::string::npos);
  }
}

TEST(Image, GreyAndPalettePngsReadAsOpaquePictures) {
  struct TCas {
    QImage::Format Format;
    int TypeCouleur;
  };
  // Colour type 0 is greyscale and 3 is palette. The picture holds just two pure greys, so both
  // conversions keep it exactly and the pixels can be compared without a tolerance.
  for (const TCas& cas : {TCas{QImage::Format_Grayscale8, 0}, TCas{QImage::Format_Indexed8, 3}}) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    image.setPixel(2, 1, qRgb(0xC0, 0xC0, 0xC0));
    QImage convertie = image.convertToFormat(cas.Format);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(convertie.save(&tampon, "PNG"));
    const TOctets png(octets.begin(), octets.end());
    EXPECT_EQ(LireInfoPng(png).TypeCouleur, cas.TypeCouleur);
    EXPECT_FALSE(LireInfoPng(png).Alpha());
    TBitmap lue;
    lue.LoadFromBytes(png, "grise.png");
    EXPECT_FALSE(lue.AlphaFormat());
    EXPECT_EQ(lue.Pixel(2, 1), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(lue.Pixel(0, 0), RGB(0x40, 0x40, 0x40));
  }
}
