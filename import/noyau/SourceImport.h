#pragma once
// TSourceImport: where the tuples of an import come from (lines of a text, entries of a
// directory). It names its columns, fills a mapping with them and gives each tuple's values to a
// mapping. Owned by whoever made it (a view, a window). Main thread.
#include <memory>
#include <vector>

#include "foundation/attente/Progression.h"
#include "import/noyau/ChampImportExport.h"

class TCorrespondanceImport;

class TSourceImport : public TObject {
 public:
  // The format options are not owned; none gives the default options.
  explicit TSourceImport(const TOptionsFormatImportExport* AOptionsFormat) : FOptionsFormat(AOptionsFormat) {}
  TSourceImport(const TSourceImport&) = delete;
  TSourceImport& operator=(const TSourceImport&) = delete;

  // Optional wait window advanced while reading.
  Ref<IProgression> FProgression;

  virtual void InitialiserSource() = 0;
  virtual bool ProchainTupleImport() = 0;
  // Raises EExceptionImportExport "Import demandé après fin des données" when no tuple is left.
  virtual void ImporterTuple(TCorrespondanceImport& ACorrespondance) = 0;
  virtual void TerminerSource() {}
  // Fills the mapping with the source's columns, each ignored (created with auto-correction when
  // none is given).
  virtual void InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& ACorrespondance) = 0;
  const TOptionsFormatImportExport& GetOptionsFormat() const;
  // Empty outside the range.
  String GetChampSource(Integer AIndex) const;
  Integer GetNbChampsSources() const { return static_cast<Integer>(FChampSource.size()); }
  virtual std::vector<String> GetEntreeCourante() = 0;
  virtual Integer GetNumeroEntreeCourante() = 0;

 protected:
  const TOptionsFormatImportExport* FOptionsFormat;
  // The columns' names, in source order.
  std::vector<String> FChampSource;
};

// "Import demandé après fin des données".
[[noreturn]] void LeverImportApresFinDonnees();
