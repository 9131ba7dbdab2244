/*
 * Reads a list as text by having it draw every cell into a canvas that records instead of
 * painting. CaptureTexteListe installs that canvas, moves the data cursor row by row, collects
 * each cell's text or a substitute for its picture, and has TexteDelimite join the row. Two guard
 * objects put the canvas and the cursor back on exit.
 */
#include "ui/lists/skinliste/CaptureTexteListe.h"

#include <algorithm>
#include <cstdint>

#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"
#include "ui/lists/skinliste/CanvasExportCSV.h"

namespace {

// The client the capture lays the list out in: every row and column fits.
constexpr int64_t KClientCapture = 0x3FFFFFFF;

// A cell needs quotes when it contains the delimiter, a quote or a character from 1 up to the
// space.
bool AGuillemeter(const std::u16string& ATexte, char16_t ADelimiteur) {
  return std::any_of(ATexte.begin(), ATexte.end(),
                     [&](char16_t c) { return c == ADelimiteur || c == u'"' || (c >= 1 && c <= u' '); });
}

// The substitute canvas set for the capture and taken back on every path.
class TSubstitution {
 public:
  TSubstitution(TQuilloCustomAbstractList& AListe, TCanvas* ACanvas) : FListe(AListe) { FListe.SetCanvasSubstitut(ACanvas); }
  ~TSubstitution() { FListe.SetCanvasSubstitut(nullptr); }
  TSubstitution(const TSubstitution&) = delete;
  TSubstitution& operator=(const TSubstitution&) = delete;

 private:
  TQuilloCustomAbstractList& FListe;
};

}  // namespace

// With ';' the cells a b, x"y and z become "a b";"x""y";z. Inner quotes are doubled so that they
// do not end the cell.
std::u16string TexteDelimite(const std::vector<std::u16string>& ACellules, char16_t ADelimiteur) {
  // Tells a row with one empty cell from a row without cells, which gives an empty line.
  if (ACellules.size() == 1 && ACellules[0].empty()) return u"\"\"";
  std::u16string ligne;
  for (std::size_t i = 0; i < ACellules.size(); ++i) {
    if (i > 0) ligne += ADelimiteur;
    const std::u16string& cellule = ACellules[i];
    if (!AGuillemeter(cellule, ADelimiteur)) {
      ligne += cellule;
      continue;
    }
    ligne += u'"';
    for (char16_t c : cellule) {
      if (c == u'"') ligne += u'"';
      ligne += c;
    }
    ligne += u'"';
  }
  return ligne;
}

// ALignes is emptied first, but ANomsColonnesImages is only added to, so names from earlier calls
// remain and are not repeated.
void CaptureTexteListe(TQuilloCustomAbstractList& AListe, char16_t ASeparateur, TWinControl* APanneau,
                       std::vector<std::u16string>& ALignes, std::vector<std::u16string>* ANomsColonnesImages,
                       int& ANbColonnes, const TSurAccederHintEvent& AAccederTexteImage,
                       IFournisseurTexteRemplacementImage* AConvertisseur) {
  ALignes.clear();
  ANbColonnes = AListe.ColCount();
  TCanvasExportCSV canvas;
  // Declared after the canvas and so destroyed before it: the list drops its pointer while the
  // canvas still exists.
  TSubstitution substitution(AListe, &canvas);
  const int lv = (AListe.Options() & (goFixedVertLine | goVertLine)) != 0 ? AListe.ListLineWidth() : 0;
  const int lh = (AListe.Options() & (goFixedHorzLine | goHorzLine)) != 0 ? AListe.ListLineWidth() : 0;
  const int fixesLignes = AListe.FixedRows(), fixesColonnes = AListe.FixedCols();
  const bool creation = (AListe.QuilloOptions() & AvecCreation) != 0;
  const bool sansSelection = (AListe.QuilloOptions() & SansSelection) != 0;
  bool iterationCommencee = false;
  std::vector<std::u16string> cellules;
  cellules.reserve(std::size_t(ANbColonnes));
  // The data cursor is put back whatever happens once it was saved.
  struct TRestauration {
    TQuilloCustomAbstractList& Liste;
    // A reference, so the destructor sees the flag's value at exit; without data rows nothing was
    // saved and nothing is restored.
    const bool& Commencee;
    ~TRestauration() {
      if (Commencee && Liste.SurRestaurerPointeurs) Liste.SurRestaurerPointeurs(&Liste);
    }
  } restauration{AListe, iterationCommencee};
  int64_t haut = 0;
  for (int row = 0; row < AListe.RowCount() && haut < KClientCapture; ++row) {
    const bool ligneDonnees = row >= fixesLignes;
    if (ligneDonnees) {
      const TListCoord cellule{0, row};
      // The first data row saves the cursor and goes to the first record; each later one advances
      // by one. Fixed rows leave it alone, so rows must be visited in order.
      if (!iterationCommencee) {
        iterationCommencee = true;
        if (AListe.SurSauverPointeurs) AListe.SurSauverPointeurs(&AListe);
        if (AListe.SurAccederAuPremier) AListe.SurAccederAuPremier(&AListe, cellule);
      } else if (AListe.SurAvancer) {
        AListe.SurAvancer(&AListe, cellule);
      }
    }
    const int hauteur = AListe.GetRowHeights(row);
    // Data rows count from 1: with two fixed rows, row 2 is number 1 and row 1, the last fixed
    // one, is number 0.
    const int numeroDonnees = row - fixesLignes + 1;
    cellules.clear();
    int64_t gauche = 0;
    for (int col = 0; col < ANbColonnes && gauche < KClientCapture; ++col) {
      const int largeur = AListe.GetColWidths(col);
      TListQuilloDrawState etat = row < fixesLignes || col < fixesColonnes ? TListQuilloDrawState(gdFixed) : 0u;
      if (row >= fixesLignes - 1 && !sansSelection && AListe.LigneSelectionnee(numeroDonnees)) etat |= gdSelected;
      const TRect ou = Rect(int(gauche), int(haut), int(gauche) + largeur, int(haut) + hauteur);
      // Without this, the cell would also contain the text of the cells before it.
      canvas.ViderInfos();
      AListe.DessinerCelluleSeule(col, row, ou, etat);
      std::u16string texte = canvas.GetTexte();
      // A picture is replaced only in a data cell that drew no text. The callback is asked first,
      // then the converter; if both give nothing, the column's name is noted once.
      if (texte.empty() && canvas.GetGraphic() != nullptr && ligneDonnees) {
        std::u16string nomColonne;
        int largeurSup = 0;
        if (AAccederTexteImage) texte = AAccederTexteImage(APanneau, col + 1, numeroDonnees, nomColonne, largeurSup);
        if (texte.empty() && AConvertisseur != nullptr) texte = AConvertisseur->TexteRemplacement(canvas.GetGraphic());
        if (texte.empty() && ANomsColonnesImages != nullptr &&
            std::find(ANomsColonnesImages->begin(), ANomsColonnesImages->end(), nomColonne) == ANomsColonnesImages->end())
          ANomsColonnesImages->push_back(nomColonne);
      }
      cellules.push_back(std::move(texte));
      gauche += largeur + lv;
    }
    // The creation row is the last fixed one. It is drawn like the others but gives no line of
    // text.
    const bool ligneCreation = creation && row == fixesLignes - 1;
    if (!ligneCreation) ALignes.push_back(TexteDelimite(cellules, ASeparateur));
    haut += hauteur + lh;
  }
}
