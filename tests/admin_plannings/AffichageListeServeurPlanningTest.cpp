// The rows of the plannings list over a real user base changed through its services: their tree
// order, the names shown, the expansion with the selections kept by number, and the updates of
// elements created, renamed and deleted.
#include "admin/plannings/AffichageListeServeurPlanning.h"

#include <gtest/gtest.h>

#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

namespace {

// The list under test is built on the two tables of the open base, so it is created after Ouvrir
// and destroyed before the base.
class AffichagePlannings : public essai::GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Publier();
    Ouvrir();
    Table = std::make_unique<TAffichageListeServeurPlanning>(Base().XiServeursDonnees(), Base().XiServeursSecondaires());
  }
  void TearDown() override {
    // Must come before the parent's TearDown: the list was given pointers to tables of the base
    // that is about to be closed.
    Table.reset();
    GestionEssai::TearDown();
  }
  // Returns the number of the new publication. The list does not follow by itself: a test calls
  // Reconstruire or MettreAJour afterwards to see the row.
  Cardinal Publication(Cardinal AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom) {
    Cardinal n = 0;
    Service<IServiceServeurSecondaire>()->Creer(AServeur, AGenre, ANom, AGenre == GSS_ServeurHttp ? u"sv" : u"svsw", n);
    return n;
  }
  // The rows shown, top to bottom: "+" before a data server, "  " before a publication.
  std::vector<String> Lignes() {
    std::vector<String> lignes;
    // Positions start at 1 and count visible rows only, so the publications of a collapsed
    // planning are absent from the result.
    for (Integer p = 1; p <= Table->NombreLignesVisibles(); ++p) {
      const TypeAffichageServeurPlanning ligne = Table->Article(Table->ArticleDePosition(p));
      lignes.push_back((ligne.FNumeroArticlePere == 0 ? u"+" : u"  ") + ligne.Nom);
    }
    return lignes;
  }
  // A publication number other than 0 takes precedence, and the data server's number is then
  // ignored. The rank returned is the position that Basculer expects, so Position(b) + 1 is the
  // row just under b while b is expanded.
  Integer Position(Cardinal AServeurDonnees, Cardinal AServeurSecondaire = 0) {
    const Cardinal article = AServeurSecondaire != 0 ? Table->ArticleServeurSecondaire(AServeurSecondaire)
                                                     : Table->ArticleServeurDonnees(AServeurDonnees);
    return Table->IndexAffichage()->RangDuNumero(article);
  }
  std::unique_ptr<TAffichageListeServeurPlanning> Table;
};

TEST_F(AffichagePlannings, LesPublicationsSuiventLeurPlanningParGenrePuisParNom) {
  // Created in reverse of the expected order, so that the order of creation cannot pass for the
  // order of names.
  const Cardinal b = CreerServeur(u"beta"), a = CreerServeur(u"Alpha");
  Publication(b, GSS_ServeurHttp, u"B");
  Publication(b, GSS_ServeurServiceWeb, u"A");
  Publication(b, GSS_ServeurHttp, u"a");
  const Cardinal relais = Publication(a, GSS_Relais, u"");
  Publication(a, GSS_ServeurServiceWeb, u"Zeta");
  Table->Reconstruire();
  // The kind comes before the name: under Alpha the web service "Zeta" precedes the relay,
  // although an empty name would sort first. Within a kind, case is ignored: "a" precedes "B",
  // which a comparison of character codes would reverse.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+Alpha", u"  Zeta", u"  ", u"+beta", u"  a", u"  B", u"  A"}));
  const TypeAffichageServeurPlanning ligne = Table->Article(Table->ArticleServeurSecondaire(relais));
  EXPECT_EQ(ligne.Genre, GSS_Relais);
  EXPECT_EQ(ligne.NumeroServeurDonnees, a);
  // A publication row knows its data server but offers 0 for the selection, so selecting it does
  // not select the planning. The planning's own row, checked next, offers its real number.
  EXPECT_EQ(ligne.NumeroServeurDonneesPourSelection, 0u);
  EXPECT_EQ(Table->Article(Table->ArticleServeurDonnees(a)).NumeroServeurDonneesPourSelection, a);
}

