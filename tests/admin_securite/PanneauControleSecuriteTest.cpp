// The security control panel offscreen over a real connection security (its real blacklist and
// presence limit) and report texts of the form the connection security writes: the level
// reminder, the two lists, the cells of the connections in every sort order.
#include "admin/securite/FichePanneauControleSecuriteClientServeur.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/OptionsLibrairies.h"
#include "platform/vcl/standard/Label.h"
#include "tests/admin_securite/SecuriteEssai.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// A report of the connections given (six fields each, already followed by ";") and saturations.
String Rapport(const String& AConnexions, const String& ASaturations = String()) {
  return u"IPPosteConnecte?" + AConnexions + u"?PosteConnecteIdentifie??DateHeureSaturation?" + ASaturations + u"?";
}

class PanneauSecurite : public SecuriteEcran {
 protected:
  // The debug option is global to the program: left on by a test, it would add the points to the
  // cells of the tests that follow.
  void TearDown() override {
    OptionsLibrairies().Debug = false;
    SecuriteEcran::TearDown();
  }
  TFichePanneauControleSecuriteClientServeur& Panneau() { return Ouvrir<TFichePanneauControleSecuriteClientServeur>(); }
  // The texts of column AColonne, row after row.
  static std::vector<String> Colonne(TFichePanneauControleSecuriteClientServeur& APanneau, const String& AColonne) {
    std::vector<String> r;
    // Only the title row is taken off, as this list has no creation row; data rows run from 1 to
    // RowCount - 1. They are read in the current sort order, so tests call Trier first.
    const int lignes = APanneau.QuilloSortedStringListIPPosteConnecte->Liste().RowCount() - 1;
    for (int i = 1; i <= lignes; ++i) r.push_back(APanneau.CellulePosteConnecte(i, AColonne).Texte);
    return r;
  }
  static void Trier(TFichePanneauControleSecuriteClientServeur& APanneau, const char16_t* AColonne) {
    // Makes AColonne the first sort key, which Tri() then reflects.
    APanneau.QuilloSortedStringListIPPosteConnecte->SetNomColParNumTri(1, AColonne);
  }
};

TEST_F(PanneauSecurite, TheReminderAndTheListTitleFollowTheLevelReadAtCreation) {
  const struct {
    int Niveau;
    const char16_t* Rappel;
    const char16_t* Titre;
  } cas[] = {{1, u"Rappel du niveau de sécurité : Désactivé", u"Dernières connexions (60 dernières minutes)"},
             {2, u"Rappel du niveau de sécurité : Faible (seuil de 200 connexions/seconde)", u"Dernières connexions (30 dernières minutes)"},
             {3, u"Rappel du niveau de sécurité : Moyen (seuil de 100 connexions/seconde)", u"Dernières connexions (30 dernières minutes)"},
             {4, u"Rappel du niveau de sécurité : Elevé (seuil de 50 connexions/seconde)", u"Dernières connexions (10 dernières minutes)"}};
  for (const auto& c : cas) {
    // The level is read when the panel is created, so each case needs a new one, opened after its
    // text is stored.
    Fiche.reset();
    Securite->SetParametres(u"version 1.0;NiveauSecurite:" + IntToStr(c.Niveau) + u";");
    TFichePanneauControleSecuriteClientServeur& p = Panneau();
    EXPECT_EQ(p.LabelRappelNiveauSecurite->Caption(), c.Rappel);
    EXPECT_EQ(p.LabelDerniereConnexion->Caption(), c.Titre);
    EXPECT_EQ(p.Labeltitredernieresaturation->Caption(), u"Dernières saturations du serveur sur le réseau local (1 heure)");
  }
  // Read once: a later change shows with the next screen only.
  TFichePanneauControleSecuriteClientServeur& p = static_cast<TFichePanneauControleSecuriteClientServeur&>(*Fiche);
  // The panel still open is the last of the loop, at level 4. Neither Actualiser nor the refresh
  // button may take it to the level 1 stored here.
  Securite->SetParametres(u"version 1.0;NiveauSecurite:1;");
  p.Actualiser();
  p.QuilloSpeedButtonRafraichirClick();
  EXPECT_EQ(p.Niveau(), 4);
  EXPECT_EQ(p.LabelDerniereConnexion->Caption(), u"Dernières connexions (10 dernières minutes)");
}

TEST_F(PanneauSecurite, AnEmptyReportShowsBothListsWithTheirTitleRowsOnly) {
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  EXPECT_EQ(p.QuilloStringListSaturation->Liste().RowCount(), 1);
  EXPECT_EQ(p.QuilloSortedStringListIPPosteConnecte->Liste().RowCount(), 1);
  // Three ways of having nothing to show: no text at all, the expected sections without content,
  // and a section name that is not known.
  for (const String& texte : {String(), Rapport(String()), String(u"Autre?x?")}) {
    p.ChargerRapport(texte);
    EXPECT_EQ(p.QuilloStringListSaturation->Liste().RowCount(), 1);
    EXPECT_EQ(p.QuilloSortedStringListIPPosteConnecte->Liste().RowCount(), 1);
  }
}

