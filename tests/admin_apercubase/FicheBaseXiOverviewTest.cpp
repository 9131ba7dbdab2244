// The object-base browser's window offscreen over a real user base made by the server-side
// instanciator (users, a data server and assignments created through the services): the tables
// list and its counts, a table loaded from a click (posted, not run in the click), the title and
// the column count, a jump through a reference and back, the deletion of three selected users
// through the user service (its change events, the counts that follow), a table without a
// deletion service refused, a base without table, and the picture of the users' grid. Over a
// small base of groups and members (one member's group gone): the filters, the invalid references,
// a join and the CSV export; the column panel, "Forcer largeurs", a joined column removed, the grid's
// hint on a clock of the test, F12, the converters' menus; the status line and the progress bar
// as they are painted during a load and a join; over a table of colours and dates, the swatches
// and dates drawn.
#include "admin/apercubase/FicheBaseXiOverview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>

#include "admin/apercubase/PanneauHint.h"

#include "admin/apercubase/SuppressionParService.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "store/modele/BaseXi.h"
#include "store/tables/CustomXi.h"
#include "store/tables/InfosChamps.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "tests/admin_apercubase/TypesAffichageEssai.h"
#include "tests/commun/JournalNotificationsBU.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/store/EnregistrementsTest.h"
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

namespace {

using TGroupesFenetre = TXi<TypeGroupeTest, TXiClientServeur_>;
using TMembresFenetre = TXi<TypeMembreTest, TXiClientServeur_>;

// Groups "A", "b" and "c" (codes 7, 8, 9), and members referencing them, one of them a group
// that is gone.
class TBaseMembres : public TBaseXi {
 public:
  void CreerTables() override {
    Groupes = new TGroupesFenetre;
    Membres = new TMembresFenetre;
    AjouterTable(Groupes);
    AjouterTable(Membres);
  }
  TGroupesFenetre* Groupes = nullptr;
  TMembresFenetre* Membres = nullptr;
};

class FenetreMembres : public ::testing::Test {
 protected:
  void SetUp() override {
    Base.AfterConstruction();
    Base.Membres->DeclarerReferencement(u"Groupe", Base.Groupes, true);
    TypeGroupeTest g[] = {{0, 7, u"A"}, {0, 8, u"b"}, {0, 9, u"c"}};
    for (TypeGroupeTest& x : g) Base.Groupes->CreerArticle(&x);
    TypeMembreTest m[] = {{0, 1, g[0].Ident, 0, {}}, {0, 2, g[1].Ident, 0, {}}, {0, 3, g[1].Ident, 0, {}}};
    for (TypeMembreTest& x : m) Base.Membres->CreerArticle(&x);
    TypeMembreTest perdu = Base.Membres->Article(3);
    perdu.Groupe = 99;
    ASSERT_TRUE(static_cast<TCustomXi&>(*Base.Membres).Modifier(3, static_cast<const void*>(&perdu)));
    Fiche = std::make_unique<TFicheBaseXiOverview>(nullptr, &Base);
    Fiche->Informer = [this](const String& AMessage) { Messages.push_back(AMessage); };
    Fiche->Saisir = [this](const String& ATitre, const String& AInvite, String& AValeur) {
      Saisies.push_back(ATitre + u" / " + AInvite);
      AValeur = Saisie;
      return true;
    };
  }
  // Both tables have the class name of the template: chosen by table.
  void Charger(const TXiClientServeur_* ATable) {
    ASSERT_TRUE(Fiche->SelectionnerTable(ATable));
    QApplication::processEvents();
    ASSERT_EQ(Fiche->TableAffichee(), ATable);
  }
  int Colonne(const char16_t* ANom) {
    const auto& noms = Fiche->Affichage().NomsColonnes();
    return int(std::find(noms.begin(), noms.end(), String(ANom)) - noms.begin());
  }
  // The values of a column among the visible rows, in display order.
  std::vector<String> Visibles(int ACol) {
    std::vector<String> valeurs;
    for (int r = 0; r < Fiche->Affichage().NombreLignesVisibles(); ++r) valeurs.push_back(Fiche->Affichage().LigneAuRang(r)->GetStrChamp(ACol));
    return valeurs;
  }

  TBaseMembres Base;
  std::unique_ptr<TFicheBaseXiOverview> Fiche;
  std::vector<String> Messages, Saisies;
  String Saisie;
};

}  // namespace

