#pragma once
// Tables with Idents and references: the table class of every persistent table. Each record may
// carry an unsigned 32-bit "Ident", given once at creation from a per-table counter, never changed
// and kept unique by an index; Idents, unlike article numbers, are the same in every copy of a
// base. A table declares which of its fields hold article numbers of another table: the guarded
// operations (CreerArticle, ModifierArticle, SupprimerArticle) check them and refuse to delete an
// article still referenced, and hand their changes to the persistence delegate when one is set.
// The plain operations (Creer, Modifier, Supprimer) check none of this.
#include <memory>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/objets/Interface.h"
#include "store/tables/PersistanceXi.h"
#include "store/tables/XiCourant.h"

class TXiClientServeur_;
class TReferencement;
class TAssocParGenreValeurEtTable;
using TReferencements = std::vector<TReferencement*>;

// Base of the refusals of the guarded operations.
DECLARE_EXCEPTION(EOperationImpossibleCS, Exception)

// "Erreur de référencement"; with the library option debug, the references' texts.
class EExceptionReferencementInvalide : public EOperationImpossibleCS {
  DECLARE_EXCEPTION_MEMBERS(EExceptionReferencementInvalide, EOperationImpossibleCS)
 public:
  explicit EExceptionReferencementInvalide(TReferencements AReferencements);
  const TReferencements& Referencements() const { return FReferencements; }

 private:
  TReferencements FReferencements;
};

// "Tentative de suppression d'un article référencé"; with debug, the references that hold it and
// the numbers of the articles holding it.
class EExceptionReferencementArticleSurSuppression : public EOperationImpossibleCS {
  DECLARE_EXCEPTION_MEMBERS(EExceptionReferencementArticleSurSuppression, EOperationImpossibleCS)
 public:
  EExceptionReferencementArticleSurSuppression(TXiClientServeur_* ATable, const TReferencements& AReferencesEntrantes,
                                               Cardinal ANumeroArticle);
  const TReferencements& Referencements() const { return FReferencements; }
  TXiClientServeur_* Table() const { return FTable; }
  Cardinal NumeroArticle() const { return FNumeroArticle; }

 private:
  TReferencements FReferencements;
  TXiClientServeur_* FTable = nullptr;
  Cardinal FNumeroArticle = 0;
};

// "Tentative de modification d'un champ protégé (ident)".
class EExceptionModificationIdent : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionModificationIdent, Exception)
};
// "Erreur : modification de l'article impossible".
DECLARE_EXCEPTION(EExceptionModificationImpossible, EOperationImpossibleCS)
// "Erreur : création de l'article impossible"; with debug, the table.
class EExceptionCreationImpossible : public EOperationImpossibleCS {
  DECLARE_EXCEPTION_MEMBERS(EExceptionCreationImpossible, EOperationImpossibleCS)
 public:
  explicit EExceptionCreationImpossible(const TCustomXi* ATable);
};

// Rewrites a reference when data moves between bases: the context, the destination table, the
// value, whether 0 is accepted and whether the value is an Ident; returns the new value.
using TTraducteurReference = Cardinal (*)(void* AContexte, TCustomXi* ATableDest, Cardinal AValeur, bool ANullAutorise,
                                          bool AParIdent);

// One reference held by a field of an owner table.
class TReferencement : public TObject {
  DECLARE_CLASS(TReferencement, TObject)

 public:
  TReferencement(TInfoChamp* AChamp, TXiClientServeur_* AOwner) : FChamp(AChamp), FOwner(AOwner) {}

  // Whether the reference held by the record is acceptable.
  virtual bool Valide(const void* AData) = 0;
  virtual TXiClientServeur_* TableDestination(const void* AData) const = 0;
  virtual Cardinal NumeroReference(const void* AData) const = 0;
  virtual void Traduire(void* AData, TTraducteurReference ATraducteur, void* AContexte) = 0;
  virtual bool EstAutoReference() const = 0;
  // Adds the reference to its destination's incoming references.
  virtual void Enregistrer() = 0;
  virtual bool ValeurInchangee(const void* AAncien, const void* ANouveau) const = 0;
  virtual std::vector<TXiClientServeur_*> TablesDestination() const = 0;
  // The owner's articles referencing article N of ATableDest (N itself left out when
  // AIgnorerAutoreference and the reference points to its own table).
  virtual void ListeNumerosReferencant(const TXiClientServeur_* ATableDest, Cardinal N, std::vector<Cardinal>& AResultat,
                                       bool AIgnorerAutoreference) = 0;
  virtual const std::vector<Cardinal>& ValeursInterdites(const void* AData) const = 0;
  virtual String TexteDestination() const = 0;