TEST_F(PanneauSecurite, TheStateShowsARedSOnlyForASuspendedAddress) {
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  // The third state differs from the first only by its case and must not count as suspended: the
  // comparison is exact. Nor does the number of suspensions matter, only the state field.
  p.ChargerRapport(Rapport(u"En Black-Liste;10.0.0.1;;10:00;1;300;No Black-Liste;10.0.0.2;;10:01;0;5;en black-liste;10.0.0.3;;10:02;0;5;"));
  Trier(p, u"ColPosteconnecteIP");
  const std::vector<String> etats = Colonne(p, u"ColPosteconnecteEtat");
  EXPECT_EQ(etats, (std::vector<String>{u"S", u"", u""}));
  const TypeCellulePosteConnecte s = p.CellulePosteConnecte(1, u"ColPosteconnecteEtat");
  EXPECT_EQ(s.CouleurFond, TColor(255));
  EXPECT_TRUE(s.Centre);
  EXPECT_EQ(p.CellulePosteConnecte(2, u"ColPosteconnecteEtat").CouleurFond, TColor(clWhite));
  // Sorted by state, the suspended address first.
  Trier(p, u"ColPosteconnecteEtat");
  EXPECT_EQ(p.Tri(), TriPosteConnecteEtat);
  EXPECT_EQ(Colonne(p, u"ColPosteconnecteIP"), (std::vector<String>{u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}));
}

TEST_F(PanneauSecurite, SortedByAddressTheMachinesOfAnAddressGoInItalicsUnderItsBoldHead) {
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  p.ChargerRapport(Rapport(u"No;10.0.0.9;POSTE-B;10:05;0;1;No;10.0.0.9;;10:01;0;1;No;10.0.0.9;POSTE-A;10:03;0;1;"
                           u"No;2.0.0.1;SEUL;10:02;0;1;No;10.0.0.10;;10:04;0;1;"));
  Trier(p, u"ColPosteconnecteIP");
  ASSERT_EQ(p.Tri(), TriPosteConnecteIP);
  // Addresses as numbers: 2.0.0.1 before 10.0.0.9 before 10.0.0.10.
  EXPECT_EQ(Colonne(p, u"ColPosteconnecteIP"), (std::vector<String>{u"2.0.0.1 - SEUL", u"10.0.0.9", u"   POSTE-A (10.0.0.9)",
                                                                     u"   POSTE-B (10.0.0.9)", u"10.0.0.10"}));
  const unsigned styles[] = {0, fsBold, fsItalic, fsItalic, fsBold};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.CellulePosteConnecte(i + 1, u"ColPosteconnecteIP").Style, styles[i]) << i;
  // By time, the address and its machine on one line.
  Trier(p, u"ColPosteconnecteHeure");
  EXPECT_EQ(Colonne(p, u"ColPosteconnecteIP"), (std::vector<String>{u"10.0.0.9", u"2.0.0.1 - SEUL", u"10.0.0.9 - POSTE-A",
                                                                     u"10.0.0.10", u"10.0.0.9 - POSTE-B"}));
  EXPECT_EQ(Colonne(p, u"ColPosteconnecteHeure"), (std::vector<String>{u"10:01", u"10:02", u"10:03", u"10:04", u"10:05"}));
  EXPECT_EQ(p.CellulePosteConnecte(1, u"ColPosteconnecteIP").Style, 0u);
}

TEST_F(PanneauSecurite, SuspensionsAndPointsFollowTheDebugOption) {
  // The points, 12 throughout, show in brackets only with the debug option. Zero suspensions show
  // as nothing, and red depends on the suspensions alone: "(12)" stays black and "3" is red with
  // or without debug.
  const struct {
    bool Debug;
    const char16_t* Suspensions;
    const char16_t* Texte;
    bool Rouge;
  } cas[] = {{false, u"0", u"", false}, {true, u"0", u"(12)", false}, {false, u"3", u"3", true}, {true, u"3", u"3, (12)", true}};
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  for (const auto& c : cas) {
    // Set before the report is loaded and the cell read, for each case.
    OptionsLibrairies().Debug = c.Debug;
    p.ChargerRapport(Rapport(String(u"No;10.0.0.1;;10:00;") + c.Suspensions + u";12;"));
    const TypeCellulePosteConnecte cellule = p.CellulePosteConnecte(1, u"ColPosteconnecteNbSusp");
    EXPECT_EQ(cellule.Texte, c.Texte) << c.Debug << " " << Utf8Encode(c.Suspensions);
    EXPECT_EQ(cellule.CouleurTexte, c.Rouge ? TColor(255) : TColor(clBlack));
  }
  // Sorted by suspensions: most first.
  OptionsLibrairies().Debug = false;
  p.ChargerRapport(Rapport(u"No;10.0.0.1;;10:00;1;0;No;10.0.0.2;;10:00;7;0;No;10.0.0.3;;10:00;0;0;"));
  Trier(p, u"ColPosteconnecteNbSusp");
  // The entry with zero suspensions comes last and its cell is empty, not "0".
  EXPECT_EQ(Colonne(p, u"ColPosteconnecteNbSusp"), (std::vector<String>{u"7", u"1", u""}));
}

