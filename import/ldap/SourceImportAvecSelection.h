#pragma once
// A source whose columns are a chosen part of the columns it could offer: every column it learned
// (each name once, with the table that offered it first) and the chosen ones, which are its
// columns for the mapping and the import. Main thread.
#include <memory>
#include <vector>

#include "import/noyau/SourceImport.h"

struct TypeChampSelection {
  String Table;
  String Champs;
};
using TTableChampSelection = std::vector<TypeChampSelection>;

class TSourceImportAvecSelection : public TSourceImport {
 public:
  using TSourceImport::TSourceImport;

  // Every column the source can offer, in the order learned.
  TTableChampSelection FTousChampsSource;

  const std::vector<String>& GetListeChamps() const { return FChampSource; }
  // The chosen columns become a copy of AListe, in its order.
  void SetListeChamps(const std::vector<String>& AListe) { FChampSource = AListe; }
  // Empties the given mapping (its auto-correction kept) or makes one with auto-correction, then
  // adds every chosen column without field.
  void InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& ACorrespondance) override;

 protected:
  // Before the columns are learned again.
  void ViderChamps();
  // Column AChamp of table ATable, unless a column of that name (ignoring case) is known already:
  // an attribute offered by several classes keeps the first.
  void AjouterChamp(const String& ATable, const String& AChamp);
};
