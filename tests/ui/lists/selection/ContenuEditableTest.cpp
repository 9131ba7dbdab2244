// The editable content over the data servers of a real user base: creation, modification and
// cell edits through the frame, and what the rows show while an edit lasts.
#include <gtest/gtest.h>

#include <deque>

#include "tests/ui/lists/selection/BaseSelectionEssai.h"
#include "ui/lists/selection/ContenuServeurDonnees.h"

namespace {

// Column 0 the system name, 1 the published name, 2 whether it is synchronised. Each entry takes
// the next of Saisies (an empty text refuses it) and records what the row being edited shows.
class TContenuServeursEssai : public TContenuSelecXiServeurDonnees {
 public:
  // The rows follow the system name index, so they are sorted by that name. The table is only
  // borrowed and has to outlive the content; it is used at once and must not be null.
  TContenuServeursEssai(TXiServeurDonnees* AXi, const std::vector<Cardinal>& ASelection)
      : TContenuSelecXiServeurDonnees(AXi->IndexNomSysteme(), ASelection), Xi(AXi) {}
  TXiServeurDonnees* Xi;
  std::deque<std::u16string> Saisies;
  // The row's three texts at each entry.
  std::vector<std::vector<std::u16string>> Vus;
  // When set, CreerArticle falls back on the base class, which lets a test see what happens when
  // no article is created.
  bool CreationDeBase = false;

  // Sets the system name only; the other fields keep the table's defaults, such as Synchronise,
  // which shows as "oui".
  void InitialiserNouveau(TypeServeurDonnees& ARecord) override { ARecord.NomSysteme = u"Nouveau"; }
  void CreerArticle(const TypeServeurDonnees& ARecord, Cardinal& AArticle) override {
    if (CreationDeBase) return TContenuSelecXiServeurDonnees::CreerArticle(ARecord, AArticle);
    // The record received is constant, so a copy is completed. Deriving the GUID from the system
    // name, "Chopin-guid" for Chopin, gives servers of different names different ones.
    TypeServeurDonnees r = ARecord;
    r.GUID = r.NomSysteme + u"-guid";
    AArticle = Xi->CreerArticle(r);
  }
  void ModifierArticle(const TypeServeurDonnees& ARecord, Cardinal AArticle) override { Xi->ModifierArticle(AArticle, ARecord); }
  // Stores the whole record whichever column was edited, so the column number is not needed.
  void ModifierCellule(Cardinal AArticle, const TypeServeurDonnees& ARecord, int) override { Xi->ModifierArticle(AArticle, ARecord); }
  void GetTexteContenu(Cardinal, const TypeServeurDonnees& ARecord, std::u16string& ATexte, TypeFondCellule&, int AColonne) override {
    ATexte = AColonne == 0 ? ARecord.NomSysteme : AColonne == 1 ? ARecord.NomPublie : ARecord.Synchronise ? u"oui" : u"non";
  }
  // Notes the row's texts before taking the entry, so Vus shows the effect of the earlier entries
  // and not of this one. An empty entry, or none left, returns false before the record is touched.
  // Only columns 0 and 1 are declared editable, so whatever is not 0 is the published name.
  bool SaisirCellule(TListeSelec* AListe, int AColonne, TypeServeurDonnees& ARecord, const TRect&, int ALigne) override {
    std::vector<std::u16string> vus;
    for (int c = 0; c < 3; ++c) {
      TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
      std::u16string texte;
      GetTexteCellule(AListe, c, ALigne, fond, texte);
      vus.push_back(texte);
    }
    Vus.push_back(vus);
    const std::u16string saisie = Saisies.empty() ? u"" : Saisies.front();
    if (!Saisies.empty()) Saisies.pop_front();
    if (saisie.empty()) return false;
    (AColonne == 0 ? ARecord.NomSysteme : ARecord.NomPublie) = saisie;
    return true;
  }

 protected:
  ~TContenuServeursEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

class ContenuEditable : public BaseSelectionEssai {
 protected:
  void SetUp() override {
    // The base class opens the user base and publishes its manager, so it comes first: creating
    // the servers needs both.
    BaseSelectionEssai::SetUp();
    Serveur = CreerServeur(u"Berlioz");
    CreerServeur(u"Debussy");
    Contenu = Ref<TContenuServeursEssai>(Creer<TContenuServeursEssai>(&Serveurs(), std::vector<Cardinal>{}));
    Liste().DefinirColonnes({0, 1, 2}, {100, 100, 60});
    // With two editable columns, a creation or a modification asks for at most two entries, the
    // system name and then the published name. Column 2 is only shown.
    Liste().DefinirColonnesEditables({0, 1}, {0, 1});
    ASSERT_TRUE(Liste().SetContenu(Contenu, OptSelecCreation | OptSelecModificationCellule));
  }
  TListeSelec& Liste() { return *Forme.Liste; }
  // Reads the text through the content, as the list does. Row -1 is the creation row.
  std::u16string Texte(int ALigne, int AColonne) {
    TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
    std::u16string texte;
    Contenu->GetTexteCellule(&Liste(), AColonne, ALigne, fond, texte);
    return texte;
  }
  std::vector<std::u16string> Ligne(int ALigne) { return {Texte(ALigne, 0), Texte(ALigne, 1), Texte(ALigne, 2)}; }