  // "TOwner : (null_ok) Champ -> TDest"
  String ToString() const;
  String ToStringAvecNumeros(const std::vector<Cardinal>& ANumeros) const;
  TInfoChamp* Champ() const { return FChamp; }
  TXiClientServeur_* Owner() const { return FOwner; }

 protected:
  virtual String TexteDrapeaux() const { return String(); }
  TInfoChamp* FChamp;
  TXiClientServeur_* FOwner;
};

class TImplReferencement : public TReferencement {
  DECLARE_CLASS(TImplReferencement, TReferencement)

 public:
  TImplReferencement(TInfoChamp* AChamp, TXiClientServeur_* AOwner, bool ANullAutorise);
  bool NullAutorise() const { return FNullAutorise; }
  TIndexComparaison_* IndexRecherche() const { return FIndexRecherche_; }

 protected:
  String TexteDrapeaux() const override;
  Cardinal Valeur(const void* AData) const { return TCustomXi::LireCardinalAOffset(AData, FChamp->Offset()); }

  bool FNullAutorise;
  bool FParIdent = false;
  TIndexComparaison_* FIndexRecherche_ = nullptr;
  Integer FNbChamps = 1;
};

// A reference to one destination table.
class TReferencementSimple : public TImplReferencement {
  DECLARE_CLASS(TReferencementSimple, TImplReferencement)

 public:
  TReferencementSimple(TInfoChamp* AChamp, TXiClientServeur_* AOwner, TXiClientServeur_* ATableDest, bool ANullAutorise);

  bool Valide(const void* AData) override;
  TXiClientServeur_* TableDestination(const void* AData) const override { return FTableDest; }
  Cardinal NumeroReference(const void* AData) const override { return Valeur(AData); }
  void Traduire(void* AData, TTraducteurReference ATraducteur, void* AContexte) override;
  bool EstAutoReference() const override;
  void Enregistrer() override;
  bool ValeurInchangee(const void* AAncien, const void* ANouveau) const override { return Valeur(AAncien) == Valeur(ANouveau); }
  std::vector<TXiClientServeur_*> TablesDestination() const override { return {FTableDest}; }
  void ListeNumerosReferencant(const TXiClientServeur_* ATableDest, Cardinal N, std::vector<Cardinal>& AResultat,
                               bool AIgnorerAutoreference) override;
  const std::vector<Cardinal>& ValeursInterdites(const void* AData) const override { return FValsInterdites; }
  String TexteDestination() const override;

 private:
  friend class TXiClientServeur_;
  TXiClientServeur_* FTableDest;
  std::vector<Cardinal> FValsInterdites;  // numbers refused as values
};

struct IXiClientServeur : IInterface {
  DECLARE_IID(IXiClientServeur, "{A2413BD6-3364-4962-806E-9F975AB2BE78}")
  virtual IPersistanceXi* GetDelegue() = 0;
  virtual void SetDelegue(IPersistanceXi* ADelegue) = 0;
};

// How the Ident field is indexed.
enum TypeGenreIndexIdent : Byte { giiAucun = 0, giiUnique = 1, giiNonUnique = 2 };

class TXiClientServeur_ : public TXiCourant, public IXiClientServeur {
  DECLARE_CLASS(TXiClientServeur_, TXiCourant)
  INTERFACES(TXiClientServeur_, TXiCourant, IXiClientServeur)

 public:
  // The field "Ident" counts only when it is an unsigned 32-bit integer.
  explicit TXiClientServeur_(PTypeInfo ATypeEnregistrement, TypeGenreIndexIdent AGenreIndexIdent = giiUnique);
  ~TXiClientServeur_() override;

