#pragma once
// Where a report's pages go and what a page is there: TCibleRapport, the abstract target (page and
// paper size in device pixels, the page recordings, the unit converter, the documents of the last
// generation); TCibleRapportImage, pages sized for an image document (A5, A4, A3 or a custom size);
// TListeCibleRapport, the targets a client offers, one per kind, owned.
#include <array>
#include <memory>

#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Graphiques.h"
#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/OptionsCible.h"
#include "reports/impression/OptionsRapport.h"
#include "reports/moteur/Documents.h"

class TRapport;
class TMetafile;
class TMetafileCanvas;
class TProprietes;

enum TypeCibleRapport : Byte {
  impCibleAucune = 0,
  impCibleImprimante = 1,
  impCibleMail = 2,
  impCiblePDF = 3,
  impCibleICAL = 4,
  impCiblePublication = 5,
  impCibleMaileva = 6
};
constexpr int kNombreTypesCibleRapport = 7;

class TCibleRapport {
 public:
  // Options made by the concrete target (its CreerOptions).
  TCibleRapport(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions);
  virtual ~TCibleRapport();
  TCibleRapport(const TCibleRapport&) = delete;
  TCibleRapport& operator=(const TCibleRapport&) = delete;

  // Made at creation (CreerOptions); owned.
  TOptionsCible& Options() const { return *FOptions; }
  TListeDocuments& ListeDocuments() const { return *FListeDocuments; }
  TRapport& Rapport() const { return FRapport; }

  // The physical paper in device pixels; nothing by default.
  virtual void DonnerTaillePapier(TypeTailleImp& ATaille);
  // Gives the device back its state once the pages are freed.
  virtual void RestaurerCible() {}
  // The printable size in device pixels; (0, 0) by default.
  virtual void DonnerTaillePage(TypeTailleImp& ATaille);
  // Registers the page under the document name the current printable gives, with the report's
  // orientation.
  virtual void AjouterPageAuDocument(Integer ANumeroPage);
  virtual void LireOptions(const TProprietes& AProps);
  virtual void EcrireOptions(TProprietes& AProps) const;
  // The screen's resolution by default.
  virtual std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur();
  // A page recording and its canvas; none by default.
  virtual void CreerMetafileEtCanvas(std::unique_ptr<TMetafile>& AMetafile, std::unique_ptr<TMetafileCanvas>& ACanvas);
  virtual void LireConfigurationCible(bool& AChange) { AChange = false; }
  virtual void ConfigurerCible() {}
  virtual void OrienterCible(TPrinterOrientation) {}
  // The report's generation and release by default.
  virtual void LancerApercu();
  virtual void LibererApercu();
  virtual bool Lancer() = 0;
  virtual bool EstNoirEtBlanc() const { return false; }
  virtual bool EstAdaptePourNoirEtBlanc() const { return false; }

 private:
  TRapport& FRapport;
  std::unique_ptr<TOptionsCible> FOptions;
  std::unique_ptr<TListeDocuments> FListeDocuments;
};

class TCibleRapportImage : public TCibleRapport {
 public:
  // A printer is available when the report has one now.
  explicit TCibleRapportImage(TRapport& ARapport);

  // A custom size (impPersonnalise).
  static std::unique_ptr<TOptionsCibleImage> CreerOptions();
  TOptionsCibleImage& OptionsImage() const;
  bool PrinterDisponible() const { return FPrinterDisponible; }
  // For images that must not depend on the machine's printer.
  void SetPrinterDisponible(bool AValeur) { FPrinterDisponible = AValeur; }
  // A virtual resolution for the device, in place of the printer's or 600 × 600; (0, 0) lets it
  // go back to those.
  void SetResolutionImposee(TypeResolutionImp AResolution) { FResolutionImposee = AResolution; }
  // The printer's, 600 x 600 without one, or the one imposed.
  TypeResolutionImp ResolutionPeripherique() const;

  // The document size: the portrait size swapped in landscape (not a custom one), scaled from the
  // screen's resolution to the device's.
  void DonnerTaillePage(TypeTailleImp& ATaille) override;
  // The same; it becomes the report's page size.
  void DonnerTaillePapier(TypeTailleImp& ATaille) override;
  std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur() override;
  void CreerMetafileEtCanvas(std::unique_ptr<TMetafile>& AMetafile, std::unique_ptr<TMetafileCanvas>& ACanvas) override;
  void LireConfigurationCible(bool& AChange) override;
  void ConfigurerCible() override;
  bool Lancer() override { return false; }

 protected:
  // For the targets derived from images (PDF), with their own options.
  TCibleRapportImage(TRapport& ARapport, std::unique_ptr<TOptionsCibleImage> AOptions);

 private:
  bool FPrinterDisponible = false;
  TypeResolutionImp FResolutionImposee{0, 0};
};

class TListeCibleRapport {
 public:
  TListeCibleRapport() = default;
  ~TListeCibleRapport() { Vider(); }
  TListeCibleRapport(const TListeCibleRapport&) = delete;
  TListeCibleRapport& operator=(const TListeCibleRapport&) = delete;

  // Frees the target registered for that kind, if any, and keeps the new one.
  TCibleRapport* AjouterCible(std::unique_ptr<TCibleRapport> ACible, TypeCibleRapport AType);
  // None for impCibleAucune or a free slot.
  TCibleRapport* GetCibleRapport(TypeCibleRapport AType) const;
  void Vider();

 private:
  std::array<std::unique_ptr<TCibleRapport>, kNombreTypesCibleRapport> FListe;
};
