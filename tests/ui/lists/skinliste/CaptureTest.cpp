// The text capture of a list: what the cells draw, row by row, whatever the view shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "application/traduction/ChangementDeLangue.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/lists/grille/QuilloDrawAbstractList.h"
#include "ui/lists/skinliste/CanvasExportCSV.h"
#include "ui/lists/skinliste/CaptureTexteListe.h"
#include "tests/ui/controls/skins/OutilsTest.h"

namespace {

std::u16string U(const std::string& A) { return Utf8Decode(A); }

// A list on a form that is never shown; each cell draws what ADessin writes for it.
struct TListeCapturee {
  using TDessin = std::function<void(TCanvas& C, int ACol, int ARow)>;
  explicit TListeCapturee(TDessin ADessin) : Dessin(std::move(ADessin)) {
    Forme.SetBounds(0, 0, 300, 200);
    auto liste = std::make_unique<TQuilloDrawAbstractList>(&Forme);
    Liste = liste.get();
    Forme.Posseder(std::move(liste));
    Liste->SetBounds(0, 0, 120, 80);
    Liste->OnDrawCell = [this](TQuilloDrawAbstractList* AListe, int ACol, int ARow, const TRect&, TListQuilloDrawState) {
      Dessin(*AListe->CanvasCourant(), ACol, ARow);
    };
  }
  std::vector<std::u16string> Capturer(char16_t ASeparateur = u'\t', std::vector<std::u16string>* ANoms = nullptr,
                                       const TSurAccederHintEvent& AHandler = nullptr,
                                       IFournisseurTexteRemplacementImage* AConvertisseur = nullptr) {
    std::vector<std::u16string> lignes;
    CaptureTexteListe(*Liste, ASeparateur, &Forme, lignes, ANoms, NbColonnes, AHandler, AConvertisseur);
    return lignes;
  }
  TCustomForm Forme;
  TQuilloDrawAbstractList* Liste = nullptr;
  TDessin Dessin;
  int NbColonnes = 0;
};

void EcrireColRow(TCanvas& C, int ACol, int ARow) {
  C.TextOut(0, 0, U(std::to_string(ACol) + "," + std::to_string(ARow)));
}

}  // namespace

TEST(TexteDelimite, CellsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    std::vector<std::u16string> Cellules;
    char16_t Delimiteur;
    std::u16string Attendu;
  } cas[] = {
      {{u"a", u"b"}, u'\t', u"a\tb"},
      {{u"a\tb", u"c"}, u'\t', u"\"a\tb\"\tc"},
      {{u"a b"}, u'\t', u"\"a b\""},
      {{u"a b"}, u' ', u"\"a b\""},
      {{u"dit \"oui\""}, u'\t', u"\"dit \"\"oui\"\"\""},
      {{u"x\"y"}, u'\t', u"\"x\"\"y\""},
      {{u"ligne\r\nsuite"}, u'\t', u"\"ligne\r\nsuite\""},
      {{u""}, u'\t', u"\"\""},
      {{u"a", u"", u"b"}, u'\t', u"a\t\tb"},
      {{u"", u""}, u'\t', u"\t"},
      {{u"élève;x"}, u'\t', u"élève;x"},
      {{}, u'\t', u""},
  };
  for (const auto& c : cas) EXPECT_EQ(TexteDelimite(c.Cellules, c.Delimiteur), c.Attendu) << Utf8Encode(c.Attendu);
}

TEST(CanvasExportCSV, RemembersTextsJoinedByOneSpaceAndTheLastPicture) {
  TCanvasExportCSV c;
  TBitmap a(2, 2), b(3, 3);
  TRect r = Rect(0, 0, 10, 10);
  c.TextOut(1, 1, u"un");
  c.TextRect(r, 0, 0, u"deux");
  c.TextRect(r, u"trois", DT_LEFT);
  c.Draw(0, 0, a);
  c.Draw(0, 0, b, 128);
  // Everything else draws nothing, and says nothing.
  c.FillRect(r);
  c.LineTo(5, 5);
  EXPECT_EQ(c.GetTexte(), u"un deux trois");
  EXPECT_EQ(c.GetGraphic(), &b);
  c.ViderInfos();
  EXPECT_EQ(c.GetTexte(), u"");
  EXPECT_EQ(c.GetGraphic(), nullptr);
  // An empty text after another still adds the space; alone it adds nothing.
  c.AjouterTexte(u"");
  EXPECT_EQ(c.GetTexte(), u"");
  c.AjouterTexte(u"a");
  c.AjouterTexte(u"");
  EXPECT_EQ(c.GetTexte(), u"a ");
}

