#pragma once
// The mapping of an import: source column name -> the field it feeds (none: the column is
// ignored). Names are unique and kept sorted ignoring case, so positions follow the sorted names
// ("1", "10", "11", "2"), not the source's order. Fields are not owned: they belong to the
// importer. Main thread.
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/noyau/ChampImportExport.h"

class TChampImport;
class TProprietes;

class TCorrespondanceImportExport : public TObject {
 public:
  TCorrespondanceImportExport() = default;
  TCorrespondanceImportExport(const TCorrespondanceImportExport&) = delete;
  TCorrespondanceImportExport& operator=(const TCorrespondanceImportExport&) = delete;

  // Column S now feeds AChamp (none: ignored). A field that allows one column only leaves the
  // column it fed before ignored.
  void Associer(const String& AChampSource, TChampImport* AChamp);
  // The column at that position now feeds AChamp, with no other check (for a mapping filled whole).
  void AssocierParPosition(Integer AIndex, TChampImport* AChamp);
  // Every name added as an ignored column at once (names already there are kept as they are).
  void AjouterChampsIgnores(const std::vector<String>& ANoms);
  TChampImport* GetAssocie(std::u16string_view AChampSource) const;
  // Empty outside the list.
  String GetChampSource(Integer AIndex) const;
  TChampImport* GetAssocieParPosition(Integer AIndex) const;
  Integer NbChampsSources() const { return static_cast<Integer>(FListe.size()); }
  Integer NbChampsAssocies() const;
  // A field whose name reads as a whole number names its column itself; otherwise the first column
  // (in sorted order) that feeds it; empty when none.
  String ChampSourceOf(const TChampImportExport* AChamp) const;
  // Position of the column, -1 when absent.
  Integer IndexDe(std::u16string_view AChampSource) const;

  // Whether a column feeds the field itself.
  bool EstAssocie(const TChampImportExport* AChamp) const;
  bool ConcerneChamp(const TChampImportExport* AChamp) const;
  bool RequiertChamp(const TChampImportExport* AChamp) const;
  bool ChampEstManquant(const TChampImportExport* AChamp) const;

  void Vider();
  // Every entry as a text property named after its column: the field's name, or empty.
  void Sauvegarder(TProprietes& AProprietes) const;
  // Changes with every change of the entries (sources keep what they computed from a mapping).
  UInt64 Generation() const { return FGeneration; }

 protected:
  struct TypeEntree {
    String Nom;
    TChampImport* Champ = nullptr;
  };
  std::vector<TypeEntree> FListe;

 private:
  // Position where the name is or would go.
  std::pair<std::size_t, bool> Chercher(std::u16string_view ANom) const;
  void Modifie();

  UInt64 FGeneration = 0;
  // Exact spellings -> position, rebuilt after a change: the look-up of a run's every value.
  mutable std::unordered_map<String, std::size_t> FIndexExact;
  mutable bool FIndexAJour = false;
};

class TCorrespondanceImport : public TCorrespondanceImportExport {
 public:
  explicit TCorrespondanceImport(bool AAutoCorrection) : FAutoCorrection(AAutoCorrection) {}
  bool FAutoCorrection;

  // Feeds the value of column S to its field (SetFrom with this mapping's auto-correction); false
  // when the column has no field. A field's exception that is not an import error comes back as
  // EWrappeurExceptionChampImportExport naming the column.
  bool NotifierDonneeImport(const String& AChampSource, const TOptionsFormatImportExport& AFormat, const String& AData);
  // The same for the column at a position of the mapping.
  bool NotifierDonneeImportParPosition(Integer AIndex, const TOptionsFormatImportExport& AFormat, const String& AData);
};
