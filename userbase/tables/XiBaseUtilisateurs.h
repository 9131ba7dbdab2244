#pragma once
// The typed table of the user base: a persistent table (Idents, references, guarded operations)
// of records T with the accessors the rest of the program uses, the values of a new record, and,
// for the tables that have built-in articles, the set of their numbers. Tables live on the main
// thread, with the user base object that creates them.
#include <array>
#include <vector>

#include "foundation/conteneurs/TypeEnsemble.h"
#include "store/tables/IndexXi.h"
#include "store/tables/XiClientServeur.h"
#include "userbase/tables/LongueursChamps.h"

template <class T>
class TXiClientServeur : public TXi<T, TXiClientServeur_> {
  using TBase = TXi<T, TXiClientServeur_>;

 public:
  TXiClientServeur() : TBase(giiUnique) {}

  // A copy of the record; EExceptionArticleInexistant for an unknown number.
  void LireArticle(Cardinal N, T& ARecord) const {
    if (!TBase::Lire(N, ARecord)) throw EExceptionArticleInexistant(this, N);
  }
  T LireArticle(Cardinal N) const {
    T r{};
    LireArticle(N, r);
    return r;
  }
  // False and a blank record for an unknown number.
  bool LireArticleSiExiste(Cardinal N, T& ARecord) const { return TBase::Lire(N, ARecord); }
  // The new number; EExceptionValeurTropLongue for a text over its bound (LongueursChamps.h),
  // EExceptionCreationImpossible (or a reference error) when refused. The record receives its
  // Ident.
  Cardinal CreerArticle(T& ARecord) {
    LongueursChamps::Verifier(TypeInfo<T>(), &ARecord, nullptr);
    return TXiClientServeur_::CreerArticle(&ARecord);
  }
  Cardinal CreerArticle(const T& ARecord) {
    T copie = ARecord;
    return CreerArticle(copie);
  }
  // EExceptionValeurTropLongue when it sets a text over its bound (a text it leaves as it was is
  // not looked at), EExceptionModificationImpossible (or a reference error) when refused.
  void ModifierArticle(Cardinal N, const T& ARecord) {
    if (const void* ancien = this->DonneesArticle(N)) LongueursChamps::Verifier(TypeInfo<T>(), &ARecord, ancien);
    TXiClientServeur_::ModifierArticle(N, &ARecord);
  }
  using TXiClientServeur_::SupprimerArticle;

  // A blank record with the table's new-record values.
  T NouvelArticle() {
    T r{};
    InitialiserDonnees(&r);
    return r;
  }
  void InitialiserDonnees(void* AData) override { InitialiserArticle(*static_cast<T*>(AData)); }
  // The new-record values, set on a cleared record; nothing by default.
  virtual void InitialiserArticle(T& ARecord) {}

  // Index lookups: the article whose first ANiveau key fields (all when 0) equal the key record's,
  // 0 when none.
  static Cardinal ChercherParCle(TIndexComparaison_* AIndex, const T& ACle, Integer ANiveau = 0) {
    return AIndex->Chercher(&ACle, ANiveau);
  }
  // The same, copying the record found.
  bool ChercherEtLire(TIndexComparaison_* AIndex, const T& ACle, T& ARecord, Integer ANiveau = 0) const {
    const Cardinal n = AIndex->Chercher(&ACle, ANiveau);
    return n != 0 && TBase::Lire(n, ARecord);
  }
  // Every article matching the first ANiveau key fields, in index order.
  static std::vector<Cardinal> ListerParCle(TIndexComparaison_* AIndex, const T& ACle, Integer ANiveau) {
    return AIndex->ChercherNumeros(&ACle, ANiveau);
  }

 protected:
  TIndexComparaison_* Index(const std::vector<String>& AChamps, bool AUnique) { return CreerIndex(this, AChamps, AUnique); }
  // A blank key record.
  static T Cle() { return T{}; }
};

// A table with built-in articles that the services may neither modify nor delete, and up to two
// remembered numbers of particular built-in articles. The set and the numbers follow the table's
// transactions and are forgotten when it is emptied.
template <class T>
class TXiAvecArticlesParDefaut : public TXiClientServeur<T> {
 public:
  void DeclarerArticleParDefaut(Cardinal ANumero) {
    this->Materialiser();
    FArticlesParDefaut.Add(ANumero);
  }
  bool EstArticleParDefaut(Cardinal ANumero) const { return FArticlesParDefaut.Contains(ANumero); }
  bool ModificationAutorisee(Cardinal N) override { return !EstArticleParDefaut(N); }
  bool SuppressionAutorisee(Cardinal N) override { return !EstArticleParDefaut(N); }
  void Vider() override {
    TXiClientServeur<T>::Vider();
    FArticlesParDefaut.Clear();
    FNumeros.fill(0);
  }
  const TypeEnsembleCardinal& ArticlesParDefaut() const { return FArticlesParDefaut; }

 protected:
  Cardinal NumeroRetenu(int AIndice) const { return FNumeros[AIndice]; }
  void RetenirNumero(int AIndice, Cardinal ANumero) {
    this->Materialiser();
    FNumeros[AIndice] = ANumero;
  }

  struct TEtatXiParDefaut : TXiClientServeur_::TEtatXiCS {
    TypeEnsembleCardinal ArticlesParDefaut;
    std::array<Cardinal, 2> Numeros{};
  };
  std::unique_ptr<TEtatXi> CreerEtat() const override { return std::make_unique<TEtatXiParDefaut>(); }
  void SauverEtatScalaire(TEtatXi& ADest) const override {
    TXiClientServeur<T>::SauverEtatScalaire(ADest);
    auto& etat = static_cast<TEtatXiParDefaut&>(ADest);
    etat.ArticlesParDefaut = FArticlesParDefaut;
    etat.Numeros = FNumeros;
  }
  void CopierEtat(const TEtatXi& ASource) override {
    TXiClientServeur<T>::CopierEtat(ASource);
    const auto& etat = static_cast<const TEtatXiParDefaut&>(ASource);
    FArticlesParDefaut = etat.ArticlesParDefaut;
    FNumeros = etat.Numeros;
  }

 private:
  TypeEnsembleCardinal FArticlesParDefaut;
  std::array<Cardinal, 2> FNumeros{};
};
