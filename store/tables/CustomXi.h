#pragma once
// Record tables: records of one described type, each in an article numbered from 1. A new article
// takes the smallest freed number, else the next one, so numbers stay dense. Every change is
// offered to the hooks first, then announced to them; changes can be made inside nested
// transactions, which commit into the enclosing level or roll back numbers, counts and contents.
// Callers keep article numbers, never article objects. A table lives on the main thread (debug
// builds stop a change made from another one).
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/types/AllocateurParBloc.h"
#include "foundation/support/Exception.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/types/TypeInfo.h"
#include "foundation/serialisation/Resultat.h"
#include "store/tables/CollectionTransactionnelle.h"
#include "store/tables/FiltreIndex.h"
#include "store/tables/HookXi.h"
#include "store/tables/InfosChamps.h"

class TCustomXi;
class TEtatTenuXi;
class TIndexXi;
class TIndexCreation_;
class TIndexComparaison_;

// The head of an article object; the record follows at the descriptor's offset.
struct TArticleXi_ {
  // -1 freed, -2 created and committed outside any level, 0 created outside any transaction,
  // otherwise the stamp of the level that created (+1) or saved (+2) it.
  Integer Tampon;
  Cardinal Numero;  // 0 in the blank article
};

// What a table knows of its record type.
struct TDescripteurEnregistrement {
  PTypeInfo TypeInfo = nullptr;
  bool Gere = false;             // managed fields: counted copy, release on clear
  Integer OffsetDonnees = 0;     // the record inside an article object
  Integer Taille = 0;            // record size
  void (*Copier)(void* ADest, const void* ASource) = nullptr;
  void (*Deplacer)(void* ADest, void* ASource) = nullptr;
  void (*Vider)(void* AData) = nullptr;
};

// Raised for a number that is not an article of the table.
class EExceptionArticleInexistant : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionArticleInexistant, Exception)

 public:
  // "Article inexistant"; with the library option debug, the table's class name first.
  EExceptionArticleInexistant(const TCustomXi* ATable, Cardinal ANumero);
  const TCustomXi* Table() const { return FTable; }
  Cardinal Numero() const { return FNumero; }

 private:
  const TCustomXi* FTable = nullptr;
  Cardinal FNumero = 0;
};

struct TInfosTransaction;

// The scalar state of a table, saved when a transaction level materialises and given back when
// it is cancelled. Tables with more scalar state (counters) extend it.
struct TEtatXi {
  virtual ~TEtatXi() = default;
  TInfosTransaction* Transaction = nullptr;  // the enclosing level
  Integer NbTransEnAttente = 0;              // levels collapsed into this one, still open outside it
  Cardinal NbArticles = 0;
};

// One materialised transaction level of a table.
struct TInfosTransaction {
  struct TBackup {
    TArticleXi_* Article;  // the article backed up
    TArticleXi_* Copie;    // its record before its first change in the level; its stamp from before
  };
  std::unique_ptr<TEtatXi> Etat;
  std::vector<std::pair<THookXi*, std::unique_ptr<TObject>>> EtatsHooks;
  Integer Tampon = 4;
  std::vector<TBackup> Backups;
  std::unordered_set<TArticleXi_*> Crees;
  std::vector<TArticleXi_*> Supprimes;
};

class TCustomXi : public TObjetInterfacable {
  DECLARE_CLASS(TCustomXi, TObjetInterfacable)

 public:
  // Status of the last operation.
  static constexpr Integer STATUT_ARTICLE_CREE = 1;
  static constexpr Integer STATUT_OK = 0;
  static constexpr Integer STATUT_CREATION_REFUSEE = -2;
  static constexpr Integer STATUT_SUPPRESSION_INEXISTANT = -3;
  static constexpr Integer STATUT_MODIFICATION_INEXISTANT = -4;
  static constexpr Integer STATUT_MODIFICATION_REFUSEE = -5;
  static constexpr Integer STATUT_SUPPRESSION_REFUSEE = -6;
  // Above this many numbers, a deletion of several articles puts the hooks in batch mode.
  static constexpr std::size_t SEUIL_SUPPRESSION_BATCH = 70;