TEST_F(PanneauSecurite, ReportFieldsThatDoNotReadGiveZerosAndTheSaturationsComeInOrder) {
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  p.ChargerRapport(Rapport(u"No;pas une adresse;M;plus tard;beaucoup;-;", u"14/12/2026 10:05;13/12/2026 23:59;"));
  Trier(p, u"ColPosteconnecteIP");
  EXPECT_EQ(p.CellulePosteConnecte(1, u"ColPosteconnecteIP").Texte, u"0.0.0.0 - M");
  EXPECT_EQ(p.CellulePosteConnecte(1, u"ColPosteconnecteHeure").Texte, u"00:00");
  EXPECT_EQ(p.CellulePosteConnecte(1, u"ColPosteconnecteNbSusp").Texte, u"");
  // The title row and two saturations; ASSERT because the cells of rows 1 and 2 are read next.
  ASSERT_EQ(p.QuilloStringListSaturation->Liste().RowCount(), 3);
  EXPECT_EQ(p.CelluleSaturation(1, u"ColSaturationDate"), u"13/12/2026");
  EXPECT_EQ(p.CelluleSaturation(1, u"ColSaturationHeure"), u"23:59");
  EXPECT_EQ(p.CelluleSaturation(2, u"ColSaturationDate"), u"14/12/2026");
  EXPECT_EQ(p.CelluleSaturation(2, u"ColSaturationHeure"), u"10:05");

  TDateTime d = 0;
  // In turn: empty, a day out of range, minutes out of range, hours without minutes, a colon with
  // nothing after it, a letter O in place of a zero, and text after the time.
  for (const char16_t* faux : {u"", u"32/01/2026 10:00", u"10:61", u"14/12/2026 10", u"10:00:", u"1O:00", u"10:00 x"})
    EXPECT_FALSE(LireDateHeureAffichage(faux, d)) << Utf8Encode(faux);
  EXPECT_TRUE(LireDateHeureAffichage(u"14/12/2026 10:05:30", d));
  // Writing the value back shows that the seconds, optional in the text, were kept. In this format
  // "nn" is the minutes and "mm" the month.
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn:ss", d), u"14/12/2026 10:05:30");
}

TEST_F(PanneauSecurite, RefreshReadsTheLiveReportOfTheConnectionSecurity) {
  Securite->SetParametres(u"version 1.0;NiveauSecurite:4;");
  TFichePanneauControleSecuriteClientServeur& p = Panneau();
  EXPECT_EQ(p.QuilloSortedStringListIPPosteConnecte->Liste().RowCount(), 1);
  // A failed identification from an address, scored by the real blacklist.
  Blacklist.EnregistrerResultatEvenement(u"Identification", u"192.0.2.7", u"POSTE-7", true, u"essai");
  // The event alone is not expected to change the open panel; the button makes it read the report
  // again.
  p.QuilloSpeedButtonRafraichirClick();
  ASSERT_EQ(p.QuilloSortedStringListIPPosteConnecte->Liste().RowCount(), 2);
  Trier(p, u"ColPosteconnecteHeure");
  // Sorted by time, the line starts with the address, here 9 characters long. What follows it,
  // such as the machine name, is left out of the comparison.
  EXPECT_EQ(p.CellulePosteConnecte(1, u"ColPosteconnecteIP").Texte.substr(0, 9), u"192.0.2.7");
}

TEST_F(PanneauSecurite, ThePanelMatchesItsReference) {
  Securite->SetParametres(u"version 1.0;NiveauSecurite:4;");
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  gestion->SetJeuCouleurs(1, azur);
  std::unique_ptr<TWinControl> composant = gestion->CreerFiche([this](TWinControl*) -> std::unique_ptr<TWinControl> {
    return CreerFichePanneauControleSecuriteClientServeur(&Forme);
  });
  // Only a view of the panel to reach its own methods; composant remains the owner.
  auto* p = dynamic_cast<TFichePanneauControleSecuriteClientServeur*>(composant.get());
  ASSERT_NE(p, nullptr);
  composant->SetBounds(0, 0, 824, 462);
  // Brings the different looks into one picture: a suspended address in red with two machines
  // under it, a machine alone on its line, suspensions and two saturations.
  p->ChargerRapport(Rapport(u"En Black-Liste;10.0.0.9;;10:01;2;250;No;10.0.0.9;POSTE-A;10:03;0;12;No;10.0.0.9;POSTE-B;10:05;0;3;"
                            u"No;192.168.1.20;SALLE-12;10:04;1;40;",
                            u"14/12/2026 10:05;14/12/2026 10:20;"));
  // Done before the window is shown, so that the capture has the heads and their machines in
  // place.
  Trier(*p, u"ColPosteconnecteIP");
  Forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  EXPECT_EQ(ComparerAReference(Forme.Capturer(), "panneau-controle-securite.png"), "");
}

}  // namespace
