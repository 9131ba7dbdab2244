// The selection frame with captions and a column set, on an offscreen form: columns moved and
// resized with the mouse, mirrored into the set, the check column kept first, caption providers
// and titles from the set.
#include <gtest/gtest.h>

#include "tests/ui/lists/selection/SelectionEssai.h"
#include "ui/lists/selection/ChoixColonne.h"
#include "ui/lists/selection/FrameSelec.h"

namespace {

// A form holding one frame of three columns (check column first when asked), with a title row.
struct TFrameEssai {
  explicit TFrameEssai(uint32_t AOptions) {
    InstallerModuleRessources();
    Fiche.SetBounds(0, 0, 520, 400);
    Frame = TFrameSelec::Nouvelle(&Fiche, true);
    Frame->SetBounds(10, 10, Frame->Width(), Frame->Height());
    Colonnes.Ajouter(0, u"Nom de famille", u"Nom", 100);
    Colonnes.Ajouter(1, u"Prénom", u"Pré.", 80);
    Colonnes.Ajouter(2, u"Ville", u"V.", 60);
    Frame->ListeColonnes = &Colonnes;
    Frame->DefinirColonnes({0, 1, 2}, {100, 80, 60});
    Frame->DefinirLignesTitre({0});
    Contenu = Ref<TContenuEssai>(Creer<TContenuEssai>(4));
    EXPECT_TRUE(Frame->SetContenu(Contenu, AOptions | OptSelecLargeursFixes));
    Fiche.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Fiche.Handle()));
  }
  TQuilloStringList& Grille() { return Frame->ListeChoix().Liste(); }
  int Decalage() const { return Frame->EstListeCoches() ? 1 : 0; }
  // Drags the right border of grid column ACol on the title row by ADx pixels.
  void Elargir(int ACol, int ADx) {
    const TRect r = Grille().CellRect(ACol, 0);
    const QPoint depart(r.Right, (r.Top + r.Bottom) / 2);
    QWidget* w = Grille().ClientHandle();
    QTest::mouseMove(w, depart);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, depart);
    QTest::mouseMove(w, depart + QPoint(ADx / 2, 0));
    QTest::mouseMove(w, depart + QPoint(ADx, 0));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, depart + QPoint(ADx, 0));
  }
  std::vector<int> LargeursGrille() {
    std::vector<int> r;
    for (int i = 0; i < 3; ++i) r.push_back(Grille().GetColWidths(i + Decalage()));
    return r;
  }
  TFicheKv Fiche;
  TListeColonnes Colonnes;
  std::unique_ptr<TFrameSelec> Frame;
  Ref<TContenuEssai> Contenu;
};

}  // namespace

TEST(FrameSelec, InACheckListTheCheckColumnStaysFirstAndMovesAreMirroredIntoTheSet) {
  TFrameEssai e(OptSelecCoches);
  ASSERT_TRUE(e.Grille().SurColonneDeplacable);
  EXPECT_FALSE(e.Grille().SurColonneDeplacable(&e.Grille(), 0, 2)) << "the check column cannot be moved";
  EXPECT_FALSE(e.Grille().SurColonneDeplacable(&e.Grille(), 2, 0)) << "nothing goes onto it";
  EXPECT_TRUE(e.Grille().SurColonneDeplacable(&e.Grille(), 1, 3));
  EXPECT_TRUE(e.Frame->ListeChoix().AvecBouton(blExportCSV)) << "on by default";
  // The grid moves its first data column to the end.
  e.Grille().OnColumnMoved(&e.Grille(), 1, 3);
  EXPECT_EQ(e.Frame->Colonnes(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(e.Frame->Largeurs(), (std::vector<int>{80, 60, 100}));
  EXPECT_EQ(e.Colonnes.ColonneDeNumero(0)->Rang, 3);
  EXPECT_EQ(e.Colonnes.ColonneDeNumero(1)->Rang, 1);
  EXPECT_EQ(e.Colonnes.ColonneDeNumero(2)->Rang, 2);
  // A move that involves the check column changes nothing.
  e.Frame->SurColonneDeplacee(0, 2);
  EXPECT_EQ(e.Frame->Colonnes(), (std::vector<int>{1, 2, 0}));

  TFrameEssai sansCoches(0);
  EXPECT_TRUE(sansCoches.Grille().SurColonneDeplacable(&sansCoches.Grille(), 0, 2));
}

TEST(FrameSelec, WideningAColumnTakesTheWidthFromTheLastDownToTwenty) {
  struct Cas {
    int Elargissement;
    std::vector<int> Largeurs;
    bool Relayout;
  };
  for (const Cas& c : {Cas{30, {130, 80, 30}, false}, Cas{50, {150, 80, 20}, true}}) {
    SCOPED_TRACE(c.Elargissement);
    TFrameEssai e(OptSelecCoches);
    const int largeurAvant = e.Frame->Width();
    e.Elargir(1, c.Elargissement);
    EXPECT_EQ(e.Frame->Largeurs(), c.Largeurs);
    EXPECT_EQ(e.LargeursGrille(), c.Largeurs);
    EXPECT_EQ(e.Colonnes.ColonneDeNumero(0)->Largeur, c.Largeurs[0]);
    EXPECT_EQ(e.Colonnes.ColonneDeNumero(2)->Largeur, c.Largeurs[2]);
    // Laid out again with the new total, or the same total kept.
    EXPECT_EQ(e.Frame->Width() - largeurAvant, c.Relayout ? c.Elargissement - 40 : 0);
  }
}

TEST(FrameSelec, CaptionProvidersAndTitlesFromTheColumnSet) {
  TFrameEssai e(0);
  TKvSkinListe& liste = e.Frame->ListeChoix();
  e.Frame->SetExtraction([] { return std::u16string(); });
  EXPECT_TRUE(liste.LibelleExtraction().Visible()) << "an empty caption: visible";
  EXPECT_TRUE(liste.LibelleExtraction().Automatique) << "and computed by the list";
  EXPECT_FALSE(e.Frame->ExtractionFournie());
  int appels = 0;
  e.Frame->SetExtraction([&] { return u"Extraction " + IntToStr(++appels); });
  EXPECT_FALSE(liste.LibelleExtraction().Automatique);
  e.Frame->SetLibelleSelection([] { return std::u16string(u"2 choisis"); });
  e.Frame->ActualiserSelection(true);
  EXPECT_EQ(liste.LibelleExtraction().Caption(), u"Extraction " + IntToStr(appels));
  EXPECT_EQ(liste.LibelleSelection().Caption(), u"2 choisis");
  e.Frame->SetExtraction(nullptr);
  EXPECT_FALSE(liste.LibelleExtraction().Visible());

  TBitmap mesure(1, 1);
  mesure.Canvas().Font = e.Grille().Font;
  const int longue = mesure.Canvas().TextWidth(u"Nom de famille");
  EXPECT_EQ(e.Frame->TitreColonne(0, longue + 7, mesure.Canvas()), u"Nom de famille");
  EXPECT_EQ(e.Frame->TitreColonne(0, longue + 6, mesure.Canvas()), u"Nom") << "a long name as wide as the cell less 6";
  EXPECT_EQ(e.Frame->TitreColonne(9, 100, mesure.Canvas()), u"") << "a column the set does not describe";
}
