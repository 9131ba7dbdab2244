// The object-base browser's window offscreen over a real user base made by the server-side
// instanciator (users, a data server and assignments created through the services): the tables
// list and its counts, a table loaded from a click (posted, not run in the click), the title and
// the column count, a jump through a reference and back, the deletion of three selected users
// through the user service (its change events, the counts that follow), a table without a
// deletion service refused, a base without table, and the picture of the users' grid.
#include "admin/apercubase/FicheBaseXiOverview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "admin/apercubase/SuppressionParService.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "store/modele/BaseXi.h"
#include "tests/commun/JournalNotificationsBU.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"

namespace {

class FicheBaseXiOverview : public essai::GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Ouvrir();
    Serveur = CreerServeur(u"srv");
    for (int i = 0; i < 5; ++i) {
      const Cardinal u = CreerUtilisateur(u"Nom" + IntToStr(i), u"login" + IntToStr(i));
      Cardinal a = 0;
      Service<IServiceAffectationUtilisateur>()->Creer(Serveur, u, Base().XiGroupes()->NumeroGroupeAdministration(), a);
      Utilisateurs5.push_back(u);
    }
  }
  // A window that records its messages and answers its questions with Reponse.
  std::unique_ptr<TFicheBaseXiOverview> Fenetre(TBaseXi* ABase) {
    auto fiche = std::make_unique<TFicheBaseXiOverview>(nullptr, ABase);
    fiche->Informer = [this](const String& AMessage) { Messages.push_back(AMessage); };
    fiche->Confirmer = [this](const String& AMessage, const String& ATitre) {
      Questions.push_back(ATitre + u": " + AMessage);
      return Reponse;
    };
    return fiche;
  }
  // Selects a table and lets the posted load run.
  static void Charger(TFicheBaseXiOverview& AFiche, const String& ANom) {
    ASSERT_TRUE(AFiche.SelectionnerTable(ANom));
    EXPECT_EQ(AFiche.TableAffichee(), nullptr) << "the load runs from the loop";
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(AFiche.TableAffichee(), nullptr);
  }
  static String Total(const TFicheBaseXiOverview& AFiche, const String& ANom) {
    for (const auto& [nom, total] : AFiche.ListeTables())
      if (nom == ANom) return total;
    return u"?";
  }

  Cardinal Serveur = 0;
  std::vector<Cardinal> Utilisateurs5;
  std::vector<String> Messages, Questions;
  bool Reponse = true;
};

