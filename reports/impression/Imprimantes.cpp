/*
 * Keeps one current printer for the whole process, in a single static record with its name, its
 * QPrinter and its canvas font. SelectionnerImprimante only stores a name; the QPrinter is built
 * later, when ImprimanteCourante, ContexteImprimanteCourante or DecalagesPhysiquesImprimante first
 * needs it. Each of these requests goes through ImprimanteExiste, which drops a selection that has
 * vanished, so a QPrinter pointer must not be kept across such calls or a new selection.
 */
#include "reports/impression/Imprimantes.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

struct TImprimanteCourante {
  QString Nom;  // empty: the default one
  std::unique_ptr<QPrinter> Imprimante;
  TFont Police;
  // Another printer: its own device, and its canvas's font in points again.
  void Oublier() {
    Imprimante.reset();
    Police = TFont();
  }
};

TImprimanteCourante& Courante() {
  static TImprimanteCourante courante;
  return courante;
}

QString VersQ(const String& S) { return QString(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size())); }

// The printer of the process for the current selection, made at the first use; none without
// printer.
QPrinter* Imprimante() {
  // This check comes before the cached printer is used: it may clear the name and destroy the
  // QPrinter, after which the default printer is built below.
  if (!ImprimanteExiste()) return nullptr;
  TImprimanteCourante& courante = Courante();
  if (courante.Imprimante == nullptr) {
    // The printer goes with the application object, not after it.
    static const bool liberationInscrite = [] {
      // The static flag registers the routine once, however many printers are built; it releases
      // whichever one is current at that time.
      qAddPostRoutine([] { Courante().Imprimante.reset(); });
      return true;
    }();
    (void)liberationInscrite;
    const QPrinterInfo info =
        courante.Nom.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(courante.Nom);
    courante.Imprimante = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  return courante.Imprimante.get();
}

}  // namespace

std::vector<String> ListeImprimantes() {
  std::vector<String> noms;
  const QString parDefaut = QPrinterInfo::defaultPrinterName();
  if (!parDefaut.isEmpty()) noms.push_back(parDefaut.toStdU16String());
  for (const QString& nom : QPrinterInfo::availablePrinterNames())
    if (nom != parDefaut) noms.push_back(nom.toStdU16String());
  return noms;
}

bool ImprimanteExiste() noexcept {
  try {
    const QStringList noms = QPrinterInfo::availablePrinterNames();
    TImprimanteCourante& courante = Courante();
    if (!courante.Nom.isEmpty() && !noms.contains(courante.Nom)) {
      courante.Nom.clear();
      courante.Oublier();
    }
    return !noms.isEmpty();
  } catch (...) {
    return false;
  }
}

bool SelectionnerImprimante(const String& ANom) {
  const QString nom = VersQ(ANom);
  if (!QPrinterInfo::availablePrinterNames().contains(nom)) return false;
  TImprimanteCourante& courante = Courante();
  courante.Nom = nom;
  // Runs even when the same name is selected again, so the printer is rebuilt and the font returns
  // to its default.
  courante.Oublier();
  return true;
}

QPrinter* ImprimanteCourante() { return Imprimante(); }

TFont& PoliceCanevasImprimante() { return Courante().Police; }

TypeContexteImp ContexteImprimanteCourante() {
  const QPrinter* imprimante = Imprimante();
  return imprimante == nullptr ? kContexteAucun : ContexteDe(*imprimante);
}

bool DecalagesPhysiquesImprimante(TypeDecalagesImprimante& ADecalages) {
  const QPrinter* imprimante = Imprimante();
  if (imprimante == nullptr) return false;
  const QPageLayout mise = imprimante->pageLayout();
  const int resolution = imprimante->resolution();
  const QRect papier = mise.fullRectPixels(resolution);
  const QRect imprimable = mise.paintRectPixels(resolution);
  // With a printable area that starts 100 pixels from the paper's left edge, X is 100.
  ADecalages.X = imprimable.left() - papier.left();
  ADecalages.Y = imprimable.top() - papier.top();
  return true;
}
