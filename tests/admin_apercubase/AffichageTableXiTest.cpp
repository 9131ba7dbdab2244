// The object-base browser's model over real tables: the rows read from the inspection dumps with
// "Numero" first, the scrambled login and password masked, the order by value kind (reversed,
// equal rows kept in the table's order), the selection by range, and the CSV export with its
// quoting in both modes and its guard against formulas, in Windows-1252 with CR LF; the columns
// joined through a reference and the count of dangling references.
#include "admin/apercubase/AffichageTableXi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "admin/apercubase/ExportCsv.h"
#include "foundation/support/String.h"
#include "store/tables/CustomXi.h"
#include "store/tables/XiClientServeur.h"
#include "tests/store/EnregistrementsTest.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

struct TypeCompteEssai {
  Integer Rang;
  String Nom;
  double Taux;
  TypeLoginChiffre Login;
  TypeMotDePasseChiffre MotDePasse;
};

}  // namespace

DECLARE_RECORD(TypeCompteEssai, Rang, Nom, Taux, Login, MotDePasse)

namespace {

class AffichageTableXi : public ::testing::Test {
 protected:
  void Ajouter(Integer ARang, const String& ANom, double ATaux) {
    FTable.Creer(TypeCompteEssai{ARang, ANom, ATaux, TypeLoginChiffre::DepuisTexte(u"login-" + ANom),
                                 TypeMotDePasseChiffre::DepuisTexte(u"secret-" + ANom)});
  }
  void Remplir() {
    Ajouter(10, u"Émile", 2.5);
    Ajouter(9, u"a b", -1);
    Ajouter(100, u"=1+2", 10);
    Ajouter(10, u"-5", 2.5);
    FAffichage.Charger(&FTable);
  }
  // The article numbers in display order.
  std::vector<String> Ordre() {
    std::vector<String> numeros;
    for (int r = 0; r < FAffichage.NombreLignesVisibles(); ++r) numeros.push_back(FAffichage.LigneAuRang(r)->GetStrChamp(0));
    return numeros;
  }
  int Colonne(const char16_t* ANom) const {
    const auto& noms = FAffichage.NomsColonnes();
    return int(std::find(noms.begin(), noms.end(), String(ANom)) - noms.begin());
  }

  TXi<TypeCompteEssai> FTable;
  TAffichageTableXi FAffichage;
};

}  // namespace

TEST_F(AffichageTableXi, RowsAreReadFromTheDumpsWithTheSecretsMasked) {
  FAffichage.Charger(&FTable);
  EXPECT_EQ(FAffichage.NombreLignes(), 0);
  EXPECT_EQ(FAffichage.NomsColonnes(),
            (std::vector<String>{u"Numero", u"Rang", u"Nom", u"Taux", u"Login", u"MotDePasse"}));

  Remplir();
  ASSERT_EQ(FAffichage.NombreLignes(), 4);
  EXPECT_EQ(FAffichage.NombreLignesVisibles(), 4);
  const TypeLigneTable& premiere = FAffichage.Ligne(0);
  EXPECT_EQ(premiere.GetStrChamp(0), u"1");
  EXPECT_EQ(premiere.GetStrChamp(Colonne(u"Nom")), u"Émile");
  EXPECT_EQ(premiere.GetStrChamp(6), u"#ErrField");
  EXPECT_EQ(premiere.GetStrVue(-1), u"#ErrView");
  EXPECT_EQ(FAffichage.TypeSimpleColonne(0), TTypeSimple::TypeInteger);
  EXPECT_EQ(FAffichage.TypeSimpleColonne(Colonne(u"Taux")), TTypeSimple::TypeDouble);
  EXPECT_EQ(FAffichage.TypeSimpleColonne(Colonne(u"Nom")), TTypeSimple::TypeChaine);
  // Neither the clear values nor the scrambled ones are kept.
  for (const char16_t* secret : {u"Login", u"MotDePasse"}) {
    EXPECT_TRUE(FAffichage.ColonneMasquee(Colonne(secret)));
    for (int i = 0; i < FAffichage.NombreLignes(); ++i) EXPECT_EQ(FAffichage.Ligne(i).GetStrChamp(Colonne(secret)), KValeurMasquee);
  }
  TOptionsExportCsv options;
  options.ColonnesMasquees = true;
  const std::string csv = ExporterCsv(FAffichage, options);
  EXPECT_EQ(csv.find("login-"), std::string::npos);
  EXPECT_EQ(csv.find("secret-"), std::string::npos);
  EXPECT_EQ(csv.find(Utf8Encode(FTable.Article(1).Login.EnHexa())), std::string::npos);

  // A new load starts again from the table's order.
  FAffichage.Trier(Colonne(u"Rang"), true);
  FAffichage.Charger(&FTable);
  EXPECT_EQ(FAffichage.ColonneTri(), 0);
  EXPECT_EQ(Ordre(), (std::vector<String>{u"1", u"2", u"3", u"4"}));
}

