#pragma once
// TListeSelec: the frame every selection list is built on: a skinned frame holding a TKvSkinListe
// whose rows, texts and check states come from a content (TContenuSelec). The frame turns a set of
// options into the grid's configuration, sizes itself from the rows to show, keeps its columns by
// identifier with their widths (positive: stretchable, else fixed), carries the accumulation bar
// ("Cumul par : ") and two sort keys, keeps the user's pending changes as two row sets (Plus,
// Moins) against the content's initial states, refreshes rows from the content while keeping
// them, and validates through the content. In a check list (OptSelecCoches) a check column comes
// first and the grid selects nothing; otherwise the grid's own selection is the frame's.
//
// The owner may implement IContainerListeSelec to be told of selection changes, validations,
// modifications and size requests (without one the frame sets its own bounds).
//
// Lazy controls: contents post three registered messages to the frame (create a control over a
// cell, place it again, edit a cell); the controls are hidden before each scroll and refresh and
// freed at the next one unless their guard keeps them. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/conteneurs/TypeListe.h"
#include "platform/vcl/Timer.h"
#include "ui/lists/grille/TypesListe.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/lists/selection/ContenuSelec.h"

class TKvSkinListe;
class TKvFlatBoutonImage;
class TKvLabel;
class TKvSkinPopupMenu;
class TKvHintArrondiBlanc;
class TQuilloPanel;
class TPopupMenu;
class TBitmap;
struct TJeuxCouleurs;

struct IContainerListeSelec : IInterface {
  DECLARE_IID(IContainerListeSelec, "{2A5C2E56-5A7A-4A8D-9EF5-3946E80FCB84}")
  virtual void SelectionModifiee(TListeSelec* Liste) = 0;
  // 0 validated, 1 refused with the rows unchanged, 2 refused and the rows refilled.
  virtual void ValidationEffectuee(TListeSelec* Liste, int Resultat) = 0;
  // 0 creation (row -1), 1 modification (the row), 2 deletion (row $80000000).
  virtual void ContenuModifie(TListeSelec* Liste, int Operation, int Ligne) = 0;
  virtual void EditionEnCours(TListeSelec* Liste, bool EnCours) = 0;
  virtual void DemanderTaille(TListeSelec* Liste, int Largeur, int Hauteur) = 0;
};

// The option bits of a selection list.
enum TOptionSelec : uint32_t {
  OptSelecMultiple = 1u << 0,
  OptSelecCoches = 1u << 1,
  OptSelecCreation = 1u << 2,
  OptSelecCentre = 1u << 3,
  OptSelecSansLignesVerticales = 1u << 4,
  OptSelecSansRecherche = 1u << 5,
  OptSelecModificationCellule = 1u << 6,
  OptSelecBoutonCrayon = 1u << 7,
  OptSelecSansNotification = 1u << 8,
  OptSelecBoutonPoubelle = 1u << 9,
  OptSelecSuppressionListe = 1u << 10,
  OptSelecToucheSuppr = 1u << 11,
  OptSelecDeplacement = 1u << 12,
  OptSelecSansSelection = 1u << 13,
  OptSelecValidationLibre = 1u << 14,
  OptSelecHints = 1u << 15,
  OptSelecBoutonDeploiement = 1u << 16,
  OptSelecTitresGras = 1u << 17,
  OptSelecTitresParContenu = 1u << 18,
  OptSelecCreationEnChaine = 1u << 19,
  OptSelecLargeursFixes = 1u << 20,
  OptSelecLectureSeule = 1u << 21,
};

// A control the frame creates over a cell on request: its rectangle (grid coordinates), the
// control once created, the factory and the optional guard (True: the control survives hiding).
struct TDescripteurControleParesseux {
  TRect Rect;
  std::unique_ptr<TWinControl> Controle;
  std::function<std::unique_ptr<TWinControl>(TWinControl* AGrille)> Fabrique;
  std::function<bool(TWinControl* AControle)> Garde;
};

// The registered numbers of the three messages (create a lazy control: WParam identifier, LParam
// a descriptor the frame takes over; place it again: LParam the descriptor; edit a cell: WParam
// column identifier, LParam data row).
unsigned MessageCreerControleParesseux();
unsigned MessagePlacerControleParesseux();
unsigned MessageEditerCelluleSelec();

