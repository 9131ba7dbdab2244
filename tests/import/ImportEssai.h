#pragma once
// The test importer: its fields come from a declaration given at creation (the groups of the
// engine's edge cases are ready-made below); it keeps the values of every tuple it accepts, may
// refuse or raise on chosen tuples, and counts its closing hooks. Also shared by the benchmark.
#include <functional>
#include <memory>
#include <vector>

#include "import/noyau/ChampImportString.h"
#include "import/noyau/Import.h"

class TImportEssai : public TImport {
 public:
  using TDeclaration = std::function<void(TImportEssai&)>;
  explicit TImportEssai(TDeclaration ADeclarer) : TImport(nullptr), FDeclarer(std::move(ADeclarer)) {}

  TChampImportExport* Declarer(std::unique_ptr<TChampImportExport> AChamp) { return DeclarerChamp(std::move(AChamp)); }
  // The leaf of that path, as a text field.
  TChampImportString* Texte(std::u16string_view APath) const {
    return dynamic_cast<TChampImportString*>(GetChampParPath(APath));
  }

  // Values of the accepted tuples: every leaf's value, in declaration order, depth first.
  std::vector<std::vector<String>> FTuples;
  bool FGarderValeurs = true;
  Integer FNbAcceptes = 0;
  // A tuple is refused when this says false; raises what this raises (preview checks).
  std::function<bool(Integer ANumero)> FAccepter;
  std::function<void(Integer ANumero)> FVerifier;
  Integer FNbTerminerImport = 0;
  Integer FNbValiderEtTransferer = 0;
  TCorrespondanceImport* FCorrespondanceInitiale = nullptr;

 protected:
  void DeclarerChamps() override { FDeclarer(*this); }
  void InitialiserImport(TCorrespondanceImport& ACorresp) override;
  bool ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                    const TypeHandlerImportExport& AHandlerErreur) override;
  void ValiderEtTransfererImport(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) override {
    ++FNbValiderEtTransferer;
  }
  void TerminerImport() override { ++FNbTerminerImport; }

 private:
  TDeclaration FDeclarer;
};

std::unique_ptr<TChampImportString> ChampTexte(const String& ANom, bool AObligatoire);
std::unique_ptr<TChampImportExport> Composite(const String& ANom, bool AObligatoire,
                                              std::vector<std::unique_ptr<TChampImportExport>> ASousChamps);
// "IDENT": a one-of group of the three optional leaves "A", "B", "C".
std::unique_ptr<TChampImportExport> GroupeUnParmi(bool AObligatoire);
// "NOMS": an all-of group of the two mandatory leaves "X", "Y".
std::unique_ptr<TChampImportExport> GroupeTous(bool AObligatoire);
// An importer of ANb optional text fields "C1", "C2", ...
std::unique_ptr<TImportEssai> ImportColonnes(Integer ANb);
