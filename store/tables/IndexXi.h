#pragma once
// Indexes of a record table: an order over its articles, rank 1 first. The creation index orders
// the live articles by number and costs nothing. Comparison indexes order them by key fields (or a
// comparison routine), then by indexing mode, then by number, optionally over the articles a filter
// keeps, and may refuse duplicate keys; they are hooks of their table and follow its transactions.
// Articles with duplicates allowed wait in a pending set and are placed, sorted, at the next query;
// so do those of a unique index while its table is being loaded, their keys made on worker threads.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/tables/ComparateurChamps.h"
#include "store/tables/CustomXi.h"
#include "store/tables/FiltreIndex.h"
#include "store/tables/HookXi.h"
#include "store/tables/ListeEntreesIndex.h"

class TIndexXi : public THookXi {
  DECLARE_CLASS(TIndexXi, THookXi)

 public:
  using THookXi::THookXi;

  // Moves a cursor (rank, number) to the next article; the number is 0 when there is none.
  virtual void Suivant(Integer& ARang, Cardinal& ANumero) = 0;
  // The number at a rank (1-based), 0 out of range.
  virtual Cardinal NumeroParRang(Integer ARang) = 0;
  // The rank of an article, 0 when the index does not hold it.
  virtual Integer RangDuNumero(Cardinal ANumero) = 0;
  virtual std::vector<Cardinal> ListeNumeros() = 0;
  virtual Integer NombreArticles() = 0;
  // The index's comparison of two records over the first ALevel keys (all when 0); 0 for an index
  // without keys.
  virtual Integer ComparerEnregistrements(const void* A, const void* B, Integer ALevel = 0) const { return 0; }
  // The class name, a space and the description.
  String ToString() const;

  std::unique_ptr<TObject> SauverEtat() override { return nullptr; }
  void RestaurerEtat(TObject*) override {}
  void ValiderEtat(TObject*) override {}

 protected:
  virtual String Description() const { return String(); }
};

// The order of article numbers over the live articles; reads the table, holds nothing and is not
// a hook of the table.
class TIndexCreation_ : public TIndexXi {
  DECLARE_CLASS(TIndexCreation_, TIndexXi)

 public:
  explicit TIndexCreation_(TCustomXi* ATable) : TIndexXi(ATable, false) {}
  void Suivant(Integer& ARang, Cardinal& ANumero) override;
  Cardinal NumeroParRang(Integer ARang) override;
  Integer RangDuNumero(Cardinal ANumero) override;
  std::vector<Cardinal> ListeNumeros() override;
  Integer NombreArticles() override;
};

// A comparison of two records over their first ALevel keys (all when 0).
using TFonctionComparaisonIndex = Integer (*)(const void* AComparaisonData, const void* A, const void* B, Integer ALevel);
// Writes into ACle the whole key of a record under an index's comparison (all its keys): two
// records compare as their keys do under memcmp, a key that begins the other one first. Called
// from worker threads at once (each on its own records) when a loaded table's keys are made; the
// comparison routine given with it is then called from worker threads too (see
// PlaceableEnParallele).
using TFabriqueCleComplete_ = void (*)(const void* ARecord, std::string& ACle);
// The same for many records at once (ACles[i] the key of ARecords[i]), where making them side by
// side costs less (values unscrambled together).
using TFabriqueClesCompletesParLots_ = void (*)(std::span<const void* const> ARecords, std::string* ACles);

class TIndexComparaison_ : public TIndexXi {
  DECLARE_CLASS(TIndexComparaison_, TIndexXi)

 public:
  // An entry of the sorted list: the article number and the prefix of its first key (zeros when
  // the index keeps no prefixes), so that most steps of a bisection read neither the article nor
  // its record. The list keeps only the bytes of the prefix that the key has.
  using TEntree = TEntreeIndex;

  // Keys and comparison from a comparator; the index owns it and the filter object. An index
  // always holds the table's articles that its filter keeps: one made on a table that already
  // has articles takes them in (EExceptionErreurCreationIndex when a unique key is held twice),
  // and one made inside a transaction level is rebuilt from the table if that level is cancelled.
  static TIndexComparaison_* CreerParChamps(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre,
                                            TComparateurChamps AComparateur);
  // Any comparison routine; the key fields are given for searches by field and for references.
  // With a maker of whole keys (for a comparison that costs much more than memcmp, such as one
  // that descrambles and collates), the index keeps each article's key, made once and again after
  // the article changed (or a level was cancelled, or the locale changed): placing and finding
  // an article then compare keys instead of records.
  static TIndexComparaison_* CreerParFonction(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre,
                                              TFonctionComparaisonIndex AComparaison, const void* AComparaisonData,
                                              std::vector<TInfoChamp*> AChamps,
                                              TFabriqueCleComplete_ ACleComplete = nullptr,
                                              TFabriqueClesCompletesParLots_ AClesParLots = nullptr);
  // The declarator of an unfiltered index.
  static TDeclarationFiltreIndex DeclarationIndex(bool AUnique);

