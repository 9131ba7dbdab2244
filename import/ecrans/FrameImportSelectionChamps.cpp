/*
 * Shows an administrator a preview of an import as a grid and lets each source column be mapped to
 * a field from a pop-up menu. An Initialiser method sets the view, table, source and mapping, then
 * ReconstruireVisualisation rebuilds the menu and columns and has LancerVisualisation run the
 * simulation, whose results stay in FView, where the drawing and hint code reads them.
 * FNomsColonnes ties a grid column index to a source column name and must change together with the
 * grid's columns. A choice in the menu goes through ChoisirChamp, which updates the mappings,
 * simulates again and then calls Changement. Deleting a column or confirming the selection form
 * changes the source's list of fields, so both end in a full rebuild.
 */
#include "import/ecrans/FrameImportSelectionChamps.h"

#include <algorithm>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/ecrans/FicheImportSelectionChamps.h"
#include "import/ecrans/OutilsEcrans.h"
#include "import/ecrans/ReglesEcransImport.h"
#include "import/ldap/SourceImportAvecSelection.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/DescriptionsTables.h"
#include "import/noyau/ImportSimulation.h"
#include "import/noyau/SourceImport.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(FrameImportSelectionChamps_RS_ChampIgnore, u"Champ ignoré");
RESOURCESTRING(FrameImportSelectionChamps_RS_Vide, u"<vide>");
RESOURCESTRING(FrameImportSelectionChamps_RS_ChampsManquants, u"%d champ(s) manquant(s).");
RESOURCESTRING(FrameImportSelectionChamps_RS_ChampsObligatoires, u"* Au moins un de ces champs est obligatoire");
RESOURCESTRING(FrameImportSelectionChamps_RS_Visualisation, u"Visualisation des données...");

using namespace ecrans_import;

namespace {

// Stands in until DefinirLargeurs sets a measured or remembered width; it stays when no simulation
// runs.
constexpr int KLargeurInitiale = 50;
// A column's edge within this distance of the grid's edge scrolls the grid by one column.
constexpr int KMargeDefilement = 50;
// A click on the first of two title rows goes to the grid this much lower.
constexpr int KDecalageClicTitre = 80;

// Lets menu captions be compared despite the two spaces put before them: "  Adresse postale" and
// "Adresse postale" both give "Adressepostale".
String SansBlancs(const String& ATexte) { return StringReplaceAll(ATexte, u" ", u""); }

}  // namespace

