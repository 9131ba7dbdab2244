/*
 * Prints a report by replaying its recorded pages through a QPainter on the current QPrinter.
 * ConfigurerCible saves the printer's settings and writes the options into it,
 * CreerMetafileEtCanvas supplies recordings at the printer's resolution, Lancer prints them and
 * RestaurerCible puts the settings back. FSauvegarde links the first and last of these steps: its
 * device name is filled while the printer holds borrowed settings. The printer is looked up afresh
 * rather than stored, so the saved name is compared before anything is given back.
 */
#include "reports/cibles/CibleRapportImprimante.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/vcl/graphique/Canvas.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/impression/Imprimantes.h"
#include "reports/moteur/Documents.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

namespace {

TPrinterOrientation OrientationDe(const QPrinter& AImprimante) {
  return AImprimante.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void Orienter(QPrinter& AImprimante, TPrinterOrientation AOrientation) {
  AImprimante.setPageOrientation(AOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QPrinter& ImprimanteExigee() {
  QPrinter* imprimante = ImprimanteCourante();
  if (imprimante == nullptr) throw EExceptionImpressionErreur(u"Aucune imprimante n'est installée.");
  return *imprimante;
}

}  // namespace

// ---- Printer settings ----

bool LireReglagesImprimante(TypeReglagesImprimante& AReglages) {
  // Without a printer AReglages is left untouched, so an empty NomPeripherique still says that
  // nothing was saved.
  const QPrinter* imprimante = ImprimanteCourante();
  if (imprimante == nullptr) return false;
  const QPageSize papier = imprimante->pageLayout().pageSize();
  AReglages.NomPeripherique = imprimante->printerName().toStdU16String();
  AReglages.Copies = imprimante->copyCount();
  AReglages.Resolution = imprimante->resolution();
  AReglages.CopiesTriees = imprimante->collateCopies();
  AReglages.NoirEtBlanc = imprimante->colorMode() == QPrinter::GrayScale;
  AReglages.FormatPapier = static_cast<SmallInt>(papier.windowsId());
  AReglages.IdentifiantPapier = static_cast<Integer>(papier.id());
  AReglages.Orientation = OrientationDe(*imprimante);
  return true;
}

bool EcrireReglagesImprimante(const TypeReglagesImprimante& AReglages) {
  QPrinter* imprimante = ImprimanteCourante();
  // The name test keeps one printer's settings from being written to another that became current
  // in the meantime, and the empty name refuses a structure that was not filled.
  if (imprimante == nullptr || AReglages.NomPeripherique.empty() ||
      imprimante->printerName().toStdU16String() != AReglages.NomPeripherique)
    return false;
  imprimante->setCopyCount(std::max<Integer>(AReglages.Copies, 1));
  if (AReglages.Resolution > 0) imprimante->setResolution(AReglages.Resolution);
  imprimante->setCollateCopies(AReglages.CopiesTriees);
  imprimante->setColorMode(AReglages.NoirEtBlanc ? QPrinter::GrayScale : QPrinter::Color);
  // Qt's identifier is tried first, and the code only when the identifier is negative or Custom, a
  // value that carries no dimensions. With a code of 0 as well, the paper is left as it is.
  if (AReglages.IdentifiantPapier >= 0 && AReglages.IdentifiantPapier != QPageSize::Custom)
    imprimante->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(AReglages.IdentifiantPapier)));
  else if (AReglages.FormatPapier != 0)
    imprimante->setPageSize(QPageSize(QPageSize::id(AReglages.FormatPapier)));
  Orienter(*imprimante, AReglages.Orientation);
  return true;
}

bool ControlerFormatPapier(TOptionsCibleImprimante& AOptions) {
  const auto& papiers = AOptions.FormatPapierDisponible;
  if (papiers.empty()) return false;
  const auto offert = [&](SmallInt ACode) {
    return std::any_of(papiers.begin(), papiers.end(), [&](const auto& APapier) { return APapier.second == ACode; });
  };
  // With papers 8 and 9 offered, an option of 5 becomes 9; with 8 and 11 offered in that order it
  // becomes 8, while an option of 11 stays.
  if (offert(AOptions.FormatPapier)) return false;
  AOptions.FormatPapier = offert(kFormatPapierA4) ? kFormatPapierA4 : papiers.front().second;
  return true;
}

// ---- TCibleRapportImprimante ----

TCibleRapportImprimante::TCibleRapportImprimante(TRapport& ARapport) : TCibleRapport(ARapport, CreerOptions()) {
  OptionsImprimante().CalculerMargesNonImprimable();
}

std::unique_ptr<TOptionsCibleImprimante> TCibleRapportImprimante::CreerOptions() {
  return std::make_unique<TOptionsCibleImprimante>();
}

TOptionsCibleImprimante& TCibleRapportImprimante::OptionsImprimante() const {
  return static_cast<TOptionsCibleImprimante&>(Options());
}

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapportImprimante::CreerConvertisseur() {
  return std::make_unique<TConvertisseurUnitesImp>(ghcImprimante, Rapport().PrinterHandle());
}

void TCibleRapportImprimante::DonnerTaillePage(TypeTailleImp& ATaille) {
  const QPrinter& imprimante = ImprimanteExigee();
  // paintRectPixels leaves out the margins of the page layout, whereas fullRectPixels in
  // DonnerTaillePapier counts the whole sheet; both are taken at the printer's resolution, so the
  // two sizes share one unit.
  const QRect zone = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
  ATaille = TypeTailleImp{zone.width(), zone.height()};
}

void TCibleRapportImprimante::DonnerTaillePapier(TypeTailleImp& ATaille) {
  TypeTailleImp page;
  DonnerTaillePage(page);
  Rapport().SetTaillePage(page);
  const QPrinter& imprimante = ImprimanteExigee();
  const QRect papier = imprimante.pageLayout().fullRectPixels(imprimante.resolution());
  ATaille = TypeTailleImp{papier.width(), papier.height()};
}

void TCibleRapportImprimante::CreerMetafileEtCanvas(std::unique_ptr<TMetafile>& AMetafile,
                                                    std::unique_ptr<TMetafileCanvas>& ACanvas) {
  const QPrinter& imprimante = ImprimanteExigee();
  TypeTailleImp taille;
  DonnerTaillePage(taille);
  auto page = std::make_unique<TMetafile>();
  page->SetResolution(TypeResolutionImp{imprimante.resolution(), imprimante.resolution()});
  page->SetTaille(taille.cx, taille.cy);
  auto canvas = std::make_unique<TMetafileCanvas>(*page);
  TDessinImp::AdapterResolutionFont(imprimante.resolution(), canvas->Font);
  // Handed over only once both objects are complete, so an exception above leaves the caller's
  // pointers alone.
  AMetafile = std::move(page);
  ACanvas = std::move(canvas);
}

void TCibleRapportImprimante::LireConfigurationCible(bool& AChange) {
  AChange = false;
  TOptionsCibleImprimante& options = OptionsImprimante();
  TypeReglagesImprimante reglages;
  if (!LireReglagesImprimante(reglages)) return;
  options.NbCopies = reglages.Copies;
  options.Qualite = static_cast<SmallInt>(reglages.Resolution);
  options.CopiesTriees = reglages.CopiesTriees;
  options.NoirEtBlanc = reglages.NoirEtBlanc;
  // Compared before the next line overwrites the option; afterwards the two would be equal.
  AChange = reglages.FormatPapier != options.FormatPapier;
  options.FormatPapier = reglages.FormatPapier;
  // The printer's papers that have a code, sorted by name.
  options.FormatPapierDisponible.clear();
  const QPrinter* imprimante = ImprimanteCourante();
  for (const QPageSize& papier : QPrinterInfo(*imprimante).supportedPageSizes())
    if (papier.windowsId() != 0)
      options.FormatPapierDisponible.emplace_back(papier.name().toStdU16String(),
                                                  static_cast<SmallInt>(papier.windowsId()));
  // The order matters beyond display, since ControlerFormatPapier falls back on the first entry
  // when A4 is not offered; papers of equal name keep the order in which the printer lists them.
  std::stable_sort(options.FormatPapierDisponible.begin(), options.FormatPapierDisponible.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  ControlerConfigurationCible();
}

void TCibleRapportImprimante::ConfigurerCible() {
  QPrinter* imprimante = ImprimanteCourante();
  if (imprimante == nullptr) return;
  // Settings saved and not given back yet are the printer's own: a second generation keeps them.
  if (FSauvegarde.NomPeripherique.empty()) LireReglagesImprimante(FSauvegarde);
  const TOptionsCibleImprimante& options = OptionsImprimante();
  if (options.NbCopies > 0) imprimante->setCopyCount(options.NbCopies);
  if (options.Qualite > 0) imprimante->setResolution(options.Qualite);
  imprimante->setCollateCopies(options.CopiesTriees);
  imprimante->setColorMode(options.NoirEtBlanc ? QPrinter::GrayScale : QPrinter::Color);
  if (options.FormatPapier != 0) {
    const QPageSize::PageSizeId papier = QPageSize::id(options.FormatPapier);
    // QPageSize::id gives Custom for a code it does not know, and the printer then keeps its
    // paper.
    if (papier != QPageSize::Custom) imprimante->setPageSize(QPageSize(papier));
  }
  Orienter(*imprimante, Rapport().Options().Orientation);
  OrienterCible(Rapport().Options().Orientation);
}

void TCibleRapportImprimante::OrienterCible(TPrinterOrientation AOrientation) {
  QPrinter* imprimante = ImprimanteCourante();
  if (imprimante != nullptr && OrientationDe(*imprimante) != AOrientation) {
    Orienter(*imprimante, AOrientation);
    // The handle is renewed only after a change of orientation; the margins below are recomputed
    // on each call, with or without one.
    Rapport().SetPrinterHandle(ContexteImprimanteCourante());
  }
  OptionsImprimante().CalculerMargesNonImprimable();
}

void TCibleRapportImprimante::RestaurerCible() {
  if (!FSauvegarde.NomPeripherique.empty()) EcrireReglagesImprimante(FSauvegarde);
  // Emptying the name marks the settings as given back, so the next ConfigurerCible saves afresh.
  // This happens even when another printer has become current and the writing was refused.
  FSauvegarde.NomPeripherique.clear();
}

bool TCibleRapportImprimante::EstNoirEtBlanc() const { return OptionsImprimante().NoirEtBlanc; }

bool TCibleRapportImprimante::EstAdaptePourNoirEtBlanc() const { return OptionsImprimante().LisibiliteNoirEtBlanc; }

void TCibleRapportImprimante::SetCollate(bool ACollate) {
  if (QPrinter* imprimante = ImprimanteCourante()) imprimante->setCollateCopies(ACollate);
}

bool TCibleRapportImprimante::ConfirmationRefusee(Integer ANombrePages) {
  const TOptionsCible& options = Options();
  // With a limit of 50, a job of 50 pages starts without a question and one of 51 asks; a limit of
  // 0 or less turns the question off.
  if (!options.DeclencherAlerteCible || options.LimiteAlerteCible <= 0 || ANombrePages <= options.LimiteAlerteCible)
    return false;
  return DemanderConfirmation(
             Format(u"Vous avez lancé une impression de %d pages. Confirmez-vous cette impression ?", {ANombrePages}),
             u"Attention !") == mrNo;
}

void TCibleRapportImprimante::PivoterCanevas(TCanvas& ACanvas, Integer AAngle, TypeTailleImp AZone) {
  QPainter* peintre = ACanvas.Painter();
  if (peintre == nullptr) return;
  const double radians = AAngle * std::numbers::pi / 180.0;
  // Rounding to nine decimals turns the cosine of 90 degrees, about 6e-17 in floating point, into
  // exactly 0, so quarter turns work with exact coefficients.
  const double c = std::round(std::cos(radians) * 1e9) / 1e9, s = std::round(std::sin(radians) * 1e9) / 1e9;
  const double dx = AAngle > 0 ? AZone.cx : 0, dy = AAngle < 0 ? AZone.cy : 0;
  // A point (x, y) goes to (cx - y, x) at 90 degrees and to (y, cy - x) at -90. On a zone of 7000
  // × 4800, a portrait page of 4800 × 7000 turned by 90 has its origin at (7000, 0) and its far
  // corner at (0, 4800). The transform replaces the previous one instead of adding to it, so angle
  // 0 restores the plain canvas.
  peintre->setWorldTransform(QTransform(c, s, -s, c, dx, dy));
}

bool TCibleRapportImprimante::ImprimerDocument(const TDocument& ADocument, Integer APremiere, Integer ADerniere) {
  if (ADocument.Pages().Count() == 0) return false;
  QPrinter& imprimante = ImprimanteExigee();
  std::vector<TPage> pages;
  for (const TPage& page : ADocument.Pages())
    if (page.FNumeroPage >= APremiere && page.FNumeroPage <= ADerniere) pages.push_back(page);
  // No page of the document in the range: no job (an empty one would still come out of some printers).
  if (pages.empty()) return false;
  QPainter peintre;
  // Beginning the painter opens the print job, so the document name has to be set and the page
  // range checked before this point.
  if (!peintre.begin(&imprimante))
    throw EExceptionImpressionErreur(u"L'impression n'a pas pu commencer sur l'imprimante \"" +
                                     imprimante.printerName().toStdU16String() + u"\".");
  try {
    TCanvas canvas(&peintre);
    const QRect zone = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
    const TPrinterOrientation orientationImprimante = OrientationDe(imprimante);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const TMetafile* metafile = Rapport().GetPageApercu(pages[i].FNumeroPage);
      if (metafile == nullptr) throw EExceptionImpression(u"Page absente du rapport");
      const bool tournee = orientationImprimante != pages[i].FOrientation;
      if (tournee)
        PivoterCanevas(canvas, orientationImprimante == poLandscape ? 90 : -90, TypeTailleImp{zone.width(), zone.height()});
      Rapport().TitreInfoProgression(String(u"Impression") + u" " + u"en cours...");
      metafile->Dessiner(canvas, 0, 0);
      // Turned back before the next page, which may have the printer's orientation and would
      // otherwise be drawn turned.
      if (tournee) PivoterCanevas(canvas, 0, TypeTailleImp{});
      // Called between pages only: three pages need two calls, and a third would add a blank
      // sheet.
      if (i + 1 < pages.size()) imprimante.newPage();
      Rapport().Progresser(1);
    }
  } catch (...) {
    // The job is aborted before the painter ends, because ending the painter first would complete
    // the job and send out the pages drawn so far.
    if (imprimante.printerState() == QPrinter::Active) imprimante.abort();
    if (peintre.isActive()) peintre.end();
    throw;
  }
  if (!peintre.end()) throw EExceptionImpressionErreur(u"L'impression n'a pas pu se terminer.");
  return true;
}

bool TCibleRapportImprimante::Lancer() {
  QPrinter& imprimante = ImprimanteExigee();
  if (imprimante.printerState() == QPrinter::Active) imprimante.abort();
  TRapport& rapport = Rapport();
  if (rapport.NumeroDernierePage() == 0) {
    rapport.TitreInfoProgression(u"Génération en cours...");
    rapport.GenererPages();
  }
  bool resultat = false;
  try {
    rapport.ValiderGenerationPage();
    const TListeDocuments& documents = ListeDocuments();
    const TOptionsCible& options = Options();
    // With one job per document the range runs from 1 to the total, and ImprimerDocument picks out
    // each document's own pages: three documents of four pages give 1 to 12. Otherwise the list's
    // own bounds apply, and pages 3 to 12 count as 10.
    const Integer premiere = options.UnDocumentParRessource ? 1 : documents.NumeroPremierePage();
    const Integer derniere = options.UnDocumentParRessource ? documents.NombrePagesTotal() : documents.NumeroDernierePage();
    if (derniere > 0 && premiere > 0 && derniere >= premiere) {
      // The refusal is raised inside the try block, so the handler below frees the pages before
      // the exception reaches the caller.
      if (ConfirmationRefusee(derniere - premiere + 1))
        throw EExceptionImpressionInterruption(u"Interruption impression utilisateur");
      rapport.InitProgression(static_cast<Cardinal>(derniere - premiere + 1));
      const String nomDuJob = rapport.Options().NomDuJob;
      imprimante.setDocName(QString::fromStdU16String(nomDuJob));
      if (!options.UnDocumentParRessource) {
        resultat = ImprimerDocument(documents.DocumentUnique(), premiere, derniere);
      } else {
        for (Integer i = 0; i < documents.Count(); ++i) {
          const TDocument& document = *documents[i];
          // A job named Classes and a document name of 4A give Classes_4A; a job name made only of
          // spaces gives 4A.
          const String titre = Trim(nomDuJob).empty() ? document.NomEnAscii() : nomDuJob + u"_" + document.NomEnAscii();
          imprimante.setDocName(QString::fromStdU16String(titre));
          if (ImprimerDocument(document, premiere, derniere)) resultat = true;
        }
      }
    }
  } catch (...) {
    rapport.LibererPages();
    throw;
  }
  rapport.LibererPages();
  return resultat;
}