  // Through the creators above (the index registers itself as a hook of the table).
  TIndexComparaison_(TCustomXi* ATable, TDeclarationFiltreIndex AFiltre, TFonctionComparaisonIndex AComparaison,
                     const void* AComparaisonData, std::vector<TInfoChamp*> AChamps,
                     std::unique_ptr<TComparateurChamps> AComparateur, TFabriqueCleComplete_ ACleComplete = nullptr);

  bool EstUnique() const { return FFiltre == &TAuxDeclIndex::DeclIndexUnique; }
  bool EstSansFiltre() const { return EstUnique() || FFiltre == &TAuxDeclIndex::DeclIndexNonUnique; }

  // Queries (each places the pending articles first).
  void Suivant(Integer& ARang, Cardinal& ANumero) override;
  Cardinal NumeroParRang(Integer ARang) override;
  Integer RangDuNumero(Cardinal ANumero) override;
  std::vector<Cardinal> ListeNumeros() override;
  Integer NombreArticles() override;
  // The rank of the first article whose key is not below AKey over ALevel keys (count + 1 when
  // every key is below), and whether an equal key exists.
  Integer ChercherRang(const void* AKey, Integer ALevel, bool& AEgal);
  Integer ChercherRang(const void* AKey, Integer ALevel = 0) {
    bool egal;
    return ChercherRang(AKey, ALevel, egal);
  }
  // The first article with an equal key, 0 when none.
  Cardinal Chercher(const void* AKey, Integer ALevel = 0);
  // How many articles have an equal key, and the rank of the first.
  Integer CompterEgaux(const void* AKey, Integer ALevel, Integer& APremierRang);
  std::vector<Cardinal> ChercherNumeros(const void* AKey, Integer ALevel = 0);
  std::vector<const void*> ChercherArticles(const void* AKey, Integer ALevel = 0);
  // The given numbers that are indexed articles, in index order; consecutive duplicates once when
  // ASansDoublons.
  std::vector<Cardinal> TrierNumeros(std::vector<Cardinal> ANumeros, bool ASansDoublons);
  const std::vector<TInfoChamp*>& GetChamps() const { return FChamps; }
  TCustomXi* GetTable() const { return Table(); }
  Integer ComparerEnregistrements(const void* A, const void* B, Integer ALevel = 0) const override {
    return FComparaison(FComparaisonData, A, B, ALevel);
  }
  // The mode of a record in this index.
  TypeModeIndexation ModeDe(const void* ARecord) const { return FFiltre(FFiltreData, ARecord); }
  // Verifies the order of the sorted list; raises on the first fault.
  void VerifierTri();
  // Places the pending articles now (a table just loaded), so that its next query does not.
  void PlacerTout() { PlacerEnAttente(); }
  // True when the pending and deferred articles may be placed on a worker thread, side by side
  // with other indexes, while nothing changes the table: the index then only reads the table and
  // changes its own state, and its comparison and filter are known to be safe there (a comparator
  // of fields, or a routine given with a maker of whole keys; a declared filter or a Boolean
  // field). Other routines may share state with the thread that made them: their index places
  // its articles on the table's thread.
  bool PlaceableEnParallele() const;

  bool AvantCreation(Cardinal N, const void* AData) override;
  void ApresCreation(Cardinal N) override;
  bool AvantModification(Cardinal N, const void* AAncien, const void* ANouveau) override;
  void ApresModification(Cardinal N) override;
  bool AvantSuppression(Cardinal N, const void* AData) override;
  void ApresSuppression(Cardinal N) override;
  void AvantVidage() override;
  std::unique_ptr<TObject> SauverEtat() override;
  void RestaurerEtat(TObject*) override;
  void ValiderEtat(TObject*) override;
  void DebuterSuppressionBatch(const std::vector<Cardinal>& ANumeros) override;
  void TerminerSuppressionBatch() override;
  // Built again from the table's articles.
  void Resynchroniser() override;
  // While the table is loaded, the articles of a unique key wait, as non-unique ones do, and are
  // placed at the next query, change or level, or at the end of the load (with the non-unique
  // ones); placed, an article whose key another one already has is left out and answered at the
  // end.
  void DebuterChargement() override;
  void TerminerChargement(std::vector<Cardinal>& ARefuses) override;
  bool TermineChargementEnParallele() const override { return PlaceableEnParallele(); }

