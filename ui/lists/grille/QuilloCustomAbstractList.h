#pragma once
// TQuilloCustomAbstractList: the owner-drawn virtual list. It holds no data: it knows the counts
// and sizes of its columns and rows, the top-left cell shown, the current cell and the selected
// rows, and asks its owner to draw each cell (DrawCell) and to accept each action. Columns
// 0 .. FixedCols-1 are fixed on the left, the last RightFixedCols on the right, the others scroll;
// rows 0 .. FixedRows-1 are the title rows (the last one the creation row with AvecCreation).
// Data rows are also known by their number n = row - FixedRows + 1, which the selection uses.
//
// Geometry (client pixels): CalculerInfosDessin, CellRect, BoxRect, MouseCoord. Painting visits
// only the visible cells inside the canvas clipping, area by area (fixed and scrolling columns by
// fixed and data rows). Scrolling moves TopLeft (DeplacerTopLeft) and the window content; the
// window scroll bars map the scrolling range on 0 .. 32767, except a single column wider than the
// client, which scrolls by pixels (DecalagePixels). Column boundaries in the title rows can be
// dragged (goColSizing), row boundaries in the left fixed columns (goRowSizing); rows and columns
// can be moved (goRowMoving, goColMoving). Main thread only.
//
// Derived classes: DrawCell, RowCountChanged and ColumnMoved must be given; the other virtual
// operations have defaults. The mouse and keyboard handling is in MouseDown, MouseMove, MouseUp
// and KeyDown, which derived classes extend (the selection and editing rules come there).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/controles/Form.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/grille/ListTimer.h"
#include "ui/lists/grille/TypesListe.h"

class TFantome;

class TQuilloCustomAbstractList : public TWinControl {
 public:
  explicit TQuilloCustomAbstractList(TWinControl* AParent = nullptr);
  ~TQuilloCustomAbstractList() override;