TEST_F(AffichageTableXi, RowsSortByTheirColumnsKindAndEqualOnesKeepTheTablesOrder) {
  Remplir();
  const struct {
    const char16_t* Colonne;
    bool Inverse;
    std::vector<String> Ordre;
  } cas[] = {
      // As integers (9 < 10 < 100), equal ranks in the table's order either way.
      {u"Rang", false, {u"2", u"1", u"4", u"3"}},
      {u"Rang", true, {u"3", u"1", u"4", u"2"}},
      {u"Taux", false, {u"2", u"1", u"4", u"3"}},
      // As text in the locale's order.
      {u"Nom", false, {u"4", u"3", u"2", u"1"}},
      // All equal: the comparison gives 0 both ways.
      {u"Login", false, {u"1", u"2", u"3", u"4"}},
      {u"Login", true, {u"1", u"2", u"3", u"4"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Colonne) + (c.Inverse ? " reversed" : ""));
    FAffichage.Trier(Colonne(c.Colonne), c.Inverse);
    EXPECT_EQ(Ordre(), c.Ordre);
    // Articles 1 and 4 share their rank, rate and masked values.
    if (String(c.Colonne) != u"Nom") {
      EXPECT_EQ(FAffichage.ComparerLignes(FAffichage.Ligne(0), FAffichage.Ligne(3)), 0);
    }
  }
  // A value that does not convert makes two rows equal.
  TypeLigneTable texte, nombre;
  texte.Init({u"5", u"x"});
  nombre.Init({u"6", u"3"});
  FAffichage.Trier(1, false);
  EXPECT_EQ(FAffichage.ComparerLignes(texte, nombre), 0);
}

TEST_F(AffichageTableXi, SelectionFollowsTheDisplayOrderAndSkipsHiddenRows) {
  Remplir();
  FAffichage.Trier(Colonne(u"Rang"), false);  // 2, 1, 4, 3
  FAffichage.SelectionnerPlage(2);
  EXPECT_EQ(FAffichage.ListeSelection(), std::vector<String>{u"4"});
  FAffichage.SelectionnerPlage(0);
  EXPECT_EQ(FAffichage.ListeSelection(), (std::vector<String>{u"2", u"1", u"4"}));
  FAffichage.BasculerSelection(1);
  EXPECT_EQ(FAffichage.ListeSelection(), (std::vector<String>{u"2", u"4"}));
  // From the first selected row (rank 0) to rank 3.
  FAffichage.SelectionnerPlage(3);
  EXPECT_EQ(FAffichage.ListeSelection(), (std::vector<String>{u"2", u"1", u"4", u"3"}));
  FAffichage.ChangerVisibilite(0, false);  // article 1
  EXPECT_EQ(FAffichage.ListeSelection(), (std::vector<String>{u"2", u"4", u"3"}));
  EXPECT_EQ(FAffichage.RangDeLigne(u"1"), -1);
  EXPECT_EQ(FAffichage.RangDeLigne(u"3"), 2);
  FAffichage.SelectionnerTout(false);
  EXPECT_TRUE(FAffichage.ListeSelection().empty());
  EXPECT_EQ(FAffichage.LigneAuRang(3), nullptr);
}