// Builds the controls and connects the events, but loads no data: until an Initialiser method
// runs, the view, source and mapping are null, which is why the handlers test them.
TFrameImportSelectionChamps::TFrameImportSelectionChamps(TWinControl* AParent) : TKvSkinFrame(AParent) {
  SetBounds(0, 0, 600, 300);
  PanelFondVisualisation = Ajouter<TPanel>(*this, u"PanelFondVisualisation");
  PanelFondVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelFondVisualisation->SetAlign(TAlign::alClient);
  PanelMessage = Ajouter<TPanel>(*PanelFondVisualisation, u"PanelMessage");
  PanelMessage->BevelOuter = TBevelCut::bvNone;
  PanelMessage->SetBounds(0, 280, 600, 20);
  PanelMessage->SetAlign(TAlign::alBottom);
  LabelChampsObligatoires = Ajouter<TLabel>(*PanelMessage, u"LabelChampsObligatoires");
  LabelChampsObligatoires->SetBounds(4, 3, 240, 14);
  LabelChampsObligatoires->SetCaption(FrameImportSelectionChamps_RS_ChampsObligatoires.Texte());
  LabelMessageErreur = Ajouter<TLabel>(*PanelMessage, u"LabelMessageErreur");
  // Placed from the first label's bounds: 4 + 240 + 10 puts the error text at 254. Widening the
  // first label moves it along.
  LabelMessageErreur->SetBounds(LabelChampsObligatoires->Left() + LabelChampsObligatoires->Width() + 10, 3, 300, 14);
  // The font is copied, changed and handed back through SetFont, which leaves the first label's
  // font as it is.
  TFont rouge = LabelMessageErreur->Font;
  rouge.Color = clRed;
  LabelMessageErreur->SetFont(rouge);
  PanelVisualisation = Ajouter<TPanel>(*PanelFondVisualisation, u"PanelVisualisation");
  PanelVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelVisualisation->SetAlign(TAlign::alClient);
  PanelListeVisualisation = Ajouter<TPanel>(*PanelVisualisation, u"PanelListeVisualisation");
  PanelListeVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelListeVisualisation->SetAlign(TAlign::alClient);
  AffListe = Ajouter<TKvSkinListe>(*PanelListeVisualisation, u"AffListe");
  AffListe->SetAlign(TAlign::alClient);
  TQuilloStringList& g = AffListe->Liste();
  g.SetCouleurFond(clWhite);
  g.SetDefaultRowHeight(16);
  g.SetFixedCols(0);
  g.SetOptions(TListOptions(g.Options() | goColSizing));
  AffListe->ShowHint = true;
  // Both buttons start hidden. The key button already has its handler, and
  // PreparerSelectionColonnes makes it visible for sources whose columns can be chosen.
  AffListe->SetAvecBouton(blExportCSV, false);
  AffListe->SetAvecBouton(blCle, false);
  AffListe->OnBoutonCleClick = [this](TWinControl*) { OuvrirSelectionChamps(); };
  g.OnMouseDown = [this](TWinControl*, TMouseButton AButton, TShiftState, int X, int Y) {
    if (AButton == TMouseButton::mbLeft) TraiterClic(X, Y);
  };
  g.OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState AShift) { TraiterTouche(AKey, AShift); };
  g.OnQuilloHint = [this](TQuilloStringList* L, int ACol, int ARow) { return HintCellule(ACol, ARow - L->FixedRows()); };
  AffListe->OnColWidthsChanged = [this](TWinControl*) {
    // A width the administrator drags is remembered under the column's name.
    if (FConstruction) return;
    // Stored by name and not by index, so that a width follows its column when others are removed
    // or hidden. The double bound covers moments when the grid and FNomsColonnes differ in size.
    TQuilloStringList& grille = AffListe->Liste();
    for (int i = 0; i < NbColonnes() && i < grille.ColCount(); ++i) FLargeurs[FNomsColonnes[std::size_t(i)]] = grille.GetColWidths(i);
  };
  PopupChoixColonne = std::make_unique<TKvSkinPopupMenu>(this);
  // Marks, colours and styles are worked out by callbacks from the current mapping, so a new
  // association shows in the menu without ConstruireMenu running again.
  PopupChoixColonne->OnCustomText = [this](TMenuItem* AItem) {
    return ItemVerifie(AItem, &TCorrespondanceImportExport::RequiertChamp) ? u"* " + AItem->Caption() : AItem->Caption();
  };
  PopupChoixColonne->OnCustomFontColorNonSelected = [this](TMenuItem* AItem) {
    return ItemVerifie(AItem, &TCorrespondanceImportExport::ChampEstManquant) ? clRed : PopupChoixColonne->FontColor;
  };
  PopupChoixColonne->OnCustomStyleColorNonSelected = [this](TMenuItem* AItem) { return ItemVerifie(AItem, &TCorrespondanceImportExport::ConcerneChamp) ? unsigned(fsBold) : 0u; };
}

TFrameImportSelectionChamps::~TFrameImportSelectionChamps() {
  // The grid draws through this frame: no more drawing while it goes.
  if (AffListe != nullptr) AffListe->Hide();
}

// Construire runs on the finished object and the skin is applied after it. Without a skin manager
// the frame is still returned, just unskinned.
std::unique_ptr<TFrameImportSelectionChamps> TFrameImportSelectionChamps::Nouvelle(TWinControl* AParent) {
  auto frame = std::make_unique<TFrameImportSelectionChamps>(AParent);
  frame->Construire();
  Ref<IGestionSkin> gestion;
  if (EssayerObtenirIGestionSkin(gestion)) gestion->AppliquerSkin(frame.get(), 1);
  return frame;
}

void TFrameImportSelectionChamps::PlacerDans(TWinControl* AParent) {
  SetParent(AParent);
  SetAlign(TAlign::alClient);
}