TEST_F(FenetreMembres, ValueListsAndLogicalFiltersKeepTheRowsTheySay) {
  Charger(Base.Groupes);
  const int nom = Colonne(u"Nom"), code = Colonne(u"Code");
  // Blanks removed, split on commas, case ignored.
  Saisie = u"a, b";
  Fiche->FiltrerColonneParValeurs(nom, true);
  EXPECT_EQ(Saisies.back(), u"Filtrer colonne Nom / Valeurs séparées par des virgules");
  EXPECT_EQ(Visibles(nom), (std::vector<String>{u"A", u"b"}));
  EXPECT_EQ(Fiche->Titre(), Base.Groupes->ClassName() + u" - 2 extraits");
  Fiche->FiltrerColonneParValeurs(nom, false);
  EXPECT_TRUE(Visibles(nom).empty());
  Fiche->AnnulerFiltres();
  EXPECT_EQ(Visibles(nom).size(), 3u);

  const struct {
    int Colonne;
    TOperateurFiltre Operateur;
    const char16_t* Valeur;
    std::vector<String> Gardes;
  } cas[] = {
      // An empty or unreadable value changes nothing.
      {code, TOperateurFiltre::Superieur, u"", {u"A", u"b", u"c"}},
      {code, TOperateurFiltre::Superieur, u"huit", {u"A", u"b", u"c"}},
      {code, TOperateurFiltre::Superieur, u"7", {u"b", u"c"}},
      {code, TOperateurFiltre::InferieurEgal, u"8", {u"A", u"b"}},
      {code, TOperateurFiltre::Different, u"8", {u"A", u"c"}},
      // An operator for text on a numeric column does nothing.
      {code, TOperateurFiltre::Contient, u"8", {u"A", u"b", u"c"}},
      {nom, TOperateurFiltre::Egal, u"B", {u"b"}},
      {nom, TOperateurFiltre::Different, u"a", {u"b", u"c"}},
      {nom, TOperateurFiltre::Contient, u"C", {u"c"}},
      {nom, TOperateurFiltre::ContientCasse, u"C", {}},
      {nom, TOperateurFiltre::NeContientPasCasse, u"C", {u"A", u"b", u"c"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(LibelleOperateur(c.Operateur) + u" " + c.Valeur));
    Fiche->AnnulerFiltres();
    Saisie = c.Valeur;
    Fiche->FiltrerColonneLogique(c.Colonne, c.Operateur);
    EXPECT_EQ(Visibles(nom), c.Gardes);
  }
  EXPECT_EQ(Saisies.back(), u"Filtrer Nom par opérateur NOT Contains (Case sensitive) / Valeur");
  EXPECT_EQ(OperateursColonne(Fiche->Affichage(), code).size(), 6u);
  EXPECT_EQ(LibelleOperateur(OperateursColonne(Fiche->Affichage(), nom)[1]), u"<>");
}

TEST_F(FenetreMembres, InvalidReferencesAreCountedAndJoinedColumnsCounted) {
  Charger(Base.Membres);
  const int groupe = Colonne(u"Groupe");
  Fiche->ReferencesInvalides(groupe, TFicheBaseXiOverview::TActionReferences::Rechercher);
  EXPECT_EQ(Messages, (std::vector<String>{u"1 références invalides trouvées"}));
  EXPECT_EQ(Fiche->Affichage().NombreLignesVisibles(), 3);
  Fiche->ReferencesInvalides(groupe, TFicheBaseXiOverview::TActionReferences::Isoler);
  EXPECT_EQ(Visibles(0), (std::vector<String>{u"3"}));
  Fiche->AnnulerFiltres();
  Fiche->ReferencesInvalides(groupe, TFicheBaseXiOverview::TActionReferences::Retirer);
  EXPECT_EQ(Visibles(0), (std::vector<String>{u"1", u"2"}));
  Fiche->AnnulerFiltres();

  const int colonnes = Fiche->Affichage().NombreColonnes();
  EXPECT_EQ(Fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table", {colonnes}));
  const TInfoChamp* code = Base.Groupes->GetInfosChamps().GetChamps(u"Code").at(0);
  const TInfoChamp* nom = Base.Groupes->GetInfosChamps().GetChamps(u"Nom").at(0);
  ASSERT_TRUE(Fiche->Joindre(groupe, Base.Groupes, {code, nom}));
  EXPECT_EQ(Fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table (%d affichées)", {colonnes, colonnes + 2}));
  // The dangling reference joins "0" and an empty text.
  EXPECT_EQ(Fiche->Affichage().Ligne(2).GetStrVue(groupe + 1), u"0");
  EXPECT_EQ(Fiche->Affichage().Ligne(2).GetStrVue(groupe + 2), u"");
  // A jump with joined columns asks first; Cancel stays.
  bool demande = false;
  Fiche->Confirmer = [&](const String& AMessage, const String& ATitre) {
    demande = AMessage == Format(u"Faire un saut vers %s ? Les jointures seront perdues.", {Base.Groupes->ClassName()}) &&
              ATitre == u"Confirmation";
    return false;
  };
  Fiche->SauterParReference(0, groupe);
  QApplication::processEvents();
  EXPECT_TRUE(demande);
  EXPECT_EQ(Fiche->TableAffichee(), Base.Membres);
}

TEST_F(FenetreMembres, TheExportWritesTheVisibleRowsAndAskedColumnsInWindows1252) {
  Charger(Base.Groupes);
  Saisie = u"a";
  Fiche->FiltrerColonneParValeurs(Colonne(u"Nom"), false);
  const std::string chemin = ::testing::TempDir() + "apercu-export.csv";
  Fiche->ExporterCsv(Utf8Decode(chemin));
  std::ifstream lu(chemin, std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets, "Numero;Ident;Code;Nom\r\n2;2;8;b\r\n3;3;9;c\r\n");
  std::remove(chemin.c_str());
  // A table without service: the row menu's destruction is refused with its message.
  Fiche->Affichage().SelectionnerLigne(0, true);
  Fiche->Confirmer = [](const String&, const String&) { return true; };
  Fiche->DetruireArticles();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Format(u"La table %s n'a pas de service de suppression", {Base.Groupes->ClassName()}));
  EXPECT_EQ(Base.Groupes->GetNombreArticles(), 3u);
}

TEST_F(FenetreMembres, TheSearchGoesFromHitToHitThenFromTheTopAndIsolatesOrRemoves) {
  Charger(Base.Membres);
  const int groupe = Colonne(u"Groupe");
  ASSERT_TRUE(Fiche->OuvrirRecherche(groupe));
  // The distinct values, sorted.
  EXPECT_EQ(Fiche->ValeursRecherche(), (std::vector<String>{u"1", u"2", u"99"}));
  // "2" is held by the second and the third rows, then "99" by nothing else.
  EXPECT_EQ(Fiche->Chercher(u"2"), 1);
  EXPECT_EQ(Fiche->Affichage().ListeSelection(), (std::vector<String>{u"2"}));
  EXPECT_EQ(Fiche->Chercher(u"9"), 2);
  EXPECT_EQ(Fiche->Chercher(u"9"), 2);
  EXPECT_EQ(Fiche->Chercher(u"1"), 0);
  EXPECT_EQ(Fiche->Chercher(u"7"), -1);
  Fiche->IsolerRecherche(u"2", true);
  EXPECT_EQ(Visibles(0), (std::vector<String>{u"2"}));
  Fiche->AnnulerFiltres();
  Fiche->IsolerRecherche(u"2", false);
  EXPECT_EQ(Visibles(0), (std::vector<String>{u"1", u"3"}));
  // No visible row: nothing opens.
  Saisie = u"1, 3";
  Fiche->FiltrerColonneParValeurs(0, false);
  EXPECT_FALSE(Fiche->OuvrirRecherche(groupe));
}

TEST_F(FenetreMembres, TheJoinPanelListsTheReferencedFieldsAndJoinsTheCheckedOnesOnce) {
  Charger(Base.Membres);
  const int groupe = Colonne(u"Groupe");
  EXPECT_FALSE(Fiche->OuvrirJointure(Colonne(u"Code")));
  ASSERT_TRUE(Fiche->OuvrirJointure(groupe));
  EXPECT_EQ(Fiche->TexteSelectionChamps(), u"Sélectionner les champs à afficher    >>");
  const auto avant = Fiche->ChampsJointure();
  ASSERT_EQ(avant.size(), 3u);
  EXPECT_EQ(std::get<0>(avant[2]), u"Nom");
  EXPECT_FALSE(std::get<2>(avant[2]));
  Fiche->CocherChampJointure(u"Nom", true);
  Fiche->JoindreChampsCoches();
  const int colonnes = Fiche->Affichage().NombreColonnes();
  EXPECT_EQ(Fiche->Affichage().NomsColonnes()[size_t(groupe) + 1], u"#JOIN# Nom [" + Base.Groupes->ClassName() + u"]");
  EXPECT_EQ(Fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table (%d affichées)", {colonnes - 1, colonnes}));
  EXPECT_EQ(Fiche->Affichage().Ligne(1).GetStrVue(groupe + 1), u"b");
  // Listed again as joined; joining again adds nothing.
  EXPECT_TRUE(std::get<2>(Fiche->ChampsJointure()[2]));
  Fiche->JoindreChampsCoches();
  EXPECT_EQ(Fiche->Affichage().NombreColonnes(), colonnes);
  // A new load forgets the join.
  Charger(Base.Membres);
  EXPECT_EQ(Fiche->Affichage().NombreColonnes(), colonnes - 1);
}

TEST_F(FenetreMembres, TheReferencingArticlesAreFoundAndBackspaceReturnsToTheirTarget) {
  Charger(Base.Groupes);
  // Group "b" (the second) is referenced by the second member only, the third's group is gone.
  const auto referencants = Fiche->Referencants(1);
  ASSERT_EQ(referencants.size(), 1u);
  EXPECT_EQ(referencants[0].first, Base.Membres);
  EXPECT_EQ(referencants[0].second, (std::vector<Cardinal>{2}));
  EXPECT_TRUE(Fiche->Referencants(2).empty());

  ASSERT_TRUE(Fiche->TrouverReferencants(1, Base.Membres));
  QApplication::processEvents();
  ASSERT_EQ(Fiche->TableAffichee(), Base.Membres);
  EXPECT_EQ(Visibles(0), (std::vector<String>{u"2"}));
  Fiche->RetourArriere();
  QApplication::processEvents();
  ASSERT_EQ(Fiche->TableAffichee(), Base.Groupes);
  EXPECT_EQ(Fiche->Affichage().ListeSelection(), (std::vector<String>{u"2"}));
  EXPECT_EQ(Fiche->Affichage().NombreLignesVisibles(), 3);
}

TEST_F(FenetreMembres, HiddenColumnsStayOutOfTheExportAndWidthsFollowTheValues) {
  Charger(Base.Groupes);
  Fiche->AfficherToutesColonnes(false);
  EXPECT_TRUE(Fiche->ColonneAffichee(0));
  Fiche->AfficherColonne(Colonne(u"Nom"), true);
  const std::string chemin = ::testing::TempDir() + "apercu-colonnes.csv";
  Fiche->ExporterCsv(Utf8Decode(chemin));
  std::ifstream lu(chemin, std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets, "Numero;Nom\r\n1;A\r\n2;b\r\n3;c\r\n");
  std::remove(chemin.c_str());

  auto* grille = static_cast<QTableView*>(Fiche->Grille());
  const int nom = Colonne(u"Nom");
  Fiche->CalculerLargeurs(false);
  const int minimale = grille->columnWidth(nom);
  EXPECT_LT(minimale, 30);
  Fiche->CalculerLargeurs(true);
  EXPECT_GT(grille->columnWidth(nom), grille->fontMetrics().horizontalAdvance(QStringLiteral("No")));
  EXPECT_GE(grille->columnWidth(nom), minimale);
  EXPECT_FALSE(Fiche->ColonneAffichee(Colonne(u"Code")));
  // A new load shows every column again.
  Charger(Base.Groupes);
  EXPECT_TRUE(Fiche->ColonneAffichee(Colonne(u"Code")));
}

namespace {

QListWidgetItem* ElementColonne(TFicheBaseXiOverview& AFiche, int ACol) {
  return static_cast<QListWidget*>(AFiche.ListeColonnesWidget())->item(ACol);
}

QPushButton* Bouton(TFicheBaseXiOverview& AFiche, const QString& ATexte) {
  for (QPushButton* b : AFiche.Handle()->findChildren<QPushButton*>())
    if (b->text() == ATexte) return b;
  return nullptr;
}

}  // namespace

namespace {

// The status line and the progress bar each time one of them is painted.
class TPeinturesEtat : public QObject {
 public:
  struct TVue {
    String Statut;
    bool Barre;
    int Valeur, Maximum;
  };
  explicit TPeinturesEtat(TFicheBaseXiOverview& AFiche) : FFiche(AFiche) {
    AFiche.EdStatus()->installEventFilter(this);
    AFiche.BarreProgression()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::Paint) {
      const QProgressBar* barre = FFiche.BarreProgression();
      Vues.push_back({DeQString(FFiche.EdStatus()->text()), barre->isVisible(), barre->value(), barre->maximum()});
    }
    return false;
  }
  // Whether the status was painted with that text while the bar was shown over AMaximum.
  bool Peint(const String& AStatut, int AMaximum) const {
    return std::any_of(Vues.begin(), Vues.end(),
                       [&](const TVue& v) { return v.Statut == AStatut && v.Barre && v.Maximum == AMaximum; });
  }
  std::vector<TVue> Vues;

 private:
  TFicheBaseXiOverview& FFiche;
};

}  // namespace

// While a table loads, its steps are painted in the status line with the progress bar over its
// articles, and once loaded the bar is hidden and the status cleared; a join paints "Jointure en
// cours" with the bar over the shown rows. A load asked twice before it runs gives the table's rows
// once: nothing of the loop runs inside a load's painting.
TEST_F(FenetreMembres, ALoadAndAJoinPaintTheirStepsInTheStatusLineAndTheirProgressInTheBar) {
  const Cardinal groupe = Base.Groupes->Article(1).Ident;
  for (int i = 0; i < 3 * KPasAvancement; ++i) {
    TypeMembreTest m{0, 10 + i, groupe, 0, {}};
    Base.Membres->CreerArticle(&m);
  }
  const int nombre = int(Base.Membres->GetNombreArticles());
  Fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Fiche->Grille()->window()));
  TPeinturesEtat peintures(*Fiche);
  ASSERT_TRUE(Fiche->SelectionnerTable(Base.Membres));
  ASSERT_TRUE(Fiche->SelectionnerTable(Base.Membres));
  for (int i = 0; i < 1000 && (Fiche->TableAffichee() == nullptr || Fiche->BarreProgression()->isVisible()); ++i)
    QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(Fiche->TableAffichee(), Base.Membres);
  EXPECT_EQ(Fiche->Affichage().NombreLignes(), nombre);
  EXPECT_TRUE(peintures.Peint(u"Sérialisation table...", nombre));
  EXPECT_TRUE(peintures.Peint(u"Découpage des données...", nombre));
  EXPECT_FALSE(Fiche->BarreProgression()->isVisible());
  EXPECT_TRUE(Fiche->EdStatus()->text().isEmpty());

  peintures.Vues.clear();
  ASSERT_TRUE(Fiche->OuvrirJointure(Colonne(u"Groupe")));
  Fiche->CocherChampJointure(u"Nom", true);
  Fiche->JoindreChampsCoches();
  EXPECT_TRUE(peintures.Peint(u"Sérialisation table...", int(Base.Groupes->GetNombreArticles())));
  EXPECT_TRUE(peintures.Peint(u"Jointure en cours", nombre));
  EXPECT_FALSE(Fiche->BarreProgression()->isVisible());
  EXPECT_TRUE(Fiche->EdStatus()->text().isEmpty());
}

