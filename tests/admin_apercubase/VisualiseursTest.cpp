// The object-base browser's converters over a real table (a routine taking text, integers or
// doubles; a value that does not convert or that the routine refuses keeps what it showed; the
// values read shown again by column or all), the kinds of display of a column by its field's type
// (TColor, TDate, TTime, TDateTime) and their texts, and a column removed from every row.
#include "admin/apercubase/Visualiseurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "store/tables/CustomXi.h"
#include "tests/admin_apercubase/TypesAffichageEssai.h"

namespace {

class Visualiseurs : public ::testing::Test {
 protected:
  void SetUp() override {
    FTable.Creer(TypeNuancierEssai{7, u"rouge", {0x0000FF}, {EncodeDate(2024, 3, 1)}, {EncodeTime(13, 5, 0, 0)}, {45352.5}});
    FTable.Creer(TypeNuancierEssai{-3, u"vert", {0x00FF00}, {0}, {0}, {0}});
    FAffichage.Charger(&FTable);
  }
  int Colonne(const char16_t* ANom) const {
    const auto& noms = FAffichage.NomsColonnes();
    return int(std::find(noms.begin(), noms.end(), String(ANom)) - noms.begin());
  }
  std::vector<String> Vues(int ACol) const {
    std::vector<String> vues;
    for (int i = 0; i < FAffichage.NombreLignes(); ++i) vues.push_back(FAffichage.Ligne(i).GetStrVue(ACol));
    return vues;
  }