  // A table of records of the described record type.
  explicit TCustomXi(PTypeInfo ATypeEnregistrement);
  // Cancels every open level, then frees the hooks (last registered first) and the articles.
  ~TCustomXi() override;

  // Transactions: opening a level only counts it; its state is saved at its first change.
  // Commit and cancel do not fail: the table's own state is brought back or committed first,
  // then every hook is told, a hook that raises stopping none of the others; those failures
  // are kept in ErreursHooks. A hook registered after a level opened has no state saved for it:
  // when that level is cancelled, it is resynchronised with the table instead.
  virtual TCustomXi* DebuterTransaction();
  virtual void ValiderTransaction();
  virtual void AnnulerTransaction();
  // The hooks' failures at the last commit, cancel or end of batch mode; none when all went well.
  const Ref<IErreur>& ErreursHooks() const { return FErreursHooks; }

  // Changes: a hook raising before the change (a question, saving its state) stops it with
  // nothing changed; once the change is made, every hook is told of it and the first failure
  // among them is raised afterwards, the change standing.
  // The new number, 0 when a hook refused (status -2).
  virtual Cardinal Creer(const void* AData);
  // False when N is absent (-4) or a hook refused (-5).
  virtual bool Modifier(Cardinal N, const void* AData);
  // Fills a new record with the table's defaults (the blank record by default).
  virtual void InitialiserDonnees(void* AData) {}
  // False when N is absent (-3) or a hook refused (-6).
  virtual bool Supprimer(Cardinal N);
  // 0 when every number was deleted, else the first number not deleted. Up to 70 numbers they
  // are deleted in order up to the first failure; above, the whole list is checked first (each a
  // live article, given once, accepted by every hook) and nothing changes when it fails.
  virtual Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros);
  virtual bool ModificationAutorisee(Cardinal N) { return true; }
  virtual bool SuppressionAutorisee(Cardinal N) { return true; }
  virtual void Vider();

  bool Existe(Cardinal N) const;
  // Raises EExceptionArticleInexistant unless N exists (0 passes when AZeroAccepte); a none
  // table always raises.
  static void VerifierExistence(const TCustomXi* ATable, Cardinal N, bool AZeroAccepte = false);
  void VerifierExistence(Cardinal N, bool AZeroAccepte = false) const { VerifierExistence(this, N, AZeroAccepte); }
  // The article of N; when absent by mode: 0 none, 1 raise, 2 and 3 the blank article.
  TArticleXi_* GetArticle(Cardinal N, Integer AMode) const;
  // Copies the record of N (the blank record when absent); true when N exists.
  bool Lire(Cardinal N, void* ABuffer) const;
  // The record of N, none when absent.
  const void* DonneesArticle(Cardinal N) const;
  static const void* DonneesArticle(const TCustomXi* ATable, Cardinal N) {
    return ATable == nullptr ? nullptr : ATable->DonneesArticle(N);
  }
  const void* Donnees(const TArticleXi_* AArticle) const {
    return reinterpret_cast<const Byte*>(AArticle) + FDescripteur.OffsetDonnees;
  }
  Cardinal GetNombreArticles() const { return FNbArticles; }
  static Cardinal GetNombreArticles(const TCustomXi* ATable) { return ATable == nullptr ? 0 : ATable->FNbArticles; }
  Cardinal NumeroProchaineCreation() const;
  // Live numbers, ascending.
  std::vector<Cardinal> ListeNumeros() const;

  class TNumeros {
   public:
    class Iterateur {
     public:
      Iterateur(const TCustomXi* ATable, Integer APos) : FTable(ATable), FPos(APos) { Avancer(); }
      Cardinal operator*() const { return static_cast<Cardinal>(FPos + 1); }
      Iterateur& operator++() {
        ++FPos;
        Avancer();
        return *this;
      }
      bool operator!=(const Iterateur& o) const { return FPos != o.FPos; }

     private:
      void Avancer();
      const TCustomXi* FTable;
      Integer FPos;
    };
    explicit TNumeros(const TCustomXi* ATable) : FTable(ATable) {}
    Iterateur begin() const { return Iterateur(FTable, 0); }
    Iterateur end() const;

   private:
    const TCustomXi* FTable;
  };
  // Live numbers ascending, without a copy: for (Cardinal n : table.Numeros()).
  TNumeros Numeros() const { return TNumeros(this); }

  // The field catalogue, built on first use.
  const TInfosChamps& GetInfosChamps() const;
  const TInfosChamps& InfosChamps() const { return GetInfosChamps(); }
  // Every hook that would refuse creating AData now; nothing is created.
  std::vector<THookXi*> HooksRefusantCreation(const void* AData) const;

  // The order of article numbers (made on first use, not a hook).
  TIndexCreation_* IndexCreation() const;
  // The comparison indexes among the hooks, in registration order.
  std::vector<TIndexComparaison_*> ListeIndexComparaison() const;
  // The filter of a new comparison index: without a field name, the declarator (every article
  // unique or non-unique); with the name of a Boolean field, the articles where it is true are
  // indexed (false with "!" before the name). Raises EExceptionErreurCreationIndex for a name
  // that is not a Boolean field.
  TDeclarationFiltreIndex CreerFiltreIndex(std::u16string_view ANomChampBool, bool AUnique) const;
  // The freed numbers, ascending.
  const TEnsemble_Transactionnel& NumerosLibres() const { return FNumerosLibres; }

  void AjouterHook(THookXi* AHook);
  void RetirerHook(THookXi* AHook);
  const std::vector<THookXi*>& Hooks() const { return FHooks; }

  // Record-sized scratch buffers (blank records).
  void* AllouerBuffer(bool AInitialiser = true);
  void LibererBuffer(void* ABuffer, bool AVider = true);

  void CopierDonnees(const void* ASource, void* ADest) const { FDescripteur.Copier(ADest, ASource); }
  void ViderDonnees(void* AData) const { FDescripteur.Vider(AData); }
  // ASource's contents into ADest, ASource left a valid record of unspecified contents.
  void DeplacerDonnees(void* ASource, void* ADest) const { FDescripteur.Deplacer(ADest, ASource); }
  static Cardinal LireCardinalAOffset(const void* AData, Integer AOffset);
  static void EcrireCardinalAOffset(void* AData, Integer AOffset, Cardinal AValeur);
  static Byte LireOctetAOffset(const void* AData, Integer AOffset);
  static void EcrireOctetAOffset(void* AData, Integer AOffset, Byte AValeur);

  // For callers deleting many articles themselves: above 70 numbers, checks that each is a live
  // article (EExceptionArticleInexistant otherwise, nothing changed) and puts the hooks in batch
  // mode for the distinct numbers; TerminerSuppressionMassive takes them out and does not fail.
  // Pair them through TSuppressionMassiveXi.
  void DebuterSuppressionMassive(const std::vector<Cardinal>& ANumeros);
  void TerminerSuppressionMassive(const std::vector<Cardinal>& ANumeros) noexcept;

  // A load of many creations into the table, empty and outside any level: the unique indexes take
  // the articles created meanwhile in at its end (a query places them first), with one sort,
  // instead of each at its creation, so that a duplicate key is found at the end and not at the
  // creation. TerminerChargement answers the articles refused so (the later ones of a key), in
  // number order, each with the hook that refused it: they stand in the table until the loader
  // deletes them. DebuterChargement is false, and creations go as usual, when the table is not
  // empty, a level is open or a load is under way.
  bool DebuterChargement();
  std::vector<std::pair<Cardinal, THookXi*>> TerminerChargement();

  Integer Statut() const { return FStatut; }
  // Counts the changes made (creations, modifications, deletions, emptyings): a caller whose
  // change raised tells by it whether the change stands (a hook failed after it) or not.
  Cardinal NombreChangements() const { return FNbChangements; }
  // Moves at every change of the content (creation, modification, deletion, emptying, cancelled
  // level), never back: two equal values saw the same content.
  std::uint64_t VersionContenu() const { return FVersionContenu; }
  // The hook that refused the last creation, modification or deletion.
  THookXi* HookRefus() const { return FHookRefus; }
  const TDescripteurEnregistrement& Descripteur() const { return FDescripteur; }
  // Open levels, pending and materialised.
  Integer NiveauxTransaction() const;
  // Levels opened and not materialised yet.
  Integer NbTransEnAttente() const { return FNbTransEnAttente; }
  const TInfosTransaction* Transaction() const { return FTransaction; }
  // Saves the state of a pending level now: for collections that follow the table's levels and
  // are about to change on their own.
  void OuvrirNiveauEnAttente() { Materialiser(); }

 protected:
  // The scalar state: a new empty state object, saving into it, restoring from it.
  virtual std::unique_ptr<TEtatXi> CreerEtat() const { return std::make_unique<TEtatXi>(); }
  virtual void SauverEtatScalaire(TEtatXi& ADest) const;
  virtual void CopierEtat(const TEtatXi& ASource);
  void DefinirStatut(Integer AStatut) { FStatut = AStatut; }
  // Creer's work. With ADeplacer the record is taken from AData (see TXiCourant::CreerParDeplacement),
  // otherwise AData is only read.
  Cardinal CreerDepuis(void* AData, bool ADeplacer);
  // Before every change: opens the pending level for real.
  void Materialiser();
  TArticleXi_* Article(Cardinal N) const;
  void* DonneesModifiables(TArticleXi_* AArticle) const {
    return reinterpret_cast<Byte*>(AArticle) + FDescripteur.OffsetDonnees;
  }

 private:
  // The first hook answering no, in registration order.
  template <class F>
  THookXi* PremierRefus(F AQuestion) const;
  // Checks a list for a batch deletion: the first number that is absent, repeated or refused, else 0.
  Cardinal VerifierListeBatch(const std::vector<Cardinal>& ANumeros);
  void DebuterBatch(const std::vector<Cardinal>& ANumeros);
  void TerminerBatch() noexcept;
  // Gives an article back as a deletion does (kept for a rollback inside a level).
  void LibererArticle(TArticleXi_* AArticle);
  void DetruireArticle(TArticleXi_* AArticle);
  // Tells every hook of AHooks by AAppel; a failure stops none of the others. Raises the first
  // failure afterwards (InformerHooks) or keeps them all in ErreursHooks (InformerHooksSansEchec).
  template <class F>
  void InformerHooks(std::vector<THookXi*> AHooks, F AAppel);
  template <class F>
  void InformerHooksSansEchec(std::vector<THookXi*> AHooks, F AAppel) noexcept;
  void VerifierThread() const;

  TInfosTransaction* FTransaction = nullptr;
  TDescripteurEnregistrement FDescripteur;
  std::unique_ptr<TAllocateurRawObjects> FAllocBackups;
  std::unique_ptr<TAllocateurRawObjects> FAllocArticles;
  std::unique_ptr<TAllocateurRawObjects> FAllocBuffers;
  Cardinal FNbArticles = 0;
  std::vector<THookXi*> FHooks;
  TListeArticlesXi FArticles;
  TArticleXi_* FArticleVide = nullptr;
  TEnsemble_Transactionnel FNumerosLibres;
  mutable std::unique_ptr<TInfosChamps> FInfosChamps;
  THookXi* FHookRefus = nullptr;
  mutable TPossede<TIndexCreation_> FIndexCreation;
  Integer FNbTransEnAttente = 0;
  bool FChargement = false;
  Integer FStatut = 0;
  Cardinal FNbChangements = 0;
  std::uint64_t FVersionContenu = 0;
  Ref<IErreur> FErreursHooks;
  // The held states of the table (EtatTenuXi.h), told before an article changes.
  friend class TEtatTenuXi;
  std::vector<TEtatTenuXi*> FEtatsTenus;
  void AvantChangementTenu(const TArticleXi_* AArticle);
};

