/*
 * Turns delimited text into tuples: the reader supplies lines, DecouperLigne splits them, and the
 * fields go to the mapping by position. InitialiserCorrespondance has to run before an import,
 * because it creates the column names from which the positions are computed. InitialiserSource
 * then rewinds, so the line that served to count the columns is read again as data. From there
 * ProchainTupleImport and ImporterTuple alternate until the text or the line limit is exhausted.
 */
#include "import/noyau/SourceImportTxt.h"

#include <algorithm>

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"
#include "platform/vcl/dialogues/Clipboard.h"

TSourceImportTxt::TSourceImportTxt(TStream* AStream, char16_t ASeparateurChamps, Integer ANbLignesIgnorees,
                                   const TOptionsFormatImportExport* AOptionsFormat, const TEncoding* AEncodingSiPasBOM)
    : TSourceImportTxt(nullptr, AStream, ASeparateurChamps, ANbLignesIgnorees, AOptionsFormat, AEncodingSiPasBOM) {}

TSourceImportTxt::TSourceImportTxt(std::unique_ptr<TStream> AFluxPossede, char16_t ASeparateurChamps,
                                   Integer ANbLignesIgnorees, const TOptionsFormatImportExport* AOptionsFormat,
                                   const TEncoding* AEncodingSiPasBOM)
    : TSourceImportTxt(std::move(AFluxPossede), nullptr, ASeparateurChamps, ANbLignesIgnorees, AOptionsFormat,
                       AEncodingSiPasBOM) {}

// The initialisers depend on declaration order: the owned stream comes before the reader that
// points to it, and the reader before the count that queries it. Asking for the line count already
// loads the whole text. With 3 lines and 5 to skip, 2 are skipped; an empty text gives -1, which
// skips nothing.
TSourceImportTxt::TSourceImportTxt(std::unique_ptr<TStream> AFluxPossede, TStream* AStream, char16_t ASeparateurChamps,
                                   Integer ANbLignesIgnorees, const TOptionsFormatImportExport* AOptionsFormat,
                                   const TEncoding* AEncodingSiPasBOM)
    : TSourceImport(AOptionsFormat),
      FFluxPossede(std::move(AFluxPossede)),
      FReader(std::make_unique<TTextStreamReader>(FFluxPossede ? FFluxPossede.get() : AStream, AEncodingSiPasBOM)),
      FSeparateurChamps(ASeparateurChamps),
      // A text of n lines always keeps its last line as data.
      FNbLignesIgnorees(std::min(ANbLignesIgnorees, FReader->GetNbLignes() - 1)) {}

TSourceImportTxt::~TSourceImportTxt() = default;

void TSourceImportTxt::SauterLignesIgnorees() {
  for (Integer i = 0; i < FNbLignesIgnorees && !FReader->Eof(); ++i) FReader->ReadLine();
}

void TSourceImportTxt::InitialiserSource() {
  TChampImportExport::SetLocaleMode(0x400);
  // Rewinding drops the decoded text, so the stream is read again here and must still exist.
  FReader->Rembobiner();
  if (FProgression) {
    // The maximum includes the skipped lines because the progress value is the reader's cursor,
    // which counts them too.
    FProgression->SetValeurMax(static_cast<Cardinal>(FReader->GetNbLignes()));
    FProgression->SetValeur(0);
  }
  SauterLignesIgnorees();
  FCompteur = 0;
  FCorrespondancePreparee = nullptr;
}

bool TSourceImportTxt::ProchainTupleImport() {
  // The counter holds the lines already imported: with a limit of 2, the counts 0, 1 and 2 pass
  // and 3 stops.
  if (FNombreTuple != -1 && FNombreTuple < FCompteur) return false;
  return !FReader->Eof();
}