  // Guarded operations: they check references and Idents and raise on refusal.
  Cardinal CreerArticle(void* AData);
  void ModifierArticle(Cardinal N, const void* AData);
  void SupprimerArticle(Cardinal N);

  // Declares the table's outgoing references; nothing by default.
  virtual void DeclarerReferencements() {}
  // Called once the database was read.
  virtual void ApresChargement() {}
  TypeGenreIndexIdent GenreIndexIdent() const { return FGenreIndexIdent; }
  // The value-kind association shared by the tables of a database (not owned).
  TAssocParGenreValeurEtTable* AssocParGenreValeur() const { return FAssocParGenreValeur; }
  void SetAssocParGenreValeur(TAssocParGenreValeurEtTable* AAssoc) { FAssocParGenreValeur = AAssoc; }

  // Not counted: the table is used as an interface by the database, but lives with it.
  IPersistanceXi* GetDelegue() override { return FDelegue; }
  // The delegate is not owned: whoever sets it clears it before it goes.
  void SetDelegue(IPersistanceXi* ADelegue) override { FDelegue = ADelegue; }

  Cardinal IdentDe(const void* AData) const;
  void EcrireIdent(void* AData, Cardinal AIdent) const;
  Cardinal NumeroParIdent(Cardinal AIdent);
  Cardinal IdentParNumero(Cardinal N) const;
  // 0 for 0; raise EExceptionArticleInexistant when not found.
  Cardinal NumeroParIdentVerifie(Cardinal AIdent);
  Cardinal IdentParNumeroVerifie(Cardinal N) const;
  // Takes the next Ident (for a delegate that gives them itself).
  Cardinal ProchainIdent();
  void SetCompteurIdent(Cardinal AValeur);
  Cardinal CompteurIdent() const { return FCompteurIdent; }
  TIndexComparaison_* IndexIdent() const { return FIndexIdent; }

  // One reference per field given by the name ("Tab[*]" gives one per element).
  void DeclarerReferencement(std::u16string_view ANomChamp, TXiClientServeur_* ATableDest, bool ANullAutorise);
  TReferencements ReferencementsInvalides(const void* AData) const;
  // Whether an article of any table references N (an article referencing itself not counted).
  bool EstReference(Cardinal N) const;
  Integer NombreReferencements(Cardinal N) const;
  const TReferencements& Referencements() const { return FReferencements; }
  const TReferencements& ReferencementsEntrants() const { return FReferencementsEntrants; }

  // Inspection.
  const TInfosChamps& InfosChampsTable() const { return GetInfosChamps(); }
  std::vector<TXiClientServeur_*> TablesReferenceesParChamp(const TInfoChamp* AChamp) const;
  // The destination table and number held by a field; false when the field holds no reference.
  bool ArticleReferenceParChamp(const TInfoChamp* AChamp, const void* AData, TXiClientServeur_*& ATable,
                                Cardinal& ANumero) const;
  std::vector<Cardinal> NumerosReferencantDepuisTable(Cardinal N, const TXiClientServeur_* ATable) const;
  std::vector<TXiClientServeur_*> TablesReferencantes() const;

 protected:
  struct TEtatXiCS : TEtatXi {
    Cardinal CompteurIdent = 0;
  };
  std::unique_ptr<TEtatXi> CreerEtat() const override { return std::make_unique<TEtatXiCS>(); }
  void SauverEtatScalaire(TEtatXi& ADest) const override;
  void CopierEtat(const TEtatXi& ASource) override;
  // The Ident index: a comparison index on the field "Ident".
  virtual TIndexComparaison_* CreerIndexIdent(bool AUnique);

 private:
  friend class TReferencementSimple;
  Integer FOffsetIdent = -1;
  Cardinal FCompteurIdent = 0;
  TIndexComparaison_* FIndexIdent = nullptr;
  TReferencements FReferencements;          // owned
  TReferencements FReferencementsEntrants;  // not owned
  IPersistanceXi* FDelegue = nullptr;
  TAssocParGenreValeurEtTable* FAssocParGenreValeur = nullptr;
  TInfoChamp* FChampIdent = nullptr;
  TypeGenreIndexIdent FGenreIndexIdent;
};