// Batch mode of a table's hooks for the length of a scope: the deletions in between are made by
// the caller; leaving the scope, by an exception too, takes the hooks out of batch mode.
class TSuppressionMassiveXi {
 public:
  TSuppressionMassiveXi(TCustomXi* ATable, const std::vector<Cardinal>& ANumeros) : FTable(ATable), FNumeros(ANumeros) {
    FTable->DebuterSuppressionMassive(FNumeros);
  }
  ~TSuppressionMassiveXi() { FTable->TerminerSuppressionMassive(FNumeros); }
  TSuppressionMassiveXi(const TSuppressionMassiveXi&) = delete;
  TSuppressionMassiveXi& operator=(const TSuppressionMassiveXi&) = delete;

 private:
  TCustomXi* FTable;
  const std::vector<Cardinal>& FNumeros;
};

// A record-sized scratch buffer of a table, allocated on first use and given back at scope exit.
class TTamponArticleXi {
 public:
  explicit TTamponArticleXi(TCustomXi* ATable) : FTable(ATable) {}
  TTamponArticleXi(const TTamponArticleXi&) = delete;
  TTamponArticleXi& operator=(const TTamponArticleXi&) = delete;
  ~TTamponArticleXi() {
    if (FBuffer != nullptr) FTable->LibererBuffer(FBuffer);
  }
  void* Get() {
    if (FBuffer == nullptr) FBuffer = FTable->AllouerBuffer();
    return FBuffer;
  }