 protected:
  String Description() const override;

 private:
  // Takes in the table's articles (EExceptionErreurCreationIndex when a unique key is held twice).
  void Remplir();
  // Full order of two articles: key, then mode, then number.
  Integer ComparerComplet(const void* A, TypeModeIndexation AModeA, Cardinal ANumA, const void* B,
                          TypeModeIndexation AModeB, Cardinal ANumB) const;
  // The entry of article N with record R (the record's prefix; N may be 0 for a searched key).
  TEntree Entree(Cardinal N, const void* R) {
    VerifierLocalePrefixes();
    return EntreePrefixee(N, R);
  }
  // Stops the use of the prefixes when the locale they were made in has changed.
  void VerifierLocalePrefixes();
  // The entry once the prefixes are known to hold: changes nothing, for worker threads.
  TEntree EntreePrefixee(Cardinal N, const void* R) const;
  // The searched key: its entry, its record, and its whole key when the index keeps them (empty
  // otherwise, and for a search on fewer keys than the index has).
  struct TCleCherchee {
    const TEntree& Entree;
    const void* Donnees;
    Integer Niveau;
    std::string_view Complete;
  };
  TCleCherchee Cherchee(const TEntree& AEntree, const void* AKey, Integer ALevel, std::string& ATampon) const;
  // The order of the entry E against the searched key: by the prefixes when they differ or hold the
  // whole key, else by the whole keys when kept, else by the records (ADonnees is E's record once
  // read, null when it was not).
  Integer ComparerEntree(const TEntree& E, const TCleCherchee& ACle, const void*& ADonnees) const;
  // The mode of the article of entry number N, whose record ADonnees may not be read yet (an
  // unfiltered index gives the same mode to every record without reading it).
  TypeModeIndexation ModeEntree(Cardinal N, const void* ADonnees) const {
    if (ADonnees == nullptr && !EstSansFiltre()) ADonnees = Donnees(N);
    return ModeDe(ADonnees);
  }
  // The 1-based insertion rank of (ACle, AMode, ANumero) from APosDebut; AEgal tells whether an
  // article other than ANumero has an equal key.
  Integer RangInsertion(Integer APosDebut, const TCleCherchee& ACle, TypeModeIndexation AMode, Cardinal ANumero,
                        bool& AEgal);
  // The rank of article N with record R and mode M, 0 when not in the sorted list.
  Integer Localiser(Cardinal N, const void* R, TypeModeIndexation M);
  // Where the entry of N is: sets FCodeAncien and FPosAncien.
  void LocaliserAncien(Cardinal N, const void* R, TypeModeIndexation M);
  void PlacerEnAttente();
  // Places the articles of a unique key created during a load.
  void PlacerDifferes();
  // Makes on worker threads the whole keys of the given articles that are not kept yet, and keeps them.
  void FaireClesCompletes(const std::vector<Cardinal>& ANumeros);
  void VerifierSiDemande();
  const void* Donnees(Cardinal N) const;

  // The whole keys kept by article number, end to end in one zone (a 2-byte size before each);
  // the place of a forgotten key stays lost until the lost bytes outweigh the live ones.
  class TClesCompletes {
   public:
    // The longest key kept (its size takes two bytes); a longer one is made at each use.
    static constexpr std::size_t KTailleMax = 0xFFFF;
    std::string_view Lire(Cardinal N) const;
    // Where the non-empty key of N is kept (null when none is), valid until the next write; Cle
    // reads it.
    const void* Gardee(Cardinal N) const;
    static std::string_view Cle(const void* AGardee);
    void Ecrire(Cardinal N, std::string_view ACle);
    void Oublier(Cardinal N);
    void Vider();
    // Room for AOctets more bytes of keys and numbers up to ANumeroMax.
    void Reserver(std::size_t AOctets, Cardinal ANumeroMax);

   private:
    std::vector<std::uint32_t> FPositions;  // 1 + the place of the size in FZone; 0 none
    std::string FZone;
    std::size_t FPerdus = 0;
  };
  // The whole key of article N with record R: the kept one, else made into ATampon (and kept).
  std::string_view CleComplete(Cardinal N, const void* R, std::string& ATampon) const;
  // Forgets what a change made out of date.
  void OublierCle(Cardinal N) {
    if (FCleComplete != nullptr) FClesCompletes.Oublier(N);
  }
  void OublierCles() {
    if (FCleComplete != nullptr) FClesCompletes.Vider();
  }

