/*
 * Groups a report's pages into named documents and mirrors them in a single document that spans
 * the whole report. Registration drives the state: the first page added opens the range at 1, and
 * higher numbers push its end. The range setters are bounded by the pages registered so far, so
 * they are useful once the pages have been added. Clear brings the object back to its state at
 * construction.
 */
#include "reports/moteur/Documents.h"

#include <algorithm>

#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ChainesImpression_RS_DocumentSansNom, u"DocumentSansNom");

bool TDocument::AjouterPage(Integer ANumeroPage, TPrinterOrientation AOrientation) {
  return FPages.Add(TPage::De(ANumeroPage, AOrientation));
}

String TDocument::NomEnAscii() const { return NomFichierAscii(FNom); }

TListeDocuments::TListeDocuments() { Clear(); }

void TListeDocuments::Clear() {
  FListeDocuments.clear();
  FDocumentUnique.ViderPages();
  FNumeroPremierePage = 0;
  FNumeroDernierePage = 0;
}

bool TListeDocuments::AjouterPage(const String& ANomDocument, Integer ANumeroPage, TPrinterOrientation AOrientation) {
  if (FNumeroPremierePage == 0) FNumeroPremierePage = 1;
  String nom = Trim(ANomDocument);
  if (nom.empty()) nom = ChainesImpression_RS_DocumentSansNom;
  const TPage page = TPage::De(ANumeroPage, AOrientation);
  // Searched before a document is made, so a refused number leaves no empty document behind;
  // orientation plays no part in the comparison.
  for (const auto& document : FListeDocuments)
    if (document->Pages().Contains(page)) return false;
  auto trouve = std::find_if(FListeDocuments.begin(), FListeDocuments.end(),
                             [&](const auto& ADocument) { return ADocument->Nom() == nom; });
  TDocument* document;
  if (trouve != FListeDocuments.end()) {
    document = trouve->get();
  } else {
    FListeDocuments.push_back(std::make_unique<TDocument>());
    document = FListeDocuments.back().get();
    document->SetNom(nom);
  }
  const bool ajoutee = document->AjouterPage(ANumeroPage, AOrientation);
  FDocumentUnique.AjouterPage(ANumeroPage, AOrientation);
  // Adding a page beyond a narrowed end widens the range again.
  if (ANumeroPage > FNumeroDernierePage) FNumeroDernierePage = ANumeroPage;
  return ajoutee;
}

TDocument* TListeDocuments::GetValeur(Integer I) const {
  return I >= 0 && I < Count() ? FListeDocuments[static_cast<std::size_t>(I)].get() : nullptr;
}

void TListeDocuments::SetPremierePage(Integer N) {
  // With 5 pages, 9 becomes 5 and 0 becomes 1; with no page the upper bound wins and gives 0.
  N = std::min(std::max(N, 1), NombrePagesTotal());
  FNumeroPremierePage = N;
  if (FNumeroDernierePage < N) FNumeroDernierePage = N;
}

void TListeDocuments::SetDernierePage(Integer N) {
  N = std::min(std::max(N, 1), NombrePagesTotal());
  FNumeroDernierePage = N;
  if (FNumeroPremierePage > N) FNumeroPremierePage = N;
}

Integer TListeDocuments::NombrePagesTotal() const {
  Integer total = 0;
  for (const auto& document : FListeDocuments) total += document->Pages().Count();
  return total;
}

Integer TListeDocuments::NombrePagesDocumentCourant() const {
  // The last document created, which need not be the one that received the latest page, since
  // AjouterPage reuses a document by name.
  return FListeDocuments.empty() ? 0 : FListeDocuments.back()->Pages().Count();
}
