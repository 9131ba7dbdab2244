#pragma once
// The sources of delimited text: TSourceImportTxt over a stream (not owned) and
// TSourceImportClipboard over the clipboard's text. The whole text is read at once
// (TTextStreamReader); leading lines are skipped (never the last one), the columns are named "1",
// "2"... after the fields of the first line imported, and values go to the columns by position. A
// preview limits the lines read (FNombreTuple: a limit L lets L + 1 lines through). Reading and
// splitting allocate only for the bytes present; a line is split only as far as the mapped columns.
#include <memory>

#include "import/noyau/SourceImport.h"
#include "import/noyau/TextStreamReader.h"

class TEncoding;
class TStream;

class TSourceImportTxt : public TSourceImport {
 public:
  // AEncodingSiPasBOM: none for files (the ANSI code page).
  TSourceImportTxt(TStream* AStream, char16_t ASeparateurChamps, Integer ANbLignesIgnorees,
                   const TOptionsFormatImportExport* AOptionsFormat, const TEncoding* AEncodingSiPasBOM);
  ~TSourceImportTxt() override;

  // Line limit of a preview; -1 for none.
  Integer FNombreTuple = -1;

  // Lines of the whole text, skipped lines included.
  Integer GetNbLignes() { return FReader->GetNbLignes(); }
  char16_t SeparateurChamps() const { return FSeparateurChamps; }
  Integer NbLignesIgnorees() const { return FNbLignesIgnorees; }

  void InitialiserSource() override;
  bool ProchainTupleImport() override;
  void ImporterTuple(TCorrespondanceImport& ACorrespondance) override;
  void InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& ACorrespondance) override;
  std::vector<String> GetEntreeCourante() override;
  // The number, in the text, of the line last read (skipped lines counted).
  Integer GetNumeroEntreeCourante() override { return FReader->Curseur(); }

 protected:
  // Over a stream the source owns.
  TSourceImportTxt(std::unique_ptr<TStream> AFluxPossede, char16_t ASeparateurChamps, Integer ANbLignesIgnorees,
                   const TOptionsFormatImportExport* AOptionsFormat, const TEncoding* AEncodingSiPasBOM);

 private:
  TSourceImportTxt(std::unique_ptr<TStream> AFluxPossede, TStream* AStream, char16_t ASeparateurChamps,
                   Integer ANbLignesIgnorees, const TOptionsFormatImportExport* AOptionsFormat,
                   const TEncoding* AEncodingSiPasBOM);
  void SauterLignesIgnorees();
  // The source's columns that the mapping feeds to a field: (position in the line, position in
  // the mapping), computed again when the mapping changes.
  void PreparerPositions(const TCorrespondanceImport& ACorrespondance);

  std::unique_ptr<TStream> FFluxPossede;
  std::unique_ptr<TTextStreamReader> FReader;
  char16_t FSeparateurChamps;
  Integer FCompteur = 0;
  String FStrLigne;
  Integer FNbLignesIgnorees;

  const TCorrespondanceImport* FCorrespondancePreparee = nullptr;
  UInt64 FGenerationPreparee = 0;
  std::vector<std::pair<std::size_t, Integer>> FPositions;
  std::size_t FNbChampsUtiles = 0;
};

// The clipboard's text (empty when it holds none) copied as UTF-16 and read as a delimited text.
// Raises EDialogue without a widget application.
class TSourceImportClipboard : public TSourceImportTxt {
 public:
  TSourceImportClipboard(char16_t ASeparateurChamps, Integer ANbLignesIgnorees,
                         const TOptionsFormatImportExport* AOptionsFormat);
};
