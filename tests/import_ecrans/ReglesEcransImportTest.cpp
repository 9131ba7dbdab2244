// The rules of the import windows that hold no window.
#include <gtest/gtest.h>

#include "import/ecrans/ReglesEcransImport.h"
#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"

namespace {

TEST(ReglesEcransImport, UrlsAreRewrittenWithTheirSchemeAndFinalSlash) {
  const struct {
    const char16_t* Saisie;
    const char16_t* Attendu;
  } cas[] = {
      {u"", u""},
      {u"Ldap://srv", u"LDAP://srv/"},
      {u"srv:389", u"LDAP://srv:389/"},
      {u"ldap://srv:389/", u"LDAP://srv:389/"},
      {u"LDAP://srv/", u"LDAP://srv/"},
      {u"ldaps://srv", u"LDAP://ldaps://srv/"},
  };
  for (const auto& c : cas) EXPECT_EQ(NormaliserUrlLdap(c.Saisie), String(c.Attendu)) << Utf8Encode(c.Saisie);
}

// The chosen classes filter the entries read (a dc or ou entry is no user to import), and the
// administrator's filter joins them whether or not he wrote it in parentheses.
TEST(ReglesEcransImport, TheSearchFilterJoinsTheClassesAndTheAdministratorsOne) {
  const struct {
    std::vector<String> Classes;
    const char16_t* Filtre;
    const char16_t* Attendu;
  } cas[] = {
      {{}, u"", u"(objectclass=*)"},
      {{}, u"sn=D*", u"(&(objectclass=*)(sn=D*))"},
      {{u"inetOrgPerson"}, u"", u"(objectclass=inetOrgPerson)"},
      {{u"inetOrgPerson"}, u"(uid=*)", u"(&(objectclass=inetOrgPerson)(uid=*))"},
      {{u"inetOrgPerson"}, u"  uid=m*  ", u"(&(objectclass=inetOrgPerson)(uid=m*))"},
      {{u"person", u"account"}, u"(|(sn=A*)(sn=B*))", u"(&(|(objectclass=person)(objectclass=account))(|(sn=A*)(sn=B*)))"},
      {{u""}, u"", u"(objectclass=*)"},
      {{u"a*b(c)\\"}, u"", u"(objectclass=a\\2ab\\28c\\29\\5c)"},
  };
  // One class stands bare and several are joined by an "or"; the administrator's filter is then
  // added with an "and", after its outer blanks are trimmed. An empty class name counts as no
  // class. Characters with a meaning in LDAP filters are escaped in class names, so a star becomes
  // \2a and cannot act as a wildcard.
  for (const auto& c : cas)
    EXPECT_EQ(ConstruireFiltreLdap(c.Classes, c.Filtre), String(c.Attendu)) << Utf8Encode(c.Filtre);
}

TEST(ReglesEcransImport, TheClassComboShowsTheChoice) {
  const std::vector<String> classes{u"inetOrgPerson", u"organizationalUnit", u"person"};
  const struct {
    std::vector<String> Choisies;
    int NbItems;
    int Attendu;
  } cas[] = {
      {{u"person", u"inetOrgPerson"}, 4, 0},
      {{u"PERSON"}, 4, 3},
      {{u"inetOrgPerson"}, 4, 1},
      {{u"absente"}, 4, 0},
      {{}, 4, 1},
      {{}, 1, 0},
      {{u"person"}, 0, -1},
  };
  // With three classes the combo has four items, and class i stands at i + 1: PERSON, matched
  // without regard to case, gives 3. Item 0 serves several choices or a class that is not listed.
  // With no choice the result is 1, or 0 when the combo has a single item; an empty combo gives
  // -1.
  for (const auto& c : cas) EXPECT_EQ(IndexComboClasses(c.Choisies, classes, c.NbItems), c.Attendu) << c.Choisies.size();
}

TEST(ReglesEcransImport, ThePopUpStaysInsideTheWorkArea) {
  const TRect zone{0, 0, 1000, 800};
  const struct {
    const char* Cas;
    TRect Ancre;
    int Largeur, Hauteur;
    TRect Attendu;
  } cas[] = {
      {"room on both sides", TRect{100, 100, 110, 120}, 200, 150, TRect{115, 125, 315, 275}},
      {"near the right edge: moved left", TRect{900, 100, 910, 120}, 200, 150, TRect{800, 125, 1000, 275}},
      {"near the bottom: moved up", TRect{100, 700, 110, 720}, 200, 150, TRect{115, 650, 315, 800}},
      {"corner, wider than high: left of the anchor", TRect{900, 700, 910, 720}, 200, 150, TRect{695, 650, 895, 800}},
      {"corner, higher than wide: above the anchor", TRect{900, 700, 910, 720}, 150, 200, TRect{850, 495, 1000, 695}},
      {"corner, higher than the zone: kept below its top", TRect{900, 100, 910, 120}, 150, 900, TRect{850, 0, 1000, 900}},
      {"too high when moved up: starts at the top, shortened", TRect{100, 100, 110, 120}, 200, 900, TRect{115, 0, 315, 800}},
  };
  for (const auto& c : cas) {
    // The normal place is 5 pixels right of and below the anchor: 110 + 5 = 115 and 120 + 5 = 125.
    // Past one edge, the pop-up slides back: 1000 - 200 = 800. Past both edges, sliding both ways
    // would cover the anchor, so it goes beside it, 900 - 5 - 200 = 695, or above it, 700 - 5 -
    // 200 = 495, according to its shape.
    const TRect r = PlacerPresDeLAncre(c.Ancre, c.Largeur, c.Hauteur, zone);
    EXPECT_EQ(r, c.Attendu) << c.Cas << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
  // Never shorter than 20 pixels.
  EXPECT_EQ(PlacerPresDeLAncre(TRect{100, 0, 110, 0}, 50, 100, TRect{0, 0, 1000, 10}), (TRect{115, 0, 165, 20}));
}

TEST(ReglesEcransImport, AColumnIsAsWideAsItsTextsWithinTheGrid) {
  // The texts 120 and 400 would need more than the grid's 300, so the width is cut to 200.
  EXPECT_EQ(LargeurColonneImport(30, -1, {120, 400}, 300), 200);
  EXPECT_EQ(LargeurColonneImport(30, -1, {20}, 300), 80);
  // The widest need wins: here 90 + 50 = 140 beats 30 + 50 = 80. The text of 100 below gives 100 +
  // 15 = 115.
  EXPECT_EQ(LargeurColonneImport(30, 90, {20}, 1000), 140);
  EXPECT_EQ(LargeurColonneImport(30, -1, {100}, 1000), 115);
}

TEST(ReglesEcransImport, CellHintsNameTheVerdict) {
  const struct {
    TypeSolutionErreurImportation Solution;
    const char16_t* Attendu;
  } cas[] = {
      {SEI_OK, u""},
      {SEI_Modification, u"Ce champ sera modifié !\nM"},
      {SEI_AIgnorer, u"Ce champ ne sera pas importé !\nM"},
      {SEI_ValeurDefaut, u"Ce champ ne sera pas importé !\nM"},
      {SEI_PasDeSolution, u"Cette ligne ne sera pas importée !\nM"},
      {SEI_ImportImpossible, u"Import impossible\nM"},
  };
  // The same message M is passed for each verdict, yet SEI_OK gives an empty hint. The others put
  // their sentence first and M on the next line; SEI_AIgnorer and SEI_ValeurDefaut share one
  // sentence.
  for (const auto& c : cas) EXPECT_EQ(HintVerdict(c.Solution, u"M"), String(c.Attendu)) << int(c.Solution);
}

TEST(ReglesEcransImport, DeletingTheLastColumnMakesTheNewLastCurrent) {
  // The second argument is the number of columns left. Index 3 no longer exists among three, so it
  // falls back to 2; index 1 is still valid and stays; with no column left the result is -1.
  EXPECT_EQ(ColonneApresSuppression(3, 3), 2);
  EXPECT_EQ(ColonneApresSuppression(1, 3), 1);
  EXPECT_EQ(ColonneApresSuppression(0, 0), -1);
}

// A source offering person (cn, sn, mail) then essaiCompte (essaiRang), with chosen columns.
class TSourceOffrant : public TSourceImportAvecSelection {
 public:
  TSourceOffrant() : TSourceImportAvecSelection(nullptr) {
    // The columns are written straight into the source's list, so no real source is read. Those of
    // one class stand together, and the row numbers in the tests below depend on this order.
    FTousChampsSource = {{u"person", u"cn"}, {u"person", u"sn"}, {u"person", u"mail"}, {u"essaiCompte", u"essaiRang"}};
  }
  void InitialiserSource() override {}
  // No tuple is produced: the tests use this source for its columns alone.
  bool ProchainTupleImport() override { return false; }
  void ImporterTuple(TCorrespondanceImport&) override {}
  std::vector<String> GetEntreeCourante() override { return {}; }
  Integer GetNumeroEntreeCourante() override { return 0; }
};

TEST(ReglesEcransImport, TheCheckListGroupsAttributesByClass) {
  TSourceOffrant source;
  // SN is in capitals while the source offers sn; row 0 is checked below only if the two match
  // without regard to case.
  source.SetListeChamps({u"cn", u"SN", u"mail"});
  TCorrespondanceImport fenetre(false);
  fenetre.AjouterChampsIgnores({u"cn", u"sn"});
  TListeChampsAffiches liste;
  liste.Remplir(tsiLDAP, source, &fenetre);
  // Four attributes and two class rows: 0 is person, 1 to 3 its attributes, 4 is essaiCompte, 5
  // its essaiRang.
  ASSERT_EQ(liste.Lignes.size(), 6u);
  EXPECT_TRUE(liste.Lignes[0].EstGroupe && liste.Lignes[0].Selectionne);
  EXPECT_TRUE(liste.Lignes[4].EstGroupe);
  EXPECT_FALSE(liste.Lignes[4].Selectionne);
  EXPECT_FALSE(liste.Lignes[5].Selectionne);
  // The title has three states: 0 for nothing checked, 1 for a mixture, 2 for everything checked.
  EXPECT_EQ(liste.EtatTitre(), 1);
  // No column has a field in the window mapping.
  EXPECT_FALSE(liste.Lignes[1].EstImporte);
  // Refilling the same object replaces its rows. An SQL source gets no class rows, which leaves
  // the four columns, and without a mapping the first one counts as imported.
  liste.Remplir(tsiSQL, source, nullptr);
  EXPECT_EQ(liste.Lignes.size(), 4u);
  EXPECT_TRUE(liste.Lignes[0].EstImporte);
  liste.Remplir(tsiTexteAvecSeparateur, source, nullptr);
  EXPECT_TRUE(liste.Lignes.empty());
}

TEST(ReglesEcransImport, ClicksKeepClassRowsAndTheTitleInStep) {
  TSourceOffrant source;
  source.SetListeChamps({u"cn", u"sn", u"mail", u"essaiRang"});
  TListeChampsAffiches liste;
  liste.Remplir(tsiLDAP, source, nullptr);
  EXPECT_EQ(liste.EtatTitre(), 2);
  // One attribute unchecked: its class row too, the title grey.
  liste.Basculer(2);
  EXPECT_FALSE(liste.Lignes[0].Selectionne);
  EXPECT_EQ(liste.EtatTitre(), 1);
  // The checked fields come in row order, and class rows are left out of them.
  EXPECT_EQ(liste.ChampsCoches(), (std::vector<String>{u"cn", u"mail", u"essaiRang"}));
  // Checked again: the class row and the title follow.
  liste.Basculer(2);
  EXPECT_TRUE(liste.Lignes[0].Selectionne);
  EXPECT_EQ(liste.EtatTitre(), 2);
  // A class row carries its state to its rows only.
  liste.Basculer(0);
  // Row 0 was checked, so the click unchecks rows 1 to 3; row 5 belongs to the other class and
  // stays.
  EXPECT_EQ(liste.ChampsCoches(), (std::vector<String>{u"essaiRang"}));
  // The last checked row of a class unchecked: nothing is left, the title empty.
  liste.Basculer(5);
  EXPECT_FALSE(liste.Lignes[4].Selectionne);
  EXPECT_EQ(liste.EtatTitre(), 0);
  EXPECT_TRUE(liste.ChampsCoches().empty());
  // The title toggles every row.
  liste.BasculerTout();
  EXPECT_EQ(liste.EtatTitre(), 2);
  EXPECT_EQ(liste.ChampsCoches().size(), 4u);
  liste.BasculerTout();
  EXPECT_EQ(liste.EtatTitre(), 0);
}

}  // namespace

// The separator a file's first line shows is the one offered, whatever the saved format says;
// quoted text and later lines do not count.
TEST(ReglesEcransImport, TheSeparatorOfferedIsTheOneTheFirstLineShows) {
  const struct {
    std::string_view Octets;
    char16_t Attendu;
  } cas[] = {
      {"Nom;Login;Prenom\nMartin;mmartin;Luc\n", u';'},
      {"Nom\tLogin\tPrenom\r\n", u'\t'},
      {"Nom,Login,Prenom\n", u','},
      {"\"Martin, Luc\";mmartin\n", u';'},
      {"Nom\nA;B;C;D\n", u'\0'},
      {"", u'\0'},
      {"a;b,c\tD\n", u'\t'},
  };
  // The last case has one of each separator, and the tab wins the tie. A first line without a
  // separator gives the null character, which tells the caller that nothing was found.
  for (const auto& c : cas) EXPECT_EQ(SeparateurPremiereLigne(c.Octets), c.Attendu) << c.Octets;
}
