#pragma once
// TBaseXi: the object model of one database. It owns the database's tables and builds them in a
// fixed order of steps that descendants fill in, declares the references between them, keeps the
// managers of built-in articles, opens and closes transactions on every table at once, purges
// unreferenced articles and owns the publisher of the database's change events.
//
// Create models with Creer<TDescendant>(options): the construction steps are virtual and run once
// the object is constructed (AfterConstruction), in this order: AvantCreationTables, CreerTables,
// ApresCreationTables, the declaration of references, ApresDeclarationReferences, CreerRequetes.
#include <map>
#include <memory>
#include <vector>

#include "foundation/serialisation/Resultat.h"
#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"
#include "store/modele/AssocParGenreValeurEtTable.h"
#include "store/modele/GestionnaireArticlesInitiaux.h"
#include "store/modele/ParametresBase.h"
#include "store/modele/TransactionBase.h"
#include "store/tables/ObjetTransactionnel.h"
#include "store/tables/RequetesXi.h"
#include "store/tables/XiClientServeur.h"

class TBaseXi;
class TPublisherBaseXi;

// A table class (of TXiClientServeur_ or a descendant).
using TClassXiCS = TClass;

// A transaction of a whole database: one handle per table, in registration order, and the
// transactional singletons.
struct TypeTransactionBaseXi {
  TCollectionSingletonsTransactionnels* Singletons = nullptr;
  std::vector<TCustomXi*> Tables;

  // Opens a level on every table (none skipped) and on the singletons.
  void Demarrer(TBaseXi* ABase);
  // Commits every table's level in order, then the singletons; the record is then empty.
  void Valider();
  // Cancels every table's level in order, then the singletons'.
  void Annuler();
  // Forgets the handles and the singletons without closing anything.
  void Oublier();
};

class TBaseXi : public TObject {
  DECLARE_CLASS(TBaseXi, TObject)

 public:
  explicit TBaseXi(Cardinal AOptions = 0);
  TBaseXi(const TBaseXi&) = delete;
  TBaseXi& operator=(const TBaseXi&) = delete;
  // Frees the objects by class (last registered first), the singletons, the view requests, the
  // tables, the parameters, the publisher, the invoker manager and the association.
  ~TBaseXi() override;

  // Runs the construction steps.
  void AfterConstruction() override;

  // Construction steps.
  virtual void AvantCreationTables() {}
  virtual void CreerTables() = 0;
  virtual void ApresCreationTables() {}
  virtual void ApresDeclarationReferences() {}
  virtual void CreerRequetes() {}

  virtual void SetListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) { FListeProxies = AListe; }
  Ref<IListeProxiesServicesInvocables> GetListeProxies() const { return FListeProxies; }
  // The table classes whose unreferenced articles Purger deletes; none by default.
  virtual std::vector<TClassXiCS> ListerTablesAPurger() { return {}; }
  // Fills default content after the tables were emptied for a read; nothing by default.
  virtual void InitialiserContenu() {}
  virtual void ApresLecture() {}
  // Deletes (guarded) every live article of the tables to purge that no article references. A
  // deletion that fails leaves its article and the purge goes on; the failures are returned.
  virtual Ref<IErreur> Purger();

  // Takes the table: appended to the list, its class mapped to it (a second table of one class
  // replaces the first in the map).
  void AjouterTable(TXiClientServeur_* ATable);
  void AjouterRequetes(TRequetesXi* ARequetes);
  // Takes the parameters.
  void AjouterParametres(TParametresBase* AParametres);
  Integer NombreTables() const { return static_cast<Integer>(FTables.size()); }
  TXiClientServeur_* GetTableFromIndex(Integer AIndex) const;
  TXiClientServeur_* GetTableFromType(TClassXiCS AClasse) const;
  template <class T>
  T* GetTable() const {
    return static_cast<T*>(GetTableFromType(T::StaticClass()));
  }
  const std::vector<TXiClientServeur_*>& Tables() const { return FTables; }
  const std::vector<TParametresBase*>& Parametres() const { return FParametres; }
  const std::vector<TRequetesXi*>& Requetes() const { return FRequetes; }

  // Objects kept by class, owned (a second object of one class replaces and frees the first).
  void AjouterObjet(TObject* AObjet);
  TObject* GetObjet(TClass AClasse) const;

  void DeclarerGestionnaireArticlesInitiaux(TClassXiCS AClasse, const Ref<IGestionnaireArticlesInitiaux>& AGestionnaire);
  // With no class, for the class of every table in registration order. For a class with a
  // manager and a table: prepares, creates, and, when AOption is false, completes with the live
  // count from before. A manager's failure leaves the base usable and comes back in the result
  // (one sub-result per failing table), never swallowed.
  Ref<IErreur> CreerArticlesInitiaux(TClassXiCS AClasse, bool AOption);

  // ApresChargement of every table, in registration order.
  void ApresChargementTables();
  // Places the pending articles of every comparison index of every table (after a load), so
  // that the first queries after a start do not sort a large table's indexes. The indexes that
  // may do so on worker threads (TIndexComparaison_::PlaceableEnParallele) place theirs side by
  // side, each on one thread, after the others; no table changes meanwhile. Every index is
  // placed even when one fails; the first failure is raised then.
  void PlacerIndex();
  // Empties every table in registration order, then re-initialises the singletons.
  void ViderTables();

  // The provider is not owned (the network database owns this model).
  void SetFournisseurTransactions(IBaseTrans* AFournisseur) { FFournisseurTransactions = AFournisseur; }
  IBaseTrans* GetFournisseurTransactions() const { return FFournisseurTransactions; }
  // A transaction from the provider; none without one.
  Ref<ITransactionBase> CreerTransaction(bool ASimulation);
  bool EstEnSimulation() const;

  Cardinal Options() const { return FOptions; }
  TCollectionSingletonsTransactionnels& Singletons() { return FSingletons; }
  TAssocParGenreValeurEtTable& AssocParGenreValeur() { return *FAssoc; }
  TPublisherBaseXi& Publisher() { return *FPublisher; }
  // The client/server multicast-invoker manager; none when the client/server layer installed no
  // factory.
  Ref<IGestionnaireInvocateursMultiplesCS> GestionnaireInvocateursMultiples() const { return FGestionnaireInvocateurs; }

 private:
  void DeclarerReferences();
  Ref<IErreur> CreerArticlesInitiauxTable(TClassXiCS AClasse, bool AOption);

  Ref<IListeProxiesServicesInvocables> FListeProxies;
  TCollectionSingletonsTransactionnels FSingletons;
  std::map<TClass, TObject*> FObjetsParClasse;
  std::vector<TClass> FClassesObjets;
  std::map<TClassXiCS, Ref<IGestionnaireArticlesInitiaux>> FGestionnairesArticlesInitiaux;
  std::map<TClassXiCS, TXiClientServeur_*> FTablesParClasse;
  Cardinal FOptions;
  IBaseTrans* FFournisseurTransactions = nullptr;
  std::vector<TParametresBase*> FParametres;
  std::vector<TXiClientServeur_*> FTables;
  std::vector<TRequetesXi*> FRequetes;
  std::unique_ptr<TAssocParGenreValeurEtTable> FAssoc;
  std::unique_ptr<TPublisherBaseXi> FPublisher;
  Ref<IGestionnaireInvocateursMultiplesCS> FGestionnaireInvocateurs;
};
