#pragma once
// TKvSkinListe: the list every list screen shows: a rounded, skinned panel wrapping one
// TQuilloStringList, with its own scroll strips (the grid's bars are off), the tool buttons of the
// right strip, two caption labels, a free text zone under the last row and up to two sort cursors
// dragged over the column titles. The grid holds no data: the panel forwards its events (the
// owner answers them), lays itself out again whenever the grid changes size or scroll position,
// and takes its colours from the skin. Copy and search read what the grid draws (the capture).
// Main thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/standard/Label.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/AscenseurListe.h"
#include "ui/lists/skinliste/CaptureTexteListe.h"
#include "ui/lists/skinliste/GestionExportCSVMultiListes.h"

#include "foundation/objets/ObjetInterfacable.h"

class TCurseurTri;
class TKvSkinPopupMenu;

// The sort keys whose column changed (1, 2).
using TypeTrisChanges = std::set<int>;

// One caption label of the bottom strip.
class TInfosLibelle {
 public:
  TInfosLibelle(TKvSkinListe* AListeMere, TLabel* ALabel) : FListeMere(AListeMere), FLabel(ALabel) {}
  // The panel writes the caption itself.
  bool Automatique = true;
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  const std::u16string& Caption() const { return FLabel->Caption(); }
  void SetCaption(const std::u16string& AValeur);
  int Width() const { return FLabel->Width(); }
  void SetWidth(int AValeur);
  bool Visible() const { return FLabel->Visible(); }
  void SetVisible(bool AValeur);
  TLabel& Label() { return *FLabel; }

 private:
  int LargeurTexte() const;
  TKvSkinListe* FListeMere;
  TLabel* FLabel;
  bool FAutosize = false;
};

// The free text zone shown under the last row while the grid shows its first data row.
class TInfosZoneLibre {
 public:
  explicit TInfosZoneLibre(TKvSkinListe* AListeMere);
  ~TInfosZoneLibre();
  const std::u16string& Caption() const { return FLabel->Caption(); }
  void SetCaption(const std::u16string& AValeur);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValeur);
  void SetCouleurFond(TColor AValeur) { FZone->SetColor(AValeur); }
  // Shown or hidden by the room under the last row.
  void Actualiser();
  TPanel& Zone() { return *FZone; }

 private:
  TKvSkinListe* FListeMere;
  std::unique_ptr<TPanel> FZone;
  std::unique_ptr<TLabel> FLabel;
  bool FVisible = false;
};

// Given back by ViderColonnes: released, it shows the panel again if it was visible.
struct IRestaurationVisibilite : IInterface {
  DECLARE_IID(IRestaurationVisibilite, "{8F501CE5-6872-4F4D-82CB-641314658003}")
};

class TRestaurationVisibilite : public TObjetInterfacable, public IRestaurationVisibilite {
  DECLARE_CLASS(TRestaurationVisibilite, TObjetInterfacable)
  INTERFACES(TRestaurationVisibilite, TObjetInterfacable, IRestaurationVisibilite)

 public:
  explicit TRestaurationVisibilite(TWinControl* AControle)
      : TObjetInterfacable(true), FControle(AControle), FVisible(AControle->Visible()) {}

 protected:
  ~TRestaurationVisibilite() override {
    if (FVisible) FControle->Show();
  }
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TWinControl* FControle;
  bool FVisible;
};

