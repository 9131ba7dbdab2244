#pragma once
// The documents of a report: its pages grouped by the resource each belongs to (a class, a
// teacher, a room), with one document holding every page and the range of pages to print. A target
// prints or writes one job or file per document, or one for the whole report.
#include <memory>
#include <vector>

#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/support/Types.h"
#include "reports/impression/OptionsRapport.h"

// A page of the report (numbered from 1) and its orientation; pages compare by number only.
struct TPage {
  Integer FNumeroPage = 0;
  TPrinterOrientation FOrientation = poPortrait;

  void Init(Integer ANumeroPage, TPrinterOrientation AOrientation) {
    FNumeroPage = ANumeroPage;
    FOrientation = AOrientation;
  }
  static TPage De(Integer ANumeroPage, TPrinterOrientation AOrientation = poPortrait) {
    TPage page;
    page.Init(ANumeroPage, AOrientation);
    return page;
  }
  friend bool operator==(const TPage& A, const TPage& B) { return A.FNumeroPage == B.FNumeroPage; }
  friend bool operator<(const TPage& A, const TPage& B) { return A.FNumeroPage < B.FNumeroPage; }
};

// Pages sorted by number, each number once; a value shared by its copies until one changes
// (copy-on-write). Reading a position outside the pages (negative counts from the end) raises
// ERangeError "Erreur de vérification d'étendue".
using TypeEnsemblePages = TypeEnsemble<TPage, TOrdreNaturel>;
using TypeArrayOfPages = std::vector<TPage>;

class TDocument {
 public:
  const String& Nom() const { return FNom; }
  void SetNom(const String& ANom) { FNom = ANom; }
  const TypeEnsemblePages& Pages() const { return FPages; }
  // False when the document holds that page number already.
  bool AjouterPage(Integer ANumeroPage, TPrinterOrientation AOrientation);
  void ViderPages() { FPages.Clear(); }
  // The name as a file name (US-ASCII, blanks as "_", characters a file name refuses removed).
  String NomEnAscii() const;

 private:
  String FNom;
  TypeEnsemblePages FPages;
};

class TListeDocuments {
 public:
  TListeDocuments();
  TListeDocuments(const TListeDocuments&) = delete;
  TListeDocuments& operator=(const TListeDocuments&) = delete;

  // No named document, the single document empty, the range 0 to 0.
  void Clear();
  // Registers the page under the trimmed name ("DocumentSansNom" when blank) and in the single
  // document; false, nothing changed, when a named document holds that page number already.
  bool AjouterPage(const String& ANomDocument, Integer ANumeroPage, TPrinterOrientation AOrientation);

  Integer Count() const { return static_cast<Integer>(FListeDocuments.size()); }
  // Named document I (from 0), none outside the list.
  TDocument* GetValeur(Integer I) const;
  TDocument* operator[](Integer I) const { return GetValeur(I); }
  const TDocument& DocumentUnique() const { return FDocumentUnique; }

  Integer NumeroPremierePage() const { return FNumeroPremierePage; }
  Integer NumeroDernierePage() const { return FNumeroDernierePage; }
  // Each bounded to 1 .. NombrePagesTotal; the other end follows when crossed.
  void SetPremierePage(Integer N);
  void SetDernierePage(Integer N);
  Integer NombrePagesTotal() const;
  // The page count of the last named document, 0 without one.
  Integer NombrePagesDocumentCourant() const;

 private:
  std::vector<std::unique_ptr<TDocument>> FListeDocuments;
  TDocument FDocumentUnique;
  Integer FNumeroPremierePage = 0;
  Integer FNumeroDernierePage = 0;
};