  TXi<TypeNuancierEssai> FTable;
  TAffichageTableXi FAffichage;
};

TEST_F(Visualiseurs, AConverterChangesTheShownValuesOfItsColumnOnlyAndIsCancelled) {
  const int code = Colonne(u"Code"), nom = Colonne(u"Nom");
  const struct {
    const char* Cas;
    TVizualizer Visualiseur;
    std::vector<String> Vues;
  } cas[] = {
      {"integers", {[](const TValeurVisualiseur& V) { return u"#" + IntToStr(std::get<Int64>(V) * 2); }, TTypeSimple::TypeInteger, u"Double", code},
       {u"#14", u"#-6"}},
      {"doubles", {[](const TValeurVisualiseur& V) { return std::get<double>(V) < 0 ? String(u"négatif") : String(u"positif"); },
                   TTypeSimple::TypeDouble, u"Signe", code},
       {u"positif", u"négatif"}},
      {"text", {[](const TValeurVisualiseur& V) { return UpperCase(std::get<String>(V)); }, TTypeSimple::TypeChaine, u"Maj", nom},
       {u"ROUGE", u"VERT"}},
      // Text that reads as no integer keeps its shown value.
      {"unconvertible", {[](const TValeurVisualiseur&) { return String(u"?"); }, TTypeSimple::TypeInteger, u"Entier", nom},
       {u"rouge", u"vert"}},
      // The routine refusing one value leaves that row as it was.
      {"refused", {[](const TValeurVisualiseur& V) {
                     if (std::get<String>(V) == u"vert") throw std::runtime_error("non");
                     return String(u"ok");
                   }, TTypeSimple::TypeChaine, u"Refus", nom},
       {u"ok", u"vert"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    AnnulerTousVisualiseurs(FAffichage);
    EXPECT_FALSE(VueModifiee(FAffichage, c.Visualiseur.CurrentCol));
    AppliquerVisualiseur(FAffichage, c.Visualiseur);
    EXPECT_EQ(Vues(c.Visualiseur.CurrentCol), c.Vues);
    // The values read are kept; the other columns are untouched.
    EXPECT_EQ(FAffichage.Ligne(0).GetStrChamp(nom), u"rouge");
    EXPECT_EQ(FAffichage.Ligne(0).GetStrChamp(code), u"7");
    EXPECT_EQ(Vues(c.Visualiseur.CurrentCol == code ? nom : code), (c.Visualiseur.CurrentCol == code ? std::vector<String>{u"rouge", u"vert"}
                                                                                                  : std::vector<String>{u"7", u"-3"}));
  }
  EXPECT_TRUE(VueModifiee(FAffichage, nom));
  AnnulerVisualiseur(FAffichage, code);
  EXPECT_TRUE(VueModifiee(FAffichage, nom));
  AnnulerVisualiseur(FAffichage, nom);
  EXPECT_FALSE(VueModifiee(FAffichage, nom));
  EXPECT_EQ(Vues(nom), (std::vector<String>{u"rouge", u"vert"}));
  // No routine, or a column past the end: nothing changes.
  AppliquerVisualiseur(FAffichage, TVizualizer{{}, TTypeSimple::TypeChaine, u"Vide", nom});
  AppliquerVisualiseur(FAffichage, TVizualizer{[](const TValeurVisualiseur&) { return String(u"x"); }, TTypeSimple::TypeChaine, u"Loin", 99});
  for (int c = 0; c < FAffichage.NombreColonnes(); ++c) EXPECT_FALSE(VueModifiee(FAffichage, c));
}

TEST_F(Visualiseurs, TheStandardConvertersShowTheirColumnsValues) {
  const auto standard = VisualiseursStandard();
  const auto visualiseur = [&](const char16_t* ACaption, const char16_t* AColonne) {
    for (TVizualizer v : standard)
      if (v.Caption == ACaption) {
        v.CurrentCol = Colonne(AColonne);
        return v;
      }
    ADD_FAILURE() << "no converter " << Utf8Encode(String(ACaption));
    return TVizualizer{};
  };
  const struct {
    const char16_t* Caption;
    const char16_t* Colonne;
    std::vector<String> Vues;
  } cas[] = {
      // A negative 32-bit integer as its two's complement.
      {u"Hexadécimal", u"Code", {u"$00000007", u"$FFFFFFFD"}},
      // A TColor holds red in its low byte.
      {u"Couleur (#RRVVBB)", u"Teinte", {u"#FF0000", u"#00FF00"}},
      // No RGB colour below zero: that row keeps its value.
      {u"Couleur (#RRVVBB)", u"Code", {u"#070000", u"-3"}},
      {u"Date", u"Jour", {FormatDateTime(u"ddddd", EncodeDate(2024, 3, 1)), FormatDateTime(u"ddddd", 0)}},
      {u"Heure", u"Heure", {FormatDateTime(u"tt", EncodeTime(13, 5, 0, 0)), FormatDateTime(u"tt", 0)}},
      {u"Date et heure", u"Moment", {FormatDateTime(u"ddddd tt", 45352.5), FormatDateTime(u"ddddd tt", 0)}},
      {u"Longueur", u"Nom", {u"5", u"4"}},
      {u"Majuscules", u"Nom", {u"ROUGE", u"VERT"}},
      // A converter of text on a column of integers reads them as text.
      {u"Longueur", u"Code", {u"1", u"2"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(String(c.Caption)) + " / " + Utf8Encode(String(c.Colonne)));
    AnnulerTousVisualiseurs(FAffichage);
    AppliquerVisualiseur(FAffichage, visualiseur(c.Caption, c.Colonne));
    EXPECT_EQ(Vues(Colonne(c.Colonne)), c.Vues);
  }
  // Every converter on every column of a row far out: a date past the year 9999 keeps its value
  // read; the largest 32-bit colour reads in hexadecimal.
  TXi<TypeNuancierEssai> loin;
  loin.Creer(TypeNuancierEssai{0, u"", {0x7FFFFFFF}, {1e9}, {0}, {-1e9}});
  TAffichageTableXi affichage;
  affichage.Charger(&loin);
  for (const TVizualizer& v : standard) {
    TVizualizer w = v;
    for (int col = 1; col < affichage.NombreColonnes(); ++col) {
      w.CurrentCol = col;
      AppliquerVisualiseur(affichage, w);
    }
  }
  const auto colonne = [&](const char16_t* ANom) {
    const auto& noms = affichage.NomsColonnes();
    return int(std::find(noms.begin(), noms.end(), String(ANom)) - noms.begin());
  };
  EXPECT_EQ(affichage.Ligne(0).GetStrVue(colonne(u"Jour")), affichage.Ligne(0).GetStrChamp(colonne(u"Jour")));
  AnnulerTousVisualiseurs(affichage);
  TVizualizer hexa = visualiseur(u"Hexadécimal", u"Code");
  hexa.CurrentCol = colonne(u"Teinte");
  AppliquerVisualiseur(affichage, hexa);
  EXPECT_EQ(affichage.Ligne(0).GetStrVue(colonne(u"Teinte")), u"$7FFFFFFF");
}

TEST_F(Visualiseurs, ColumnsShowAsTheirFieldTypeAsks) {
  EXPECT_EQ(GenreAffichage(FAffichage, 0), TGenreAffichage::Normal);
  EXPECT_EQ(GenreAffichage(FAffichage, Colonne(u"Code")), TGenreAffichage::Normal);
  EXPECT_EQ(GenreAffichage(FAffichage, Colonne(u"Teinte")), TGenreAffichage::Couleur);
  EXPECT_EQ(GenreAffichage(FAffichage, Colonne(u"Jour")), TGenreAffichage::Date);
  EXPECT_EQ(GenreAffichage(FAffichage, Colonne(u"Heure")), TGenreAffichage::Heure);
  EXPECT_EQ(GenreAffichage(FAffichage, Colonne(u"Moment")), TGenreAffichage::DateHeure);
  EXPECT_EQ(GenreAffichage(FAffichage, 99), TGenreAffichage::Normal);

  const TypeLigneTable& ligne = FAffichage.Ligne(0);
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::Date, ligne.GetStrChamp(Colonne(u"Jour"))), FormatDateTime(u"ddddd", EncodeDate(2024, 3, 1)));
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::Heure, ligne.GetStrChamp(Colonne(u"Heure"))), FormatDateTime(u"tt", EncodeTime(13, 5, 0, 0)));
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::DateHeure, ligne.GetStrChamp(Colonne(u"Moment"))),
            FormatDateTime(u"ddddd tt", EncodeDate(2024, 3, 1) + EncodeTime(12, 0, 0, 0)));
  // What is no date stays as read: text, a number outside the years 1 to 9999, another kind.
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::Date, u"demain"), u"demain");
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::Date, u"1e12"), u"1e12");
  EXPECT_EQ(TexteDateHeure(TGenreAffichage::Normal, u"45352"), u"45352");
  EXPECT_FALSE(TexteDateHeureCourant(TGenreAffichage::DateHeure).empty());

  Integer couleur = 0;
  EXPECT_TRUE(CouleurLue(ligne.GetStrChamp(Colonne(u"Teinte")), couleur));
  EXPECT_EQ(couleur, 0x0000FF);
  EXPECT_FALSE(CouleurLue(u"bleu", couleur));
  EXPECT_FALSE(CouleurLue(u"99999999999", couleur));
}