TEST_F(AffichagePlannings, LaMiseAJourSuitLesCreationsRenommagesEtatsEtSuppressions) {
  const Cardinal a = CreerServeur(u"A"), b = CreerServeur(u"B");
  const Cardinal pa = Publication(a, GSS_ServeurHttp, u"Web A");
  const Cardinal pb = Publication(b, GSS_ServeurHttp, u"Web B");
  // The list shows this state until it is told otherwise; the changes that follow are made in the
  // base only.
  Table->Reconstruire();
  const Cardinal c = CreerServeur(u"0 premier");
  const Cardinal pc = Publication(c, GSS_ServeurServiceWeb, u"Service C");
  Service<IServiceServeurSecondaire>()->ModifierNomPublie(pa, u"Zz");
  TypeServeurDonnees serveurA = Base().XiServeursDonnees()->LireArticle(a);
  serveurA.Etat = ES_Lance;
  // The state is written directly into the table, without the service.
  Base().XiServeursDonnees()->ModifierArticle(a, serveurA);
  // Nothing asked, nothing changes.
  Table->MettreAJour({}, {});
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+A", u"  Web A", u"+B", u"  Web B"}));
  // A publication brings its data server's row along.
  Table->MettreAJour({a}, {pc, pa});
  // c was not in the first list: its row comes from pc alone, and it is placed by name, "0
  // premier" before "A".
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+0 premier", u"  Service C", u"+A", u"  Zz", u"+B", u"  Web B"}));
  EXPECT_EQ(Table->Article(Table->ArticleServeurDonnees(a)).EtatServeur, ES_Lance);
  // A data server deleted takes its publications' rows with it.
  Service<IServiceServeurDonnees>()->Supprimer(b);
  // Stops the test if the service refused the deletion, since the update below removes the row
  // only because b is no longer in the table.
  ASSERT_FALSE(Base().XiServeursDonnees()->Existe(b));
  Table->MettreAJour({b}, {});
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+0 premier", u"  Service C", u"+A", u"  Zz"}));
  // Article number 0 means that there is no row. pb was not passed to the update and went with its
  // planning.
  EXPECT_EQ(Table->ArticleServeurSecondaire(pb), 0u);
  EXPECT_EQ(Table->ArticleServeurDonnees(b), 0u);
  Service<IServiceServeurSecondaire>()->Supprimer(pc);
  // Deleting a publication removes its own row only; the planning "0 premier" stays, now without
  // any row under it.
  Table->MettreAJour({}, {pc});
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+0 premier", u"+A", u"  Zz"}));
}

TEST_F(AffichagePlannings, ReplierGardeLesPublicationsChoisiesJusquAuDeploiementSuivant) {
  const Cardinal a = CreerServeur(u"A"), b = CreerServeur(u"B");
  const Cardinal pa = Publication(a, GSS_ServeurHttp, u"Web A");
  Publication(b, GSS_ServeurHttp, u"Web B");
  Table->Reconstruire();
  IGestionSelectionAvecNumeroArticleExterne& secondaires = Table->SelectionServeursSecondaires();
  IGestionSelectionAvecNumeroArticleExterne& donnees = Table->SelectionServeursDonnees();
  // The selections are set by the numbers of the base, not by positions, which move when a
  // planning is collapsed or expanded.
  secondaires.SetNumerosExternes({pa});
  donnees.SetNumerosExternes({b});
  // With everything expanded the rows are A, Web A, B, Web B, so Web A is at position 2.
  EXPECT_EQ(secondaires.GetPositionsSelectionnees(), (std::vector<Integer>{2}));

  Table->Basculer(Position(a));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+A", u"+B", u"  Web B"}));
  EXPECT_TRUE(secondaires.GetPositionsSelectionnees().empty());
  // The collapsed publication is still counted as selected although it has no position any more. A
  // caller relying on positions alone would miss it.
  EXPECT_EQ(secondaires.GetNombreNumerosExternes(), 1);
  EXPECT_EQ(secondaires.GetNombre(), 1);
  EXPECT_EQ(secondaires.GetPremierNumeroExterne(), 0u) << "a hidden row is not first in display order";
  // Collapsing another planning purges nothing; expanding it again does.
  Table->Basculer(Position(b));
  EXPECT_EQ(secondaires.GetNombreNumerosExternes(), 1);
  Table->Basculer(Position(b));
  // Expanding B drops the selected publications that are still hidden, here Web A under the
  // collapsed A. The selection of b survives because its row is visible.
  EXPECT_EQ(secondaires.GetNombreNumerosExternes(), 0);
  EXPECT_EQ(donnees.GetNumerosExternes(), (std::vector<Cardinal>{b}));
  // A publication row does not toggle.
  Table->Basculer(Position(b) + 1);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+A", u"+B", u"  Web B"}));
  Table->Basculer(Position(a));
  // The row of Web A comes back with the expansion, in its former place; only its selection was
  // lost.
  EXPECT_EQ(Lignes(), (std::vector<String>{u"+A", u"  Web A", u"+B", u"  Web B"}));
}

