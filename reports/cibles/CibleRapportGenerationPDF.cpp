/*
 * Replays the report's recorded pages one by one into a PDF writer. InitPDF must come first, since
 * GenererUnDocumentPDF uses the writer it creates without testing for null, and LibererPDF ends
 * the cycle. For each page the report's orientation is set, then the recording is fetched by page
 * number and drawn, with a size from TaillePagePoints when there is no printer. Derived targets
 * name the output and decide through TraiterErreurPDF what becomes of an error.
 */
#include "reports/cibles/CibleRapportGenerationPDF.h"

#include <cmath>
#include <utility>

#include "foundation/support/Exception.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/Documents.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

namespace {
// The resolution a page without printer is replayed at on the PDF writer.
constexpr Integer kResolutionPagePDF = 600;
}  // namespace

TCibleRapportGenerationPDF::TCibleRapportGenerationPDF(TRapport& ARapport)
    : TCibleRapportGenerationPDF(ARapport, CreerOptions()) {}

TCibleRapportGenerationPDF::TCibleRapportGenerationPDF(TRapport& ARapport, std::unique_ptr<TOptionsCiblePDF> AOptions)
    : TCibleRapportImage(ARapport, std::move(AOptions)) {}

TCibleRapportGenerationPDF::~TCibleRapportGenerationPDF() = default;

std::unique_ptr<TOptionsCiblePDF> TCibleRapportGenerationPDF::CreerOptions() {
  return std::make_unique<TOptionsCiblePDF>();
}

// The cast holds because both constructors hand the base class a TOptionsCiblePDF.
TOptionsCiblePDF& TCibleRapportGenerationPDF::OptionsPDF() const { return static_cast<TOptionsCiblePDF&>(Options()); }

void TCibleRapportGenerationPDF::InitPDF(bool) {
  // Each call starts from a fresh writer, so no name or protection carries over from the previous
  // one.
  LibererPDF();
  FPDFPrinter = std::make_unique<TPDFKelvane>();
  FPDFPrinter->SetSortieFichier(false);
  const TOptionsCiblePDF& options = OptionsPDF();
  FPDFPrinter->DocImprimable = options.PDFImprimable && options.AutorisePDFImprimable;
  FPDFPrinter->DocModifiable = options.PDFModifiable && options.AutorisePDFImprimable;
  if (!FPDFPrinter->DocModifiable)
    FPDFPrinter->UserPassword = options.PDFProtegeParMdp ? options.PDFMotDePasse : String();
}

void TCibleRapportGenerationPDF::LibererPDF() { FPDFPrinter.reset(); }

TypeTailleImp TCibleRapportGenerationPDF::TaillePagePoints(TPrinterOrientation AOrientation) const {
  const TRenduImage& rendu = OptionsPDF().RenduImage;
  const TypeTailleImp pixels = rendu.TailleDocumentPixel();
  const TConvertisseurUnitesImp* convertisseur = ConvertisseurImpCourant();
  const TypeResolutionImp ecran =
      convertisseur != nullptr ? convertisseur->PixelsPerInchScreenCourant() : TConvertisseurUnitesImp::PixelsPerInchScreen();
  // Pixels become points at 72 per inch, rounded down: 794 × 1123 pixels at 96 per inch give 595.5
  // and 842.25, hence 595 × 842, swapped to 842 × 595 in landscape.
  TypeTailleImp points{static_cast<Integer>(std::floor(pixels.cx * 72.0L / ecran.cx)),
                       static_cast<Integer>(std::floor(pixels.cy * 72.0L / ecran.cy))};
  // A custom page is laid out unturned in landscape (its recording is not turned either).
  if (AOrientation == poLandscape && rendu.FormatDocument != impPersonnalise) std::swap(points.cx, points.cy);
  return points;
}

bool TCibleRapportGenerationPDF::GenererUnDocumentPDF(const TDocument& ADocument, TStream* AStreamSortie) {
  if (ADocument.Pages().Count() == 0) return false;
  TPDFKelvane& pdf = *FPDFPrinter;
  // The suffix is added to the name already in the writer, so the caller must set Filename again
  // before each document or the suffixes pile up.
  pdf.Filename += u".pdf";
  // The report's orientation follows the pages, and comes back afterwards: the next generation
  // starts from the same one.
  TOptionsRapport& optionsRapport = Rapport().Options();
  const TPrinterOrientation orientation = optionsRapport.Orientation;
  bool termine = false;
  try {
    if (AStreamSortie != nullptr) pdf.SetFluxSortie(AStreamSortie);
    pdf.BeginDoc();
    try {
      for (const TPage& page : ADocument.Pages()) {
        optionsRapport.Orientation = page.FOrientation;
        const TMetafile* metafile = Rapport().GetPageApercu(page.FNumeroPage);
        if (metafile == nullptr) throw EExceptionImpression(u"Page absente du rapport");
        if (PrinterDisponible()) {
          pdf.DessinerPage(0, 0, 0, 0, *metafile, 0, 0);
        } else {
          const TypeTailleImp points = TaillePagePoints(page.FOrientation);
          pdf.DessinerPage(0, 0, points.cx, points.cy, *metafile, kResolutionPagePDF, kResolutionPagePDF);
        }
        Rapport().Progresser(1);
      }
    } catch (...) {
      // The document is ended as far as it got; the first error is the one reported.
      try {
        pdf.EndDoc();
        // Set here too, so an error that TraiterErreurPDF swallows still gives true when the
        // shortened document could be ended; when EndDoc fails as well, the result is false.
        termine = true;
      } catch (...) {
      }
      throw;
    }
    pdf.EndDoc();
    termine = true;
  } catch (const Exception& e) {
    // Put back before the error is judged, because the rethrow below would skip the restoration
    // after the try block.
    optionsRapport.Orientation = orientation;
    if (!TraiterErreurPDF(e)) throw;
  }
  optionsRapport.Orientation = orientation;
  return termine;
}

bool TCibleRapportGenerationPDF::Lancer() {
  throw EExceptionImpression(u"TCibleRapportGenerationPDF ne gère pas Lancer");
}