// The switch of the lazy controls' trace, and where its lines go (by default the error output).
extern bool TraceControlesParesseux;
extern std::function<void(const std::u16string&)> SortieTraceControlesParesseux;

class TListeSelec : public TKvSkinFrame {
 public:
  using TChoixTri = std::function<void(TListeSelec* Liste, int Index)>;
  using TClicDroit = std::function<void(TListeSelec* Liste, int Ligne, int Colonne)>;
  using TFournisseurMenu = std::function<TPopupMenu*(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins)>;
  using TFournisseurCurseur = std::function<TCursor(TListeSelec* Liste, int Ligne, TCursor ACurseur, int Colonne)>;

  TListeSelec(TWinControl* AParent, IContainerListeSelec* AConteneur);
  ~TListeSelec() override;
  // Built and completed as a frame (Construire), 226 x 304.
  static std::unique_ptr<TListeSelec> Nouvelle(TWinControl* AParent, IContainerListeSelec* AConteneur = nullptr);

  // Parts.
  TKvSkinListe& ListeChoix() { return *FListeChoix; }
  // True while the list handles a key: a selection asked meanwhile comes from the keyboard.
  bool SelectionAuClavier() const;
  // The row the keys act on (a grid row, -1: none), and that row made current again once the rows
  // were refilled and the selection lost: the focus mark, Down and Insert go on from it.
  int LigneDesTouches() const;
  void RetablirLigneDesTouches(int ARangee);
  TQuilloPanel& PanelTri() { return *FPanelTri; }
  TKvFlatBoutonImage& ImgBtnPopupTri() { return *FImgBtnPopupTri; }
  TKvLabel& LabelPar() { return *FLabelPar; }
  TKvLabel& LabelTri() { return *FLabelTri; }
  TKvSkinPopupMenu& PopupTri() { return *FPopupTri; }

  // Options and content.
  uint32_t Options() const { return FOptions; }
  bool AOption(uint32_t ABit) const { return (FOptions & ABit) != 0; }
  bool EstListeCoches() const { return AOption(OptSelecCoches); }
  void SetOptions(uint32_t AOptions);
  bool SetContenu(Ref<TContenuSelec> AContenu, uint32_t AOptions);
  void SetContenuSimple(Ref<TContenuSelec> AContenu, int ANbLignes, const std::vector<int>& ASelection, uint32_t AOptions,
                        int ALargeur);
  Ref<TContenuSelec> DetacherContenu();
  TContenuSelec* Contenu() const { return FContenu.get(); }
  IContainerListeSelec* Conteneur() const { return FConteneur; }
  int RowCount() const { return FRowCount; }

  // Refresh and validation.
  bool Actualiser(bool AConserver);
  bool ActualiserSelection(bool AAjout);
  bool SelectionValidable();
  void Valider();
  void GetSelectionPlusMoins(TLignesSelec& APlus, TLignesSelec& AMoins) const;
  void SetSelectionPlusMoins(const TLignesSelec& APlus, const TLignesSelec& AMoins);
  TLignesSelec Plus() const { return FPlus.Items(); }
  TLignesSelec Moins() const { return FMoins.Items(); }
  TypeEtatCoche EtatGlobal() const { return FEtatGlobal; }
  int LigneCocheTout() const { return FLigneCocheTout; }

  // Layout and columns.
  void DefinirColonnes(const std::vector<int>& AColonnes, const std::vector<int>& ALargeurs);
  void DefinirColonnesEditables(const std::vector<int>& AModification, const std::vector<int>& ACreation);
  // The columns edited by a single click (among those editable on modification).
  void DefinirColonnesClicSimple(const std::vector<int>& AColonnes) { FColonnesClicSimple.Assign(std::span<const int>(AColonnes)); }
  void DefinirLignesTitre(const std::vector<double>& AHauteurs);
  const std::vector<int>& Colonnes() const { return FColonnes; }
  const std::vector<int>& Largeurs() const { return FLargeurs; }
  int NbLignesTitre() const { return static_cast<int>(FHauteursTitres.size()); }
  int NbLignesAffichees() const { return FNbLignesAffichees; }
  void SetNbLignesAffichees(int N) { FNbLignesAffichees = N; }
  void SetHauteurMin(int H) { FHauteurMin = H; }
  void SetHauteurMax(int H) { FHauteurMax = H; }
  void SetLargeurMax(int L) { FLargeurMax = L; }
  void AjusterAffichage(int AHauteur, bool ARecalculerNbLignes);
  void AjusterAffichageSimple();
  // False (widths unchanged) when a stretchable column would be narrower than the minimum.
  bool AjusterLargeursColonnes(int ALargeur, bool ATotale, int ALargeurMin);
  int GetLargeurHorsColonnes();
  int GetLargeurTotale();
  void GetNomColonne(int AColonne, std::u16string& ANom);
  int PositionColonne(int AColonne) const;
  TRect RectLigne(int ALigne);
  TRect RectCellule(int ALigne, int AColonne);
  void RendreLigneVisible(int ALigne);
  void AppliquerPresentationStandard(bool AAvecAscenseurs);
  // The mouse wheel: lazy controls hidden, scrolling state, the wheel handed to the grid.
  void TraiterMoletteSouris(TMessage& AMessage);