TEST_F(FenetreMembres, TheColumnPanelShowsAndHidesColumnsWhichStayHiddenThroughFiltersAndWidthsAreForced) {
  Fiche->Show();
  Charger(Base.Groupes);
  auto* grille = static_cast<QTableView*>(Fiche->Grille());
  const int code = Colonne(u"Code"), nom = Colonne(u"Nom");
  QPushButton* bouton = Bouton(*Fiche, QStringLiteral("<<"));
  ASSERT_NE(bouton, nullptr);
  QTest::mouseClick(bouton, Qt::LeftButton);
  EXPECT_TRUE(Fiche->PanneauColonnesOuvert());
  EXPECT_EQ(bouton->text(), QStringLiteral(">>"));
  EXPECT_EQ(Fiche->ListeColonnes(), (std::vector<std::pair<String, bool>>{{u"Numero", true}, {u"Ident", true}, {u"Code", true}, {u"Nom", true}}));
  // "Numero" cannot be unchecked.
  EXPECT_FALSE(ElementColonne(*Fiche, 0)->flags() & Qt::ItemIsUserCheckable);
  // Unchecking a column hides it; it stays hidden when a filter redraws the grid.
  ElementColonne(*Fiche, code)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Fiche->ColonneAffichee(code));
  grille->setColumnWidth(nom, 77);
  Saisie = u"c";
  Fiche->FiltrerColonneParValeurs(nom, false);
  EXPECT_FALSE(Fiche->ColonneAffichee(code));
  EXPECT_EQ(grille->columnWidth(nom), 77);
  // "Tout masquer" and "Tout afficher" keep the list checked as the grid shows.
  QTest::mouseClick(Bouton(*Fiche, QStringLiteral("Tout masquer")), Qt::LeftButton);
  EXPECT_EQ(Fiche->ListeColonnes(), (std::vector<std::pair<String, bool>>{{u"Numero", true}, {u"Ident", false}, {u"Code", false}, {u"Nom", false}}));
  EXPECT_TRUE(Fiche->ColonneAffichee(0));
  QTest::mouseClick(Bouton(*Fiche, QStringLiteral("Tout afficher")), Qt::LeftButton);
  EXPECT_TRUE(Fiche->ColonneAffichee(code));
  EXPECT_EQ(grille->columnWidth(nom), 77);
  // Escape closes the panel.
  QTest::keyClick(grille, Qt::Key_Escape);
  EXPECT_FALSE(Fiche->PanneauColonnesOuvert());
  EXPECT_EQ(bouton->text(), QStringLiteral("<<"));

  // "Forcer largeurs": an integer or nothing.
  ElementColonne(*Fiche, code)->setCheckState(Qt::Unchecked);
  for (const char16_t* refusee : {u"large", u"-20", u"0", u""}) {
    Saisie = refusee;
    Fiche->ForcerLargeurs();
    EXPECT_EQ(Messages.back(), u"Une valeur entière est attendue");
    EXPECT_EQ(grille->columnWidth(nom), 77);
  }
  EXPECT_EQ(Saisies.back(), u"Nouvelle largeur colonnes / Largeur");
  Messages.clear();
  Saisie = u"60";
  Fiche->ForcerLargeurs();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(grille->columnWidth(nom), 60);
  EXPECT_EQ(grille->columnWidth(0), 60);
  EXPECT_FALSE(Fiche->ColonneAffichee(code));
  // The hidden column comes back with the new width.
  ElementColonne(*Fiche, code)->setCheckState(Qt::Checked);
  EXPECT_EQ(grille->columnWidth(code), 60);
}