TEST_F(Visualiseurs, ARemovedColumnLeavesEveryRowAndTheSortGoesBackToTheFirst) {
  const int nom = Colonne(u"Nom"), teinte = Colonne(u"Teinte");
  const int colonnes = FAffichage.NombreColonnes();
  FAffichage.Trier(nom, false);
  ASSERT_TRUE(FAffichage.RetirerColonne(nom));
  EXPECT_EQ(FAffichage.NombreColonnes(), colonnes - 1);
  EXPECT_EQ(FAffichage.ColonneTri(), 0);
  EXPECT_EQ(Colonne(u"Nom"), colonnes - 1);
  for (int i = 0; i < FAffichage.NombreLignes(); ++i) {
    EXPECT_EQ(FAffichage.Ligne(i).NombreChamps(), colonnes - 1);
    EXPECT_EQ(FAffichage.Ligne(i).GetStrChamp(teinte - 1), FAffichage.Ligne(i).GetStrChamp(Colonne(u"Teinte")));
  }
  EXPECT_EQ(FAffichage.Champ(teinte - 1)->NomChamp(), u"Teinte");
  // A sort on a later column follows it; "Numero" and columns past the end are refused.
  FAffichage.Trier(Colonne(u"Moment"), true);
  const int moment = Colonne(u"Moment");
  ASSERT_TRUE(FAffichage.RetirerColonne(Colonne(u"Code")));
  EXPECT_EQ(FAffichage.ColonneTri(), moment - 1);
  EXPECT_FALSE(FAffichage.RetirerColonne(0));
  EXPECT_FALSE(FAffichage.RetirerColonne(FAffichage.NombreColonnes()));
  EXPECT_EQ(FAffichage.NombreLignesVisibles(), 2);
}

}  // namespace