  Cardinal Serveur = 0;
  TListeSelecEssai Forme;
  Ref<TContenuServeursEssai> Contenu;
};

using Textes = std::vector<std::u16string>;

}  // namespace

TEST_F(ContenuEditable, ACreationShowsTheDefaultsThenTheEntriesAndCancellingLeavesNothing) {
  const Cardinal avant = Serveurs().GetNombreArticles();
  // The second entry refused: the creation is cancelled.
  Contenu->Saisies = {u"Chopin", u""};
  // "Chopin" is accepted and the empty second entry refuses, so the whole creation is given up,
  // including the value already entered.
  EXPECT_FALSE(Liste().Creer());
  ASSERT_EQ(Contenu->Vus.size(), 2u);
  EXPECT_EQ(Contenu->Vus[0], (Textes{u"Nouveau", u"", u"oui"})) << "the table's defaults completed by InitialiserNouveau";
  EXPECT_EQ(Contenu->Vus[1], (Textes{u"Chopin", u"", u"oui"})) << "then the value entered";
  EXPECT_EQ(Serveurs().GetNombreArticles(), avant);
  EXPECT_EQ(Ligne(-1), (Textes{u"", u"", u""})) << "the creation row empty again";
  // Zero means that no article is being edited; a cancelled edit has to come back to it.
  EXPECT_EQ(Contenu->Editeur().NumeroArticleEnEdition(), 0u);

  // Both entries accepted: the record is created and selected alone.
  Contenu->Saisies = {u"Chopin", u"chopin-pub"};
  EXPECT_TRUE(Liste().Creer());
  ASSERT_EQ(Serveurs().GetNombreArticles(), avant + 1);
  const Cardinal cree = Serveurs().ChercherParNomSysteme(u"Chopin");
  ASSERT_NE(cree, 0u);
  EXPECT_EQ(Serveurs().LireArticle(cree).NomPublie, u"chopin-pub");
  // The selection was empty before; the new article's number, handed back by CreerArticle, is now
  // its only member.
  EXPECT_EQ(Contenu->Selection().Objets.Items(), std::vector<Cardinal>{cree});
  // In the order of system names Berlioz is row 0, Chopin row 1 and Debussy row 2.
  EXPECT_EQ(Ligne(1), (Textes{u"Chopin", u"chopin-pub", u"oui"})) << "sorted between the two others";
  EXPECT_EQ(Ligne(-1), (Textes{u"", u"", u""}));
}

TEST_F(ContenuEditable, ACancelledModificationLeavesTheStoredRecordShown) {
  // Row 0 is Berlioz. The first column entered, the second refused.
  Contenu->Saisies = {u"Bizet", u""};
  int ligne = 0;
  EXPECT_FALSE(Liste().Modifier(ligne));
  ASSERT_EQ(Contenu->Vus.size(), 2u);
  EXPECT_EQ(Contenu->Vus[1][0], u"Bizet") << "the row shows the edited values while the edit lasts";
  // The row went back to the stored name because "Bizet" had only reached the record being edited,
  // not the table.
  EXPECT_EQ(Ligne(0)[0], u"Berlioz");
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomSysteme, u"Berlioz");
  EXPECT_EQ(Contenu->Editeur().NumeroArticleEnEdition(), 0u);

  Contenu->Saisies = {u"Bizet", u"bizet-pub"};
  ligne = 0;
  EXPECT_TRUE(Liste().Modifier(ligne));
  // Read by article number and not by row, as a changed system name could move the row.
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomSysteme, u"Bizet");
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomPublie, u"bizet-pub");
}

TEST_F(ContenuEditable, ACellEditStoresAtOnceAndARefusedOneStoresNothing) {
  int ligne = 0;
  Contenu->Saisies = {u""};
  EXPECT_FALSE(Liste().EditerCellule(ligne, 1, TRect{}));
  // The published name was empty at the start and remains so after the refusal.
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomPublie, u"");
  Contenu->Saisies = {u"berlioz-pub"};
  EXPECT_TRUE(Liste().EditerCellule(ligne, 1, TRect{}));
  EXPECT_EQ(Serveurs().LireArticle(Serveur).NomPublie, u"berlioz-pub");
  // A row without an article.
  ligne = 7;
  Contenu->Saisies = {u"x"};
  // Only two servers exist, so row 7 has no article and the edit fails even though an entry was
  // ready.
  EXPECT_FALSE(Liste().EditerCellule(ligne, 1, TRect{}));
}

TEST_F(ContenuEditable, KeepingTheBaseCreationCreatesAndSelectsNothing) {
  Contenu->CreationDeBase = true;
  const Cardinal avant = Serveurs().GetNombreArticles();
  Contenu->Saisies = {u"Chopin", u"chopin-pub"};
  // Success here speaks of the entries, not of the table: both were accepted, but the base class
  // creates no article, so the count does not change.
  EXPECT_TRUE(Liste().Creer()) << "the entries were complete";
  EXPECT_EQ(Serveurs().GetNombreArticles(), avant);
  // With no article created there is no number to select, and the selection must not receive a 0
  // in its place.
  EXPECT_TRUE(Contenu->Selection().Objets.Items().empty());
  EXPECT_TRUE(Liste().GetLignesSelectionnees().empty());
}