// The frame must be on the heap and have no other owner at this point: a caller that got it from
// Nouvelle has to release its unique_ptr first, or the frame is deleted twice.
void TFrameImportSelectionChamps::Liberer() { delete this; }

// Empties the display but keeps the source, the mapping and the remembered widths. The names are
// cleared together with the columns because drawing and clicks use the column index to look them
// up.
void TFrameImportSelectionChamps::ViderVisualisation() {
  AffListe->Hide();
  Ref<IRestaurationVisibilite> restauration;
  AffListe->ViderColonnes(false, restauration);
  FNomsColonnes.clear();
  PanelMessage->Hide();
}

// With ANouvelleSource, the frame creates and owns a fresh source and working mapping. Without it,
// both are kept and the grid is rebuilt around them, so the remembered widths survive too.
void TFrameImportSelectionChamps::InitialiserVisualisation(TViewImportSimulation* AView, TViewImportExportTable* ATable,
                                                           bool ANouvelleSource, TCorrespondanceImport* ACorrespFenetre,
                                                           TImport* AImport) {
  FView = AView;
  FTable = ATable;
  if (FView != nullptr) FView->FViewTable = ATable;
  FCorrespFenetre = ACorrespFenetre;
  FImport = AImport;
  if (ANouvelleSource && FView != nullptr) {
    // FSource is a plain pointer to what FSourcePropre owns; it is cleared first because the next
    // assignment destroys the previous source. FCorresp follows FCorrespPropre in the same way.
    FSource = nullptr;
    FSourcePropre = FView->InitSourceImport(true);
    FSource = FSourcePropre.get();
    FCorrespPropre.reset();
    FCorresp = nullptr;
    if (FSource != nullptr) {
      // FCorrespPropre is empty here and the source fills it through the reference, so FCorresp
      // can take its address only after this call.
      FSource->InitialiserCorrespondance(FCorrespPropre);
      FCorrespPropre->FAutoCorrection = true;
      FCorresp = FCorrespPropre.get();
    }
  }
  ReconstruireVisualisation(ANouvelleSource);
}

// Call it before the first Initialiser call: FNbTitres reaches the grid's fixed rows in
// ReconstruireVisualisation, not here.
void TFrameImportSelectionChamps::PreparerSelectionColonnes() {
  FSelectionColonnes = true;
  TQuilloStringList& g = AffListe->Liste();
  g.SetQuilloOptions(TQuilloOptions(g.QuilloOptions() | AvecSuppression | SansSelection));
  FNbTitres = 2;
  AffListe->SetAvecBouton(blCle, true);
}

// Counterpart of InitialiserVisualisation for a source and mapping owned by the caller. The
// frame's own pair is destroyed and FSource and FCorresp become borrowed pointers, so the caller
// must keep both objects alive while the frame uses them.
void TFrameImportSelectionChamps::InitialiserVisualisationSource(TViewImportSimulation* AView, TViewImportExportTable* ATable,
                                                                 TCorrespondanceImport* ACorrespFenetre,
                                                                 TCorrespondanceImport* ACorresp, TImport* AImport,
                                                                 TSourceImportAvecSelection* ASource) {
  FView = AView;
  if (FView != nullptr) FView->FViewTable = ATable;
  FImport = AImport;
  FTable = ATable;
  FSourcePropre.reset();
  FCorrespPropre.reset();
  FCorresp = ACorresp;
  FCorrespFenetre = ACorrespFenetre;
  FSource = ASource;
  // Hiding ignored columns applies to LDAP and SQL sources whose view asks for it; the tests on
  // FView and FViewSource come first because either can be null.
  FMasquerIgnores = FView != nullptr && (FView->FTypeSource == tsiLDAP || FView->FTypeSource == tsiSQL) && FView->FViewSource &&
                    FView->FViewSource->FMasquerChampsIgnores;
  if (ASource != nullptr && FCorresp != nullptr) {
    // InitialiserCorrespondance takes a unique_ptr, so the borrowed mapping is lent to a temporary
    // one. The release after the call prevents the temporary from deleting an object that belongs
    // to the caller. FCorresp keeps its address, so the source has to fill this same object in
    // place.
    std::unique_ptr<TCorrespondanceImport> remplie(FCorresp);
    ASource->InitialiserCorrespondance(remplie);
    (void)remplie.release();
    ReconstruireVisualisation(true);
  }
}