TEST_F(AffichageTableXi, TheExportQuotesInBothModesAndGuardsAgainstFormulas) {
  Remplir();
  const std::vector<bool> affichees{true, false, true, false, false, false};  // "Numero", "Nom"
  const struct {
    const char* Cas;
    bool LignesFiltrees, ColonnesMasquees;
    std::string Attendu;
  } cas[] = {
      {"shown columns, visible rows", false, false,
       "Numero;Nom\r\n1;\xC9mile\r\n2;\"a b\"\r\n4;-5\r\n"},
      // The doubles as the dump writes them: only the names are compared.
      {"every column", false, true, "Numero;Rang;Nom;Taux;Login;MotDePasse"},
      // Every row, in the table's order since one is hidden.
      {"filtered rows too", true, false,
       "Numero;Nom\r\n1;\xC9mile\r\n2;\"a b\"\r\n3;'=1+2\r\n4;-5\r\n"},
  };
  FAffichage.ChangerVisibilite(2, false);  // article 3, "=1+2"
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    TOptionsExportCsv options;
    options.LignesFiltrees = c.LignesFiltrees;
    options.ColonnesMasquees = c.ColonnesMasquees;
    options.ColonnesAffichees = affichees;
    const std::string csv = ExporterCsv(FAffichage, options);
    // No byte-order mark.
    EXPECT_NE(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    if (c.ColonnesMasquees) {
      EXPECT_EQ(csv.substr(0, csv.find("\r\n")), c.Attendu);
      EXPECT_NE(csv.find("\r\n2;9;\"a b\";"), std::string::npos) << csv;
    } else {
      EXPECT_EQ(csv, c.Attendu);
    }
  }
  const struct {
    const char16_t* Valeur;
    const char16_t* Ecrite;
  } valeurs[] = {
      {u"=1+2", u"'=1+2"}, {u"+33 1", u"\"'+33 1\""}, {u"@SOMME(A1)", u"'@SOMME(A1)"}, {u"-5", u"-5"}, {u"-2.5e3", u"-2.5e3"},
      {u"dit \"oui\"", u"\"dit \"\"oui\"\"\""}, {u"a;b", u"\"a;b\""}, {u"", u""}, {u"simple", u"simple"},
  };
  for (const auto& v : valeurs) EXPECT_EQ(ValeurCsv(v.Valeur), v.Ecrite) << Utf8Encode(v.Valeur);
}

TEST(LigneTable, ColumnsAreInsertedRemovedAndMarkedInBothLists) {
  TypeLigneTable ligne;
  ligne.Init({u" 1 ", u"b"});
  ligne.AddChamp(u"x", 1);
  ligne.AddChamp(u"fin", 99);
  EXPECT_EQ(ligne.ChampsVue(), (std::vector<String>{u" 1 ", u"x", u"b", u"fin"}));
  EXPECT_EQ(ligne.GetStrChamp(0), u"1");
  ligne.SetStrVue(1, u" y ");
  EXPECT_EQ(ligne.GetStrVue(1), u"y");
  EXPECT_EQ(ligne.GetStrChamp(1), u"x");
  ligne.SetRefInvalide(2);
  ligne.RemoveChamp(1);
  EXPECT_TRUE(ligne.GetRefInvalide(1));
  EXPECT_FALSE(ligne.GetRefInvalide(0));
  EXPECT_FALSE(ligne.GetRefInvalide(7));
  ligne.ReleaseMemory();
  EXPECT_EQ(ligne.GetStrVue(0), u"#ErrView");
}

namespace {

using TGroupesEssai = TXi<TypeGroupeTest, TXiClientServeur_>;
using TMembresEssai = TXi<TypeMembreTest, TXiClientServeur_>;

const TInfoChamp* ChampDe(const TCustomXi& ATable, const char16_t* ANom) { return ATable.GetInfosChamps().GetChamps(ANom).at(0); }

}  // namespace

// Members referencing groups: the groups' fields joined after the reference column, a member
// whose group is gone getting "0" for the number and nothing for the name, and counted as an
// invalid reference.
TEST(JointureTable, JoinedColumnsFollowTheReferencesAndDanglingOnesAreCounted) {
  TGroupesEssai groupes;
  TMembresEssai membres;
  membres.DeclarerReferencement(u"Groupe", &groupes, true);
  TypeGroupeTest g1{0, 7, u"sept"}, g2{0, 8, u"huit"};
  groupes.CreerArticle(&g1);
  groupes.CreerArticle(&g2);
  TypeMembreTest m1{0, 1, g2.Ident, 0, {}}, m2{0, 2, g1.Ident, 0, {}}, m3{0, 3, g1.Ident, 0, {}};
  membres.CreerArticle(&m1);
  membres.CreerArticle(&m2);
  membres.CreerArticle(&m3);
  // The group of the third member goes, leaving its reference dangling.
  TypeMembreTest perdu = membres.Article(3);
  perdu.Groupe = 99;
  ASSERT_TRUE(static_cast<TCustomXi&>(membres).Modifier(3, static_cast<const void*>(&perdu)));

  TAffichageTableXi affichage;
  affichage.Charger(&membres);
  const auto& noms = affichage.NomsColonnes();
  const int groupe = int(std::find(noms.begin(), noms.end(), String(u"Groupe")) - noms.begin());
  ASSERT_LT(groupe, affichage.NombreColonnes());
  EXPECT_EQ(affichage.Info(groupe).Table, &membres);
  // A column that is no reference joins nothing.
  EXPECT_FALSE(affichage.Joindre(groupe - 1, &groupes, {ChampDe(groupes, u"Code")}));
  EXPECT_EQ(affichage.MarquerReferencesInvalides(groupe - 1), -1);

  ASSERT_TRUE(affichage.Joindre(groupe, &groupes, {ChampDe(groupes, u"Code"), ChampDe(groupes, u"Nom")}));
  const String classe = groupes.ClassName();
  EXPECT_EQ(affichage.NomsColonnes()[size_t(groupe) + 1], u"#JOIN# Code [" + classe + u"]");
  EXPECT_EQ(affichage.NomsColonnes()[size_t(groupe) + 2], u"#JOIN# Nom [" + classe + u"]");
  EXPECT_EQ(affichage.Info(groupe + 1).Parent, ChampDe(membres, u"Groupe"));
  const struct {
    int Ligne;
    const char16_t* Code;
    const char16_t* Nom;
  } attendus[] = {{0, u"8", u"huit"}, {1, u"7", u"sept"}, {2, u"0", u""}};
  for (const auto& a : attendus) {
    SCOPED_TRACE(a.Ligne);
    EXPECT_EQ(affichage.Ligne(a.Ligne).GetStrVue(groupe + 1), a.Code);
    EXPECT_EQ(affichage.Ligne(a.Ligne).GetStrVue(groupe + 2), a.Nom);
  }
  // The columns after them moved along.
  EXPECT_EQ(affichage.NomsColonnes()[size_t(groupe) + 3], u"Parrain");

  EXPECT_EQ(affichage.MarquerReferencesInvalides(groupe), 1);
  EXPECT_FALSE(affichage.Ligne(0).GetRefInvalide(groupe));
  EXPECT_TRUE(affichage.Ligne(2).GetRefInvalide(groupe));
}

