#pragma once
// The descriptions of importable tables: each has a reference name (its key in a format), a label,
// the importer that imports it and the fields offered to the administrator (label, display width,
// categories). TViewImportExportBase holds a window's descriptions and the active table's instance,
// TViewImportExportTable, which owns the importer. A field of width 0 or without label is not
// offered; declared composites head the categories of their members. Main thread.
#include <functional>
#include <memory>
#include <vector>

#include "import/noyau/Import.h"

class TBaseXi;
class TCorrespondanceImport;
class TProprietes;
class TResourceString;

// A field as a subclass declares it: its name in the importer, its label, its display width.
struct TypeViewImportExportPRS {
  String NomRef;
  const TResourceString* NomAffichage;
  Integer TailleFixe;
};

struct TypeViewImportExportChamp {
  String NomRef;
  String NomAffichage;
  Integer TailleFixe;
};

struct TypeViewImportExportChampCategorie {
  String NomRef;
  const TResourceString* Categorie;
};

// Makes the importer of a table.
using TypeClasseImport = std::function<std::unique_ptr<TImport>(TBaseXi* ABaseXi)>;

struct TypeDescriptionTable {
  String NomRef;
  String Libelle;
  TypeClasseImport ClasseImport;
  std::vector<TypeViewImportExportChamp> Champs;
  std::vector<TypeViewImportExportChampCategorie> Categories;
  String NomFic;
};

struct TypeViewImportExportChampComplet {
  String NomRef;  // the field's path
  std::vector<String> Categories;
  String NomAffichage;
  Integer TailleFixe;
};

class TViewImportExportTable {
 public:
  TViewImportExportTable(TBaseXi* ABaseXi, String ALibelle, const TypeClasseImport& ATable,
                         const std::vector<TypeViewImportExportChamp>& AListeChamp,
                         const std::vector<TypeViewImportExportChampCategorie>& ACategorieChamp);
  TViewImportExportTable(const TViewImportExportTable&) = delete;
  TViewImportExportTable& operator=(const TViewImportExportTable&) = delete;

  TBaseXi* FBase;
  String FNomFichier;
  std::unique_ptr<TImport> FTable;
  String FLibelle;
  std::vector<TypeViewImportExportChampComplet> FListeViewChamps;
  // Paths of the offered fields; a field's position is its place here.
  std::vector<String> FChampsDisponibles;

  Integer GetNombreChamps() const { return static_cast<Integer>(FChampsDisponibles.size()); }
  // The path, empty outside the range.
  String GetNomChampParPosition(Integer P) const;
  // -1 when not offered.
  Integer GetPositionChampParNom(std::u16string_view ANomChamp) const;
  // With categories: "A - B - L"; empty when not offered.
  String GetLibelleChampParNom(std::u16string_view ANomChamp, bool AAvecCategorie) const;
  String GetLibelleChampParPosition(Integer P, bool AAvecCategorie) const;
  std::vector<String> GetCategoriesChampParPosition(Integer P) const;

 private:
  void DonnerCategories(const TChampImportExport& AComposite, std::vector<String> ACategories,
                        const std::vector<TypeViewImportExportChamp>& AListeChamp);
};

class TViewImportExportBase : public TObject {
 public:
  explicit TViewImportExportBase(TBaseXi* ABaseXi) : FBase(ABaseXi) {}
  TViewImportExportBase(const TViewImportExportBase&) = delete;
  TViewImportExportBase& operator=(const TViewImportExportBase&) = delete;

  TBaseXi* FBase;
  Integer FPositionCourante = -1;
  std::vector<TypeDescriptionTable> FListeDescTable;
  std::unique_ptr<TViewImportExportTable> FViewTable;

  void AfterConstruction() override { DeclarerTables(); }
  // Ignored outside the range; otherwise the table of that position is made anew.
  virtual void SetTableActive(Integer APosition);

  Integer GetNombreTables() const { return static_cast<Integer>(FListeDescTable.size()); }
  String GetLibelleTableParPosition(Integer P) const;
  String GetNomFichierTableCourante() const;
  String GetNomRefTableCourante() const;
  TImport* GetTable() const { return FViewTable ? FViewTable->FTable.get() : nullptr; }
  TViewImportExportTable* GetViewTable() const { return FViewTable.get(); }

 protected:
  virtual void DeclarerTables() = 0;
  void AjouterDescriptionTable(const String& ANomRef, const String& ALibelle, const String& ANomFic,
                               const std::vector<TypeViewImportExportPRS>& AChamps, TypeClasseImport AClasse);
  // A category of a field of the last table declared.
  void AjouterCategorie(const String& ANomRef, const TResourceString& ACategorie);
};

// The import side: reads and writes the active table's part of a format (its sub-tree named after
// the table's reference name: "DernierFichier.Nom" and the mapping).
class TViewImportBase : public TViewImportExportBase {
 public:
  using TViewImportExportBase::TViewImportExportBase;
  virtual void LireOptions(const TProprietes& AProprietes, TCorrespondanceImport* ACorresp);
  virtual void EcrireOptions(TProprietes& AProprietes, const TCorrespondanceImport* ACorresp);
};

// Makes an importer of class T for a table description.
template <class T>
TypeClasseImport ClasseImport() {
  return [](TBaseXi* ABaseXi) -> std::unique_ptr<TImport> { return CreerImport<T>(ABaseXi); };
}
