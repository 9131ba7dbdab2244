#pragma once
// The importer: declares its fields once (DeclarerChamps, run when it is made with CreerImport)
// and owns them; TImport::LancerImport is the single driver of every import and preview. A run
// reports its problems through an optional handler (codes in ChampImportExport.h); without one it
// skips the faulty tuples silently and stops each check at its first failure. Main thread.
#include <memory>

#include "import/noyau/ChampImportExport.h"

class TBaseXi;
class TCorrespondanceImport;
class TProprietes;
class TSourceImport;

class TImportExport : public TObject {
 public:
  explicit TImportExport(TBaseXi* ABaseXi) : FBase(ABaseXi) {}
  TImportExport(const TImportExport&) = delete;
  TImportExport& operator=(const TImportExport&) = delete;

  TBaseXi* FBase;
  bool FAvecOrdreDesChampsIndifferent = true;
  bool FEnSimulation = false;
  Integer FNbLigneIgnoree = 0;

  void AfterConstruction() override { DeclarerChamps(); }

  Integer GetNbChamps() const { return static_cast<Integer>(FChamps.size()); }
  TChampImportExport* GetChamp(Integer N) const;
  // The first field of that name (ignoring case), top-level fields in declaration order, each
  // searched depth first; none when none or when the name is empty.
  TChampImportExport* ChercherChampParNom(std::u16string_view ANom) const;
  String GetPathChampParNomRef(std::u16string_view ANom) const;
  void InitialiserChamps();
  // Empties the mapping, then takes every text property as (column, field name); a name no field
  // bears leaves the column ignored; other properties are skipped.
  void ChargerCorrespondance(TCorrespondanceImport& ACorrespondance, const TProprietes& AProprietes) const;

 protected:
  virtual void DeclarerChamps() = 0;
  // Adds a top-level field, unless one of that name is declared already (that one is returned).
  TChampImportExport* DeclarerChamp(std::unique_ptr<TChampImportExport> AChamp);

  TListeChampsImportExport FChamps;
};

class TImport : public TImportExport {
 public:
  using TImportExport::TImportExport;

  // Whether the mapping feeds every mandatory field (code 1 per field, then code 11).
  virtual bool ValiderCorrespondance(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur);
  virtual void PreparerTuple(Integer ANumeroTuple, TSourceImport& ASource, TCorrespondanceImport& ACorresp) {}
  virtual void TerminerImport() {}
  virtual void ValiderEtTransfererImport(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) = 0;
  virtual void InitialiserImport(TCorrespondanceImport& ACorresp) = 0;
  // Validates and stores the tuple now in the fields; true when accepted.
  virtual bool ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                            const TypeHandlerImportExport& AHandlerErreur) {
    return true;
  }
  virtual void PreparerImport(const TOptionsFormatImportExport& AOptions) {}
  // Between two tuples of a run (ANumeroTuple: the last one read): false ends the run there, the
  // rest of the source unread, as if it were over (the run is then interrupted). True by default.
  virtual bool EntreTuples(Integer ANumeroTuple) { return true; }

  // Runs every tuple of the source through the mapping; returns the number accepted.
  Integer LancerImport(TSourceImport& ASource, TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur);
  bool ValiderChampsObligatoires(const TypeHandlerImportExport& AHandlerErreur, Integer ANumeroTuple);
  TChampImport* GetChampParPath(std::u16string_view APath) const;

  // The last run ended before its source (EntreTuples), after the entry FEntreeInterrompue of the
  // source (its number there: a line of a text, an entry of a directory).
  bool FInterrompu = false;
  Integer FEntreeInterrompue = 0;
};

// An importer made and its fields declared.
template <class T, class... A>
std::unique_ptr<T> CreerImport(A&&... AArgs) {
  return std::unique_ptr<T>(Creer<T>(std::forward<A>(AArgs)...));
}
