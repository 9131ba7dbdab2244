#pragma once
// The options of the report targets: TOptionsCible for every target, TOptionsCibleImprimante for
// the printer, TOptionsCibleImage for images, TOptionsCibleAvecProtectionPDF and TOptionsCiblePDF
// for PDF files; TRenduImage, the size of an image or PDF document. Saved into and read from a
// property tree. The PDF password ("PDFMdP") is kept in clear in the tree, as the suite's other
// programs read it, but no text of these options (exception, message, trace) ever carries it.
#include <utility>
#include <vector>

#include "foundation/support/Types.h"
#include "reports/impression/Marges.h"

class TProprietes;

enum TypeFormatDocument : Byte { impA5 = 0, impA4 = 1, impA3 = 2, impPersonnalise = 3 };
enum TypeUniteImageImp : Byte { imgMillimetre = 0, imgPixel = 1 };

struct TypeTailleImp {
  Integer cx = 0;
  Integer cy = 0;
  bool operator==(const TypeTailleImp&) const = default;
};

class TRenduImage {
 public:
  explicit TRenduImage(TypeFormatDocument AFormat = impA4) : FormatDocument(AFormat) {}

  TypeFormatDocument FormatDocument;
  // The unit in which the custom size is shown to the user.
  TypeUniteImageImp UniteDocumentPersonnalise = imgPixel;

  // The custom size in screen pixels, kept between TailleMinDocPerso and TailleMaxDocPerso.
  Integer TailleDocumentPersonnaliseX() const { return FTailleDocumentPersonnalise.cx; }
  Integer TailleDocumentPersonnaliseY() const { return FTailleDocumentPersonnalise.cy; }
  void SetTailleDocumentPersonnaliseX(Integer AValeur);
  void SetTailleDocumentPersonnaliseY(Integer AValeur);
  Integer TailleMaxDocPerso() const { return FTailleMaxDocPerso; }
  Integer TailleMinDocPerso() const { return FTailleMinDocPerso; }

  // The portrait size in screen pixels (the targets swap it for landscape); (0, 0) for an unknown
  // format.
  TypeTailleImp TailleDocumentPixel() const;
  // In tenths of a millimetre.
  TypeTailleImp TailleDocumentMM() const;
  TypeTailleImp TailleDocumentPersonnaliseMM() const;
  // Format, custom size and unit.
  void Assign(const TRenduImage& ASource);

 private:
  Integer Borner(Integer AValeur) const;
  TypeTailleImp FTailleDocumentPersonnalise{1024, 768};
  Integer FTailleMaxDocPerso = 3000;
  Integer FTailleMinDocPerso = 300;
};

class TOptionsCible {
 public:
  TOptionsCible() = default;
  virtual ~TOptionsCible() = default;
  TOptionsCible(const TOptionsCible&) = delete;
  TOptionsCible& operator=(const TOptionsCible&) = delete;

  // The margins the device cannot print, in centimetres.
  TMarges MargesNonImprimable;
  bool UnDocumentParRessource = false;
  bool DeclencherAlerteCible = false;
  Integer LimiteAlerteCible = 0;

  // True when the system has at least one printer (CUPS queue); any error gives false.
  static bool ImprimanteParDefautExiste() noexcept;

  virtual void LireProps(const TProprietes& AProps);
  virtual void EcrireProps(TProprietes& AProps) const;
  // The unprintable margins, UnDocumentParRessource, DeclencherAlerteCible, LimiteAlerteCible.
  virtual void Assign(const TOptionsCible& ASource);
};

class TOptionsCibleImprimante : public TOptionsCible {
 public:
  // Computes the unprintable margins of the current printer.
  TOptionsCibleImprimante();

  Integer NbCopies = 1;
  SmallInt FormatPapier = 0;  // 0: the printer's own
  bool CopiesTriees = false;
  SmallInt Qualite = 0;  // 0: the printer's own
  // The printer's papers, each with its paper code.
  std::vector<std::pair<String, SmallInt>> FormatPapierDisponible;
  bool NoirEtBlanc = false;
  bool LisibiliteNoirEtBlanc = false;

  // The unprintable margins in centimetres from the current printer's page layout; 0 without
  // printer.
  void CalculerMargesNonImprimable();

  void LireProps(const TProprietes& AProps) override;
  void EcrireProps(TProprietes& AProps) const override;
  // The base copy, the source's paper names appended, then NbCopies, FormatPapier, CopiesTriees,
  // Qualite, NoirEtBlanc.
  void Assign(const TOptionsCible& ASource) override;
};

class TOptionsCibleImage : public TOptionsCible {
 public:
  explicit TOptionsCibleImage(TypeFormatDocument AFormat = impPersonnalise) : RenduImage(AFormat) {}

  TRenduImage RenduImage;

  // The four image keys are read from the sub-tree "ImageHTML" when there is one.
  void LireProps(const TProprietes& AProps) override;
  // The image keys are written at the top of the tree.
  void EcrireProps(TProprietes& AProps) const override;
};

class TOptionsCibleAvecProtectionPDF : public TOptionsCibleImage {
 public:
  using TOptionsCibleImage::TOptionsCibleImage;

  bool PDFModifiable = false;
  bool PDFImprimable = true;
  bool PDFProtegeParMdp = false;
  // Grants the two permissions above.
  bool AutorisePDFImprimable = true;
  // The password needed to open the PDF.
  String PDFMotDePasse;

  void LireProps(const TProprietes& AProps) override;
  void EcrireProps(TProprietes& AProps) const override;
};

class TOptionsCiblePDF : public TOptionsCibleAvecProtectionPDF {
 public:
  TOptionsCiblePDF();

  String Repertoire;  // the output folder
  bool OuvertureDossier = false;  // open the folder afterwards
  bool ConfirmationRepertoire = true;  // ask for the file name

  void LireProps(const TProprietes& AProps) override;
  void EcrireProps(TProprietes& AProps) const override;
  // The base copy, the document size, Repertoire, UnDocumentParRessource, OuvertureDossier,
  // ConfirmationRepertoire; the destination keeps its PDF permissions and password.
  void Assign(const TOptionsCible& ASource) override;
};
