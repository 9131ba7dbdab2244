/*
 * Shows a modal check list of the columns an import source can offer and hands the checked ones
 * back to that source. SelectionnerChampsImport runs the whole path: build the form, fill it, show
 * it, report whether it closed with mrOk. The Champs model holds the lines and their checks, while
 * the grid stores no text of its own and is painted from that model cell by cell. Grid row 0 is
 * the title, so grid row N stands for line N - 1 throughout. Filling must come before showing,
 * because the height and position are worked out from the filled data.
 */
#include "import/ecrans/FicheImportSelectionChamps.h"

#include <algorithm>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/ResourceString.h"
#include "import/ecrans/OutilsEcrans.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(FicheImportSelectionChamps_RS_Titre, u"Sélection des champs à importer");
RESOURCESTRING(FicheImportSelectionChamps_RS_Champs, u"Champs à importer");
RESOURCESTRING(FicheImportSelectionChamps_RS_Annuler, u"Annuler");
RESOURCESTRING(FicheImportSelectionChamps_RS_Valider, u"Valider");

using namespace ecrans_import;

namespace {

constexpr const char* KDescriptionSelectionChamps =
    "object FicheImportSelectionChamps: TFicheImportSelectionChamps\n"
    "  ClientWidth = 250\n"
    "  ClientHeight = 397\n"
    "  KeyPreview = True\n"
    "  Caption = 'Sélection des champs à importer'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

// Column widths in pixels: 17 + 184 = 201, which fits in the list's initial width of 220.
constexpr int KLargeurCoche = 17;
constexpr int KLargeurNom = 184;

}  // namespace

TFicheImportSelectionChamps::TFicheImportSelectionChamps(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TFicheImportSelectionChamps::Classe() {
  return ClasseDescriptionIntegree<TFicheImportSelectionChamps, TKvSkinFormArrondie>(u"TFicheImportSelectionChamps",
                                                                                     KDescriptionSelectionChamps);
}

// The controls are created inside the factory, so the form is already complete when
// CreerFicheSkinnee gets it, and Remplir can use ListeSelection without a null test.
std::unique_ptr<TFicheImportSelectionChamps> TFicheImportSelectionChamps::Creer() {
  auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto fiche = CreerForme<TFicheImportSelectionChamps>();
    fiche->CreerControles();
    return fiche;
  };
  return CreerFicheSkinnee<TFicheImportSelectionChamps>(fabrique);
}

void TFicheImportSelectionChamps::CreerControles() {
  ListeSelection = Ajouter<TKvSkinListe>(*this, u"ListeSelection", 13, 7, 220, 300);
  TQuilloStringList& g = ListeSelection->Liste();
  g.SetDefaultRowHeight(19);
  g.SetQuilloOptions(SansSelection);
  ListeSelection->SetAvecBouton(blExportCSV, false);
  // One painter serves every drawing callback of both columns; it tells title, group and attribute
  // cells apart from the row number and the model.
  auto dessin = [this](TQuilloStringList*, int ACol, int ARow, TRect R, TListQuilloDrawState) { Dessiner(ACol, ARow, R); };
  ListeSelection->AjouterColonneProcedures(u"Coche", KLargeurCoche, String(), nullptr, dessin, dessin, dessin);
  ListeSelection->AjouterColonneProcedures(u"Nom", KLargeurNom, String(), nullptr, dessin, dessin, dessin);
  g.OnMouseDown = [this](TWinControl*, TMouseButton AButton, TShiftState, int X, int Y) {
    if (AButton != TMouseButton::mbLeft) return;
    // Both start at -1 so that a click for which MouseToCell sets no cell fails the test below.
    // Row 0 is accepted on purpose: it is the title's check.
    int col = -1, row = -1;
    ListeSelection->Liste().MouseToCell(X, Y, col, row);
    if (col == 0 && row >= 0) CliquerCoche(row);
  };
  PanelAnnulerOK = Ajouter<TPanel>(*this, u"PanelAnnulerOK", 0, 362, 250, 35);
  PanelAnnulerOK->BevelOuter = TBevelCut::bvNone;
  PanelAnnulerOK->SetAlign(TAlign::alBottom);
  ButtonAnnuler = Ajouter<TKvbsSkinButton>(*PanelAnnulerOK, u"ButtonAnnuler", 40, 6, 75, 23);
  ButtonAnnuler->SetCaption(FicheImportSelectionChamps_RS_Annuler.Texte());
  ButtonAnnuler->ModalResult = mrCancel;
  ButtonAnnuler->Cancel = true;
  ButtonOK = Ajouter<TKvbsSkinButton>(*PanelAnnulerOK, u"ButtonOK", 130, 6, 75, 23);
  ButtonOK->SetCaption(FicheImportSelectionChamps_RS_Valider.Texte());
  ButtonOK->ModalResult = mrOk;
  ButtonOK->OnClick = [this](TWinControl*) { Valider(); };
}

// Keeps a bare pointer to ASource, which Valider uses later, so the source must outlive the form.
// The grid gets one row more than the model has lines: 12 lines give 13 rows, the first of them
// fixed.
void TFicheImportSelectionChamps::Remplir(TypeSourceImport AType, TSourceImportAvecSelection& ASource,
                                          const TCorrespondanceImport* AFenetre, const TRect& APlacement) {
  FType = AType;
  FSource = &ASource;
  FPlacement = APlacement;
  Champs.Remplir(AType, ASource, AFenetre);
  TQuilloStringList& g = ListeSelection->Liste();
  g.ModifierDimensions(2, static_cast<int>(Champs.Lignes.size()) + 1);
  g.SetFixedRows(1);
  ListeSelection->InitialiserNbLignes(static_cast<int>(Champs.Lignes.size()), 0, 0);
}