 private:
  TCustomXi* FTable;
  void* FBuffer = nullptr;
};

// Inspection dumps for the object-base browser: buffers of TDebugStream items, none on failure.
class TDbgXi {
 public:
  // One item per field shown by the standard filter: the field's text.
  static std::optional<TBytes> ChaineNomsChamps(const TCustomXi* ATable);
  // For the numbers at ranks ARangDebut (1-based) to ARangDebut + ACount - 1 of the index (the
  // creation order when none): the number, then one item per field shown with its value ("<>"
  // when not an article).
  static std::optional<TBytes> ContenuArticles(const TCustomXi* ATable, Integer ACount, Integer ARangDebut,
                                               TIndexXi* AIndex = nullptr);
};

// The typed front of a table of records T (T described by DECLARE_RECORD), over a table class
// (TCustomXi, TXiCourant, TXiClientServeur_) whose constructor takes the record type first.
template <class T, class TBase = TCustomXi>
class TXi : public TBase {
 public:
  template <class... A>
  explicit TXi(A&&... AArgs) : TBase(::TypeInfo<T>(), std::forward<A>(AArgs)...) {}
  using TBase::Creer;
  using TBase::Lire;
  using TBase::Modifier;
  using TBase::DonneesArticle;
  Cardinal Creer(const T& AData) { return TBase::Creer(&AData); }
  bool Modifier(Cardinal N, const T& AData) { return TBase::Modifier(N, &AData); }
  bool Lire(Cardinal N, T& AData) const { return TBase::Lire(N, &AData); }
  // A copy of the record of N (blank when absent).
  T Article(Cardinal N) const {
    T r{};
    TBase::Lire(N, &r);
    return r;
  }
  const T* Donnees(Cardinal N) const { return static_cast<const T*>(TBase::DonneesArticle(N)); }
};