// Rebuilds menu, columns and preview in one go. ANouvelleSource also forgets the widths and
// reloads the associations from the window's mapping; pass false when the columns and the working
// mapping are still valid.
void TFrameImportSelectionChamps::ReconstruireVisualisation(bool ANouvelleSource) {
  const TDrapeauLeve construction(FConstruction);
  if (ANouvelleSource) {
    FLargeurs.clear();
    if (FCorresp != nullptr && FCorrespFenetre != nullptr)
      for (Integer i = 0; i < FCorresp->NbChampsSources(); ++i) {
        // The window's mapping is searched by column name but the working one is filled by
        // position, so choices already made carry over even if the source now gives its columns in
        // another order. A name without association there becomes an ignored column.
        const String nom = FCorresp->GetChampSource(i);
        FCorresp->AssocierParPosition(i, FCorrespFenetre->GetAssocie(nom));
      }
  }
  ConstruireMenu();
  AffListe->Hide();
  Ref<IRestaurationVisibilite> restauration;
  AffListe->ViderColonnes(false, restauration);
  FNomsColonnes.clear();
  TQuilloStringList& g = AffListe->Liste();
  // One procedure draws titles and data: rows below FixedRows are titles, and the others are
  // renumbered from 0 before DessinerCellule.
  auto cellule = [this](TQuilloStringList* L, int ACol, int ARow, TRect R, TListQuilloDrawState) {
    if (ARow < L->FixedRows())
      DessinerTitre(ACol, ARow, R);
    else
      DessinerCellule(ACol, ARow - L->FixedRows(), R);
  };
  if (FSource != nullptr)
    for (Integer i = 0; i < FSource->GetNbChampsSources(); ++i) {
      const String nom = FSource->GetChampSource(i);
      // A skipped column gets neither a grid column nor a name, so grid index i can differ from
      // source position i. Go through FNomsColonnes to get from one to the other.
      if (FMasquerIgnores && (FCorresp == nullptr || FCorresp->GetAssocie(nom) == nullptr)) continue;
      FNomsColonnes.push_back(nom);
      AffListe->AjouterColonneProcedures(nom, KLargeurInitiale, String(), nullptr, cellule, cellule, cellule);
    }
  // The title rows are removed while the size changes and set again once the grid has its new
  // number of rows.
  g.SetFixedRows(0);
  // Has to come before GetNbLignes, since the simulation is what refreshes the view's results.
  LancerVisualisation();
  const int lignes = FNomsColonnes.empty() || FView == nullptr ? 0 : FView->GetNbLignes();
  // Title rows count as grid rows: 20 previewed lines with two titles make 22 rows. At least one
  // column is kept even when there is nothing to show.
  g.ModifierDimensions(std::max(1, g.ColCount()), lignes + FNbTitres);
  g.SetFixedRows(FNbTitres);
  AffListe->InitialiserNbLignes(lignes, 0, 0);
  // Brings the current column back into range after columns went: 4 becomes 2 when three columns
  // remain, and -1 when none do.
  if (FColonneCourante >= NbColonnes()) FColonneCourante = NbColonnes() - 1;
  AffListe->Show();
  AffListe->Invalidate();
  if (g.CanFocus()) g.SetFocus();
  PanelMessage->Show();
}