TEST_F(FenetreMembres, AJoinedColumnUncheckedIsRemovedOnceConfirmedAndTheCountFollows) {
  Charger(Base.Membres);
  const int groupe = Colonne(u"Groupe");
  const int colonnes = Fiche->Affichage().NombreColonnes();
  // A column hidden before the join stays hidden, past the new columns.
  Fiche->AfficherColonne(Colonne(u"Autres"), false);
  ASSERT_TRUE(Fiche->OuvrirJointure(groupe));
  Fiche->CocherChampJointure(u"Code", true);
  Fiche->CocherChampJointure(u"Nom", true);
  Fiche->JoindreChampsCoches();
  ASSERT_EQ(Fiche->Affichage().NombreColonnes(), colonnes + 2);
  EXPECT_FALSE(Fiche->ColonneAffichee(Colonne(u"Autres")));
  EXPECT_TRUE(Fiche->ColonneAffichee(groupe + 1));
  const String nomJoint = u"#JOIN# Nom [" + Base.Groupes->ClassName() + u"]";
  EXPECT_EQ(Fiche->ListeColonnes()[size_t(groupe) + 2], (std::pair<String, bool>{nomJoint, true}));
  Fiche->TrierColonne(groupe + 2);

  // Cancel keeps the column and checks the field again.
  std::vector<String> questions;
  bool reponse = false;
  Fiche->Confirmer = [&](const String& AMessage, const String& ATitre) {
    questions.push_back(ATitre + u": " + AMessage);
    return reponse;
  };
  Fiche->CocherChampJointure(u"Nom", false);
  EXPECT_EQ(questions, (std::vector<String>{u"Suppression: Retirer la colonne de la visualisation ?"}));
  EXPECT_TRUE(std::get<2>(Fiche->ChampsJointure()[2]));
  EXPECT_EQ(Fiche->Affichage().NombreColonnes(), colonnes + 2);

  reponse = true;
  Fiche->CocherChampJointure(u"Nom", false);
  EXPECT_EQ(questions.size(), 2u);
  ASSERT_EQ(Fiche->Affichage().NombreColonnes(), colonnes + 1);
  EXPECT_EQ(Colonne(nomJoint.c_str()), colonnes + 1);
  EXPECT_EQ(Fiche->Affichage().ColonneTri(), 0);
  EXPECT_EQ(Fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table (%d affichées)", {colonnes, colonnes + 1}));
  EXPECT_EQ(Fiche->ListeColonnes().size(), size_t(colonnes + 1));
  EXPECT_FALSE(Fiche->ColonneAffichee(Colonne(u"Autres")));
  for (int i = 0; i < Fiche->Affichage().NombreLignes(); ++i) EXPECT_EQ(Fiche->Affichage().Ligne(i).NombreChamps(), colonnes + 1);
  // Checked again, it is joined again; unchecking a field never joined asks nothing.
  Fiche->CocherChampJointure(u"Nom", true);
  Fiche->JoindreChampsCoches();
  EXPECT_EQ(Fiche->Affichage().NombreColonnes(), colonnes + 2);
  Fiche->CocherChampJointure(u"Ident", true);
  Fiche->CocherChampJointure(u"Ident", false);
  EXPECT_EQ(questions.size(), 2u);
  // The last joined column removed, the count reads as without join.
  Fiche->CocherChampJointure(u"Code", false);
  Fiche->CocherChampJointure(u"Nom", false);
  EXPECT_EQ(Fiche->TexteNombreColonnes(), Format(u"%d colonnes dans la table", {colonnes}));
}

namespace {

// The window's timers counted on a clock of the test.
class FenetreMembresHorloge : public FenetreMembres {
 protected:
  THorlogeTest Horloge;
};

void Survoler(QWidget* AViewport, QPoint APosition) {
  QMouseEvent mouvement(QEvent::MouseMove, APosition, AViewport->mapToGlobal(APosition), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(AViewport, &mouvement);
}

QAction* Action(const QMenu* AMenu, const QString& ATexte) {
  for (QAction* a : AMenu->actions())
    if (a->text() == ATexte) return a;
  return nullptr;
}

}  // namespace

TEST_F(FenetreMembresHorloge, TheGridHintShowsTheValueReadAfterHalfASecondAndHidesFiveSecondsLater) {
  TypeGroupeTest xml{0, 10, u"<?xml version=\"1.0\"?><profil/>"};
  Base.Groupes->CreerArticle(&xml);
  Fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Fiche->Handle()));
  Charger(Base.Groupes);
  auto* grille = static_cast<QTableView*>(Fiche->Grille());
  TPanneauHint& hint = Fiche->PanneauHint();
  const int nom = Colonne(u"Nom");
  const auto cellule = [&](int ARang) { return grille->visualRect(grille->model()->index(ARang, nom)).center(); };
  // Off at first: moves show nothing.
  Survoler(grille->viewport(), cellule(1));
  Horloge.Avancer(1000);
  EXPECT_FALSE(hint.Visible());

  grille->setFocus();
  QTest::keyClick(grille, Qt::Key_F8);
  ASSERT_TRUE(Fiche->HintActif());
  Survoler(grille->viewport(), cellule(1));
  Horloge.Avancer(499);
  EXPECT_FALSE(hint.Visible());
  Horloge.Avancer(1);
  ASSERT_TRUE(hint.Visible());
  EXPECT_EQ(hint.Texte(), u"b");
  EXPECT_FALSE(hint.EnMemo());
  // Next to the mouse, inside the window.
  const QPoint souris = Fiche->ClientHandle()->mapFromGlobal(grille->viewport()->mapToGlobal(cellule(1)));
  EXPECT_GE(hint.Left(), souris.x());
  EXPECT_LE(hint.Left() + hint.Width(), Fiche->ClientRect().Width());
  // A move hides it; it hides itself five seconds after it shows.
  Survoler(grille->viewport(), cellule(0));
  EXPECT_FALSE(hint.Visible());
  Horloge.Avancer(500);
  EXPECT_EQ(hint.Texte(), u"A");
  Horloge.Avancer(4999);
  EXPECT_TRUE(hint.Visible());
  Horloge.Avancer(1);
  EXPECT_FALSE(hint.Visible());
  // A click keeps it open; Escape hides it.
  Survoler(grille->viewport(), cellule(3));
  Horloge.Avancer(500);
  ASSERT_TRUE(hint.Visible());
  EXPECT_TRUE(hint.EnMemo());
  EXPECT_EQ(hint.Texte(), u"<?xml version=\"1.0\"?><profil/>");
  QTest::mouseClick(hint.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  Horloge.Avancer(10000);
  EXPECT_TRUE(hint.Visible());
  QTest::keyClick(grille, Qt::Key_Escape);
  EXPECT_FALSE(hint.Visible());
  // Over the header, the column's name; its "X" hides it.
  QHeaderView* entete = grille->horizontalHeader();
  Survoler(entete->viewport(), QPoint(entete->sectionViewportPosition(nom) + 5, entete->height() / 2));
  Horloge.Avancer(500);
  ASSERT_TRUE(hint.Visible());
  EXPECT_EQ(hint.Texte(), u"Nom");
  QTest::mouseClick(hint.BoutonFermer().Handle(), Qt::LeftButton);
  EXPECT_FALSE(hint.Visible());
  // F8 again turns it off.
  QTest::keyClick(grille, Qt::Key_F8);
  EXPECT_FALSE(Fiche->HintActif());
  Survoler(grille->viewport(), cellule(1));
  Horloge.Avancer(1000);
  EXPECT_FALSE(hint.Visible());

  // F12 keeps the window above the others, and back.
  grille->setFocus();
  QTest::keyClick(grille, Qt::Key_F12);
  EXPECT_EQ(Fiche->FormStyle(), TFormStyle::fsStayOnTop);
  Fiche->ForcerPremierPlan(false);
  EXPECT_EQ(Fiche->FormStyle(), TFormStyle::fsNormal);
}

TEST_F(FenetreMembres, TheColumnMenuOffersTheConvertersOfItsKindWhichAreAppliedAndCancelled) {
  // The window's menu: the two detections checked, the cancel of every converter.
  std::vector<std::pair<QString, bool>> principal;
  for (QAction* a : Fiche->MenuVisualiseurs()->actions()) principal.emplace_back(a->text(), a->isChecked());
  EXPECT_EQ(principal, (std::vector<std::pair<QString, bool>>{{QStringLiteral("Détecter les TColor"), true},
                                                              {QStringLiteral("Détecter les TDatetime"), true},
                                                              {QStringLiteral("Annuler tous les visualiseurs"), false}}));
  Charger(Base.Groupes);
  const int nom = Colonne(u"Nom"), code = Colonne(u"Code");
  const auto offerts = [this](int ACol) {
    const auto menu = Fiche->CreerMenuColonne(ACol);
    QAction* visualiseurs = Action(menu.get(), QStringLiteral("Visualiseurs"));
    QStringList textes;
    if (visualiseurs != nullptr && visualiseurs->isEnabled())
      for (QAction* a : visualiseurs->menu()->actions()) textes << a->text();
    return textes;
  };
  EXPECT_EQ(offerts(nom), (QStringList{QStringLiteral("Longueur"), QStringLiteral("Majuscules")}));
  EXPECT_EQ(offerts(code), (QStringList{QStringLiteral("Hexadécimal"), QStringLiteral("Couleur (#RRVVBB)")}));
  // Never on "Numero"; nothing to cancel yet.
  EXPECT_TRUE(offerts(0).isEmpty());
  EXPECT_FALSE(Action(Fiche->CreerMenuColonne(nom).get(), QStringLiteral("Annuler visualiseur"))->isEnabled());
  {
    const auto menu = Fiche->CreerMenuColonne(nom);
    Action(Action(menu.get(), QStringLiteral("Visualiseurs"))->menu(), QStringLiteral("Majuscules"))->trigger();
  }
  auto* grille = static_cast<QTableView*>(Fiche->Grille());
  EXPECT_EQ(grille->model()->index(1, nom).data().toString(), QStringLiteral("B"));
  EXPECT_EQ(Fiche->Affichage().LigneAuRang(1)->GetStrChamp(nom), u"b");
  {
    const auto menu = Fiche->CreerMenuColonne(nom);
    ASSERT_TRUE(Action(menu.get(), QStringLiteral("Annuler visualiseur"))->isEnabled());
    EXPECT_FALSE(Action(Fiche->CreerMenuColonne(code).get(), QStringLiteral("Annuler visualiseur"))->isEnabled());
    Action(menu.get(), QStringLiteral("Annuler visualiseur"))->trigger();
  }
  EXPECT_EQ(grille->model()->index(1, nom).data().toString(), QStringLiteral("b"));
  {
    const auto menu = Fiche->CreerMenuColonne(code);
    Action(Action(menu.get(), QStringLiteral("Visualiseurs"))->menu(), QStringLiteral("Hexadécimal"))->trigger();
  }
  const QString hexa = grille->model()->index(1, code).data().toString();
  EXPECT_TRUE(hexa.startsWith(QLatin1Char('$')) && hexa.size() == 9) << hexa.toStdString();
  Action(Fiche->MenuVisualiseurs(), QStringLiteral("Annuler tous les visualiseurs"))->trigger();
  EXPECT_EQ(grille->model()->index(1, code).data().toString(), VersQString(Fiche->Affichage().LigneAuRang(1)->GetStrChamp(code)));
  // A converter added to the list is offered too; a reference column offers none.
  Fiche->Visualiseurs().push_back({[](const TValeurVisualiseur&) { return String(u"n"); }, TTypeSimple::TypeInteger, u"Numéro", -1});
  EXPECT_EQ(offerts(code).size(), 3);
  Charger(Base.Membres);
  EXPECT_TRUE(offerts(Colonne(u"Groupe")).isEmpty());
  EXPECT_FALSE(offerts(Colonne(u"Code")).isEmpty());
}

namespace {

using TNuancierFenetre = TXi<TypeNuancierEssai, TXiClientServeur_>;

class TBaseNuancier : public TBaseXi {
 public:
  void CreerTables() override {
    Nuancier = new TNuancierFenetre;
    AjouterTable(Nuancier);
  }
  TNuancierFenetre* Nuancier = nullptr;
};

}  // namespace

TEST(FenetreNuancier, ColourColumnsDrawASwatchAndDateColumnsShowDatesWhileDetected) {
  TBaseNuancier base;
  base.AfterConstruction();
  TypeNuancierEssai n{7, u"rouge", {0x0000FF}, {EncodeDate(2024, 3, 1)}, {EncodeTime(13, 5, 0, 0)}, {EncodeDate(2024, 3, 1) + 0.5}};
  base.Nuancier->CreerArticle(&n);
  TFicheBaseXiOverview fiche(nullptr, &base);
  ASSERT_TRUE(fiche.SelectionnerTable(base.Nuancier));
  QApplication::processEvents();
  ASSERT_EQ(fiche.TableAffichee(), base.Nuancier);
  const auto colonne = [&](const char16_t* ANom) {
    const auto& noms = fiche.Affichage().NomsColonnes();
    return int(std::find(noms.begin(), noms.end(), String(ANom)) - noms.begin());
  };
  auto* grille = static_cast<QTableView*>(fiche.Grille());
  const auto cellule = [&](const char16_t* ANom, int ARole) { return grille->model()->index(0, colonne(ANom)).data(ARole); };
  EXPECT_EQ(cellule(u"Teinte", Qt::DecorationRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_FALSE(cellule(u"Code", Qt::DecorationRole).isValid());
  EXPECT_EQ(cellule(u"Jour", Qt::DisplayRole).toString(), VersQString(FormatDateTime(u"ddddd", EncodeDate(2024, 3, 1))));
  EXPECT_EQ(cellule(u"Heure", Qt::DisplayRole).toString(), VersQString(FormatDateTime(u"tt", EncodeTime(13, 5, 0, 0))));
  const String moment = FormatDateTime(u"ddddd tt", EncodeDate(2024, 3, 1) + 0.5);
  EXPECT_EQ(cellule(u"Moment", Qt::DisplayRole).toString(), VersQString(moment));
  // F7: a date-time column at least as wide as today's date and time.
  fiche.CalculerLargeurs(true);
  EXPECT_GE(grille->columnWidth(colonne(u"Moment")), grille->fontMetrics().horizontalAdvance(VersQString(TexteDateHeureCourant(TGenreAffichage::DateHeure))));
  // Detections off: no swatch, the values as read.
  for (QAction* a : fiche.MenuVisualiseurs()->actions())
    if (a->isCheckable()) a->setChecked(false);
  EXPECT_FALSE(cellule(u"Teinte", Qt::DecorationRole).isValid());
  EXPECT_EQ(cellule(u"Jour", Qt::DisplayRole).toString(), VersQString(fiche.Affichage().Ligne(0).GetStrChamp(colonne(u"Jour"))));
  EXPECT_NE(cellule(u"Jour", Qt::DisplayRole).toString(), VersQString(FormatDateTime(u"ddddd", EncodeDate(2024, 3, 1))));
}

TEST_F(FenetreMembres, FermerClosesTheWindowAndAnOwnerWindowHoldsItInItsClientArea) {
  int fermetures = 0;
  Fiche->OnClose = [&](TCustomForm*, TCloseAction&) { ++fermetures; };
  Fiche->Show();
  QAction* fermer = nullptr;
  for (QAction* a : Fiche->Handle()->findChildren<QAction*>())
    if (a->text() == QStringLiteral("Fermer")) fermer = a;
  ASSERT_NE(fermer, nullptr);
  fermer->trigger();
  EXPECT_EQ(fermetures, 1);
  EXPECT_FALSE(Fiche->Visible());

  TCustomForm hote;
  hote.SetBounds(0, 0, 700, 500);
  TFicheBaseXiOverview dedans(&hote, &Base);
  EXPECT_EQ(dedans.Align(), TAlign::alClient);
  EXPECT_EQ(dedans.Width(), hote.ClientWidth());
}