class TKvSkinListe : public TKvCustomPanelArrondi, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinListe, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  using TSurAutoriserHintEvent = std::function<bool(TWinControl* ASender, int ANumLigne, const std::u16string& ANomCol)>;
  using TTriEvent = std::function<void(TKvSkinListe* ASender, const TypeTrisChanges& ATrisChanges)>;
  // The inner list's events as the panel passes them on (the panel as sender).
  using TDessinCelluleEvent =
      std::function<void(TWinControl* ASender, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState)>;
  using TSelectionCelluleEvent = std::function<void(TWinControl* ASender, int ACol, int ARow, bool& ACanSelect)>;
  using TPreTopLeftEvent = std::function<void(TWinControl* ASender, TListCoord AOld, TListCoord ANew)>;
  using TDeplaceEvent = std::function<void(TWinControl* ASender, int AFromIndex, int AToIndex)>;
  using TTailleColonneEvent = std::function<void(TWinControl* ASender, int ANumero)>;
  using TCelluleEvent = std::function<void(TWinControl* ASender, TListCoord ACell)>;

  explicit TKvSkinListe(TWinControl* AParent = nullptr);
  ~TKvSkinListe() override;

  TQuilloStringList& Liste() { return *FListe; }
  // False once the panel's destruction has freed the inner list.
  bool ListePresente() const { return FListe != nullptr; }
  TKvAscenseurVListe& AscenseurV() { return *FAscenseurV; }
  TKvAscenseurHListe& AscenseurH() { return *FAscenseurH; }
  TPanel& BandeTri() { return *FBandeTri; }
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }
  TInfosLibelle& LibelleExtraction() { return *FLibelleExtraction; }
  TInfosLibelle& LibelleSelection() { return *FLibelleSelection; }
  TInfosZoneLibre& LibelleZoneLibre() { return *FLibelleZoneLibre; }

  // Layout of the band, strips and grid; the free zone and cursors follow.
  void Disposer();
  // Only the bottom-right corner rounded (radius 8) when both strips show, else none.
  void AjusterCoins();
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle AValeur);
  // Refreshes a strip's visibility, then lays out.
  void ActualiserVisibiliteAscenseurs();

  // Columns: the strip's range follows their widths.
  int AjouterColonneProcedures(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                               TInfoColonneCallbacks::TQuilloEditCellProc AEdition,
                               TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCell,
                               TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellCreation,
                               TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellTitre);
  void InitialiserNbLignes(int ANbLignes, int AMode, int ALigneTop);
  // Removes every column; with AMasquer a visible panel is hidden first and ARestauration shows
  // it again when released (the columns are rebuilt meanwhile without repainting one by one).
  void ViderColonnes(bool AMasquer, Ref<IRestaurationVisibilite>& ARestauration);
  // 1 + the columns and their lines + the right strip (1 without it) + 4 with a single border.
  int GetLargeurIdeale();
  int GetLargeurHorsColonnes();
  // The width column ANumero must take for the columns to fill the panel; 0 for an unknown name.
  int GetLargeurColIdealeParNum(int ANumero);
  int GetLargeurColIdealeParNom(const std::u16string& ANom);
  int GetHauteurBandeTri() const;
  // Column widths and row heights multiplied by AM / AD (as MulDiv rounds).
  void ChangeScale(int AM, int AD);

  // Tool buttons of the right strip.
  bool AvecBouton(TBoutonListe AGenre) const { return FAscenseurV->AvecBouton(AGenre); }
  void SetAvecBouton(TBoutonListe AGenre, bool AValeur);
  int NombreNiveaux() const { return FAscenseurV->NombreNiveaux(); }
  void SetNombreNiveaux(int AValeur) { FAscenseurV->SetNombreNiveaux(AValeur); }
  int NiveauCourant() const { return FAscenseurV->NiveauCourant(); }
  void SetNiveauCourant(int AValeur) { FAscenseurV->SetNiveauCourant(AValeur); }
  bool AvecBoutonSansCumul() const { return FAscenseurV->AvecBoutonSansCumul(); }
  void SetAvecBoutonSansCumul(bool AValeur) { FAscenseurV->SetAvecBoutonSansCumul(AValeur); }
  TKvFlatBoutonImage* AjouterBoutonAscenseur(bool AVertical, int APosition);

  // The grid's lines as the clipboard gets them (TAB between cells, CR LF after each row);
  // AImages collects the columns whose pictures found no text. With GestionExportCSVMultiListes
  // the clipboard gets its text (TAB separated) instead and the grid is not read.
  void CopierListe(std::vector<std::u16string>* AImages = nullptr);
  // Set by a screen of several lists that copies them as one; none by default.
  Ref<IGestionExportCSVMultiListes> GestionExportCSVMultiListes;
  // The search window over the grid's texts; the row chosen becomes the top one and is selected.
  void Rechercher();

  // Sort cursors.
  int NombreTris() const { return FNombreTris; }
  void SetNombreTris(int AValeur);
  TCurseurTri* CurseurTri(int ANumero) const;
  TCurseurTri& CreerCurseurTri(int ANumero);
  std::u16string GetNomColParNumTri(int ANumero) const;
  void SetNomColParNumTri(int ANumero, const std::u16string& ANom);
  std::u16string GetLibelleParNumTri(int ANumero) const;
  TypeTrisChanges& TrisChanges() { return FTrisChanges; }
  bool ChoixTri() const { return FChoixTri; }
  void SetChoixTri(bool AValeur) { FChoixTri = AValeur; }
  void SignalerChangementTri(TCurseurTri* ACurseur, bool AReTri, int ANouvelle, int AAncienne);
  void ActualiserCurseursTri();
  // A left click released on the sort band at X (band coordinates).
  void CliquerBandeTri(int X);
  // The sort key chosen in the sort menu (with two keys).
  void ChoisirTri(int ANumero);
  TKvSkinPopupMenu* MenuTri() const { return FMenuTri.get(); }
  // The name of the shown column under the grid's X; false (name empty) when none.
  bool GetNomColParX(int X, std::u16string& ANom) const;
  int XGrilleVersBande(int X) const { return X + FListe->Left() - FBandeTri->Left(); }
  int XBandeVersGrille(int X) const { return X - FListe->Left() + FBandeTri->Left(); }

  // Colours: CouleurLegere of the skin's set, grey while the skin has no data.
  TColor CouleurFondSkin();
  // CouleurFondSkin of the panel that owns a skinned list, white for any other list.
  static TColor CouleurFondSkinDeListe(const TQuilloStringList* AListe);
  // The creation row's background and text, taken when the skin comes: white, and the list's
  // current creation text colour.
  virtual TColor GetCouleurCreation() { return clWhite; }
  virtual TColor GetCouleurTexteCreation() { return FListe->CouleurTexteCreation(); }
  // The panel's colours from a colour set (the default one until the skin comes).
  void InitialiserCouleurs(const TJeuxCouleurs& AJeu);
  // Recolours every button picture and cursor bitmap from the default set to AJeu, in one call.
  void RecolorerImages(const TJeuxCouleurs& AJeu);

  // The cell hints of the grid.
  bool ShowHint = true;
  bool HintSuivi = false;
  bool HintSurLignesFixes = false;
  // The hint decision of a mouse move over the grid at (X, Y): true when a hint shows.
  bool GererHint(int X, int Y);

  // Events (the inner list's, as the panel forwards them). The requests answer True without a
  // handler, SurCreation False, SurParseur -1, OnQuilloHint an empty text; the three editing
  // events get the inner list as sender and, without a handler, its own rules. OnClick,
  // OnDblClick, OnMouseDown, OnMouseUp, OnMouseMove (after the hint) and OnKeyDown are the
  // panel's own, fired for the inner list too; OnKeyUp is not.
  TSurAccederHintEvent SurAccederHint;
  TSurAutoriserHintEvent SurAutoriserHint;
  TQuilloCustomAbstractList::TRequeteEvent SurRequeteSelection;
  TQuilloCustomAbstractList::TRequeteEvent SurRequeteCreation;
  TQuilloCustomAbstractList::TRequeteEvent SurRequeteModification;
  TQuilloCustomAbstractList::TRequeteEvent SurRequeteSuppression;
  // False while the panel is destroyed or under a hidden parent, whatever the handler says.
  TQuilloCustomAbstractList::TRequeteEvent SurRequeteDeplacement;
  TNotifyEvent SurSelection;
  TQuilloCustomAbstractList::TCreationEvent SurCreation;
  TNotifyEvent SurModification;
  TNotifyEvent SurSuppression;
  TQuilloCustomAbstractList::TDeplacementEvent SurDeplacement;
  TQuilloCustomAbstractList::TParseurEvent SurParseur;
  TQuilloCustomAbstractList::TContinuerEditionEvent SurContinuerEdition;
  TNotifyEvent SurTerminerEdition;
  TQuilloCustomAbstractList::TCreationEvent SurTerminerCreation;
  TQuilloCustomAbstractList::TChaineEvent SurAccederInfoFantome;
  TQuilloCustomAbstractList::TChaineEvent OnQuilloHint;
  TNotifyEvent SurSauverPointeurs;
  TNotifyEvent SurRestaurerPointeurs;
  TCelluleEvent SurAccederAuPremier;
  TCelluleEvent SurAvancer;
  TDessinCelluleEvent OnDrawCell;
  TSelectionCelluleEvent OnSelectCell;
  TPreTopLeftEvent OnPreTopLeftChanged;
  TDeplaceEvent OnColumnMoved;
  TDeplaceEvent OnRowMoved;
  TTailleColonneEvent SurTailleColonneChangee;
  TNotifyEvent OnRowHeightsChanged;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent SurAfficherInfos;
  // The mouse came over the grid (the grid's hint is cleared after it).
  TNotifyEvent OnMouseEnter;
  // The drag ghost's colours; without it: white shapes on the selection colour over the grid,
  // else on red for a deletion drag and green for a move.
  TQuilloCustomAbstractList::TColorEvent SurAccederCouleursFantome;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnRowCountChanged;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent SurDebutDefilement;
  TNotifyEvent SurFinDefilement;
  TNotifyEvent SurCopierListe;
  TTriEvent SurTrierColonnes;
  TTriEvent SurInverserTri;
  TNotifyEvent OnBoutonCleClick, OnBoutonCrayonClick, OnBoutonPoubelleClick, OnBoutonPlusClick,
      OnBoutonDeploiementClick, OnBoutonStatClick, OnBoutonNiveauClick;

  void Invalidate() override;

  // The inner list paints through an off-screen picture (unless a drag ghost shows); applied at
  // each background erase.
  bool AvecDoubleBuffer = true;

  // WM_CONTEXTMENU: outside the client area the default handling; else OnContextPopup first, then
  // the panel's PopupMenu (with AutoPopup) opens from the keyboard at the panel's corner or over a
  // selected data row, the message handled either way; without such a menu the parent gets it only
  // for a point inside the inner list. WM_ERASEBKGND: skin first, the list's double buffering;
  // CM_CTL3DCHANGED: the inner list repainted.
  void WndProc(TMessage& AMessage) override;

 protected:
  void Resize() override;
  void Paint(TCanvas& ACanvas) override;

 private:
  void BrancherEvenementsListe();
  void BrancherRequetesEtEdition();
  void MenuContexte(TMessage& AMessage);
  // Insert in a list without creation row presses its "+" button as a key does; true when it did.
  bool InsertionParBoutonPlus(uint16_t AKey, TShiftState AShift);
  // Points every descendant's drag events at the panel (run once, by the constructor).
  void RedirigerGlisser(TWinControl* AControle);
  // A drag source inside the panel is the panel.
  TWinControl* SourceGlisser(TWinControl* ASource);
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
  std::unique_ptr<TPanel> FBandeTri;
  std::unique_ptr<TQuilloStringList> FListe;
  std::unique_ptr<TKvAscenseurVListe> FAscenseurV;
  std::unique_ptr<TKvAscenseurHListe> FAscenseurH;
  std::unique_ptr<TInfosLibelle> FLibelleExtraction;
  std::unique_ptr<TInfosLibelle> FLibelleSelection;
  std::unique_ptr<TInfosZoneLibre> FLibelleZoneLibre;
  std::unique_ptr<TCurseurTri> FCurseurs[2];
  std::unique_ptr<TKvSkinPopupMenu> FMenuTri;
  int FNombreTris = 0;
  TypeTrisChanges FTrisChanges;
  bool FChoixTri = false;
  std::u16string FColonneBandeTri;
  int FRangHint = -1, FLigneHint = -1;
  bool FDestruction = false;
};