// Runs the simulation and updates widths and error message without touching the columns, which is
// enough when just an association has changed.
void TFrameImportSelectionChamps::LancerVisualisation() {
  Ref<IProgression> patience;
  try {
    patience = CreerFenetrePatienceSkin(FrameImportSelectionChamps_RS_Visualisation.Texte(), KvPOPourcentageProgression, true);
  } catch (const std::exception&) {
    // No skin manager: the preview runs without its wait window.
  }
  // The destructor does the clean-up so that it also happens when the simulation throws: the
  // source lets go of the wait window before it is hidden.
  struct TMasquer {
    Ref<IProgression>& Fenetre;
    TSourceImport* Source;
    ~TMasquer() {
      if (Source != nullptr) Source->FProgression = nullptr;
      if (Fenetre) Fenetre->Masquer();
    }
  } masquer{patience, FSource};
  if (FView != nullptr) {
    if (FCorresp != nullptr && FSource != nullptr && FImport != nullptr) {
      FSource->FProgression = patience;
      SimulerImport(*FImport, *FCorresp, *FSource, *FView);
      DefinirLargeurs();
    } else {
      // Without source, mapping or importer there is nothing to simulate; the old results are
      // dropped so that the grid and the missing-field count do not show a previous preview.
      FView->FListInfosVisualisation.clear();
      FView->FNbChampsObligatoiresManquants = 0;
    }
  }
  const Integer manquants = FView != nullptr ? FView->FNbChampsObligatoiresManquants : 0;
  LabelMessageErreur->SetCaption(manquants > 0 ? Format(FrameImportSelectionChamps_RS_ChampsManquants.Texte(), {manquants}) : String());
}

int TFrameImportSelectionChamps::LargeurColonne(const String& ANom) const {
  const auto it = FLargeurs.find(ANom);
  return it == FLargeurs.end() ? 0 : it->second;
}

// Called within a rebuild and also alone after a field choice, so it raises FConstruction itself;
// otherwise the widths set here would come back through OnColWidthsChanged as if dragged.
void TFrameImportSelectionChamps::DefinirLargeurs() {
  const TDrapeauLeve construction(FConstruction);
  TQuilloStringList& g = AffListe->Liste();
  TBitmap mesure(1, 1);
  TFont gras = g.Font;
  gras.Style |= fsBold;
  for (int i = 0; i < NbColonnes(); ++i) {
    const String& nom = FNomsColonnes[std::size_t(i)];
    auto it = FLargeurs.find(nom);
    // A column is measured when it has no remembered width. Later previews therefore keep a
    // dragged width, and the loop over the lines is not repeated.
    if (it == FLargeurs.end()) {
      mesure.Canvas().Font = gras;
      const int titre1 = mesure.Canvas().TextWidth(FNbTitres == 2 ? nom : TexteChamp(nom));
      // With two title rows, the name and the field text are measured apart. With one, the field
      // text is already in titre1 and -1 says there is no second title.
      const int titre2 = FNbTitres == 2 ? mesure.Canvas().TextWidth(TexteChamp(nom)) : -1;
      mesure.Canvas().Font = g.Font;
      std::vector<int> valeurs;
      // Lines of the view are numbered from 1, whereas the grid's data lines start at 0; drawing
      // and hints add 1 for the same reason.
      for (Integer ligne = 1; ligne <= FView->GetNbLignes(); ++ligne) {
        String valeur;
        TypeSolutionErreurImportation solution = SEI_OK;
        FView->GetInfosChamp(nom, ligne, valeur, solution, nullptr);
        valeurs.push_back(mesure.Canvas().TextWidth(valeur));
      }
      it = FLargeurs.emplace(nom, LargeurColonneImport(titre1, titre2, valeurs, AffListe->Width())).first;
    }
    if (i < g.ColCount()) g.SetColWidths(i, it->second);
  }
}

// The label comes from the table, then from the view if that is empty, and from the field's own
// name when there is no view. A required field labelled "Nom" gives "* Nom".
String TFrameImportSelectionChamps::TexteChamp(const String& AColonne) const {
  TChampImport* champ = FCorresp != nullptr ? FCorresp->GetAssocie(AColonne) : nullptr;
  if (champ == nullptr) return FrameImportSelectionChamps_RS_ChampIgnore.Texte();
  String libelle = FTable != nullptr ? FTable->GetLibelleChampParNom(champ->GetPath(), true) : String();
  if (libelle.empty()) libelle = FView != nullptr ? FView->LibelleChamp(champ) : champ->FNom;
  return FCorresp->RequiertChamp(champ) ? u"* " + libelle : libelle;
}

