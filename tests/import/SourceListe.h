/*
 * Feeds an import run from memory, with no file or server, and lets a test place failures at
 * chosen rows. The reading methods share one cursor: InitialiserSource puts it back to zero,
 * ImporterTuple moves it, and its value is also the number of the current entry. The mapping must
 * be prepared with the same column names, since values are handed to it by name.
 */
#pragma once
// A source over rows held in memory, columns named "1", "2"...; a row whose first value is
// "#erreur" raises an import error when read, "#panne" another exception.
#include <vector>

#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/ExceptionsImport.h"
#include "import/noyau/SourceImport.h"

class TSourceListe : public TSourceImport {
 public:
  TSourceListe(Integer ANbColonnes, std::vector<std::vector<String>> ALignes)
      : TSourceImport(nullptr), FLignes(std::move(ALignes)) {
    for (Integer i = 1; i <= ANbColonnes; ++i) FChampSource.push_back(IntToStr(i));
  }
  void InitialiserSource() override { FCurseur = 0; }
  bool ProchainTupleImport() override { return FCurseur < FLignes.size(); }
  void ImporterTuple(TCorrespondanceImport& M) override {
    if (!ProchainTupleImport()) LeverImportApresFinDonnees();
    // The cursor moves before the error rows throw, so a failing row is consumed and the next call
    // reads the one after it.
    const std::vector<String>& ligne = FLignes[FCurseur++];
    if (!ligne.empty() && ligne[0] == u"#erreur") throw EExceptionImportExport(u"illisible");
    if (!ligne.empty() && ligne[0] == u"#panne") throw EConvertError(u"panne");
    // The columns drive the loop, not the row: a short row is completed with empty strings and
    // extra values are dropped.
    for (std::size_t i = 0; i < FChampSource.size(); ++i)
      M.NotifierDonneeImport(FChampSource[i], GetOptionsFormat(), i < ligne.size() ? ligne[i] : String());
  }
  void TerminerSource() override { ++FNbTerminerSource; }
  void InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& M) override {
    // A mapping passed in is emptied and kept, so pointers to it stay valid.
    if (!M) M = std::make_unique<TCorrespondanceImport>(true);
    else M->Vider();
    M->AjouterChampsIgnores(FChampSource);
  }
  // The cursor is one past the row last read. Before the first read there is none, hence the empty
  // result.
  std::vector<String> GetEntreeCourante() override { return FCurseur ? FLignes[FCurseur - 1] : std::vector<String>(); }
  Integer GetNumeroEntreeCourante() override { return static_cast<Integer>(FCurseur); }

  Integer FNbTerminerSource = 0;

 private:
  std::vector<std::vector<String>> FLignes;
  std::size_t FCurseur = 0;
};