void TSourceImportTxt::PreparerPositions(const TCorrespondanceImport& ACorrespondance) {
  // The address alone would miss a change made inside the same mapping, hence the generation.
  if (FCorrespondancePreparee == &ACorrespondance && FGenerationPreparee == ACorrespondance.Generation()) return;
  FPositions.clear();
  FNbChampsUtiles = 0;
  const std::size_t nb = std::min(static_cast<std::size_t>(std::max(ACorrespondance.NbChampsSources(), 0)), FChampSource.size());
  for (std::size_t i = 0; i < nb; ++i) {
    const Integer position = ACorrespondance.IndexDe(FChampSource[i]);
    if (position < 0 || ACorrespondance.GetAssocieParPosition(position) == nullptr) continue;
    FPositions.emplace_back(i, position);
    // Columns are visited in ascending order, so this ends just after the last mapped one: with
    // columns 0 and 3 mapped, lines are split into at most 4 fields.
    FNbChampsUtiles = i + 1;
  }
  FCorrespondancePreparee = &ACorrespondance;
  FGenerationPreparee = ACorrespondance.Generation();
}

void TSourceImportTxt::ImporterTuple(TCorrespondanceImport& ACorrespondance) {
  // Checked before the guard below exists, so a call past the end moves neither the counter nor
  // the progress.
  if (!ProchainTupleImport()) LeverImportApresFinDonnees();
  // The counter and the progression follow every line read, also one whose values raised.
  struct TFinLigne {
    TSourceImportTxt& Source;
    ~TFinLigne() {
      if (Source.FProgression) Source.FProgression->SetValeur(static_cast<Cardinal>(Source.FReader->Curseur()));
      ++Source.FCompteur;
    }
  } fin{*this};
  FStrLigne = FReader->ReadLine();
  PreparerPositions(ACorrespondance);
  const std::vector<String> champs = DecouperLigne(FStrLigne, FSeparateurChamps, FNbChampsUtiles);
  static const String vide;
  // A line shorter than the mapping still notifies each mapped column, with an empty value for the
  // fields it lacks.
  for (const auto& [colonne, position] : FPositions)
    ACorrespondance.NotifierDonneeImportParPosition(position, GetOptionsFormat(),
                                                    colonne < champs.size() ? champs[colonne] : vide);
}

void TSourceImportTxt::InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& ACorrespondance) {
  FReader->Rembobiner();
  SauterLignesIgnorees();
  if (FReader->Eof()) return;
  const std::size_t nb = DecouperLigne(FReader->ReadLine(), FSeparateurChamps).size();
  // An empty text or an empty first line leaves the mapping and the column names as they were.
  if (nb == 0) return;
  if (ACorrespondance) ACorrespondance->Vider();
  else ACorrespondance = std::make_unique<TCorrespondanceImport>(true);
  FChampSource.clear();
  FChampSource.reserve(nb);
  for (std::size_t k = 1; k <= nb; ++k) FChampSource.push_back(UIntToStr(k));
  ACorrespondance->AjouterChampsIgnores(FChampSource);
  FCorrespondancePreparee = nullptr;
}

// Splits the whole line again, since the import stops at the last mapped column.
std::vector<String> TSourceImportTxt::GetEntreeCourante() { return DecouperLigne(FStrLigne, FSeparateurChamps); }

namespace {

// The clipboard's text as UTF-16 little endian, behind its mark so that no first character is
// taken for another mark.
std::unique_ptr<TStream> FluxPressePapiers() {
  auto flux = std::make_unique<TMemoryStream>();
  const std::string octets = TEncoding::Unicode()->GetPreamble() + TEncoding::Unicode()->GetBytes(TClipboard::AsText());
  flux->WriteBuffer(octets.data(), static_cast<Int64>(octets.size()));
  flux->SetPosition(0);
  return flux;
}

}  // namespace

TSourceImportClipboard::TSourceImportClipboard(char16_t ASeparateurChamps, Integer ANbLignesIgnorees,
                                               const TOptionsFormatImportExport* AOptionsFormat)
    : TSourceImportTxt(FluxPressePapiers(), ASeparateurChamps, ANbLignesIgnorees, AOptionsFormat,
                       TEncoding::Unicode()) {}
