#pragma once
// TAffichageListeServeurPlanning: the rows of the plannings list, one per data server followed,
// while it is expanded, by one per secondary server of it, built from the two tables of the user
// base (not owned) and kept in tree order (data servers by name, publications by kind then name,
// names compared without case in the locale's order). It owns the data-server and secondary-server
// selections, whose external numbers are the numbers behind the rows. Main thread only.
#include <vector>

#include "admin/plannings/GestionSelection.h"
#include "store/tables/ChampTri.h"
#include "store/tables/CustomXi.h"
#include "store/tables/XiCourant.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

class TXiServeurDonnees;
class TXiServeurSecondaire;
class TIndexComparaison_;
class TEnsembleNumerosArticles;

struct TypeAffichageServeurPlanning {
  Integer FValeurTri;
  bool FVisible;
  Cardinal FNumeroArticlePere;
  Cardinal NumeroServeurDonnees;
  Cardinal NumeroServeurDonneesPourSelection;
  String Nom;
  Cardinal NumeroServeurSecondaire;
  TypeGenreServeurSecondaire Genre;
  TypeEtatServeur EtatServeur;
  bool EstDeploye;
};
DECLARE_RECORD(TypeAffichageServeurPlanning, FValeurTri, FVisible, FNumeroArticlePere, NumeroServeurDonnees,
               NumeroServeurDonneesPourSelection, Nom, NumeroServeurSecondaire, Genre, EtatServeur, EstDeploye)

class TAffichageListeServeurPlanning : public TXi<TypeAffichageServeurPlanning, TXiCourant> {
 public:
  TAffichageListeServeurPlanning(TXiServeurDonnees* AXiServeurDonnees, TXiServeurSecondaire* AXiServeurSecondaire);
  ~TAffichageListeServeurPlanning() override;

  // Empties the rows and builds them again from the tables, every data server expanded.
  void Reconstruire();
  // Brings the rows of these elements in line with the tables: updated, created or deleted (a
  // data server gone takes its publications' rows with it).
  void MettreAJour(const std::vector<Cardinal>& AServeursDonnees, const std::vector<Cardinal>& AServeursSecondaires);
  // Expands or collapses the data-server row at list position APosition (from 1); after an
  // expansion both selections drop the articles that have no position.
  void Basculer(Integer APosition);

  // The rows shown, in display order.
  TIndexComparaison_* IndexAffichage() const { return FIndexAffichage; }
  Integer NombreLignesVisibles();
  // The article of a position (0 outside) and the position of an article (0 when hidden).
  Cardinal ArticleDePosition(Integer APosition);
  // The row of a data server, of a secondary server; 0 when none.
  Cardinal ArticleServeurDonnees(Cardinal ANumeroServeurDonnees);
  Cardinal ArticleServeurSecondaire(Cardinal ANumeroServeurSecondaire);

  IGestionSelectionAvecNumeroArticleExterne& SelectionServeursDonnees() const { return *FSelectionServeursDonnees; }
  IGestionSelectionAvecNumeroArticleExterne& SelectionServeursSecondaires() const { return *FSelectionServeursSecondaires; }

  TXiServeurDonnees* XiServeurDonnees() const { return FXiServeurDonnees; }
  TXiServeurSecondaire* XiServeurSecondaire() const { return FXiServeurSecondaire; }

 private:
  static Integer ComparerLignes(void* AData, const void* A, const void* B);
  static bool EstVisible(void* AData, Cardinal ANumero);
  void Recalculer();
  void EcrireLigneServeurDonnees(Cardinal ANumeroServeurDonnees);
  void EcrireLigneServeurSecondaire(Cardinal ANumeroServeurSecondaire);

  TXiServeurDonnees* FXiServeurDonnees;
  TXiServeurSecondaire* FXiServeurSecondaire;
  TIndexComparaison_* FIndexAffichage;
  TIndexComparaison_* FIndexServeurs;
  TIndexComparaison_* FIndexServeurSecondaire;
  Ref<IChampTri> FChampTri;
  Ref<IMajChampBool> FChampVisible;
  TEnsembleNumerosArticles* FEnsembleServeursDonnees;
  TEnsembleNumerosArticles* FEnsembleServeursSecondaires;
  Ref<IGestionSelectionAvecNumeroArticleExterne> FSelectionServeursDonnees;
  Ref<IGestionSelectionAvecNumeroArticleExterne> FSelectionServeursSecondaires;
};
