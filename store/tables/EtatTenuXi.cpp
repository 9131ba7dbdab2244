/*
 * Records are copied lazily: construction only notes which numbers hold an article,
 * AvantChangement keeps a copy ahead of a first change, and Donnees prefers that copy to the live
 * record.
 */
#include "store/tables/EtatTenuXi.h"

#include <algorithm>

#include "store/tables/CustomXi.h"

TEtatTenuXi::TEtatTenuXi(TCustomXi& ATable) : FTable(&ATable) {
  FTable->VerifierThread();
  const Integer n = FTable->FArticles.Count();
  FPresents.resize(static_cast<std::size_t>(std::max<Integer>(n, 0)));
  for (Integer i = 0; i < n; ++i) FPresents[static_cast<std::size_t>(i)] = FTable->FArticles.GetVal(i) != nullptr;
  FTable->FEtatsTenus.push_back(this);
}

TEtatTenuXi::~TEtatTenuXi() {
  if (FTable == nullptr) return;
  std::erase(FTable->FEtatsTenus, this);
  Liberer();
}

void TEtatTenuXi::Liberer() {
  for (auto& [numero, copie] : FGardes) FTable->LibererBuffer(copie, true);
  FGardes.clear();
  FPresents.clear();
  FTable = nullptr;
}

const void* TEtatTenuXi::Donnees(Cardinal N) const {
  if (FTable == nullptr || N == 0 || N > FPresents.size() || !FPresents[N - 1]) return nullptr;
  if (const auto it = FGardes.find(N); it != FGardes.end()) return it->second;
  return FTable->DonneesArticle(N);
}

void TEtatTenuXi::AvantChangement(const TArticleXi_& AArticle) {
  const Cardinal n = AArticle.Numero;
  // Slot n - 1 stands for article n: with 5 slots, article 6 was created later and is skipped.
  if (n == 0 || n > FPresents.size() || !FPresents[n - 1] || FGardes.count(n) != 0) return;
  void* copie = FTable->AllouerBuffer(true);
  try {
    FTable->CopierDonnees(FTable->Donnees(&AArticle), copie);
    // Until this succeeds no map holds the buffer, so the catch has to give it back.
    FGardes.emplace(n, copie);
  } catch (...) {
    FTable->LibererBuffer(copie, true);
    throw;
  }
}
