/*
 * Links a report to its output. A target owns its options and its list of documents, and supplies
 * the report with page sizes, a unit converter and the canvas of each page. The base target works
 * in screen units and gives neither page size nor metafile; the image target derives both from the
 * document size in its options and the device resolution. That resolution comes from one method,
 * so that page size and metafile share the same scale. The list of targets owns at most one target
 * per type.
 */
#include "reports/moteur/CibleRapport.h"

#include <utility>

#include "reports/impression/Imprimantes.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

namespace {

// A × B ÷ C to the nearest integer, halves away from zero.
Integer MulDivArrondi(Integer A, Integer B, Integer C) {
  // A zero divisor gives 0 instead of a division error.
  if (C == 0) return 0;
  const Int64 produit = Int64(A) * B;
  // Integer division truncates toward zero, so half the divisor is added with the sign that moves
  // the result away from zero: 7 ÷ 2 becomes 8 ÷ 2 = 4, and -7 ÷ 2 becomes -8 ÷ 2 = -4.
  const Int64 demi = (produit >= 0) == (C > 0) ? C / 2 : -(C / 2);
  return static_cast<Integer>((produit + demi) / C);
}

}  // namespace

// ---- TCibleRapport ----

TCibleRapport::TCibleRapport(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions)
    : FRapport(ARapport), FOptions(std::move(AOptions)), FListeDocuments(std::make_unique<TListeDocuments>()) {}

TCibleRapport::~TCibleRapport() = default;

// The caller's size is left untouched here, while DonnerTaillePage sets it to zero.
void TCibleRapport::DonnerTaillePapier(TypeTailleImp&) {}

void TCibleRapport::DonnerTaillePage(TypeTailleImp& ATaille) { ATaille = TypeTailleImp{0, 0}; }

void TCibleRapport::AjouterPageAuDocument(Integer ANumeroPage) {
  TImprimable* imprimable = FRapport.ImprimableCourant();
  // The current printable names the document this page belongs to; without one the name is empty.
  // The page is filed with the orientation the options hold at this moment.
  const String nom = imprimable != nullptr ? imprimable->NouveauDocument(ANumeroPage) : String();
  FListeDocuments->AjouterPage(nom, ANumeroPage, FRapport.Options().Orientation);
}

void TCibleRapport::LireOptions(const TProprietes& AProps) { FOptions->LireProps(AProps); }

void TCibleRapport::EcrireOptions(TProprietes& AProps) const { FOptions->EcrireProps(AProps); }

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapport::CreerConvertisseur() {
  return std::make_unique<TConvertisseurUnitesImp>(ghcEcran, kContexteParDefaut);
}

// Both pointers stay as the caller passed them.
void TCibleRapport::CreerMetafileEtCanvas(std::unique_ptr<TMetafile>&, std::unique_ptr<TMetafileCanvas>&) {}

void TCibleRapport::LancerApercu() { FRapport.GenererPages(); }

void TCibleRapport::LibererApercu() { FRapport.LibererPages(); }

// ---- TCibleRapportImage ----

TCibleRapportImage::TCibleRapportImage(TRapport& ARapport) : TCibleRapportImage(ARapport, CreerOptions()) {}

// Whether a printer exists is settled once, at construction; a printer that appears later is not
// noticed by this target.
TCibleRapportImage::TCibleRapportImage(TRapport& ARapport, std::unique_ptr<TOptionsCibleImage> AOptions)
    : TCibleRapport(ARapport, std::move(AOptions)), FPrinterDisponible(ARapport.PrinterHandle() != kContexteAucun) {}

std::unique_ptr<TOptionsCibleImage> TCibleRapportImage::CreerOptions() {
  return std::make_unique<TOptionsCibleImage>(impPersonnalise);
}

// The cast is unchecked and relies on the constructors, which accept only TOptionsCibleImage or a
// type derived from it.
TOptionsCibleImage& TCibleRapportImage::OptionsImage() const { return static_cast<TOptionsCibleImage&>(Options()); }

TypeResolutionImp TCibleRapportImage::ResolutionPeripherique() const {
  // An imposed resolution wins over the printer, but only when both axes are positive.
  if (FResolutionImposee.cx > 0 && FResolutionImposee.cy > 0) return FResolutionImposee;
  if (FPrinterDisponible) {
    try {
      // The handle is asked for again, since the printer seen at construction may be gone; that
      // case falls through to the fixed resolution below.
      const TypeContexteImp imprimante = Rapport().PrinterHandle();
      if (imprimante != kContexteAucun) return TConvertisseurUnitesImp::GetResolution(imprimante);
    } catch (const std::exception&) {
      // The printer went away: the resolution of a page without printer.
    }
  }
  return TypeResolutionImp{kResolutionImprimanteAbsente, kResolutionImprimanteAbsente};
}