  // Accumulation bar and sort keys.
  void DefinirTri(const std::vector<std::u16string>& ALibelles, int AIndex, TChoixTri AChoix, const std::u16string& ALibelle = u"");
  void SetLibellePar(const std::u16string& ATexte);
  // An item of the accumulation menu chosen.
  void ChoisirCumul(int ATag);
  bool BarreCumulVisible() const;
  int ColonneTri1() const { return FColonneTri1; }
  int ColonneTri2() const { return FColonneTri2; }
  void SetColonnesTri(int AColonne1, int AColonne2);
  void RestaurerTri();

  // Checks.
  TypeEtatCoche GetEtatCoche(int ALigne);
  TLignesSelec GetLignesSelectionnees();
  // AEtat: 0 uncheck, 1 check, 2 back to the initial state.
  void SetEtatCoche(int ALigne, int AEtat);
  // AMode: 0 repaint the row, 1 full selection refresh, 2 no refresh.
  void InverserCoche(int ALigne, int AMode);
  // After a row's check changed (-1: several): the content adjusts the selection, the rows are
  // refilled when it changed them, else repainted.
  void ApresChangementCoche(int ALigne, bool AAjout);
  void AppliquerSelection(const TLignesSelec& ALignes);
  void DecocherIncompatibles(int ALigne);
  void InvaliderLigne(int ALigne);

  // Edits.
  bool Modifier(int& ALigne);
  bool Creer();
  void Supprimer();
  bool EditerCellule(int& ALigne, int AColonne, const TRect& R);
  // The pencil button or F2.
  void ActionCrayon();

  // The typed search: the grid's data-row number (check list: the row), negative for none.
  int Parseur(const std::u16string& AChaine);
  bool RechercheOrdonnee = true;
  int PremiereLigneRecherche = 0;
  int ColonneRecherche = -1;

  // Row numbering: title index of a negative row; the creation row.
  int NumeroLigneTitre(int ALigne) const { return AOption(OptSelecCreation) ? -ALigne - 2 : -ALigne - 1; }
  bool EstLigneCreation(int ALigne) const { return ALigne == -1 && AOption(OptSelecCreation); }

  // A data or creation cell drawn through the content (text, format, fill, drawing).
  void DessinerCelluleOrdinaire(TCanvas& ACanvas, int AColonne, int ALigne, const TRect& R, bool ASelectionnee);
  void AfficherBulle(const std::u16string& ATexte);
  TKvHintArrondiBlanc* Bulle() const { return FBulle.get(); }
  TColor CouleurNiveau(int ANiveau);

  // Lazy controls.
  void MasquerControlesParesseux();
  int NbControlesParesseux() const { return static_cast<int>(FParesseux.size()); }
  bool Defilement() const { return FDefilement; }
  TTimer& TimerDefilement() { return *FTimerDefilement; }
  void DebutDefilement();
  void FinDefilement();

  // Captions of the creation row.
  std::u16string LibelleCreationCourt = u"Nouveau";
  std::u16string LibelleCreationLong = u"Nouveau";
  bool EtatDeploiementInitial = false;