TEST_F(AffichagePlannings, LesSelectionsSeLisentParPositionEtParNumero) {
  const Cardinal a = CreerServeur(u"A"), b = CreerServeur(u"B");
  const Cardinal pa = Publication(a, GSS_ServeurHttp, u"Web A");
  // Three rows result: A at 1, Web A at 2, B at 3. The positions 0 and 9 used below therefore
  // match nothing.
  Table->Reconstruire();
  IGestionSelectionAvecNumeroArticleExterne& donnees = Table->SelectionServeursDonnees();
  IGestionSelectionAvecNumeroArticleExterne& secondaires = Table->SelectionServeursSecondaires();
  // Positions without a row are ignored.
  for (IGestionSelectionAvecNumeroArticleExterne* selection : {&donnees, &secondaires})
    selection->SetPositionsSelectionnees({0, 3, 1, 2, 9});
  // The positions come back in display order, not in the order given.
  EXPECT_EQ(donnees.GetPositionsSelectionnees(), (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(donnees.GetPremierePosition(), 1);
  // This list keeps one entry for each selected row, with 0 for the publication at position 2;
  // GetNumerosExternes leaves the zeros out.
  EXPECT_EQ(donnees.GetListeNumerosExternes(), (std::vector<Cardinal>{a, 0, b}));
  EXPECT_EQ(donnees.GetNumerosExternes(), (std::vector<Cardinal>{a, b}));
  // The same three rows are selected here, but only the publication has a number for this
  // selection.
  EXPECT_EQ(secondaires.GetNumerosExternes(), (std::vector<Cardinal>{pa}));
  EXPECT_EQ(secondaires.GetPremierNumeroExterne(), pa);
  secondaires.SetAvecZero(true);
  // With zeros admitted, the first selected row is the planning A, whose publication number is 0.
  // The three rows give 0, pa, 0, and the count of 2 shows that equal numbers are counted once.
  EXPECT_EQ(secondaires.GetPremierNumeroExterne(), 0u);
  EXPECT_EQ(secondaires.GetNombreNumerosExternes(), 2);
  secondaires.SetAvecZero(false);
  // The selection by numbers survives a rebuild.
  const std::vector<Cardinal> choisis = donnees.GetNumerosExternes();
  Table->Reconstruire();
  EXPECT_EQ(donnees.GetNombre(), 0);
  donnees.SetNumerosExternes(choisis);
  // The publication at position 2 is not selected again, because it had no number in this
  // selection to be saved.
  EXPECT_EQ(donnees.GetPositionsSelectionnees(), (std::vector<Integer>{1, 3}));
  EXPECT_EQ(donnees.GetArticles(), (std::vector<Cardinal>{Table->ArticleServeurDonnees(a), Table->ArticleServeurDonnees(b)}));
  donnees.SetPositionsSelectionnees({});
  // An empty selection answers 0 both as position and as number; valid positions start at 1.
  EXPECT_EQ(donnees.GetPremierePosition(), 0);
  EXPECT_EQ(donnees.GetPremierNumeroExterne(), 0u);
}

}  // namespace