void TCibleRapportImage::DonnerTaillePage(TypeTailleImp& ATaille) {
  const TRenduImage& rendu = OptionsImage().RenduImage;
  TypeTailleImp taille = rendu.TailleDocumentPixel();
  // Standard formats are given in portrait and need the swap; a custom size already has the width
  // and height that were asked for.
  if (rendu.FormatDocument != impPersonnalise && Rapport().Options().Orientation == poLandscape)
    std::swap(taille.cx, taille.cy);
  const TypeResolutionImp ecran = TConvertisseurUnitesImp::PixelsPerInchScreen();
  const TypeResolutionImp peripherique = ResolutionPeripherique();
  // Scaling by device over screen resolution keeps the physical size: 1024 pixels on a 96 dpi
  // screen become 6400 on a 600 dpi device.
  ATaille = TypeTailleImp{MulDivArrondi(taille.cx, peripherique.cx, ecran.cx),
                          MulDivArrondi(taille.cy, peripherique.cy, ecran.cy)};
}

void TCibleRapportImage::DonnerTaillePapier(TypeTailleImp& ATaille) {
  DonnerTaillePage(ATaille);
  // Unlike DonnerTaillePage, this also changes the page size held by the report.
  Rapport().SetTaillePage(ATaille);
}

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapportImage::CreerConvertisseur() {
  // The choice follows the same order as ResolutionPeripherique, imposed resolution first and then
  // the printer, so that converted measures fit the computed page size.
  if (FResolutionImposee.cx > 0 && FResolutionImposee.cy > 0)
    return std::make_unique<TConvertisseurUnitesImp>(FResolutionImposee, TConvertisseurUnitesImp::PixelsPerInchScreen());
  return std::make_unique<TConvertisseurUnitesImp>(ghcImprimante,
                                                   FPrinterDisponible ? Rapport().PrinterHandle() : kContexteAucun);
}

void TCibleRapportImage::CreerMetafileEtCanvas(std::unique_ptr<TMetafile>& AMetafile,
                                               std::unique_ptr<TMetafileCanvas>& ACanvas) {
  TypeTailleImp taille;
  DonnerTaillePage(taille);
  const TypeResolutionImp resolution = ResolutionPeripherique();
  auto page = std::make_unique<TMetafile>();
  page->SetResolution(resolution);
  page->SetTaille(taille.cx, taille.cy);
  if (FPrinterDisponible) {
    // The physical size of the document, in hundredths of a millimetre.
    const TRenduImage& rendu = OptionsImage().RenduImage;
    TypeTailleImp mm = rendu.TailleDocumentMM();
    if (rendu.FormatDocument != impPersonnalise) {
      // Sorting the two sides makes the result depend on the orientation alone. An A4 page of 2100
      // by 2970 tenths becomes 2970 by 2100 in landscape, then 29700 by 21000 hundredths.
      const Integer petit = std::min(mm.cx, mm.cy), grand = std::max(mm.cx, mm.cy);
      mm = Rapport().Options().Orientation == poLandscape ? TypeTailleImp{grand, petit} : TypeTailleImp{petit, grand};
    }
    page->SetTailleMM(mm.cx * 10, mm.cy * 10);
  }
  auto canvas = std::make_unique<TMetafileCanvas>(*page);
  TDessinImp::AdapterResolutionFont(resolution.cy, canvas->Font);
  // The results are handed over last, so an exception above leaves the caller's pointers
  // unchanged. The canvas was built on the metafile itself, which stays at the same address when
  // its pointer moves.
  AMetafile = std::move(page);
  ACanvas = std::move(canvas);
}

void TCibleRapportImage::LireConfigurationCible(bool& AChange) {
  // Configuring this target is never reported as a change.
  AChange = false;
  ConfigurerCible();
}

// With a printer, the font of its canvas takes the printer's vertical resolution; the page canvases
// take the device's resolution for their fonts when they are made.
void TCibleRapportImage::ConfigurerCible() {
  if (!FPrinterDisponible) return;
  try {
    const TypeContexteImp imprimante = Rapport().PrinterHandle();
    if (imprimante == kContexteAucun) return;
    TDessinImp::AdapterResolutionFont(TConvertisseurUnitesImp::GetResolution(imprimante).cy, PoliceCanevasImprimante());
  } catch (const std::exception&) {
    // The printer went away: nothing to adapt.
  }
}

// ---- TListeCibleRapport ----

TCibleRapport* TListeCibleRapport::AjouterCible(std::unique_ptr<TCibleRapport> ACible, TypeCibleRapport AType) {
  // A type outside the list throws std::out_of_range here, whereas GetCibleRapport returns null
  // for it.
  std::unique_ptr<TCibleRapport>& place = FListe.at(AType);
  // The list takes ownership and destroys the target that held this place, so pointers to the old
  // one become invalid. The returned pointer is not owned by the caller.
  place = std::move(ACible);
  return place.get();
}

TCibleRapport* TListeCibleRapport::GetCibleRapport(TypeCibleRapport AType) const {
  // The bound is tested before the unchecked index below. A type whose place is empty also gives
  // null.
  if (AType == impCibleAucune || AType >= kNombreTypesCibleRapport) return nullptr;
  return FListe[AType].get();
}

void TListeCibleRapport::Vider() {
  // The targets are destroyed but their places remain, so AjouterCible can fill them again.
  for (auto& cible : FListe) cible.reset();
}
