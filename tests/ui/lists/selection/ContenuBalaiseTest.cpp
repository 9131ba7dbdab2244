// The rich content: typed and indented lines in a check list on an offscreen form: summaries of
// groups, echoes between the lines of one object, categories that collapse, the typed search,
// the order of lines, and the sorter's handling of equal keys and over-indented lines.
#include <gtest/gtest.h>

#include "tests/ui/lists/selection/SelectionEssai.h"
#include "ui/lists/selection/ContenuSelecBalaise.h"

namespace {

using L = TContenuSelecBalaise;

// One line: kind, reference, complement, indentation, flags, initial state, text, sort text.
struct TLigneDecrite {
  int Genre;
  Cardinal Ref;
  // Tells apart two lines of the same kind and reference: a check is passed from one to the other
  // only when this is equal too.
  int64_t Complement;
  int Indentation;
  uint32_t Cliquabilite;
  TypeEtatCoche Initial;
  std::u16string Texte;
  // Decides the order and may differ from the text shown, so two lines can have equal sort texts
  // and still be told apart by their rows.
  std::u16string Tri;
};

// A group that starts expanded, has no check box of its own and shows a summary of its members.
// Leaving out cDeployee makes a category start collapsed.
constexpr uint32_t KGroupe = L::cNonSelectionnable | L::cCumulableSiCheck | L::cCategorie | L::cDeployee;

// The lines of Description, each showing its text; the line's position is kept in InfosLibres.
class TContenuLignesEssai : public TContenuSelecBalaise {
 public:
  explicit TContenuLignesEssai(std::vector<TLigneDecrite> ADescription) : Description(std::move(ADescription)) {}
  std::vector<TLigneDecrite> Description;
  int Constructions = 0;

  // Builds new lines from Description and hands over their ownership. Nothing is kept here, so a
  // later build reads Description as it then stands.
  std::unique_ptr<TContenusLignes> ConstruireLignes() override {
    ++Constructions;
    auto lignes = std::make_unique<TContenusLignes>();
    for (std::size_t i = 0; i < Description.size(); ++i) {
      const TLigneDecrite& d = Description[i];
      auto ligne = TContenuLigne::CreateAvecTri(d.Genre, d.Ref, int64_t(d.Complement), d.Indentation, d.Cliquabilite, d.Initial,
                                                TypeSelectionLigne::cSelectionInitiale, d.Tri);
      // Sorting and collapsing make a row's number differ from its place in Description, so the
      // line carries that place itself. The cast fixes the stored type to int64_t, the one
      // GetTexteCellule asks for; reading another type would throw.
      ligne->InfosLibres = int64_t(i);
      lignes->Add(std::move(ligne));
    }
    return lignes;
  }
  void GetTexteCellule(TListeSelec*, int, int ALigne, TypeFondCellule&, std::u16string& ATexte) override {
    // A row with no line behind it gives an empty text.
    const TContenuLigne* ligne = LigneDeRang(ALigne);
    ATexte = ligne == nullptr ? u"" : Description[static_cast<std::size_t>(std::get<int64_t>(ligne->InfosLibres))].Texte;
  }