String TFrameImportSelectionChamps::HintCellule(int AColonne, int ALigne) const {
  if (FSource == nullptr || FCorresp == nullptr || FView == nullptr) return String();
  if (AColonne < 0 || AColonne >= NbColonnes() || ALigne < 0) return String();
  String valeur, message;
  TypeSolutionErreurImportation solution = SEI_OK;
  FView->GetInfosChamp(FNomsColonnes[std::size_t(AColonne)], ALigne + 1, valeur, solution, &message);
  return HintVerdict(solution, message);
}

// The last title row shows the field and the image that hints at its menu. With two rows, row 0
// shows the source column's name; with one, row 0 is itself the last.
void TFrameImportSelectionChamps::DessinerTitre(int ACol, int ARow, const TRect& R) {
  TQuilloStringList& g = AffListe->Liste();
  TCanvas* c = g.CanvasCourant();
  if (c == nullptr || ACol < 0 || ACol >= NbColonnes()) return;
  const String& nom = FNomsColonnes[std::size_t(ACol)];
  const bool derniere = ARow == FNbTitres - 1;
  c->Brush.Color = g.FixedColor();
  c->FillRect(R);
  c->Font = g.Font;
  c->Font.Style |= fsBold;
  c->Font.Color = clBlack;
  c->TextOut(R.Left + 3, R.Top + 1, derniere ? TexteChamp(nom) : nom);
  if (derniere) {
    Ref<IGestionSkin> gestion;
    if (EssayerObtenirIGestionSkin(gestion))
      if (TBitmap* image = gestion->ChercherImage(u"TriCurseur", 1)) {
        // Transparency is set on a copy, because the image comes from the skin manager and is not
        // the frame's to change.
        TBitmap transparente = *image;
        transparente.Transparent = true;
        transparente.TransparentColor = TColor(0xFF00FF);
        c->Draw(R.Right - 25, R.Top + 4, transparente);
      }
  }
}

void TFrameImportSelectionChamps::DessinerCellule(int ACol, int ALigne, const TRect& R) {
  TQuilloStringList& g = AffListe->Liste();
  TCanvas* c = g.CanvasCourant();
  if (c == nullptr || ACol < 0 || ACol >= NbColonnes() || FView == nullptr) return;
  const String& nom = FNomsColonnes[std::size_t(ACol)];
  String valeur;
  TypeSolutionErreurImportation solution = SEI_OK;
  FView->GetInfosChamp(nom, ALigne + 1, valeur, solution, nullptr);
  // A column without field takes the skin's list background, which sets ignored data apart from
  // the white of mapped columns.
  const bool sansChamp = FCorresp == nullptr || FCorresp->GetAssocie(nom) == nullptr;
  c->Font = g.Font;
  if (ACol == FColonneCourante) {
    c->Brush.Color = g.CouleurSelection();
    c->Font.Color = clHighlightText;
  } else {
    c->Brush.Color = sansChamp ? TKvSkinListe::CouleurFondSkinDeListe(&g) : clWhite;
    c->Font.Color = clBlack;
  }
  // Comes after the selection colours on purpose, so that a faulty value stays red in the current
  // column. Bold means no solution or an impossible import; any other verdict but SEI_OK is in
  // italics.
  if (solution != SEI_OK) {
    c->Font.Color = clRed;
    c->Font.Style |= solution == SEI_PasDeSolution || solution == SEI_ImportImpossible ? fsBold : fsItalic;
  }
  c->FillRect(R);
  c->TextOut(R.Left + 3, R.Top + 1, valeur.empty() ? FrameImportSelectionChamps_RS_Vide.Texte() : valeur);
}

// Accepts any index and brings it into range: with three columns, 7 gives 2 and -5 gives 0.
// Without columns the result is -1, which TraiterTouche takes as nothing to do.
void TFrameImportSelectionChamps::SetColonneCourante(int AColonne) {
  FColonneCourante = NbColonnes() == 0 ? -1 : std::clamp(AColonne, 0, NbColonnes() - 1);
  AffListe->Liste().Invalidate();
}

