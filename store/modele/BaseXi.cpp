/*
 * Builds, empties, purges and tears down the object model of one database, and opens or closes a
 * transaction on all its tables together. Descendants register tables during the construction
 * steps, and the tables declare their references only once those steps have filled the list.
 * FTables keeps registration order and drives the loops over tables, while FTablesParClasse serves
 * lookups by class. Failures in creating built-in articles or in purging are gathered into one
 * IErreur, so one failing table or article does not stop the others.
 */
#include "store/modele/BaseXi.h"

#include <cstddef>
#include <vector>

#include "foundation/support/Parallele.h"
#include "store/tables/AgregationErreurs.h"
#include "store/tables/IndexXi.h"
#include "store/modele/PublisherBaseXi.h"

void TypeTransactionBaseXi::Demarrer(TBaseXi* ABase) {
  // One slot per table index keeps each handle at its table's position; a slot left null is
  // skipped when the transaction closes.
  Tables.assign(static_cast<std::size_t>(ABase->NombreTables()), nullptr);
  for (Integer i = 0; i < ABase->NombreTables(); ++i)
    if (TXiClientServeur_* table = ABase->GetTableFromIndex(i)) Tables[static_cast<std::size_t>(i)] = table->DebuterTransaction();
  Singletons = &ABase->Singletons();
  Singletons->DebuterTransaction();
}

void TypeTransactionBaseXi::Valider() {
  for (TCustomXi* t : Tables)
    if (t != nullptr) t->ValiderTransaction();
  Tables.clear();
  // The pointer is nulled before Commit runs, so the record is already empty if Commit throws, and
  // a second Valider or Annuler finds nothing to close.
  if (TCollectionSingletonsTransactionnels* s = std::exchange(Singletons, nullptr)) s->Commit();
}

void TypeTransactionBaseXi::Annuler() {
  for (TCustomXi* t : Tables)
    if (t != nullptr) t->AnnulerTransaction();
  Tables.clear();
  if (TCollectionSingletonsTransactionnels* s = std::exchange(Singletons, nullptr)) s->Rollback();
}

void TypeTransactionBaseXi::Oublier() {
  Tables.clear();
  Singletons = nullptr;
}

TBaseXi::TBaseXi(Cardinal AOptions)
    : FOptions(AOptions),
      FAssoc(std::make_unique<TAssocParGenreValeurEtTable>()),
      FPublisher(std::make_unique<TPublisherBaseXi>(this)),
      FGestionnaireInvocateurs(CreerGestionnaireInvocateursMultiplesCS()) {}

void TBaseXi::AfterConstruction() {
  TObject::AfterConstruction();
  AvantCreationTables();
  CreerTables();
  ApresCreationTables();
  DeclarerReferences();
  ApresDeclarationReferences();
  CreerRequetes();
}

TBaseXi::~TBaseXi() {
  for (auto it = FClassesObjets.rbegin(); it != FClassesObjets.rend(); ++it) delete FObjetsParClasse[*it];
  FObjetsParClasse.clear();
  FClassesObjets.clear();
  FGestionnairesArticlesInitiaux.clear();
  FTablesParClasse.clear();
  for (TRequetesXi* r : FRequetes) delete r;
  FRequetes.clear();
  // The tables go while the association and the publisher still exist: DeclarerReferences handed
  // the tables the raw FAssoc pointer.
  for (TXiClientServeur_* t : FTables) t->Free();
  FTables.clear();
  for (TParametresBase* p : FParametres) p->Free();
  FParametres.clear();
  FPublisher.reset();
  if (FGestionnaireInvocateurs) FGestionnaireInvocateurs->ViderListeProxies();
  FGestionnaireInvocateurs = nullptr;
  FAssoc.reset();
}

void TBaseXi::DeclarerReferences() {
  // Every table exists by now: a table may refer to one registered after it.
  for (TXiClientServeur_* t : FTables) t->SetAssocParGenreValeur(FAssoc.get());
  // A separate loop, so that every table holds the association before the first one declares its
  // references.
  for (TXiClientServeur_* t : FTables) t->DeclarerReferencements();
}

void TBaseXi::AjouterTable(TXiClientServeur_* ATable) {
  if (ATable == nullptr) return;
  FTables.push_back(ATable);
  // With two tables of one class, NombreTables counts 2 and the destructor frees both, but
  // GetTableFromType finds only the second.
  FTablesParClasse[ATable->ClassType()] = ATable;
}

void TBaseXi::AjouterRequetes(TRequetesXi* ARequetes) {
  if (ARequetes != nullptr) FRequetes.push_back(ARequetes);
}

void TBaseXi::AjouterParametres(TParametresBase* AParametres) {
  if (AParametres != nullptr) FParametres.push_back(AParametres);
}

TXiClientServeur_* TBaseXi::GetTableFromIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= NombreTables()) return nullptr;
  return FTables[static_cast<std::size_t>(AIndex)];
}

TXiClientServeur_* TBaseXi::GetTableFromType(TClassXiCS AClasse) const {
  auto it = FTablesParClasse.find(AClasse);
  return it == FTablesParClasse.end() ? nullptr : it->second;
}