  TListeEntreesIndex FListe;
  std::vector<TInfoChamp*> FChamps;
  std::unique_ptr<TComparateurChamps> FComparateur;
  TFonctionComparaisonIndex FComparaison;
  const void* FComparaisonData;
  TypeModeIndexation FMode = modeNonIndexe;        // of the article being changed
  TypeModeIndexation FModeAncien = modeNonIndexe;  // its mode before the change
  Byte FCodeAncien = 0;  // 0 nothing to do, 1 in the pending set, 2 not indexed, 3 in the sorted list
  // The prefix maker of the first key and its offset, none when the index keeps no prefixes; the
  // prefixes of texts hold for the locale they were made in, so a change of locale stops their use.
  TPrefixeur_ FPrefixeur = nullptr;
  Integer FOffsetPrefixe = 0;
  bool FPrefixeEntier = false;  // the prefix is the whole key (one key, a whole number)
  unsigned FGenerationLocale = 0;
  TEntree FEntreeNouvelle{};  // of the article being created or changed
  std::string FCleNouvelle;   // and its whole key when kept
  TFabriqueCleComplete_ FCleComplete = nullptr;
  TFabriqueClesCompletesParLots_ FClesParLots = nullptr;
  mutable TClesCompletes FClesCompletes;
  mutable unsigned FGenerationCles = 0;
  TFonctionFiltreIndex FFiltre;
  const void* FFiltreData;
  std::unique_ptr<TObject> FObjetFiltre;
  Integer FRangCache = 0;
  Integer FPosRecherche = 0;  // where the last search ended, tried first by the next one
  Integer FPosAncien = 0;  // rank in the sorted list, or position in the pending set
  Integer FRangNouveau = 0;
  TEnsemble_Transactionnel FEnAttente;
  // In batch mode, the holes declared (position, number) in the pending set and the sorted list.
  std::vector<std::pair<Integer, Cardinal>> FTrousEnAttente;
  std::vector<std::pair<Integer, TEntree>> FTrousListe;
  // During a load: the articles of a unique key not placed yet, and those left out for their key.
  bool FChargement = false;
  bool FCreationDifferee = false;  // the article being created is placed later
  std::vector<Cardinal> FDifferes;
  std::vector<Cardinal> FRefusesChargement;
};

// An index a table makes for itself to find the articles referencing another one.
class TIndexComparaisonInterne_ : public TIndexComparaison_ {
  DECLARE_CLASS(TIndexComparaisonInterne_, TIndexComparaison_)

 public:
  using TIndexComparaison_::TIndexComparaison_;

 protected:
  String Description() const override;
};

// The typed fronts' way to declare an index: key field names ("!" first for descending); with a
// Boolean field name, only the articles where it is true (false with "!" first) are held.
TIndexComparaison_* CreerIndex(TCustomXi* ATable, const std::vector<String>& AChamps, bool AUnique,
                               std::u16string_view AChampFiltre = {});
// Among the table's hooks, the unfiltered comparison indexes whose first n keys (n fields given)
// include every given field: the first unique one, else the first one; none when none matches.
TIndexComparaison_* ChercherIndexSurChamps(TCustomXi* ATable, const std::vector<TInfoChamp*>& AChamps);
// A new non-unique internal index.
TIndexComparaison_* CreerIndexInterne(TCustomXi* ATable, TComparateurChamps AComparateur);

// A walk through an index.
struct TParcoursIndex {
  Integer Etat = 0;  // 0 not started, 1 walking, 2 finished
  Integer Rang = 0;
  Cardinal Numero = 0;
  TIndexXi* Index = nullptr;
  TCustomXi* Table = nullptr;
};
// Starts at the first article whose key is not below AKey; true when an equal key exists.
bool ParcoursIndexDepuisCle(TParcoursIndex& AParcours, TIndexComparaison_* AIndex, const void* AKey, Integer ALevel = 0);
void ParcoursIndexDepuisDebut(TParcoursIndex& AParcours, TIndexXi* AIndex);
// True when an article is delivered (AParcours.Numero).
bool ParcoursIndexSuivant(TParcoursIndex& AParcours);
// The same, copying the delivered record into ABuffer.
bool ParcoursIndexSuivantAvecDonnees(TParcoursIndex& AParcours, void* ABuffer);
