#include "tests/reports/moteur/ImprimablesEssai.h"

#include <QBuffer>
#include <QPainter>

#include <filesystem>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/ComparaisonImages.h"

TRapportEssai::TRapportEssai(TypeTailleImp ATaille) {
  auto cible = std::make_unique<TCibleRapportImage>(Rapport);
  cible->SetPrinterDisponible(false);
  cible->SetResolutionImposee(TypeResolutionImp{96, 96});
  cible->OptionsImage().RenduImage.FormatDocument = impPersonnalise;
  cible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseX(ATaille.cx);
  cible->OptionsImage().RenduImage.SetTailleDocumentPersonnaliseY(ATaille.cy);
  Cible = static_cast<TCibleRapportImage*>(Cibles.AjouterCible(std::move(cible), impCibleImprimante));
  Rapport.SetCibleRapport(Cible);
  TOptionsRapport& o = Rapport.Options();
  o.Orientation = poPortrait;
  o.MargesPage = TMarges(10, 10, 10, 10);
  o.MargesPage.SetUnite(impPixel);
  o.AvecDate = o.AvecPage = o.AvecBase = o.AvecLogo = o.AvecEtab = false;
  o.AvecPied = false;
  o.AvecCopyright = false;
  o.MargePiedPage = TMargeVerticale(0);
  o.TaillesEnteteEtPied = TMargesHautEtBas(0, 0);
  o.PolicePied = TPoliceImpression(0, 0);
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
  if (page == nullptr) return QImage();
  QImage image(page->Width(), page->Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QPainter peintre(&image);
  page->DessinerEtire(peintre, Rect(0, 0, page->Width(), page->Height()));
  peintre.end();
  return image;
}

std::string ComparerPageAReference(const QImage& APage, const std::string& ANom) {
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
  const QRgb attendu = qRgb(GetRValue(ACouleur), GetGValue(ACouleur), GetBValue(ACouleur));
  int n = 0;
  for (int y = std::max(0, ARect.Top); y < std::min(AImage.height(), ARect.Bottom); ++y)
    for (int x = std::max(0, ARect.Left); x < std::min(AImage.width(), ARect.Right); ++x)
      if ((AImage.pixel(x, y) & 0xFFFFFF) == (attendu & 0xFFFFFF)) ++n;
  return n;
}