namespace {

// What the window is told, one line a call.
class TAvancementNote final : public IAvancementAffichage {
 public:
  std::vector<std::string> Appels;
  void Statut(const String& ATexte) override { Appels.push_back("statut " + Utf8Encode(ATexte)); }
  void MontrerProgression(int AMaximum) override { Appels.push_back("barre " + std::to_string(AMaximum)); }
  void Progression(int APosition) override { Appels.push_back("position " + std::to_string(APosition)); }
  void CacherProgression() noexcept override { Appels.push_back("cachée"); }
};

}  // namespace

// A load with articles shows the bar over them, reads them under "Sérialisation table...", cuts
// them under "Découpage des données..." with the bar every KPasAvancement rows and at the last,
// then hides it; a table without articles tells nothing. A join loads the referenced table the
// same way, then runs "Jointure en cours" with the bar over the shown rows.
TEST(AvancementTable, ALoadAndAJoinTellTheirStepsAndTheirProgressOverTheRows) {
  TGroupesEssai groupes;
  TMembresEssai membres;
  membres.DeclarerReferencement(u"Groupe", &groupes, true);
  TAvancementNote note;
  TAffichageTableXi affichage;
  affichage.SetAvancement(&note);
  affichage.Charger(&membres);
  EXPECT_TRUE(note.Appels.empty());

  TypeGroupeTest g1{0, 7, u"sept"}, g2{0, 8, u"huit"};
  groupes.CreerArticle(&g1);
  groupes.CreerArticle(&g2);
  const int nombre = 2 * KPasAvancement + 5;
  for (int i = 0; i < nombre; ++i) {
    TypeMembreTest m{0, i, (i % 2) ? g1.Ident : g2.Ident, 0, {}};
    membres.CreerArticle(&m);
  }
  const std::vector<std::string> chargementMembres = {
      "barre " + std::to_string(nombre), "statut Sérialisation table...", "statut Découpage des données...",
      "position " + std::to_string(KPasAvancement), "position " + std::to_string(2 * KPasAvancement),
      "position " + std::to_string(nombre), "cachée"};
  affichage.Charger(&membres);
  EXPECT_EQ(note.Appels, chargementMembres);
  EXPECT_EQ(affichage.NombreLignes(), nombre);

  note.Appels.clear();
  const auto& noms = affichage.NomsColonnes();
  const int groupe = int(std::find(noms.begin(), noms.end(), String(u"Groupe")) - noms.begin());
  ASSERT_TRUE(affichage.Joindre(groupe, &groupes, {ChampDe(groupes, u"Nom")}));
  std::vector<std::string> jointure = {"barre 2", "statut Sérialisation table...", "statut Découpage des données...",
                                       "position 2", "cachée", "barre " + std::to_string(nombre),
                                       "statut Jointure en cours"};
  jointure.insert(jointure.end(), chargementMembres.begin() + 3, chargementMembres.end());
  EXPECT_EQ(note.Appels, jointure);
  EXPECT_EQ(affichage.Ligne(nombre - 1).GetStrVue(groupe + 1), u"huit");
}