TEST(CaptureTexteListe, KeepsTitlesDropsTheCreationRowTakesWhatIsOutOfViewAndLeavesTheScroll) {
  TListeCapturee l(EcrireColRow);
  l.Liste->SetColCount(6);
  l.Liste->SetRowCount(40);
  l.Liste->SetFixedRows(2);
  l.Liste->SetQuilloOptions(AvecMultiSelec | AvecCreation);
  l.Liste->SetTopRow(20);
  l.Liste->SetLeftCol(3);
  int sauver = 0, premier = 0, avancer = 0, restaurer = 0;
  l.Liste->SurSauverPointeurs = [&](TWinControl*) { ++sauver; };
  l.Liste->SurAccederAuPremier = [&](TWinControl*, TListCoord c) { premier += c.Y; };
  l.Liste->SurAvancer = [&](TWinControl*, TListCoord) { ++avancer; };
  l.Liste->SurRestaurerPointeurs = [&](TWinControl*) { ++restaurer; };
  const std::vector<std::u16string> lignes = l.Capturer();
  ASSERT_EQ(lignes.size(), 39u);
  EXPECT_EQ(lignes[0], u"0,0\t1,0\t2,0\t3,0\t4,0\t5,0");
  // Row 1 is the creation row: the next line is the first data row.
  EXPECT_EQ(lignes[1], u"0,2\t1,2\t2,2\t3,2\t4,2\t5,2");
  EXPECT_EQ(lignes[38], u"0,39\t1,39\t2,39\t3,39\t4,39\t5,39");
  EXPECT_EQ(l.NbColonnes, 6);
  EXPECT_EQ(l.Liste->GetTopRow(), 20);
  EXPECT_EQ(l.Liste->GetLeftCol(), 3);
  // The owner's cursor is driven as in painting, from the first data row, and put back.
  EXPECT_EQ(sauver, 1);
  EXPECT_EQ(premier, 2);
  EXPECT_EQ(avancer, 37);
  EXPECT_EQ(restaurer, 1);
  EXPECT_EQ(l.Liste->CanvasCourant(), nullptr) << "substitute canvas taken back";
}

TEST(CaptureTexteListe, AListWithoutDataRowsGivesItsTitleLinesAndDoesNotTouchTheCursor) {
  TListeCapturee l(EcrireColRow);
  l.Liste->SetColCount(2);
  l.Liste->SetRowCount(1);
  l.Liste->SetFixedRows(1);
  bool touche = false;
  l.Liste->SurSauverPointeurs = [&](TWinControl*) { touche = true; };
  l.Liste->SurRestaurerPointeurs = [&](TWinControl*) { touche = true; };
  EXPECT_EQ(l.Capturer(), std::vector<std::u16string>{u"0,0\t1,0"});
  EXPECT_FALSE(touche);
}

TEST(CaptureTexteListe, TwoTextsOfACellAreJoinedByOneSpaceAndQuoted) {
  TListeCapturee l([](TCanvas& C, int ACol, int ARow) {
    C.TextOut(0, 0, u"Dupont");
    if (ACol == 1) C.TextOut(0, 10, u"Jean");
  });
  l.Liste->SetColCount(2);
  l.Liste->SetRowCount(2);
  const std::vector<std::u16string> lignes = l.Capturer();
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[1], u"Dupont\t\"Dupont Jean\"");
  // Searched with spaces as delimiter, the same cell is quoted too.
  EXPECT_EQ(l.Capturer(u' ')[1], u"Dupont \"Dupont Jean\"");
}

namespace {

// A cache over a resource module holding the check marks, listening to a language notifier of
// its own.
struct TCacheEssai {
  TCacheEssai() {
    // The binary's shared module holds the check marks.
    InstallerModuleRessources();
    Dossier = std::filesystem::temp_directory_path() / ("capture-" + std::to_string(::getpid()));
    Langue = std::make_unique<TChangementDeLangue>(Utf8Decode(Dossier.string() + "/"), u"Programme.lng");
    Cache = Ref<TGestionCacheImages>(Creer<TGestionCacheImages>(Langue.get()));
  }
  ~TCacheEssai() {
    Cache = nullptr;
    Langue.reset();
  }
  std::filesystem::path Dossier;
  std::unique_ptr<TChangementDeLangue> Langue;
  Ref<TGestionCacheImages> Cache;
};

}  // namespace

TEST(CaptureTexteListe, APictureGivesTheHandlersTextElseTheConvertersElseItsColumnNameOnce) {
  TCacheEssai cache;
  const TImagePartagee coche = cache.Cache->GetImage(TClasseGraphique::Png, u"CocheGrise", false);
  const TBitmap autre(4, 4);
  // Column 0 a text, column 1 the cached check mark, column 2 a picture of its own.
  TListeCapturee l([&](TCanvas& C, int ACol, int ARow) {
    if (ARow == 0 || ACol == 0) {
      C.TextOut(0, 0, u"t");
      return;
    }
    C.Draw(0, 0, ACol == 1 ? *coche : autre);
  });
  l.Liste->SetColCount(3);
  l.Liste->SetRowCount(4);
  const struct {
    bool Handler;
    bool Convertisseur;
    std::u16string Ligne;
    std::vector<std::u16string> Noms;
  } cas[] = {
      {false, false, u"t\t\t", {u""}},
      {false, true, u"t\t(X)\t", {u""}},
      {true, false, u"t\tcolonne2-ligne1\t", {u"Photo"}},
      // The handler comes first; the converter knows only the cached check mark.
      {true, true, u"t\tcolonne2-ligne1\t", {u"Photo"}},
  };
  for (const auto& c : cas) {
    std::vector<std::u16string> noms;
    // The handler names every picture column; it has a text for display column 2 only.
    const TSurAccederHintEvent handler = [&](TWinControl* ASender, int AColonne, int ALigne, std::u16string& ANom, int&) {
      EXPECT_EQ(ASender, &l.Forme);
      ANom = u"Photo";
      return AColonne == 2 ? U("colonne2-ligne" + std::to_string(ALigne)) : std::u16string();
    };
    const std::vector<std::u16string> lignes =
        l.Capturer(u'\t', &noms, c.Handler ? handler : nullptr, c.Convertisseur ? cache.Cache.get() : nullptr);
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[1], c.Ligne) << Utf8Encode(c.Ligne);
    EXPECT_EQ(noms, c.Noms);
  }
}
