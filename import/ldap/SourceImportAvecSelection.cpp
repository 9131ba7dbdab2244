/*
 * Keeps two lists in step: each newly learned column is also chosen, until SetListeChamps narrows
 * the choice that fills the mapping.
 */
#include "import/ldap/SourceImportAvecSelection.h"

#include <algorithm>

#include "import/noyau/CorrespondanceImport.h"

void TSourceImportAvecSelection::InitialiserCorrespondance(std::unique_ptr<TCorrespondanceImport>& ACorrespondance) {
  if (ACorrespondance) ACorrespondance->Vider();
  else ACorrespondance = std::make_unique<TCorrespondanceImport>(true);
  ACorrespondance->AjouterChampsIgnores(FChampSource);
}

void TSourceImportAvecSelection::ViderChamps() {
  FChampSource.clear();
  FTousChampsSource.clear();
}

void TSourceImportAvecSelection::AjouterChamp(const String& ATable, const String& AChamp) {
  // The search covers the chosen columns, which match the learned ones only after ViderChamps.
  if (std::any_of(FChampSource.begin(), FChampSource.end(), [&](const String& c) { return MemeNomChamp(c, AChamp); })) return;
  FTousChampsSource.push_back({ATable, AChamp});
  FChampSource.push_back(AChamp);
}