  // Counts. Every invalid count raises EInvalidListOperation and leaves the grid unchanged.
  int ColCount() const { return FColCount; }
  void SetColCount(int AValeur);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int AValeur);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int AValeur);
  int RightFixedCols() const { return FRightFixedCols; }
  void SetRightFixedCols(int AValeur);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int AValeur);
  // Sets both counts (fixed counts cut to fit); the old counts come back when anything raises.
  void ModifierDimensions(int ANewColCount, int ANewRowCount);
  // RowCount := ANbLignes + FixedRows; ALigneTop > 0 makes that data row the top one; mode 2
  // scrolls to the first selected row.
  void InitialiserNbLignes(int ANbLignes, int AMode, int ALigneTop);

  // Sizes: a column or row without its own size has the default; arrays exist only once a size
  // differs.
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int AValeur);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int AValeur);
  int DefaultMinColWidth() const { return FDefaultMinColWidth; }
  void SetDefaultMinColWidth(int AValeur);
  int GetColWidths(int AIndex) const;
  void SetColWidths(int AIndex, int AValeur);
  int GetRowHeights(int AIndex) const;
  void SetRowHeights(int AIndex, int AValeur);
  bool AvecLargeursColonnes() const { return !FColWidths.empty(); }
  bool AvecHauteursLignes() const { return !FRowHeights.empty(); }
  int ListLineWidth() const { return FListLineWidth; }
  void SetListLineWidth(int AValeur);

  TListOptions Options() const { return FOptions; }
  void SetOptions(TListOptions AValeur);
  TQuilloOptions QuilloOptions() const { return FQuilloOptions; }
  void SetQuilloOptions(TQuilloOptions AValeur);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor AValeur);
  TColor CreateColor() const { return FCreateColor; }
  void SetCreateColor(TColor AValeur);
  TListBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TListBorderStyle AValeur);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle AValeur);

  // The grid prepares font and colours and fills each cell before DrawCell.
  bool DefaulTQuilloDrawing = true;
  // The cell is not filled before DrawCell.
  bool SansFillRectImpose = false;
  // Master switch of creation, modification and deletion by the mouse.
  bool Editable = true;
  bool ShowQuilloHint = false;
  bool ShowQuilloLigne = false;
  // Fixed cells get their highlight line.
  bool Ctl3D = true;
  // Painting goes through an off-screen picture (the window system always does so here; the
  // skinned panel switches it off while a drag ghost shows).
  bool DoubleBuffered = false;

  // Skinned mode (set by the skinned list panel, which also switches the native bars off): six
  // colours replace the system ones; their setters are ignored while the grid is not skinned.
  bool Skinnee() const { return FSkinnee; }
  void SetSkinnee(bool AValeur);
  TColor CouleurSelection() const;
  void SetCouleurSelection(TColor AValeur);
  TColor CouleurFond() const;
  void SetCouleurFond(TColor AValeur);
  TColor CouleurLignes() const;
  void SetCouleurLignes(TColor AValeur);
  TColor CouleurLignesFixes() const;
  void SetCouleurLignesFixes(TColor AValeur);
  TColor CouleurTexteFixe() const;
  void SetCouleurTexteFixe(TColor AValeur);
  TColor CouleurTexteCreation() const;
  void SetCouleurTexteCreation(TColor AValeur);
  // The captions of the creation row, drawn "< %s >" over it in skinned mode.
  std::u16string LibelleCreationCourt;
  std::u16string LibelleCreationLong;
  // The width the long caption needs over the creation row to show whole (bold, with its margins).
  int LargeurLibelleCreation() const;

  // Positions.
  TListCoord TopLeft() const { return FTopLeft; }
  int GetLeftCol() const { return FTopLeft.X; }
  int GetTopRow() const { return FTopLeft.Y; }
  void SetLeftCol(int ACol);
  void SetTopRow(int ARow);
  TListCoord Current() const { return FCurrent; }
  TListCoord Anchor() const { return FAnchor; }
  int DecalagePixels() const { return FDecalagePixels; }
  // 0 none, 2 a row height, 3 a column width being dragged, 4 a row, 5 a column being moved.
  int EtatGrille() const { return FEtatGrille; }
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // Geometry, in client pixels.
  TInfosDessinListe CalculerInfosDessin() const;
  // The cell or block as shown; (0, 0, 0, 0) when nothing of it is visible.
  TRect CellRect(int ACol, int ARow) const;
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
  // The cell under a client point, (-1, -1) outside every cell.
  TListCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  TRect CellRectEcran(int ACol, int ARow) const;
  // Where a menu asked from the keyboard opens (screen point): under the first selected row's
  // shown cell of the current column, else the current row's, else the list's top-left corner.
  TPoint PointMenuClavier() const;
  // The canvas every cell drawing goes to: the substitute one while the grid is captured, else the
  // canvas of the paint under way (none outside a paint).
  TCanvas* CanvasCourant() const;
  void SetCanvasSubstitut(TCanvas* ACanvas) { FCanvasSubstitut = ACanvas; }
  // One cell handed to DrawCell as it is, the canvas unprepared (the text captures, which set a
  // substitute canvas first).
  void DessinerCelluleSeule(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) {
    DrawCell(ACol, ARow, ARect, AState);
  }

  // Repainting; invalidating a part also repaints the child controls it meets.
  void InvaliderCellule(int ACol, int ARow);
  void InvaliderLigne(int ARow);
  // Frees a visible ghost first.
  void InvaliderTout();
  void Invalidate() override;

  // The current cell: ActiverCellule moves it, then raises OnClick; DeplacerCourant raises
  // "Indice de grille hors limites" outside the grid and asks SelectCell first.
  void ActiverCellule(int ACol, int ARow, bool AMoveAnchor);
  void DeplacerCourant(int ACol, int ARow, bool AMoveAnchor);

  // Scrolling.
  void DeplacerTopLeft(int ACol, int ARow);
  // The left column and top row that show ACible as the last fully visible cell (for a client of
  // that size; by default the current one).
  TListCoord CalculerTopLeftMax(TListCoord ACible) const;
  TListCoord CalculerTopLeftMax(TListCoord ACible, int ALargeurClient, int AHauteurClient) const;
  void RendreVisible(TListCoord ACell);
  // The ranges of the window scroll bars, on every size change and after counts or sizes change.
  void MettreAJourBarres();
  // A scroll-bar action (WM_HSCROLL, WM_VSCROLL).
  void ModifierBarre(int ABarre, unsigned ACode, int APos);

  // The selected rows, by data-row number (grid row - FixedRows + 1).
  bool LigneSelectionnee(int ANumero) const { return FSelection.count(ANumero) != 0; }
  bool EstSelectionnee(int ANumero) const { return LigneSelectionnee(ANumero); }
  bool SelectionVide() const { return FSelection.empty(); }
  // The first selected data-row number, 0 when none.
  // True while a key is handled (KeyDown): a selection asked meanwhile comes from the keyboard.
  bool ToucheEnCours() const { return FToucheEnCours; }
  int PremiereLigneSelectionnee() const { return FSelection.empty() ? 0 : *FSelection.begin(); }
  // The row the keys act on (a grid row; -1 without data rows): the first selected one, else the
  // current row brought within the data rows, which the first Down selects.
  int LigneDesTouches() const;
  const std::set<int>& Selection() const { return FSelection; }
  int GetNbLignesSelectionnees() const { return int(FSelection.size()); }
  // The I-th selected row in increasing order (from 1), 0 out of range.
  int GetLigneSelectionnee(int I) const;
  // Add or remove one row: True when it changed; no repaint, no notification.
  bool SelectionnerLigne(int ANumero);
  bool DeselectionnerLigne(int ANumero);
  void DeselectionnerTout() { FSelection.clear(); }
  // Empties the selection, repaints the rows that were selected and notifies.
  void ViderSelection();
  // Replaces the selection; the rows of the old and new ones are repainted.
  void AffecterSelection(const std::set<int>& ASelection);
  // The selection becomes {AValeurs[i] + FixedRows}; everything is repainted.
  void SelectionnerLignes(const std::vector<int>& AValeurs);
  // Scrolls the first selected row into view when no selected row shows.
  void RendreSelectionVisible();
  // SurSelection, then SurAfficherInfos.
  void NotifierSelection();
  // The user's selection gestures on the cell ACell (a grid cell), each asking RequeteSelection:
  // the row alone; from the selection to the row (Shift); the row toggled (Ctrl).
  void SelectionnerLigneCourante(TListCoord ACell);
  void EtendreSelection(TListCoord ACell);
  void BasculerLigne(TListCoord ACell);

  // The gesture under way: 0, AvecCreation, AvecModification, AvecSuppression or AvecDeplacement.
  TQuilloOptions OperationEnCours() const { return FOperationEnCours; }
  // An in-place edit of one cell runs; an editing loop runs; the cell edited in a modification.
  bool EditionEnCours() const { return FEditionEnCours; }
  bool DansBoucleEdition() const { return FDansBoucleEdition; }
  TListCoord CelluleEditee() const { return FCelluleEditee; }
  // The cell being edited was reached from the keyboard: a key opened its loop, or a key of the cell
  // before moved to it (a press opens only the loop's first cell). An edit procedure then asks for
  // a value (a check mark is set with Space) rather than act on the press.
  bool CelluleAtteinteAuClavier() const { return FEditionEnCours && FCelluleAuClavier; }
  bool SuppressionParTouche() const { return FSuppressionParTouche; }

  // The owner's answers: each request may refuse (unassigned: yes), then the notification follows.
  using TRequeteEvent = std::function<bool(TWinControl* ASender, TListCoord ACellule)>;
  using TCreationEvent = std::function<bool(TWinControl* ASender)>;
  using TDeplacementEvent = std::function<void(TWinControl* ASender, TMouseButton, TShiftState, int X, int Y)>;
  using TParseurEvent = std::function<int(TWinControl* ASender, const std::u16string& AChaine)>;
  using TContinuerEditionEvent =
      std::function<void(TWinControl* ASender, TListCoord ACellule, TypeToucheDeValidation AToucheFinale, TListCoord& AOffset)>;
  using TChaineEvent = std::function<std::u16string(TWinControl* ASender, int ACol, int ARow)>;
  using TColorEvent = std::function<void(TWinControl* ASender, TColor& ACouleurFond, TColor& ACouleurForme)>;
  TRequeteEvent SurRequeteSelection;
  TRequeteEvent SurRequeteCreation;
  TRequeteEvent SurRequeteModification;
  TRequeteEvent SurRequeteSuppression;
  TRequeteEvent SurRequeteDeplacement;
  TNotifyEvent SurSelection;
  TCreationEvent SurCreation;
  TNotifyEvent SurModification;
  // Delete the selected rows now.
  TNotifyEvent SurSuppression;
  TDeplacementEvent SurDeplacement;
  // The data-row number matching the typed text, negative for none.
  TParseurEvent SurParseur;
  TContinuerEditionEvent SurContinuerEdition;
  TNotifyEvent SurTerminerEdition;
  // True starts the creation of another row (unassigned: True).
  TCreationEvent SurTerminerCreation;
  TChaineEvent SurAccederInfoFantome;
  TColorEvent SurAccederCouleursFantome;

  // The requests (each also False where the options or the cell forbid it) and the operations.
  virtual bool RequeteSelection(TListCoord ACell);
  virtual bool RequeteCreation(TListCoord ACell);
  virtual bool RequeteModification(TListCoord ACell);
  virtual bool RequeteSuppression(TListCoord ACell);
  virtual bool RequeteDeplacement(TListCoord ACell);
  virtual bool Creation();
  virtual void Modification();
  virtual void Suppression();
  virtual void Deplacement(TMouseButton AButton, TShiftState AShift, int X, int Y);
  // The move to the next cell after an edit ended by AToucheFinale.
  virtual void ContinuerEdition(TListCoord ACell, TypeToucheDeValidation AToucheFinale, TListCoord& AOffset);
  // The list's own move without SurContinuerEdition: a creation goes right after Enter or Tab, a
  // modification follows the key.
  void ContinuerEditionParDefaut(TypeToucheDeValidation AToucheFinale, TListCoord& AOffset) const;
  virtual void TerminerEdition();
  virtual bool TerminerCreation();
  // The editing loops on the cell: creation (a cell of the creation row), modification (a data row).
  void BoucleCreation(TListCoord ACell);
  void BoucleModification(TListCoord ACell);
  // The editing keys (without Shift, Ctrl nor Alt): Enter and F2 modify the chosen row from the
  // current column, as a double click; Insert, or Enter and F2 with no row chosen, create on the
  // creation row, as a press on it. True when the key started one.
  bool EditionAuClavier(uint16_t AKey, TShiftState AShift);
  // The drag ghost shows (a deletion or move started); the title hint ghost shows.
  bool FantomeGlisser() const { return FFantomeGlisser; }
  bool FantomeHint() const { return FFantomeHint; }
  bool GlisserEnAttente() const { return FTimerGlisser != nullptr; }

  // The ghost form shown during drags and title hints (none when not shown).
  std::unique_ptr<TFantome>& Fantome() { return FFantome; }
  // The form or frame that owns the grid: the first form up the parents.
  TWinControl* GetFicheProprietaire() const;

  // Handlers that are not stored: the pixel offset changed; whether the boundary at the end of a
  // column may be dragged; whether a column move may start or take a new target (absent: yes).
  std::function<void(TQuilloCustomAbstractList* ASender, int ADecalage)> SurDecalageHorizontal;
  std::function<bool(TQuilloCustomAbstractList* ASender, int ACol)> SurColonneRedimensionnable;
  std::function<bool(TQuilloCustomAbstractList* ASender, int AFromCol, int AToCol)> SurColonneDeplacable;
  TNotifyEvent OnBeforeScroll;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  // At the start of every paint and after every selection change.
  TNotifyEvent SurAfficherInfos;
  // Data-row iteration while drawing: the owner positions its data cursor on the row drawn.
  TNotifyEvent SurSauverPointeurs;
  TNotifyEvent SurRestaurerPointeurs;
  std::function<void(TWinControl* ASender, TListCoord ACell)> SurAccederAuPremier;
  std::function<void(TWinControl* ASender, TListCoord ACell)> SurAvancer;

  void WndProc(TMessage& AMessage) override;

 protected:
  // The standard double click, except the one a modification loop already gave (it comes after the
  // loop, not before it).
  void DblClick() override;
  // Creation or modification is allowed (AvecCreation or AvecModification); a creation runs.
  virtual bool AvecEdition() const { return (FQuilloOptions & (AvecCreation | AvecModification)) != 0; }
  virtual bool CreationEnCours() const { return (FOperationEnCours & AvecCreation) != 0; }
  // The named columns the editing loops go through (none here): their number, the column edited at
  // an edit rank, the column shown at a display rank (0: none) and a column's display rank (0: not
  // shown), whether a column can be edited, and its edit, which fills AContinuer and ATouche.
  virtual int NbColonnesEdition() const { return 0; }
  virtual int ColonneEditionAuRang(int ARang) const { return 0; }
  virtual int ColonneAfficheeAuRang(int ARang) const { return 0; }
  virtual int RangAfficheColonne(int ANumero) const { return 0; }
  virtual bool ColonneEditable(int ANumero) const { return false; }
  virtual void AppliquerEdition(int ANumero, int ACol, bool& AContinuer, TypeToucheDeValidation& ATouche, int ARow) {}
  void KeyPress(char16_t& AKey) override;
  // The hint of a title cell (empty: none); only lists of named columns have them.
  virtual std::u16string TexteHintTitre(int ACol, int ARow) const { return std::u16string(); }
  // The cursor over a title cell with a hint, and the one otherwise.
  virtual TCursor CurseurHint() const { return Cursor(); }
  virtual TCursor CurseurNormal() const { return Cursor(); }
  virtual void RowCountChanged() = 0;
  virtual void PreTopLeftChanged(TListCoord AOld, TListCoord ANew) {}
  virtual bool AccepterTouche(uint16_t AKey, TShiftState AShift) { return true; }
  virtual void ColumnMoved(int AFrom, int ATo) = 0;
  virtual void RowMoved(int AFrom, int ATo) {}
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) = 0;
  virtual bool SelectCell(int ACol, int ARow) { return true; }
  virtual void SizeChanged(int AOldColCount, int AOldRowCount) {}
  virtual void TopLeftChanged() {}
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();

  void Paint(TCanvas& ACanvas) override;
  void PaintNC(TCanvas& ACanvas) override;
  // A press: true when it started a sizing drag, so that neither the rest of the handling nor the
  // standard mouse-down event (OnMouseDown) runs.
  virtual bool MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  // Before the standard events (OnMouseMove, OnMouseUp).
  virtual void MouseMove(TShiftState AShift, int X, int Y);
  virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
  // After OnKeyDown (when it left the key): the navigation.
  virtual void KeyDown(uint16_t& AKey, TShiftState AShift);

  // Moves TopLeft's consequences: the owner told, the bars, the content scrolled or repainted.
  void TopLeftDeplace(TListCoord AOld);
  // TopLeft, Current and Anchor back to (FixedCols, FixedRows), the typed search emptied.
  void ReinitialiserPositions();

  // The typed-search buffer (emptied with the positions).
  std::u16string FRecherche;

 private:
  // Layout helpers.
  bool ColonneDefilante(int ACol) const { return ACol >= FFixedCols && ACol < FColCount - FRightFixedCols; }
  bool DebutColonne(const TInfosDessinListe& AInfos, int ACol, int& AX) const;
  bool DebutLigne(const TInfosDessinListe& AInfos, int ARow, int& AY) const;
  TRect BoxRectLignes(const TInfosDessinListe& AInfos, int ALeft, int ATop, int ARight, int ABottom, bool AAvecLignes) const;
  void InvaliderRect(const TRect& R);
  void InvaliderBloc(int ALeft, int ATop, int ARight, int ABottom);
  void InvaliderBlocCourant();
  // Painting.
  struct TZone;
  void DessinerLignes(TCanvas& ACanvas, const TInfosDessinListe& AInfos, const TZone& AZone);
  void DessinerCellules(TCanvas& ACanvas, const TInfosDessinListe& AInfos, const TZone& AZone);
  void DessinerLibelleCreation(TCanvas& ACanvas, const TInfosDessinListe& AInfos);
  void DessinerLigneXor(TCanvas& ACanvas, const TInfosDessinListe& AInfos);
  // Scrolling.
  void DefilerContenu(const TInfosDessinListe& AInfos, int DX, int DY);
  void MettreAJourPositionsBarres();
  void DefilerPixels(unsigned ACode, int APos);
  void Molette(int ADelta);
  // Sizing and moving.
  int ZoneColonne(int X, int Y) const;
  int ZoneLigne(int X, int Y) const;
  TRect RectLigneXor() const;
  void MontrerLigneXor(bool AVisible);
  void TerminerDeplacement();
  // The position of the move line for the target.
  int PositionLigneDeplacement() const;
  int LargeurTexte(const std::u16string& ATexte) const;

  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FRightFixedCols = 0;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 19;
  int FDefaultMinColWidth = 5;
  int FListLineWidth = 1;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  TListOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goThumbTracking;
  TQuilloOptions FQuilloOptions = AvecMultiSelec;
  TColor FFixedColor = clBtnFace;
  TColor FCreateColor = 0xFFFF80;
  TListBorderStyle FBorderStyle = TListBorderStyle::bsSingle;
  TScrollStyle FScrollBars = TScrollStyle::ssBoth;
  bool FSkinnee = false;
  TColor FCouleurSelection = clHighlight;
  TColor FCouleurFond = clWindow;
  TColor FCouleurLignes = clSilver;
  TColor FCouleurLignesFixes = clBlack;
  TColor FCouleurTexteFixe = clNone;
  TColor FCouleurTexteCreation = clNone;
  TListCoord FTopLeft;
  TListCoord FCurrent;
  TListCoord FAnchor;
  int FDecalagePixels = 0;
  std::set<int> FSelection;
  TQuilloOptions FOperationEnCours = 0;
  bool FEditionEnCours = false;
  bool FDansBoucleEdition = false;
  TListCoord FCelluleEditee{-1, -1};
  bool FSuppressionParTouche = false;
  // A key opened the editing loop under way; the loop's next edit is its first; the cell edited
  // now was reached from the keyboard.
  bool FOuvertureAuClavier = false;
  bool FPremiereCellule = false;
  bool FCelluleAuClavier = false;
  // The row whose focus mark the last paint drew (-1: none).
  int FLigneMarquee = -1;
  // The row the focus mark goes on: the row the keys act on (-1: the list has not the focus, or a
  // row is being edited or created).
  int LigneMarqueFocus() const;
  void DessinerMarqueFocus(TCanvas& ACanvas);
  // Typed search: the time of the last key (milliseconds).
  int64_t FDerniereFrappe = -1000000;
  // The drag: its pending start, the ghost showing.
  std::unique_ptr<TListTimer> FTimerGlisser;
  bool FFantomeGlisser = false;
  void ArmerGlisser(int AIntervalle, int X, int Y, TListCoord ACell);
  void ArreterGlisser();
  void DemarrerGlisser();
  void CouleursFantome(TColor& AFond, TColor& ATexte) const;
  void PlacerFantomeGlisser(TPoint AEcran, TPoint AClient);
  void FermerFantomeGlisser();
  void SuivreFantomeGlisser(int X, int Y);
  // What became of a left press: left to the row and column moves, handled, or dropped entirely
  // (the focus did not come to the list: no click nor mouse-down event follows).
  enum class TAppui { Libre, Traite, Abandonne };
  TAppui AppuiGauche(TShiftState AShift, int X, int Y);
  // The focus came to the list: its form's active control is the list.
  bool FocusRecu() const;
  // A modification loop gave the double click of the press under way.
  bool FDoubleClicDonne = false;
  // KeyDown, with ToucheEnCours true while it runs.
  void KeyDownSignale(uint16_t& AKey);
  bool FToucheEnCours = false;
  // The context menu: from the mouse on a selected data row only; from the keyboard
  // (MenuContexteClavier) at the current row.
  void MenuContexte(TMessage& AMessage);
  void MenuContexteClavier(TMessage& AMessage);
  // The control's hints switched off while a ghost shows or a cell is edited, and put back as they
  // were.
  void SuspendreHints();
  void RestaurerHints();
  bool FHintsSuspendus = false;
  bool FShowHintSauve = true;
  // Frees the ghost and gives the hints back.
  void FermerFantome();
  // Fills the cell white before its edit (drawn over the window until the next repaint).
  void BlanchirCellule(TListCoord ACell);
  // Title hints: the cell's text when it has one (a title row other than the creation row).
  std::u16string HintDeCellule(TListCoord ACell) const;
  void MontrerHint(TListCoord ACell, const std::u16string& ATexte);
  void SuivreHint(int X, int Y);
  void FermerHint();
  bool FFantomeHint = false;
  void RechercheFrappe(char16_t AKey);
  // One edit of a cell during a loop, with its flags cleared on every path.
  void EditerCellule(int ANumero, TListCoord ACell, bool& AContinuer, TypeToucheDeValidation& ATouche, bool AModification);
  // The modification loop's cell-by-cell edit through the named columns; the edited row made the
  // selection.
  void ModifierColonnes(TListCoord ACell);
  void SelectionnerLigneEditee(TListCoord ACell);
  // Sizing and moving: the state, the index sized or moved, the line position (or the move
  // target), the offset between the mouse and the line.
  int FEtatGrille = 0;
  int FIndexDimension = 0;
  int FPositionLigne = 0;
  int FDecalageSouris = 0;
  int FCibleDeplacement = 0;
  bool FLigneXorVisible = false;
  TPoint FPointHitTest;
  TCanvas* FCanvasSubstitut = nullptr;
  // The canvas of the paint under way (also one that a WM_PAINT message carries).
  TCanvas* FCanvasPeinture = nullptr;
  bool FMiseAJourBarres = false;
  std::unique_ptr<TFantome> FFantome;
};

// The shift state of the last key or mouse event of a list, which other list classes read.
extern TShiftState DernierEtatShift;
