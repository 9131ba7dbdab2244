#pragma once
// TCibleRapportGenerationPDF: a report target that writes one PDF document from one document of the
// report, to a file or to a stream, through TPDFKelvane. Its pages are image pages (A4 by default);
// without printer a PDF page measures the document's size in points (A4: 595 × 842, 842 × 595 in
// landscape). It has no output of its own (Lancer raises): the PDF file target and the senders
// derive from it.
#include <exception>
#include <memory>

#include "reports/cibles/PDFKelvane.h"
#include "reports/moteur/CibleRapport.h"

class TStream;
class TDocument;

class TCibleRapportGenerationPDF : public TCibleRapportImage {
 public:
  explicit TCibleRapportGenerationPDF(TRapport& ARapport);
  ~TCibleRapportGenerationPDF() override;

  // Format A4, custom sizes shown in millimetres.
  static std::unique_ptr<TOptionsCiblePDF> CreerOptions();
  TOptionsCiblePDF& OptionsPDF() const;
  // The writer of the document being made; none outside a generation.
  TPDFKelvane* PDFPrinter() const { return FPDFPrinter.get(); }

  // A new writer in memory, its protection taken from the options.
  virtual void InitPDF(bool ASortieFichier);
  void LibererPDF();
  // Writes the document's pages (".pdf" appended to the writer's name); false, and nothing done,
  // for a document without page. An error is given to TraiterErreurPDF, which may swallow it; the
  // result is then whether the document was ended.
  bool GenererUnDocumentPDF(const TDocument& ADocument, TStream* AStreamSortie);
  // The size in points of a PDF page without printer, for the page's orientation.
  TypeTailleImp TaillePagePoints(TPrinterOrientation AOrientation) const;
  bool Lancer() override;

 protected:
  TCibleRapportGenerationPDF(TRapport& ARapport, std::unique_ptr<TOptionsCiblePDF> AOptions);
  // True when the error is dealt with.
  virtual bool TraiterErreurPDF(const std::exception&) { return false; }

 private:
  std::unique_ptr<TPDFKelvane> FPDFPrinter;
};