 protected:
  // With a protected destructor and Creer as a friend, these objects cannot live on the stack or
  // be deleted directly by a test; they are held through Ref.
  ~TContenuLignesEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

class ContenuBalaise : public ::testing::Test {
 protected:
  void SetUp() override {
    Liste().DefinirColonnes({0}, {150});
    Forme.Montrer();
  }
  // Puts a new content in the list, so a test may call it several times on the same form. Check
  // boxes are the default option; the check cell then comes first, so Clic takes 0 for it and 1
  // for the data column.
  void Remplir(std::vector<TLigneDecrite> ALignes, uint32_t AOptions = OptSelecCoches) {
    Contenu = Ref<TContenuLignesEssai>(Creer<TContenuLignesEssai>(std::move(ALignes)));
    ASSERT_TRUE(Liste().SetContenu(Contenu, AOptions));
  }
  TListeSelec& Liste() { return *Forme.Liste; }
  // The texts of the rows, in order.
  std::vector<std::u16string> Rangs() {
    std::vector<std::u16string> r;
    for (int i = 0; i < Liste().RowCount(); ++i) {
      TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
      std::u16string texte;
      Contenu->GetTexteCellule(&Liste(), 0, i, fond, texte);
      r.push_back(texte);
    }
    return r;
  }
  // Row numbers change when a category opens or closes, so the tests look a row up again by its
  // text. Gives -1 when the text is not shown at ADepuis or after.
  int Rang(const std::u16string& ATexte, int ADepuis = 0) {
    const auto rangs = Rangs();
    for (int i = ADepuis; i < static_cast<int>(rangs.size()); ++i)
      if (rangs[static_cast<std::size_t>(i)] == ATexte) return i;
    return -1;
  }
  TListeSelecEssai Forme;
  Ref<TContenuLignesEssai> Contenu;
};

using Textes = std::vector<std::u16string>;
const auto D = TypeEtatCoche::cEtatDecoche;

}  // namespace

TEST_F(ContenuBalaise, AGroupSumsUpItsMembers) {
  Remplir({{1, 1, 0, 0, KGroupe, D, u"Profs", u"Profs"},
           {2, 11, 1, 1, 0, D, u"ana", u"ana"},
           {2, 12, 1, 1, 0, D, u"ben", u"ben"},
           {2, 13, 1, 1, 0, D, u"cid", u"cid"}});
  ASSERT_EQ(Rangs(), (Textes{u"Profs", u"ana", u"ben", u"cid"}));
  EXPECT_EQ(Liste().GetEtatCoche(0), TypeEtatCoche::cEtatDecoche);
  // Two of the three members checked make the group mixed, the third makes it checked. Both are
  // the "pseudo" states, which mark a summary and not a check of the group's own.
  Liste().InverserCoche(1, 0);
  Liste().InverserCoche(2, 0);
  EXPECT_EQ(Liste().GetEtatCoche(0), TypeEtatCoche::cEtatPseudoMixte);
  Liste().InverserCoche(3, 0);
  EXPECT_EQ(Liste().GetEtatCoche(0), TypeEtatCoche::cEtatPseudoCoche);
  EXPECT_EQ(Liste().EtatGlobal(), TypeEtatCoche::cEtatPseudoCoche);
  EXPECT_TRUE(Liste().Contenu()->EstLigneNonEditable(&Liste(), 0)) << "no check box of its own";
}

TEST_F(ContenuBalaise, LinesOfOneObjectAreCheckedTogetherOnlyWithTheSameComplement) {
  struct Cas {
    int64_t ComplementDansB;
    bool Ensemble;
  };
  for (const Cas& c : {Cas{1, true}, Cas{2, false}}) {
    SCOPED_TRACE(c.ComplementDansB);
    // Kind 2 and reference 7 appear under both groups. The second line's complement is 1 in the
    // first case, like the first line's, and 2 in the other. The texts differ only so that the two
    // rows can be found.
    Remplir({{1, 1, 0, 0, KGroupe, D, u"A", u"A"},
             {2, 7, 1, 1, 0, D, u"ana-A", u"ana"},
             {1, 2, 0, 0, KGroupe, D, u"B", u"B"},
             {2, 7, c.ComplementDansB, 1, 0, D, u"ana-B", u"ana"}});
    const int a = Rang(u"ana-A"), b = Rang(u"ana-B");
    Forme.Clic(a, 0);
    EXPECT_EQ(Liste().GetEtatCoche(a), TypeEtatCoche::cEtatCoche);
    EXPECT_EQ(Liste().GetEtatCoche(b), c.Ensemble ? TypeEtatCoche::cEtatCoche : TypeEtatCoche::cEtatDecoche);
    // Unchecking ends alike in both cases: the other line follows, or had not been checked at all.
    Forme.Clic(a, 0);
    EXPECT_EQ(Liste().GetEtatCoche(a), TypeEtatCoche::cEtatDecoche);
    EXPECT_EQ(Liste().GetEtatCoche(b), TypeEtatCoche::cEtatDecoche);
  }
}

TEST_F(ContenuBalaise, CollapsingACategoryHidesItsDescendantsWhichItsCheckStillReaches) {
  Remplir({{1, 1, 0, 0, KGroupe, D, u"Profs", u"Profs"},
           {3, 5, 0, 1, L::cNonSelectionnable | L::cCategorie | L::cDeployee, D, u"Maths", u"Maths"},
           {2, 11, 1, 2, 0, D, u"ana", u"ana"},
           {2, 12, 1, 1, 0, D, u"ben", u"ben"},
           {1, 2, 0, 0, KGroupe, D, u"Eleves", u"Eleves"}});
  // Rows are sorted among siblings and not in the order described. "ben" comes after "ana" above
  // but is indented by 1 only, so it belongs to Profs and not to Maths, and is placed before Maths
  // with its child.
  ASSERT_EQ(Rangs(), (Textes{u"Eleves", u"Profs", u"ben", u"Maths", u"ana"}));
  Forme.Clic(Rang(u"Profs"), 1);
  EXPECT_EQ(Rangs(), (Textes{u"Eleves", u"Profs"})) << "a click in a data column collapses it";
  // Its check cell: both hidden members are checked through their lines.
  Forme.Clic(Rang(u"Profs"), 0);
  // Read while the members are still hidden: the summary counts them although they have no row.
  EXPECT_EQ(Liste().GetEtatCoche(Rang(u"Profs")), TypeEtatCoche::cEtatPseudoCoche);
  Forme.Clic(Rang(u"Profs"), 1);
  EXPECT_EQ(Rangs(), (Textes{u"Eleves", u"Profs", u"ben", u"Maths", u"ana"})) << "expanded again, the inner category kept";
  // "ana" lies one level deeper, under Maths, so the check of Profs went down through the inner
  // category.
  EXPECT_EQ(Liste().GetEtatCoche(Rang(u"ana")), TypeEtatCoche::cEtatCoche);
  EXPECT_EQ(Liste().GetEtatCoche(Rang(u"ben")), TypeEtatCoche::cEtatCoche);
}

TEST_F(ContenuBalaise, TheTypedSearchExpandsACollapsedCategoryAndNeverFindsAnExpandedOne) {
  Remplir({{1, 1, 0, 0, L::cNonSelectionnable | L::cCategorie, D, u"Profs", u"Profs"},
           {2, 11, 1, 1, 0, D, u"ana", u"ana"},
           {1, 2, 0, 0, L::cNonSelectionnable | L::cCategorie | L::cDeployee, D, u"Pions", u"Pions"},
           {2, 12, 2, 1, 0, D, u"ben", u"ben"}});
  // Profs lacks cDeployee and starts collapsed, so "ana" has no row.
  ASSERT_EQ(Rangs(), (Textes{u"Pions", u"ben", u"Profs"}));
  Liste().RechercheOrdonnee = false;
  // "P" matches both categories: the expanded one is passed over.
  EXPECT_EQ(Liste().Parseur(u"P"), 2);
  EXPECT_EQ(Rangs(), (Textes{u"Pions", u"ben", u"Profs", u"ana"})) << "the collapsed category found was expanded";
  EXPECT_EQ(Liste().Parseur(u"Pr"), -1) << "now expanded, it is not found";
}

TEST_F(ContenuBalaise, LinesWithoutSortTextKeepTheirOrderAfterTheKindMinusOneLines) {
  Remplir({{2, 1, 0, 0, 0, D, u"b", u""},
           {2, 2, 0, 0, 0, D, u"a", u""},
           {-1, 3, 0, 0, 0, D, u"tous", u""},
           {2, 4, 0, 0, 0, D, u"c", u""}});
  // The line of kind -1 comes first although it was described third; the others, all with an empty
  // sort text, stay in the order b, a, c.
  EXPECT_EQ(Rangs(), (Textes{u"tous", u"b", u"a", u"c"}));
  // With a sort-text method the texts decide within a group.
  Contenu->MethodeTexteTri = [](const L::TContenuLigne& ALigne, int&) { return std::u16string(1, char16_t(u'z' - ALigne.NumeroRef)); };
  // Setting the method does not reorder the rows by itself; this refresh applies it.
  Liste().Actualiser(true);
  EXPECT_EQ(Rangs(), (Textes{u"tous", u"c", u"a", u"b"}));
}

TEST_F(ContenuBalaise, SiblingsWithTheSameTextKeepTheirChildrenAndEveryLineHasARow) {
  Remplir({{1, 1, 0, 0, KGroupe, D, u"Profs-1", u"Profs"},
           {2, 11, 1, 1, 0, D, u"ana", u"ana"},
           {1, 2, 0, 0, KGroupe, D, u"Profs-2", u"Profs"},
           {2, 12, 2, 1, 0, D, u"ben", u"ben"}});
  // The two groups compare as equal, yet each must keep its own child directly below it: equal
  // sort texts must not merge the groups or mix their children.
  EXPECT_EQ(Rangs(), (Textes{u"Profs-1", u"ana", u"Profs-2", u"ben"}));

  // A line two levels deeper than the one before it goes under that line.
  Remplir({{1, 1, 0, 0, KGroupe, D, u"Profs", u"Profs"}, {2, 11, 1, 2, 0, D, u"ana", u"ana"}, {1, 2, 0, 0, KGroupe, D, u"Zoo", u"Zoo"}});
  EXPECT_EQ(Rangs(), (Textes{u"Profs", u"ana", u"Zoo"}));
  // The list counts three rows for three lines; a line lost in sorting would leave a row with
  // nothing behind it.
  for (int i = 0; i < Liste().RowCount(); ++i) EXPECT_NE(Contenu->LigneDeRang(i), nullptr) << i;
}

TEST_F(ContenuBalaise, ALinePassesItsCheckToItsChildrenAndIsUncheckedWithOneOfThem) {
  // Profs is not a category here but an ordinary line with its own check, so its state is the
  // plain checked one and not a summary.
  Remplir({{1, 1, 0, 0, L::cEchoSelectionVersFils, D, u"Profs", u"Profs"},
           {2, 11, 1, 1, 0, D, u"ana", u"ana"},
           {2, 12, 1, 1, 0, D, u"ben", u"ben"}});
  ASSERT_EQ(Rangs(), (Textes{u"Profs", u"ana", u"ben"}));
  Forme.Clic(0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Liste().GetEtatCoche(i), TypeEtatCoche::cEtatCoche) << i;
  // Unchecking "ana" also unchecks Profs, but that does not go back down: "ben" keeps its check.
  Forme.Clic(1, 0);
  EXPECT_EQ(Liste().GetEtatCoche(1), TypeEtatCoche::cEtatDecoche);
  EXPECT_EQ(Liste().GetEtatCoche(2), TypeEtatCoche::cEtatCoche);
  EXPECT_EQ(Liste().GetEtatCoche(0), TypeEtatCoche::cEtatDecoche) << "unchecked with one of its children";
}
