/*
 * Sets up a report that draws into an image target measured in pixels, then turns its generated
 * pages into pictures the tests can examine. A test adds printables, generates the preview, and
 * renders a page by its number; the picture is then compared with a stored reference or searched
 * for pixels of one colour.
 */
#include "tests/reports/moteur/ImprimablesEssai.h"

#include <QBuffer>
#include <QPainter>

#include <filesystem>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/reports/impression/OptionsSansDecor.h"

TRapportEssai::TRapportEssai(TypeTailleImp ATaille) {
  auto cible = std::make_unique<TCibleRapportImage>(Rapport);
  cible->SetPrinterDisponible(false);
  cible->SetResolutionImposee(TypeResolutionImp{96, 96});
  cible->OptionsImage().RenduImage.FormatDocument = impPersonnalise;
  cible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseX(ATaille.cx);
  cible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseY(ATaille.cy);
  // The image target is filed under the printer kind. The list owns it and Cible merely points to
  // it, so it must not be replaced or emptied from the list while the report uses it.
  Cible = static_cast<TCibleRapportImage*>(Cibles.AjouterCible(std::move(cible), impCibleImprimante));
  Rapport.SetCibleRapport(Cible);
  TMarges marges(10, 10, 10, 10);
  marges.SetUnite(impPixel);
  OptionsSansDecor(Rapport.Options(), marges);
}

TImprimableLignes& TRapportEssai::Lignes(std::vector<String> ALignes, TColor ACouleur) {
  TImprimableLignes& imprimable = Rapport.CreerImprimable<TImprimableLignes>(std::move(ALignes), ACouleur);
  imprimable.Options().GouttieresBlocs = TGouttieres(0, 0);
  imprimable.Options().MargesTexte = TMarges(2, 0, 2, 0);
  imprimable.Options().MargesTexte.SetUnite(impPixel);
  return imprimable;
}

QImage RendrePage(const TRapport& ARapport, Integer N) {
  const TMetafile* page = ARapport.GetPageApercu(N);
  // A page that doesn't exist gives a null picture, whose size is zero.
  if (page == nullptr) return QImage();
  QImage image(page->Width(), page->Height(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the paper must be painted before the page is played on
  // it.
  image.fill(Qt::white);
  // 96 pixels per inch is 96 / 0.0254, about 3780 per metre.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QPainter peintre(&image);
  page->DessinerEtire(peintre, Rect(0, 0, page->Width(), page->Height()));
  peintre.end();
  return image;
}

std::string ComparerPageAReference(const QImage& APage, const std::string& ANom) {
  // The picture passes through a PNG in memory, which is lossless, so the comparison sees the
  // exact pixels.
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  APage.save(&tampon, "PNG");
  TBitmap bitmap;
  bitmap.LoadFromBytes(TOctets(octets.begin(), octets.end()), "page");
  return ComparerAReferenceDans(std::filesystem::path(SOLVARA_RACINE_SOURCES) / "tests/reports/moteur/references",
                                bitmap, ANom);
}

int CompterPixels(const QImage& AImage, const TRect& ARect, TColor ACouleur) {
  // TColor keeps red in its low byte and QRgb keeps blue there, so the channels are taken one by
  // one: 0xF0E0D0 has red D0 and blue F0. The comparison below ignores alpha.
  const QRgb attendu = qRgb(GetRValue(ACouleur), GetGValue(ACouleur), GetBValue(ACouleur));
  int n = 0;
  // The rectangle is cut to the picture, right and bottom edges excluded; one wholly outside
  // counts 0.
  for (int y = std::max(0, ARect.Top); y < std::min(AImage.height(), ARect.Bottom); ++y)
    for (int x = std::max(0, ARect.Left); x < std::min(AImage.width(), ARect.Right); ++x)
      if ((AImage.pixel(x, y) & 0xFFFFFF) == (attendu & 0xFFFFFF)) ++n;
  return n;
}
