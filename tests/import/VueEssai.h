#pragma once
// The test importer of the preview and its table description: "IDENT" (a mandatory one-of group of
// "A", "B", "C", declared as a hidden heading), "Nom" (mandatory text), "Tel" (telephone), "Code"
// (text of 5 characters at most), "Prenom" (mandatory or not), "Cache" (hidden).
#include <memory>

#include "import/noyau/DescriptionsTables.h"
#include "tests/import/ImportEssai.h"

std::unique_ptr<TImportEssai> CreerImportApercu(bool APrenomObligatoire = false, bool AIdentObligatoire = false);
std::unique_ptr<TViewImportBase> CreerVueEssai(bool APrenomObligatoire = false, bool AIdentObligatoire = false);