void TBaseXi::AjouterObjet(TObject* AObjet) {
  if (AObjet == nullptr) return;
  const TClass classe = AObjet->ClassType();
  auto it = FObjetsParClasse.find(classe);
  if (it != FObjetsParClasse.end()) {
    // Adding the same object again must change nothing: going on would delete it and then store
    // the dangling pointer.
    if (it->second == AObjet) return;
    delete it->second;
    // The class keeps its first place in FClassesObjets, so a replacement is destroyed at the rank
    // of the object it replaced.
    it->second = AObjet;
    return;
  }
  FObjetsParClasse.emplace(classe, AObjet);
  FClassesObjets.push_back(classe);
}

TObject* TBaseXi::GetObjet(TClass AClasse) const {
  auto it = FObjetsParClasse.find(AClasse);
  return it == FObjetsParClasse.end() ? nullptr : it->second;
}

void TBaseXi::DeclarerGestionnaireArticlesInitiaux(TClassXiCS AClasse, const Ref<IGestionnaireArticlesInitiaux>& AGestionnaire) {
  if (AGestionnaire)
    FGestionnairesArticlesInitiaux[AClasse] = AGestionnaire;
  else
    FGestionnairesArticlesInitiaux.erase(AClasse);
}

Ref<IErreur> TBaseXi::CreerArticlesInitiaux(TClassXiCS AClasse, bool AOption) {
  if (AClasse != nullptr) return CreerArticlesInitiauxTable(AClasse, AOption);
  Ref<IErreur> erreurs;
  // The loop walks a copy because managers run inside it: a table registered meanwhile would
  // invalidate iterators over FTables.
  const std::vector<TXiClientServeur_*> tables = FTables;
  for (TXiClientServeur_* t : tables) {
    Ref<IErreur> e = CreerArticlesInitiauxTable(t->ClassType(), AOption);
    AjouterErreurTexte(e.get(), erreurs, u"Création des articles initiaux");
  }
  return erreurs;
}

Ref<IErreur> TBaseXi::CreerArticlesInitiauxTable(TClassXiCS AClasse, bool AOption) {
  auto it = FGestionnairesArticlesInitiaux.find(AClasse);
  TXiClientServeur_* table = GetTableFromType(AClasse);
  if (it == FGestionnairesArticlesInitiaux.end() || table == nullptr) return nullptr;
  // This reference keeps the manager alive through its own calls, even if one of them replaces or
  // removes its registration.
  Ref<IGestionnaireArticlesInitiaux> gestionnaire = it->second;
  try {
    // Counted before anything is created: a table holding 3 articles passes 3 to
    // CompleterArticlesInitiaux, however many CreerArticlesInitiaux adds.
    const Cardinal avant = table->GetNombreArticles();
    gestionnaire->PreparerArticlesInitiaux(AOption);
    gestionnaire->CreerArticlesInitiaux(AOption);
    if (!AOption) gestionnaire->CompleterArticlesInitiaux(avant);
  } catch (const Exception& e) {
    // The base stays usable without its built-in articles; the caller learns why.
    return CreerErreur(Format(u"%0:s : %1:s", {AClasse->ClassName(), e.Message()}));
  }
  return nullptr;
}

void TBaseXi::ApresChargementTables() {
  for (TXiClientServeur_* t : FTables) t->ApresChargement();
}

void TBaseXi::PlacerIndex() {
  std::vector<TIndexComparaison_*> index;
  for (TXiClientServeur_* t : FTables)
    for (TIndexComparaison_* i : t->ListeIndexComparaison()) index.push_back(i);
  // The last function picks out the indexes that must not be placed on worker threads.
  ExecuterChacunEnParallele(
      index.size(), [&](std::size_t i) { index[i]->PlacerTout(); },
      [&](std::size_t i) { return !index[i]->PlaceableEnParallele(); });
}

void TBaseXi::ViderTables() {
  for (TXiClientServeur_* t : FTables) t->Vider();
  FSingletons.Initialiser();
}

Ref<ITransactionBase> TBaseXi::CreerTransaction(bool ASimulation) {
  return FFournisseurTransactions == nullptr ? nullptr : FFournisseurTransactions->CreerTransaction(ASimulation);
}

bool TBaseXi::EstEnSimulation() const {
  return FFournisseurTransactions != nullptr && FFournisseurTransactions->EstEnSimulation();
}

Ref<IErreur> TBaseXi::Purger() {
  Ref<IErreur> erreurs;
  for (TClassXiCS classe : ListerTablesAPurger()) {
    TXiClientServeur_* table = GetTableFromType(classe);
    if (table == nullptr) continue;
    for (Cardinal n : table->ListeNumeros()) {
      // The count is read just before each deletion rather than once for the whole table, so it
      // reflects the deletions already made.
      if (table->NombreReferencements(n) != 0) continue;
      try {
        table->SupprimerArticle(n);
      } catch (const Exception& e) {
        AjouterErreurTexte(CreerErreur(e.Message()).get(), erreurs, u"Purge de la base");
      }
    }
  }
  return erreurs;
}
