/*
 * Moves one sort marker over the column titles and turns the user's gestures into change reports
 * to the list panel. A drag runs through Presser, Deplacer and Relacher; the drop looks up the
 * column under the marker's centre and ends in SetColonne, which the panel also uses to re-place
 * the marker after a layout change. The panel's ChoixTri flag, raised around a drop, tells the two
 * uses apart.
 */
#include "ui/lists/skinliste/CurseurTri.h"

#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/lists/skinliste/KvSkinListe.h"

TCurseurTri::TCurseurTri(TKvSkinListe* AListe, TWinControl* ABande, int ANumero)
    : TPanel(ABande),
      FListe(AListe),
      FBande(ABande),
      FNumero(ANumero),
      FImage(ChargerImageRessource(TClasseGraphique::Bitmap, u"TriCurseur")),
      FLibelle(std::make_unique<TLabel>(this)) {
  BevelOuter = TBevelCut::bvNone;
  SetParentColor(true);
  FImage.Transparent = true;
  FLibelle->Hide();
  SetBounds(0, 1, FImage.Width(), std::max(1, FBande->Height() - 2));
  OnMouseDown = [this](TWinControl*, TMouseButton AButton, TShiftState, int X, int) {
    if (AButton == TMouseButton::mbLeft) Presser(X);
  };
  OnMouseMove = [this](TWinControl*, TShiftState, int X, int) { Deplacer(X); };
  OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int X, int) { Relacher(X); };
  OnDblClick = [this](TWinControl*) { DoubleCliquer(); };
}

TCurseurTri::~TCurseurTri() = default;

void TCurseurTri::Paint(TCanvas& ACanvas) {
  TPanel::Paint(ACanvas);
  ACanvas.Draw(0, (Height() - FImage.Height()) / 2, FImage);
}

void TCurseurTri::SetColonneParNom(const std::u16string& ANom) {
  // A key that already has a column starts a new set of changes; a first placement adds to the
  // set, so two keys placed in turn are reported together.
  if (FColonne != 0) FListe->TrisChanges().clear();
  SetColonne(FListe->Liste().GetNumColParNom(ANom));
}

void TCurseurTri::SetColonne(int ANumero) {
  TQuilloStringList& liste = FListe->Liste();
  if (ANumero <= 0 || ANumero > liste.GetNbColonnes()) return;
  int colonne = ANumero;
  const auto permise = [&](int ANum) { return ANum > 0 && ANum != FColonneExclue && liste.GetColVisibleParNum(ANum); };
  if (!permise(colonne)) {
    // The nearest shown column on the left, else on the right, else the previous one.
    colonne = FColonne;
    // The search goes by rank, not by number: if the wanted column is hidden at rank 4, ranks 3, 2
    // and 1 are tried, then 5 upwards.
    const int rang = liste.GetRangColParNum(ANumero);
    bool trouve = false;
    for (int r = rang; r >= 1 && !trouve; --r)
      if (permise(liste.GetNumColParRang(r))) colonne = liste.GetNumColParRang(r), trouve = true;
    for (int r = rang; r <= liste.GetNbColonnes() && !trouve; ++r)
      if (permise(liste.GetNumColParRang(r))) colonne = liste.GetNumColParRang(r), trouve = true;
  }
  const int ancienne = FColonne;
  // Stored before the report, because SignalerChangementTri reads Colonne() of both cursors.
  FColonne = colonne;
  Placer();
  // Re-placing on an unchanged column stays silent; the user's own choice of that same column is
  // reported and becomes an inversion.
  if (!FListe->ChoixTri() && colonne == ancienne) return;
  FListe->TrisChanges().insert(FNumero);
  FListe->SignalerChangementTri(this, false, colonne, ancienne);
}

void TCurseurTri::Placer() {
  if (FColonne == 0) return;
  TQuilloStringList& liste = FListe->Liste();
  const int rangAffiche = liste.GetRangAfficheColParNum(FColonne);
  if (rangAffiche <= 0) return;
  const TRect cellule = liste.CellRect(rangAffiche - 1, 0);
  // A column 100 wide and a picture 20 wide leave 40 on the left; the label does not count in the
  // centring.
  const int gauche = FListe->XGrilleVersBande(cellule.Left) + (liste.GetColWidths(rangAffiche - 1) - FImage.Width()) / 2;
  const int largeur = FImage.Width() + KEcart + (FLibelle->Visible() ? FLibelle->Width() : 0);
  if (gauche != Left() || largeur != Width()) SetBounds(gauche, Top(), largeur, Height());
}

void TCurseurTri::Presser(int X) {
  if (TSingletonGestionSaisies::EstEnSaisie() && TSingletonGestionSaisies::SortirSiEnSaisie(false)) return;
  // Keeps the grabbed point under the mouse: picture 20 wide, Left 40 and X 4 give an offset of 6,
  // and Centre() yields 4 + 40 + 6 = 50, the picture's middle.
  FDecalage = FImage.Width() / 2 - X;
  FGlissement = true;
  // The pointer hides while the cursor is dragged (the press captures the mouse for the cursor).
  FCurseurAvant = Cursor();
  SetCursor(crNone);
}

void TCurseurTri::Deplacer(int X) {
  if (!FGlissement) return;
  const int demi = FImage.Width() / 2;
  int c = Centre(X);
  const bool horizontale = FListe->AscenseurH().Ascenseur().Visible();
  if (c <= demi) {
    c = demi + 1;
    if (horizontale) FListe->AscenseurH().Defiler(SB_LINEUP);
  } else if (FBande->Width() - Width() < c - demi) {
    // The whole width, label included, must stay inside the band, whereas c is the centre of the
    // picture alone.
    c = FBande->Width() - Width() + demi - 1;
    if (horizontale) FListe->AscenseurH().Defiler(SB_LINEDOWN);
  }
  if (c - demi != Left()) SetBounds(c - demi, Top(), Width(), Height());
}

void TCurseurTri::Relacher(int X) {
  if (!FGlissement) return;
  FGlissement = false;
  SetCursor(FCurseurAvant);
  const int demi = FImage.Width() / 2;
  int c = Centre(X);
  if (c <= demi) {
    c = demi + 1;
  } else if (FBande->Width() - Width() < c - demi) {
    c = FBande->Width() - Width() + demi;
  }
  FListe->SetChoixTri(true);
  std::u16string nom;
  FListe->GetNomColParX(FListe->XBandeVersGrille(c), nom);
  SetColonneParNom(nom);
  FListe->SetChoixTri(false);
}

void TCurseurTri::DoubleCliquer() {
  // A double click reports this key alone, whatever changes were gathered before.
  FListe->TrisChanges() = {FNumero};
  FListe->SignalerChangementTri(this, true, FColonne, FColonne);
}
