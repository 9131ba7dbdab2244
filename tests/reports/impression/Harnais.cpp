/*
 * Sets up the process that the print tests run in and gives them a surface to draw on. The
 * environment registers itself during static initialization, so its SetUp runs before the first
 * test and its TearDown after the last. A surface is drawn through its canvas, closed by Terminer,
 * and the bitmap then goes to ComparerAReference.
 */
#include "tests/reports/impression/Harnais.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/CupsdEssai.h"
#include "tests/commun/PolicesHorsFuites.h"

namespace {

class TEnvironnementImpression : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt reads these variables while the application is being built, so they have to be set first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_FONT_DPI", "96", 1);
    // No print server: the tests run the same on a machine with printers.
    setenv("CUPS_SERVER", essai::SocketSansServeurCups().c_str(), 1);
    // QGuiApplication keeps references to argc and argv, which must outlive it; hence the statics.
    static int argc = 1;
    static char nom[] = "tests_reports_impression";
    static char* argv[] = {nom, nullptr};
    FApplication = std::make_unique<QGuiApplication>(argc, argv);
    essai::ChargerPolicesHorsFuites();
  }
  void TearDown() override { FApplication.reset(); }

 private:
  std::unique_ptr<QGuiApplication> FApplication;
};

// GoogleTest takes ownership of the environment and deletes it.
const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnementImpression);

QImage ImageBlanche(int ALargeur, int AHauteur, int APixelsPerInch) {
  QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Qt stores the resolution per metre: 600 per inch gives 600 / 0.0254 = 23622.
  const int parMetre = static_cast<int>(std::lround(APixelsPerInch / 0.0254));
  image.setDotsPerMeterX(parMetre);
  image.setDotsPerMeterY(parMetre);
  return image;
}

}  // namespace

// Each member is built on the one declared before it, so the declaration order matters.
TSurfaceEssai::TSurfaceEssai(int ALargeur, int AHauteur, int APixelsPerInch)
    : Image(ImageBlanche(ALargeur, AHauteur, APixelsPerInch)), Peintre(&Image), Canvas(&Peintre) {}

TBitmap TSurfaceEssai::Terminer() {
  // The painter must let go of the image before it is encoded; on a second call it is already
  // inactive.
  if (Peintre.isActive()) Peintre.end();
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  Image.save(&tampon, "PNG");
  TBitmap bitmap;
  bitmap.LoadFromBytes(TOctets(octets.begin(), octets.end()), "surface");
  return bitmap;
}

std::string ComparerAReference(const TBitmap& APicture, const std::string& ANom) {
  return ComparerAReferenceDans(std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/reports/impression/references",
                                APicture, ANom);
}

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
