#pragma once
// Tables with a current article: a cursor positioned through an index and a window, a record of
// the table's type holding a copy of the current article. The table keeps the window in step with
// its own changes (modification of the current article, deletion, cancel, emptying). Every
// operation leaves its status in the per-thread DernierCodeRetourXi().
#include <memory>
#include <vector>

#include "store/tables/CustomXi.h"
#include "store/tables/IndexXi.h"

// The status of the calling thread's last table or cursor operation.
Integer& DernierCodeRetourXi();

class TXiCourant;

// The cursor of a table. Cursor statuses: 2 positioned on an article whose key (in the current
// index) differs from the window's, 1 positioned on an article, 0 no article (blank window).
class TGestionCourant_ {
 public:
  static constexpr Integer STATUT_CLE_DIFFERENTE = 2;
  static constexpr Integer STATUT_POSITIONNE = 1;
  static constexpr Integer STATUT_AUCUN = 0;

  explicit TGestionCourant_(TXiCourant* AXi);
  TGestionCourant_(const TGestionCourant_&) = delete;
  TGestionCourant_& operator=(const TGestionCourant_&) = delete;
  virtual ~TGestionCourant_();

  // Each returns whether an article is current, and leaves the cursor status.
  bool Acceder(Cardinal N);
  bool AccederParRang(TIndexXi* AIndex, Integer ARang);
  bool AccederAuPremier(TIndexXi* AIndex) { return AccederParRang(AIndex, 1); }
  // The article after the current one (the first from no article).
  bool Avancer(TIndexXi* AIndex);
  // The first article whose key is not below the window's; returns its rank.
  Integer Chercher(TIndexComparaison_* AIndex);
  // Creates an article from the window and makes it current; 0 when refused.
  Cardinal CreerEtAcceder();
  void Sauver() { FPileSauvegarde.push_back(FNumeroArticleCourant); }
  // False when nothing was saved; else the saved article becomes current again.
  bool Restaurer();

  void* Fenetre() const { return FFenetre; }
  Cardinal NumeroCourant() const { return FNumeroArticleCourant; }
  TIndexXi* IndexCourant() const { return FIndexCourant; }

 private:
  friend class TXiCourant;
  void ViderFenetre();
  bool Statut(Integer AStatut);

  std::vector<Cardinal> FPileSauvegarde;
  TXiCourant* FXi;
  TIndexXi* FIndexCourant = nullptr;
  Cardinal FNumeroArticleCourant = 0;
  void* FFenetre = nullptr;
};

// True while current articles are being restored (RestaurerCourants of a base), in any thread:
// what reacts to a move of the current article may wait for the restore to end.
bool RestaurationCourantsEnCours();

// Raises the process-wide restore counter for its lifetime.
class TRestaurationCourants {
 public:
  TRestaurationCourants();
  ~TRestaurationCourants();
  TRestaurationCourants(const TRestaurationCourants&) = delete;
  TRestaurationCourants& operator=(const TRestaurationCourants&) = delete;
};

class TXiCourant : public TCustomXi {
  DECLARE_CLASS(TXiCourant, TCustomXi)

 public:
  explicit TXiCourant(PTypeInfo ATypeEnregistrement);
  ~TXiCourant() override;

  Cardinal Creer(const void* AData) override;
  // TXiCourant::Creer taking the record's contents instead of a copy, for a loader filling one
  // scratch record per article: once the article is created AData is a valid record of unspecified
  // contents; refused, it is untouched. What a derived table's Creer adds is not done.
  Cardinal CreerParDeplacement(void* AData);
  bool Modifier(Cardinal N, const void* AData) override;
  bool Supprimer(Cardinal N) override;
  Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) override;
  void AnnulerTransaction() override;
  void Vider() override;

  // The cursor, made on first use by CreerGestionCourant.
  TGestionCourant_* GestionCourant();
  // The cursor when the table has one already, none otherwise (nothing is made).
  TGestionCourant_* GestionCourantExistante() const { return FGestionCourant.get(); }
  static TGestionCourant_* GestionCourant(TXiCourant* ATable) { return ATable == nullptr ? nullptr : ATable->GestionCourant(); }

 protected:
  virtual std::unique_ptr<TGestionCourant_> CreerGestionCourant() { return std::make_unique<TGestionCourant_>(this); }

 private:
  friend class TGestionCourant_;
  // The creation, the record copied or taken, then the cursor's upkeep.
  Cardinal CreerEtSuivre(void* AData, bool ADeplacer);
  void Recharger(Cardinal N);
  std::unique_ptr<TGestionCourant_> FGestionCourant;
};