  TChoixTri SurChoixCumul;
  TClicDroit SurClicDroit;
  TFournisseurMenu FournisseurMenu;
  TFournisseurCurseur FournisseurCurseur;

  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void InitialiserListe();
  virtual void SurSelectionModifiee() {}
  virtual void DessinerCelluleTitre(int ALigneTitre, int AColonne, TCanvas& ACanvas, const TRect& R);
  void Resize() override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData) override;
  TypeListeInteger FColonnesModification, FColonnesCreation, FColonnesClicSimple;

 private:
  friend class TListeSelecEvenements;
  friend class TFrameSelec;
  void ConstruireColonnes();
  // Insert: the content's creation from the keyboard; true when it took the key.
  bool CreationAuClavier(uint16_t AKey, TShiftState AShift);
  void CalculerTaille(int& ALargeur, int& AHauteur, int& ATitres);
  bool EstColonneModifiable(int AColonne) const { return FColonnesModification.Contains(AColonne); }
  bool EditionModifiable(int AColonne) const;
  int LargeurCoche() const;
  int EpaisseurLigne() const;
  void NotifierEdition(bool AEnCours);
  bool EditerColonnes(TypeModeEditionSelec AMode, int& ALigne, const TypeListeInteger& AColonnes);
  bool CelluleEditable(int ALigne, int AColonne);
  TRect RectCelluleFrame(int ALigne, int AColonne);
  void BrancherGrille();
  void PresserGrille(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void DoubleCliquerGrille();
  bool RequeteSelectionGrille(TListCoord ACellule);
  void SelectionGrille();
  void ProcedureEdition(int AColonne, int ARow, bool& AContinuer);
  void DessinerCelluleListe(int AColonne, int ARow, TCanvas& ACanvas, const TRect& R, bool ASelectionnee);
  void DessinerCellCoche(int ARow, TCanvas& ACanvas, const TRect& R);
  void ChangerTri();
  void CreerControleParesseux(int AIdentifiant, TDescripteurControleParesseux* ADescripteur);
  void PlacerControleParesseux(TDescripteurControleParesseux* ADescripteur);
  void Tracer(const char16_t* AFormat, TWinControl* AControle);
  // The cell of the grid under a point: data row (negative for title rows) and column identifier
  // (-1: the check column); False outside the cells.
  bool CelluleSous(int X, int Y, int& ALigne, int& AColonne) const;
  // The target of a drop or of the ghost colours under a screen point; False over a drag ghost.
  bool CibleSous(TPoint AEcran, TWinControl*& ACible, TPoint& APoint, bool& ASurListe);
  int IdentifiantColonneGrille(int ACol) const;
  int ColonneGrille(int AColonne) const;

  std::unique_ptr<TKvSkinListe> FListeChoix;
  std::unique_ptr<TQuilloPanel> FPanelTri;
  std::unique_ptr<TKvFlatBoutonImage> FImgBtnPopupTri;
  std::unique_ptr<TKvLabel> FLabelPar;
  std::unique_ptr<TKvLabel> FLabelTri;
  std::unique_ptr<TKvSkinPopupMenu> FPopupTri;
  std::unique_ptr<TKvHintArrondiBlanc> FBulle;
  std::unique_ptr<TTimer> FTimerDefilement;
  std::unique_ptr<TTimer> FTimerActualisation;
  std::vector<std::unique_ptr<TDescripteurControleParesseux>> FParesseux;
  std::unique_ptr<TBitmap> FImagesCoche[5];

  Ref<TContenuSelec> FContenu;
  IContainerListeSelec* FConteneur;
  uint32_t FOptions = 0;
  int FRowCount = 0;
  TypeEnsembleInteger FPlus, FMoins;
  TypeEtatCoche FEtatGlobal = TypeEtatCoche::cEtatPseudoCoche;
  int FLigneCocheTout = -1;
  std::vector<int> FColonnes{0};
  std::vector<int> FLargeurs;
  std::vector<double> FHauteursTitres;
  int FColonneTri1 = -1, FColonneTri2 = -1;
  int FNbLignesAffichees = 25;
  int FMinLignes = 2;
  int FLargeurMinColonne = 10;
  int FHauteurMin = 0, FHauteurMax = 0x7FFFFFFF, FLargeurMax = 0x7FFFFFFF;
  int FLigneCourante = 0, FRangColonneCourante = 0;
  // The click on a data row a following double click may validate (0: none).
  int64_t FTempsClic = 0;
  bool FValidationClicSimple = false;
  bool FValidationDoubleClic = true;
  bool FDefilement = false;
  bool FRedimensionnement = false;
  std::u16string FTexteGlisser;
};
