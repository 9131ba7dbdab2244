/*
 * Builds the small field trees the tests declare and records what an import run hands over.
 * Starting a run clears the recorded tuples and their count. Each tuple then meets the raising
 * hook, the refusing hook and the counter, in that order, before its leaf values are copied out.
 */
#include "tests/import/ImportEssai.h"

#include "foundation/support/String.h"

namespace {

void ValeursFeuilles(const TChampImportExport& AChamp, std::vector<String>& AValeurs) {
  if (!AChamp.EstComposite()) {
    // A leaf that is not a TChampImport adds nothing, so the row is then shorter than the number
    // of leaves.
    if (const auto* c = dynamic_cast<const TChampImport*>(&AChamp)) AValeurs.push_back(c->StrValeur());
    return;
  }
  for (const auto& s : AChamp.GetListeSousChamps()) ValeursFeuilles(*s, AValeurs);
}

}  // namespace

void TImportEssai::InitialiserImport(TCorrespondanceImport& ACorresp) {
  FTuples.clear();
  FNbAcceptes = 0;
  FCorrespondanceInitiale = &ACorresp;
  FNbLigneIgnoree = 4;  // what the importer sets stays: the driver does not count
}

bool TImportEssai::ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                                const TypeHandlerImportExport& AHandlerErreur) {
  // Runs before the refusal and the count: a tuple on which this raises is neither counted nor
  // kept.
  if (FVerifier) FVerifier(ANumeroLigne);
  if (FAccepter && !FAccepter(ANumeroLigne)) return false;
  ++FNbAcceptes;
  // The count has already gone up, so a run with FGarderValeurs false still counts its tuples
  // without storing their values.
  if (FGarderValeurs) {
    std::vector<String> valeurs;
    for (const auto& c : FChamps) ValeursFeuilles(*c, valeurs);
    FTuples.push_back(std::move(valeurs));
  }
  return true;
}

std::unique_ptr<TChampImportString> ChampTexte(const String& ANom, bool AObligatoire) {
  return std::make_unique<TChampImportString>(ANom, AObligatoire);
}

std::unique_ptr<TChampImportExport> Composite(const String& ANom, bool AObligatoire,
                                              std::vector<std::unique_ptr<TChampImportExport>> ASousChamps) {
  return std::make_unique<TChampImport>(ANom, AObligatoire, std::move(ASousChamps));
}

std::unique_ptr<TChampImportExport> GroupeUnParmi(bool AObligatoire) {
  TListeChampsImportExport membres;
  for (const char16_t* nom : {u"A", u"B", u"C"}) membres.push_back(ChampTexte(nom, false));
  return Composite(u"IDENT", AObligatoire, std::move(membres));
}

std::unique_ptr<TChampImportExport> GroupeTous(bool AObligatoire) {
  TListeChampsImportExport membres;
  membres.push_back(ChampTexte(u"X", true));
  membres.push_back(ChampTexte(u"Y", true));
  return Composite(u"NOMS", AObligatoire, std::move(membres));
}

std::unique_ptr<TImportEssai> ImportColonnes(Integer ANb) {
  return CreerImport<TImportEssai>([ANb](TImportEssai& AImport) {
    // Names start at "C1"; with ANb at 0 or below nothing is declared.
    for (Integer i = 1; i <= ANb; ++i) AImport.Declarer(ChampTexte(u"C" + IntToStr(i), false));
  });
}