void TFicheImportSelectionChamps::DoShow() {
  SetBounds(Left(), Top(), 250, 397);
  SetCaption(FicheImportSelectionChamps_RS_Titre.Texte());
  // Fewer than 5 lines, group rows included, get a fixed height of 150; otherwise the list takes
  // the client height less the button panel and a margin of 43.
  const int hauteur = Champs.Lignes.size() < 5 ? 150 : ClientHeight() - PanelAnnulerOK->Height() - 43;
  ListeSelection->SetBounds(13, 7, Width() - 30, hauteur);
  int x = FPlacement.Left, y = FPlacement.Top;
  const int moniteur = MonitorFromPoint(TPoint{x, y});
  if (moniteur >= 0) {
    const TRect bornes = Moniteurs().Monitors(moniteur).BoundsRect;
    // Pulls the window back when it would pass the bottom or right edge of the monitor under the
    // requested point. With a bottom at 1080 and y = 800, 800 + 397 = 1197 is too low, so y
    // becomes 683. If no monitor is found, the requested point is kept.
    if (y + Height() > bornes.Bottom) y = bornes.Bottom - Height();
    if (x + Width() > bornes.Right) x = bornes.Right - Width();
  }
  SetBounds(x, y, Width(), Height());
  TKvSkinFormArrondie::DoShow();
}

void TFicheImportSelectionChamps::Dessiner(int ACol, int ARow, const TRect& R) {
  TCanvas* c = ListeSelection->Liste().CanvasCourant();
  if (c == nullptr) return;
  Ref<IGestionSkin> gestion;
  const bool avecSkin = EssayerObtenirIGestionSkin(gestion);
  const TJeuxCouleurs jeu = avecSkin ? gestion->GetJeuCouleursCourant(1) : TJeuxCouleurs{};
  // Draws a skin image centred in the cell. Without a skin manager, or when the image isn't found,
  // nothing is drawn and the cell keeps its background.
  auto image = [&](const char16_t* ANom) {
    if (!avecSkin) return;
    if (TBitmap* b = gestion->ChercherImage(ANom, 1)) c->Draw(R.Left + (R.Width() - b->Width()) / 2, R.Top + (R.Height() - b->Height()) / 2, *b);
  };
  // The font is reset for every cell, otherwise the bold set for a title or group row would carry
  // over to the cells painted next.
  c->Font = ListeSelection->Liste().Font;
  c->Font.Color = clBlack;
  if (ARow == 0) {
    c->Brush.Color = ListeSelection->Liste().FixedColor();
    c->FillRect(R);
    if (ACol == 0) {
      const int etat = Champs.EtatTitre();
      image(etat == 2 ? u"CocheVerteAvecCadre" : etat == 0 ? u"CocheVideAvecCadre" : u"CocheGriseAvecCadre");
    } else {
      c->Font.Style |= fsBold;
      c->TextOut(R.Left + 3, R.Top + 2, FicheImportSelectionChamps_RS_Champs.Texte());
    }
    return;
  }
  const std::size_t i = std::size_t(ARow - 1);
  if (i >= Champs.Lignes.size()) return;
  const TypeChampAffiche& ligne = Champs.Lignes[i];
  c->Brush.Color = ligne.EstGroupe ? jeu.CouleurClaire : clWhite;
  // An attribute that isn't imported is tinted in its name cell only; its check cell stays white.
  if (ACol == 1 && !ligne.EstGroupe && !ligne.EstImporte) c->Brush.Color = jeu.CouleurLight;
  if (ligne.EstGroupe) c->Font.Style |= fsBold;
  c->FillRect(R);
  if (ACol == 0) {
    if (ligne.Selectionne) image(u"CocheVerte");
  } else {
    c->TextOut(R.Left + 3, R.Top + 2, ligne.Nom);
  }
}

// Repaints the whole grid and not just the clicked row, since the title's check is drawn from the
// state of the model and may change too.
void TFicheImportSelectionChamps::CliquerCoche(int ARow) {
  if (ARow == 0)
    Champs.BasculerTout();
  else
    Champs.Basculer(ARow - 1);
  ListeSelection->Liste().Invalidate();
}

// Runs from the OK button's OnClick. Only the tsiLDAP and tsiSQL kinds write to the source;
// cancelling never comes through here, so the earlier choice stays.
void TFicheImportSelectionChamps::Valider() {
  if (FSource != nullptr && (FType == tsiLDAP || FType == tsiSQL)) FSource->SetListeChamps(Champs.ChampsCoches());
}

bool SelectionnerChampsImport(TypeSourceImport AType, TSourceImportAvecSelection& ASource, const TCorrespondanceImport* AFenetre,
                              const TRect& APlacement) {
  std::unique_ptr<TFicheImportSelectionChamps> fiche = TFicheImportSelectionChamps::Creer();
  fiche->Remplir(AType, ASource, AFenetre, APlacement);
  return fiche->ShowModal() == mrOk;
}
