#pragma once
// TCibleRapportImprimante: sends a report to the current printer of the process (Qt PrintSupport
// over CUPS). Its pages are recorded at the printer's resolution on its printable area; its options
// (copies, collation, colour, paper by its code, resolution) and the report's orientation are
// written into the printer before the generation and the printer's own settings are given back once
// the pages are freed. One print job per document, or one for the report; a page whose orientation
// differs from the printer's is turned by a quarter turn onto the sheet. Above a page limit the
// user confirms first.
#include <memory>

#include "reports/moteur/CibleRapport.h"

class TCanvas;
class TDocument;

// A printer's settings: what a generation changes and gives back. An empty device name means
// nothing is saved.
struct TypeReglagesImprimante {
  String NomPeripherique;
  Integer Copies = 1;
  // Pixels per inch; 0: left as it is.
  Integer Resolution = 0;
  bool CopiesTriees = false;
  bool NoirEtBlanc = false;
  // The paper by its code (9: A4), and Qt's own identifier of the paper, which also names papers
  // without code.
  SmallInt FormatPapier = 0;
  Integer IdentifiantPapier = -1;
  TPrinterOrientation Orientation = poPortrait;
};

// The current printer's settings; false without printer.
bool LireReglagesImprimante(TypeReglagesImprimante& AReglages);
// Gives them to the current printer when it is the one they were read from; false otherwise.
bool EcrireReglagesImprimante(const TypeReglagesImprimante& AReglages);
// The options' paper stays when the printer offers it; otherwise A4 when offered, else the first
// paper of the list; with an empty list it stays. True when it changed.
bool ControlerFormatPapier(TOptionsCibleImprimante& AOptions);
// The paper code of A4.
constexpr SmallInt kFormatPapierA4 = 9;

class TCibleRapportImprimante : public TCibleRapport {
 public:
  // The unprintable margins of the current printer are computed.
  explicit TCibleRapportImprimante(TRapport& ARapport);

  static std::unique_ptr<TOptionsCibleImprimante> CreerOptions();
  TOptionsCibleImprimante& OptionsImprimante() const;

  std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur() override;
  // The printable area in printer pixels.
  void DonnerTaillePage(TypeTailleImp& ATaille) override;
  // The printable area becomes the report's page size; the result is the whole sheet.
  void DonnerTaillePapier(TypeTailleImp& ATaille) override;
  void CreerMetafileEtCanvas(std::unique_ptr<TMetafile>& AMetafile, std::unique_ptr<TMetafileCanvas>& ACanvas) override;
  // The printer's settings and papers into the options; AChange when the paper changed.
  void LireConfigurationCible(bool& AChange) override;
  void ControlerConfigurationCible() { ControlerFormatPapier(OptionsImprimante()); }
  // Saves the printer's settings (unless saved and not given back yet), then writes the options and
  // the report's orientation into it.
  void ConfigurerCible() override;
  void OrienterCible(TPrinterOrientation AOrientation) override;
  // Gives the printer back the saved settings (when it is still the current printer).
  void RestaurerCible() override;
  bool EstNoirEtBlanc() const override;
  bool EstAdaptePourNoirEtBlanc() const override;
  void SetCollate(bool ACollate);
  // Prints the range of pages; false for an empty or reversed range. Raises
  // EExceptionImpressionInterruption when the user declines a large job. The pages are freed.
  bool Lancer() override;

  // True when the user was asked and answered No.
  bool ConfirmationRefusee(Integer ANombrePages);
  // One job with the document's pages within the range; false, and no job, when none lies there.
  bool ImprimerDocument(const TDocument& ADocument, Integer APremiere, Integer ADerniere);
  // Turns the canvas by AAngle degrees (90, -90; 0 puts it back) so that a page drawn at (0, 0)
  // lands on a sheet whose printable area measures AZone.
  static void PivoterCanevas(TCanvas& ACanvas, Integer AAngle, TypeTailleImp AZone);
  const TypeReglagesImprimante& Sauvegarde() const { return FSauvegarde; }

 private:
  TypeReglagesImprimante FSauvegarde;
};