TEST_F(FicheBaseXiOverview, TheTablesAreListedAndATableLoadsWithItsTitleAndColumns) {
  auto fiche = Fenetre(&Base());
  const String nomUtilisateurs = Utilisateurs().ClassName();
  EXPECT_EQ(fiche->TexteNombreTables(), Format(u"%d tables", {Integer(Base().NombreTables())}));
  EXPECT_TRUE(fiche->PanneauTablesActif());
  EXPECT_EQ(Total(*fiche, nomUtilisateurs), IntToStr(Integer(Utilisateurs().GetNombreArticles())));
  // Sorted by name.
  const auto tables = fiche->ListeTables();
  for (size_t i = 1; i < tables.size(); ++i) EXPECT_LE(AnsiCompareStr(tables[i - 1].first, tables[i].first), 0);

  Charger(*fiche, nomUtilisateurs);
  EXPECT_EQ(fiche->Titre(), Format(u"%s - %d extraits", {nomUtilisateurs, Integer(Utilisateurs().GetNombreArticles())}));
  EXPECT_EQ(fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table", {fiche->Affichage().NombreColonnes()}));
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(fiche->SelectionnerTable(u"TXiQuiNExistePas"));
  EXPECT_EQ(Messages, (std::vector<String>{u"Erreur - La table correspondante n'a pas été trouvée !"}));
}

TEST_F(FicheBaseXiOverview, AJumpThroughAReferenceThenBackspaceReturnsToTheStartingArticle) {
  auto fiche = Fenetre(&Base());
  fiche->Show();
  Charger(*fiche, Base().XiAffectations()->ClassName());
  TAffichageTableXi& affichage = fiche->Affichage();
  int colonne = -1;
  for (int c = 1; c < affichage.NombreColonnes(); ++c)
    if (affichage.NomsColonnes()[size_t(c)] == u"NumeroUtilisateur") colonne = c;
  ASSERT_GT(colonne, 0);
  const int rang = 2;
  const String affectation = affichage.LigneAuRang(rang)->GetStrChamp(0);
  const String utilisateur = affichage.LigneAuRang(rang)->GetStrChamp(colonne);

  fiche->SauterParReference(rang, colonne);
  QApplication::processEvents();
  ASSERT_EQ(fiche->TableAffichee(), static_cast<TXiClientServeur_*>(&Utilisateurs()));
  EXPECT_EQ(affichage.ListeSelection(), (std::vector<String>{utilisateur}));

  QTest::keyClick(fiche->Grille(), Qt::Key_Backspace);
  QApplication::processEvents();
  ASSERT_EQ(fiche->TableAffichee(), static_cast<TXiClientServeur_*>(Base().XiAffectations()));
  EXPECT_EQ(affichage.ListeSelection(), (std::vector<String>{affectation}));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(FicheBaseXiOverview, DestroyingThreeSelectedUsersGoesThroughTheUserService) {
  auto fiche = Fenetre(&Base());
  const String nom = Utilisateurs().ClassName();
  Charger(*fiche, nom);
  TAffichageTableXi& affichage = fiche->Affichage();
  const Integer avant = Integer(Utilisateurs().GetNombreArticles());
  std::vector<String> cibles;
  for (Cardinal n : {Utilisateurs5[0], Utilisateurs5[2], Utilisateurs5[4]}) {
    const int r = affichage.RangDeLigne(IntToStr(Integer(n)));
    ASSERT_GE(r, 0);
    affichage.SelectionnerLigne(r, true);
    cibles.push_back(IntToStr(Integer(n)));
  }
  // Cancel keeps everything.
  Reponse = false;
  fiche->DetruireArticles();
  EXPECT_EQ(Integer(Utilisateurs().GetNombreArticles()), avant);

  Reponse = true;
  essai::TJournalNotificationsBU journal;
  fiche->DetruireArticles();
  EXPECT_EQ(Questions.back(), u"Destruction article: Souhaitez-vous supprimer les articles selectionnés (3) ?");
  EXPECT_EQ(Integer(Utilisateurs().GetNombreArticles()), avant - 3);
  EXPECT_EQ(affichage.NombreLignesVisibles(), avant - 3);
  EXPECT_EQ(Total(*fiche, nom), IntToStr(avant - 3));
  // Their assignments went with them.
  EXPECT_EQ(Total(*fiche, Base().XiAffectations()->ClassName()), u"2");
  EXPECT_EQ(fiche->Titre(), Format(u"%s - %d extraits", {nom, avant - 3}));
  // The service deleted each user with its assignment and told the hub (which the replication
  // listens to).
  int suppressionsUtilisateurs = 0;
  for (const std::string& appel : journal.Appels)
    if (appel.rfind("U/" + std::to_string(int(GM_Suppression)) + "/", 0) == 0) ++suppressionsUtilisateurs;
  EXPECT_EQ(suppressionsUtilisateurs, 3) << ::testing::PrintToString(journal.Appels);
  for (const String& c : cibles) EXPECT_EQ(affichage.RangDeLigne(c), -1);
  EXPECT_TRUE(Messages.empty()) << Utf8Encode(Messages.front());
}

TEST_F(FicheBaseXiOverview, TheServiceRefusalsAndTablesWithoutServiceShowTheirMessage) {
  auto fiche = Fenetre(&Base());
  // The supervisor may not be deleted: the service's refusal is shown, nothing is lost.
  Charger(*fiche, Utilisateurs().ClassName());
  TAffichageTableXi& affichage = fiche->Affichage();
  const Integer avant = Integer(Utilisateurs().GetNombreArticles());
  affichage.SelectionnerLigne(affichage.RangDeLigne(IntToStr(Integer(Utilisateurs().NumeroSuperviseur()))), true);
  fiche->DetruireArticles();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Integer(Utilisateurs().GetNombreArticles()), avant);
  EXPECT_EQ(affichage.NombreLignesVisibles(), avant);

  // The table of the online accounts has no deletion service.
  EXPECT_FALSE(SuppressionParServicePossible(&Base(), Base().XiBrisquel()));
  EXPECT_TRUE(SuppressionParServicePossible(&Base(), Base().XiServeursDonnees()));
  EXPECT_THROW(SupprimerParService(&Base(), Base().XiBrisquel(), 1), Exception);
  EXPECT_FALSE(SuppressionParServicePossible(nullptr, Base().XiServeursDonnees()));
}

// A base without any table.
class TBaseVide : public TBaseXi {
 public:
  void CreerTables() override {}
};

TEST_F(FicheBaseXiOverview, ABaseWithoutTableSaysSoAndDisablesTheTablesPanel) {
  std::unique_ptr<TBaseVide> vide(new TBaseVide);
  vide->AfterConstruction();
  auto fiche = Fenetre(vide.get());
  EXPECT_FALSE(fiche->PanneauTablesActif());
  EXPECT_EQ(fiche->TexteNombreTables(), u"0 tables");
  QApplication::processEvents();
  EXPECT_EQ(Messages, (std::vector<String>{u"Aucune table n'a été trouvée !"}));
}

TEST_F(FicheBaseXiOverview, TheUsersGridIsDrawnAsItsReference) {
  auto fiche = Fenetre(&Base());
  Charger(*fiche, Utilisateurs().ClassName());
  fiche->Affichage().SelectionnerLigne(1, true);
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
  QApplication::processEvents();
  EXPECT_EQ(ComparerAReference(fiche->Capturer(), "apercu-base-utilisateurs.png"), "");
}

}  // namespace
