/*
 * Keeps a two-level tree of data servers and secondary servers as one flat table of rows, where
 * FNumeroArticlePere links a child row to its parent and 0 marks a top row. Two computed fields
 * drive the display: FValeurTri gives the tree order and FVisible hides the children of a
 * collapsed parent, and FIndexAffichage rests on both. Rows are written first and the fields
 * computed afterwards: Reconstruire and MettreAJour end with Recalculer, while Basculer refreshes
 * visibility alone. The two selections translate a row's article into the number of the server
 * behind it.
 */
#include "admin/plannings/AffichageListeServeurPlanning.h"

#include "foundation/support/String.h"
#include "store/tables/HookXi.h"
#include "store/tables/IndexXi.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

namespace {

using TLigne = TypeAffichageServeurPlanning;

// A published name wins. Without one, two kinds have a fixed label and the others give an empty
// name.
String NomAffiche(const TypeServeurSecondaire& AServeur) {
  if (!AServeur.NomPublie.empty()) return AServeur.NomPublie;
  switch (AServeur.Genre) {
    case GSS_ServeurHttp:
      return u"SOLVARA.net";
    case GSS_ServeurServiceWeb:
      return u"Service Web SOLVARA";
    default:
      return String();
  }
}

}  // namespace

TAffichageListeServeurPlanning::TAffichageListeServeurPlanning(TXiServeurDonnees* AXiServeurDonnees,
                                                               TXiServeurSecondaire* AXiServeurSecondaire)
    : FXiServeurDonnees(AXiServeurDonnees), FXiServeurSecondaire(AXiServeurSecondaire) {
  // FVisible filters this index, so a hidden row has no rank in it and ranks match the positions
  // on screen.
  FIndexAffichage = CreerIndex(this, {u"FValeurTri"}, false, u"FVisible");
  // A data server's own row has secondary number 0. Server 3 is thus found under (3, 0) and its
  // publication 8 under (3, 8), and the first field alone finds the whole family.
  FIndexServeurs = CreerIndex(this, {u"NumeroServeurDonnees", u"NumeroServeurSecondaire"}, true);
  FIndexServeurSecondaire = CreerIndex(this, {u"NumeroServeurSecondaire"}, false);
  FChampTri = CreerChampTriAvecParente(this, u"FValeurTri", u"FNumeroArticlePere", &ComparerLignes, this);
  FChampVisible = CreerCalculChampBoolAvecParente(this, u"FVisible", u"FNumeroArticlePere", &EstVisible, this);
  FEnsembleServeursDonnees = TEnsembleNumerosArticles::Creer(this);
  FEnsembleServeursSecondaires = TEnsembleNumerosArticles::Creer(this);
  // Child rows carry 0 in NumeroServeurDonneesPourSelection, and top rows carry 0 as secondary
  // number, so a row gives a real number to just one of the two selections.
  FSelectionServeursDonnees = Ref<IGestionSelectionAvecNumeroArticleExterne>(::Creer<TGestionSelectionAvecNumeroArticleExterne>(
      FEnsembleServeursDonnees, FIndexAffichage, [this](Cardinal N) { return Article(N).NumeroServeurDonneesPourSelection; }));
  FSelectionServeursSecondaires = Ref<IGestionSelectionAvecNumeroArticleExterne>(::Creer<TGestionSelectionAvecNumeroArticleExterne>(
      FEnsembleServeursSecondaires, FIndexAffichage, [this](Cardinal N) { return Article(N).NumeroServeurSecondaire; }));
}

TAffichageListeServeurPlanning::~TAffichageListeServeurPlanning() {
  // The selections were built on the sets, so they are let go before the sets are freed.
  FSelectionServeursSecondaires = nullptr;
  FSelectionServeursDonnees = nullptr;
  FEnsembleServeursSecondaires->Liberer();
  FEnsembleServeursDonnees->Liberer();
}