TMenuItem* TFrameImportSelectionChamps::SousMenu(TMenuItem* AParent, const String& ACategorie) {
  // An item must already have children to count as a category; a plain field with the same caption
  // is not reused. A new category comes back empty, so the caller has to add an item to it before
  // searching again, or a duplicate would be created.
  for (int i = 0; i < AParent->Count(); ++i)
    if (SansBlancs(AParent->Items(i)->Caption()) == SansBlancs(ACategorie) && AParent->Items(i)->Count() > 0) return AParent->Items(i);
  TMenuItem* item = AParent->Ajouter(u"  " + ACategorie);
  return item;
}

void TFrameImportSelectionChamps::ConstruireMenu() {
  TMenuItem* racine = PopupChoixColonne->Items();
  racine->Clear();
  // The keys are addresses of the items just cleared, so the paths must go with them.
  FPathsItems.clear();
  auto choisir = [this](TMenuItem* AItem) {
    // The path is looked up at the time of the click and applied to the column whose title opened
    // the menu, kept in FColonneCliquee.
    const auto it = FPathsItems.find(AItem);
    if (it != FPathsItems.end()) ChoisirChamp(FColonneCliquee, it->second);
  };
  FPathsItems[racine->Ajouter(u"  " + FrameImportSelectionChamps_RS_ChampIgnore.Texte(), choisir)] = String();
  racine->Ajouter(u"-");
  if (FTable == nullptr) return;
  for (Integer p = 0; p < FTable->GetNombreChamps(); ++p) {
    TMenuItem* parent = racine;
    // Walks down one level per category: the categories A then B put the field in a sub-menu B of
    // A, and a field without category goes at the root.
    for (const String& categorie : FTable->GetCategoriesChampParPosition(p)) parent = SousMenu(parent, categorie);
    FPathsItems[parent->Ajouter(u"  " + FTable->GetLibelleChampParPosition(p, false), choisir)] = FTable->GetNomChampParPosition(p);
  }
  PopupChoixColonne->BrancherItems();
}

// Whether the field of a menu item meets the test; a sub-menu when one of its items does.
bool TFrameImportSelectionChamps::ItemVerifie(TMenuItem* AItem, bool (TCorrespondanceImportExport::*ATest)(const TChampImportExport*) const) const {
  if (AItem->Count() > 0) {
    for (int i = 0; i < AItem->Count(); ++i)
      if (ItemVerifie(AItem->Items(i), ATest)) return true;
    return false;
  }
  const auto it = FPathsItems.find(AItem);
  // The separator has no path and "Champ ignoré" an empty one, so neither is ever marked.
  if (it == FPathsItems.end() || it->second.empty() || FCorresp == nullptr || FImport == nullptr) return false;
  TChampImport* champ = FImport->GetChampParPath(it->second);
  return champ != nullptr && (FCorresp->*ATest)(champ);
}

// An empty or unknown path associates null, which makes the column ignored. The columns are not
// rebuilt, so a column just ignored stays in view until the next rebuild even when ignored ones
// are hidden.
void TFrameImportSelectionChamps::ChoisirChamp(const String& AColonne, const String& APath) {
  if (FCorresp == nullptr || AColonne.empty()) return;
  TChampImport* champ = APath.empty() || FImport == nullptr ? nullptr : FImport->GetChampParPath(APath);
  FCorresp->Associer(AColonne, champ);
  // The preview reads the working mapping, but the window's must receive the choice too: a rebuild
  // with a new source copies the associations back from it.
  if (FCorrespFenetre != nullptr) FCorrespFenetre->Associer(AColonne, champ);
  LancerVisualisation();
  // Notified after the simulation, so that the listener finds the view's results up to date.
  Changement();
  AffListe->Invalidate();
}

void TFrameImportSelectionChamps::Changement() {
  if (FSurChangement) FSurChangement();
}