Integer TAffichageListeServeurPlanning::ComparerLignes(void*, const void* A, const void* B) {
  const TLigne& a = *static_cast<const TLigne*>(A);
  const TLigne& b = *static_cast<const TLigne*>(B);
  // Kind comes before name among children, while top rows go by name alone. Testing the parent of
  // one row is enough for siblings, since they share it.
  if (a.FNumeroArticlePere != 0 && a.Genre != b.Genre) return a.Genre < b.Genre ? -1 : 1;
  return AnsiCompareText(a.Nom, b.Nom);
}

bool TAffichageListeServeurPlanning::EstVisible(void* AData, Cardinal ANumero) {
  auto& table = *static_cast<TAffichageListeServeurPlanning*>(AData);
  const Cardinal pere = table.Article(ANumero).FNumeroArticlePere;
  if (pere == 0) return true;
  // A row whose parent has been deleted is hidden, which avoids reading an article that no longer
  // exists.
  if (!table.Existe(pere)) return false;
  const TLigne ligne = table.Article(pere);
  return ligne.FVisible && ligne.EstDeploye;
}

void TAffichageListeServeurPlanning::Recalculer() {
  FChampTri->MettreAJour();
  FChampVisible->MettreAJour();
}

void TAffichageListeServeurPlanning::Reconstruire() {
  Vider();
  if (FXiServeurDonnees == nullptr || FXiServeurSecondaire == nullptr) return;
  for (Cardinal ds : FXiServeurDonnees->IndexNomSysteme()->ListeNumeros()) {
    // The parent's row is written before its children, which need its article number for
    // FNumeroArticlePere.
    EcrireLigneServeurDonnees(ds);
    for (Cardinal ss : FXiServeurSecondaire->ListerDuServeurDonnees(ds)) EcrireLigneServeurSecondaire(ss);
  }
  Recalculer();
}

Cardinal TAffichageListeServeurPlanning::ArticleServeurDonnees(Cardinal ANumeroServeurDonnees) {
  TLigne cle{};
  cle.NumeroServeurDonnees = ANumeroServeurDonnees;
  return FIndexServeurs->Chercher(&cle);
}

Cardinal TAffichageListeServeurPlanning::ArticleServeurSecondaire(Cardinal ANumeroServeurSecondaire) {
  // Top rows hold 0 in the indexed field, so searching for 0 would find a data server's row
  // instead of nothing.
  if (ANumeroServeurSecondaire == 0) return 0;
  TLigne cle{};
  cle.NumeroServeurSecondaire = ANumeroServeurSecondaire;
  return FIndexServeurSecondaire->Chercher(&cle);
}

void TAffichageListeServeurPlanning::EcrireLigneServeurDonnees(Cardinal ANumeroServeurDonnees) {
  const TypeServeurDonnees serveur = FXiServeurDonnees->Article(ANumeroServeurDonnees);
  const Cardinal article = ArticleServeurDonnees(ANumeroServeurDonnees);
  // Starting from the existing row keeps whether it is expanded; a new row starts expanded.
  TLigne ligne = article != 0 ? Article(article) : TLigne{};
  if (article == 0) ligne.EstDeploye = true;
  ligne.NumeroServeurDonnees = ANumeroServeurDonnees;
  ligne.NumeroServeurDonneesPourSelection = ANumeroServeurDonnees;
  ligne.Nom = serveur.NomSysteme;
  ligne.EtatServeur = serveur.Etat;
  if (article != 0) {
    Modifier(article, ligne);
  } else {
    Creer(ligne);
  }
}