void TFrameImportSelectionChamps::TraiterClic(int X, int Y) {
  if (FCorresp == nullptr || FSource == nullptr) return;
  TQuilloStringList& g = AffListe->Liste();
  int col = -1, row = -1;
  g.MouseToCell(X, Y, col, row);
  if (col < 0 || col >= NbColonnes()) return;
  if (FNbTitres == 2 && row == 0) {
    // The name row has no menu, so the click is replayed 80 pixels lower. With rows 16 high that
    // is about five rows down, past the field title, and selects the column as a click on a value
    // does.
    TraiterClic(X, Y + KDecalageClicTitre);
    return;
  }
  if (row == FNbTitres - 1) {
    // The name is kept, not the index, since the choice is made later from the menu's callback.
    FColonneCliquee = FNomsColonnes[std::size_t(col)];
    const TRect r = g.CellRectEcran(col, row);
    PopupChoixColonne->Popup(r.Left, r.Bottom);
    return;
  }
  if (row >= FNbTitres) SetColonneCourante(col);
}

// Setting AKey to 0 marks the key as used. At the first or last column an arrow or Tab that cannot
// move is left untouched, as is Delete when the source has no selectable fields.
void TFrameImportSelectionChamps::TraiterTouche(uint16_t& AKey, TShiftState AShift) {
  if (FColonneCourante < 0 || NbColonnes() == 0) return;
  TQuilloStringList& g = AffListe->Liste();
  const bool arriere = AKey == VK_LEFT || (AKey == VK_TAB && (AShift & ssShift) != 0);
  const bool avant = AKey == VK_RIGHT || (AKey == VK_TAB && (AShift & ssShift) == 0);
  if (AKey == VK_DELETE && FSelectionColonnes) {
    auto* source = dynamic_cast<TSourceImportAvecSelection*>(FSource);
    if (source == nullptr || FCorresp == nullptr) return;
    const String nom = FNomsColonnes[std::size_t(FColonneCourante)];
    std::vector<String> champs = source->GetListeChamps();
    // Names are compared without regard to case, and the list is given back to the source as a
    // whole.
    std::erase_if(champs, [&](const String& c) { return SameText(c, nom); });
    source->SetListeChamps(champs);
    // FNomsColonnes still holds the deleted column until the rebuild, hence the count less one.
    FColonneCourante = ColonneApresSuppression(FColonneCourante, NbColonnes() - 1);
    std::unique_ptr<TCorrespondanceImport> remplie(FCorresp);
    source->InitialiserCorrespondance(remplie);
    (void)remplie.release();
    ReconstruireVisualisation(true);
    Changement();
    AKey = 0;
  } else if (arriere && FColonneCourante > 0) {
    SetColonneCourante(FColonneCourante - 1);
    const TRect r = g.CellRect(FColonneCourante, g.FixedRows());
    // Keeps a margin in view on the left: a cell starting at 30, under the 50 limit, scrolls back
    // one column unless the first is already shown.
    if (r.Left < KMargeDefilement && g.GetLeftCol() > 0) g.SetLeftCol(g.GetLeftCol() - 1);
    AKey = 0;
  } else if (avant && FColonneCourante < NbColonnes() - 1) {
    SetColonneCourante(FColonneCourante + 1);
    const TRect r = g.CellRect(FColonneCourante, g.FixedRows());
    // An empty rectangle means the cell is out of view. Otherwise a grid 600 wide scrolls one
    // column once the cell ends beyond 550.
    if (r.Width() <= 0 || r.Right > g.Width() - KMargeDefilement) g.SetLeftCol(g.GetLeftCol() + 1);
    AKey = 0;
  }
}

// Does nothing for a source without field selection. The rebuild and the notification happen when
// the form reports a change to apply; otherwise source and preview stay as they were.
void TFrameImportSelectionChamps::OuvrirSelectionChamps() {
  auto* source = dynamic_cast<TSourceImportAvecSelection*>(FSource);
  if (FView == nullptr || source == nullptr) return;
  // Anchor for the form, near the key button: in a list 600 wide it runs from 580 to 590 and is 20
  // high, in screen coordinates.
  const TPoint p = AffListe->ClientToScreen({AffListe->Width() - 20, 0});
  if (SelectionnerChampsImport(FView->FTypeSource, *source, FCorrespFenetre, Rect(p.X, p.Y, p.X + 10, p.Y + 20))) {
    std::unique_ptr<TCorrespondanceImport> remplie(FCorresp);
    source->InitialiserCorrespondance(remplie);
    (void)remplie.release();
    ReconstruireVisualisation(true);
    Changement();
  }
}