void TAffichageListeServeurPlanning::EcrireLigneServeurSecondaire(Cardinal ANumeroServeurSecondaire) {
  const TypeServeurSecondaire serveur = FXiServeurSecondaire->Article(ANumeroServeurSecondaire);
  Cardinal pere = ArticleServeurDonnees(serveur.NumeroServeurDonnees);
  // MettreAJour treats secondary servers first, so a publication can arrive before the row of its
  // new data server. That row is then created here; if the data server is not in its table either,
  // nothing is written.
  if (pere == 0 && FXiServeurDonnees->Existe(serveur.NumeroServeurDonnees)) {
    EcrireLigneServeurDonnees(serveur.NumeroServeurDonnees);
    pere = ArticleServeurDonnees(serveur.NumeroServeurDonnees);
  }
  if (pere == 0) return;
  const Cardinal article = ArticleServeurSecondaire(ANumeroServeurSecondaire);
  TLigne ligne = article != 0 ? Article(article) : TLigne{};
  ligne.FNumeroArticlePere = pere;
  ligne.NumeroServeurDonnees = serveur.NumeroServeurDonnees;
  ligne.NumeroServeurDonneesPourSelection = 0;
  ligne.Nom = NomAffiche(serveur);
  ligne.NumeroServeurSecondaire = ANumeroServeurSecondaire;
  ligne.Genre = serveur.Genre;
  ligne.EtatServeur = serveur.Etat;
  if (article != 0) {
    Modifier(article, ligne);
  } else {
    Creer(ligne);
  }
}

void TAffichageListeServeurPlanning::MettreAJour(const std::vector<Cardinal>& AServeursDonnees,
                                                 const std::vector<Cardinal>& AServeursSecondaires) {
  if (AServeursDonnees.empty() && AServeursSecondaires.empty()) return;
  if (FXiServeurDonnees == nullptr || FXiServeurSecondaire == nullptr) return;
  // The destructor recomputes order and visibility on the way out, even when a row raises halfway
  // through the loops. It swallows its own exceptions because one leaving a destructor would end
  // the program.
  struct TRecalcul {
    TAffichageListeServeurPlanning& Table;
    ~TRecalcul() {
      try {
        Table.Recalculer();
      } catch (...) {
      }
    }
  } recalcul{*this};
  for (Cardinal ss : AServeursSecondaires) {
    if (FXiServeurSecondaire->Existe(ss)) {
      EcrireLigneServeurSecondaire(ss);
    } else if (const Cardinal article = ArticleServeurSecondaire(ss); article != 0) {
      Supprimer(article);
    }
  }
  for (Cardinal ds : AServeursDonnees) {
    if (FXiServeurDonnees->Existe(ds)) {
      EcrireLigneServeurDonnees(ds);
      continue;
    }
    TLigne cle{};
    cle.NumeroServeurDonnees = ds;
    // The search uses the first key field alone and so finds the server's row and its children.
    // The children go first, then the parent's row is deleted below.
    for (Cardinal article : FIndexServeurs->ChercherNumeros(&cle, 1))
      if (Article(article).FNumeroArticlePere != 0) Supprimer(article);
    if (const Cardinal article = ArticleServeurDonnees(ds); article != 0) Supprimer(article);
  }
}

void TAffichageListeServeurPlanning::Basculer(Integer APosition) {
  const Cardinal article = ArticleDePosition(APosition);
  if (article == 0) return;
  TLigne ligne = Article(article);
  if (ligne.FNumeroArticlePere != 0) return;
  ligne.EstDeploye = !ligne.EstDeploye;
  Modifier(article, ligne);
  FChampVisible->MettreAJour();
  // Collapsing leaves the selections alone. A selected publication hidden by collapsing its server
  // stays selected if that server is expanded again, but is dropped if another server is expanded
  // first.
  if (ligne.EstDeploye) {
    FSelectionServeursDonnees->Purger();
    FSelectionServeursSecondaires->Purger();
  }
}

Integer TAffichageListeServeurPlanning::NombreLignesVisibles() { return FIndexAffichage->NombreArticles(); }

Cardinal TAffichageListeServeurPlanning::ArticleDePosition(Integer APosition) { return FIndexAffichage->NumeroParRang(APosition); }
