#pragma once
// TFicheBaseXiOverview, caption "Xi Overview": the diagnostic window over an object base. On the
// left the tables with their article counts (a search field, F3 for the next match, Enter to
// load); on the right a grid of the loaded table's articles (TAffichageTableXi: "Numero" first,
// scrambled logins and passwords masked), a tab of its references, indexes and referencing
// tables; above, the title "<class> - <n> extraits"; below, the table and column counts.
// Loading a table is always posted to the loop, never run inside the click that asks for it.
// A double-click on a reference cell jumps to the referenced article (history; Backspace comes
// back with the starting article selected). A click on a header cell opens the column menu, one
// on a "Numero" cell the row menu; "Détruire les articles" deletes the selected articles through
// the user-base service of the table (SuppressionParService.h). Messages are plain dialogs,
// answered through Confirmer and Informer (tests may replace them). The column panel ("<<") shows
// and hides columns; the grid's hint (F8) shows a cell's whole value; converters (TVizualizer, the
// standard ones of Visualiseurs.h, more may be added) change the shown values of a column. A load
// and a join show their steps in the status line and their progress in the bar below
// (BarreAvancement.h). Main thread only.
#include <functional>
#include <memory>
#include <tuple>

#include "admin/apercubase/AffichageTableXi.h"
#include "admin/apercubase/FiltresLignes.h"
#include "admin/apercubase/Visualiseurs.h"
#include "platform/vcl/controles/Form.h"

class TBaseXi;
class TXiClientServeur_;
class QLabel;
class QMenu;
class QProgressBar;
class QWidget;
class TPanneauHint;

class TFicheBaseXiOverview : public TCustomForm {
 public:
  TFicheBaseXiOverview(TWinControl* AOwner, TBaseXi* ABase);
  ~TFicheBaseXiOverview() override;

  // Plain dialogs: a question with OK and Cancel (true: OK), a message.
  std::function<bool(const String& AMessage, const String& ATitre)> Confirmer;
  std::function<void(const String& AMessage)> Informer;
  // An input box: its title, its prompt and the value (given, then typed); true when confirmed.
  std::function<bool(const String& ATitre, const String& AInvite, String& AValeur)> Saisir;

  // The tables list made again; the table selected before is selected and loaded again.
  void ActualiserTables();
  // Selects the table of that class name and posts its load (history cleared); false with
  // "Erreur - La table correspondante n'a pas été trouvée !" when it is not listed.
  bool SelectionnerTable(const String& ANomClasse);
  bool SelectionnerTable(const TXiClientServeur_* ATable);
  // The load of the selected table (or of the history's top entry), run at once.
  void ChargerTable(bool ADepuisHistorique);
  void RetourArriere();
  // A double-click on a cell (rank among the visible rows, column).
  void SauterParReference(int ARang, int ACol);
  // The tables whose articles reference the article at a rank, with those articles' numbers
  // (tables with none left out), as the row menu's "Trouver référençants" lists them ("%s (%d
  // références)").
  std::vector<std::pair<TXiClientServeur_*, std::vector<Cardinal>>> Referencants(int ARang) const;
  // That table loaded (history: the shown table and the article, then that table) with only
  // the articles referencing the article at ARang.
  bool TrouverReferencants(int ARang, TXiClientServeur_* ATable);
  // The selected articles deleted after the question; the grid and the count follow.
  void DetruireArticles();
  void TrierColonne(int ACol);
  void AnnulerFiltres();
  void SelectionnerTout();
  // "Isoler la sélection" (true) or "Retirer la sélection".
  void FiltrerSelection(bool AGarder);
  // The column menu's filters: a logical filter after the box "Filtrer %s par opérateur %s", a
  // value list after "Filtrer colonne %s" (AGarder: "Isoler", else "Retirer").
  void FiltrerColonneLogique(int ACol, TOperateurFiltre AOperateur);
  void FiltrerColonneParValeurs(int ACol, bool AGarder);
  // The invalid references of a reference column searched and counted ("%d références invalides
  // trouvées"); then, unless only searched, their rows kept or hidden.
  enum class TActionReferences { Rechercher, Isoler, Retirer };
  void ReferencesInvalides(int ACol, TActionReferences AAction);
  // "Rechercher" on a column: the search panel ("Chercher dans %.35s") with the column's distinct
  // visible values, sorted; false, nothing opened, without any.
  bool OuvrirRecherche(int ACol);
  std::vector<String> ValeursRecherche() const;
  // "Chercher": the next visible row (display order, after the last hit, from the top again once
  // the same row is found twice) whose value holds the text, case-sensitive; selected and shown;
  // its rank, -1 when none.
  int Chercher(const String& ATexte);
  // "Isoler" (AGarder) hides the visible rows whose value differs from the text, "Retirer" those
  // whose value equals it.
  void IsolerRecherche(const String& ATexte, bool AGarder);
  void FermerPanneaux();
  // "Faire une jointure" on a reference column: the join panel with the tables the field
  // references (one chosen at once; several, the user's choice with the red warning); false on
  // another column.
  bool OuvrirJointure(int ACol);
  // The table to join chosen: its fields listed, checked when already joined from this column.
  void ChoisirTableJointure(int AIndice);
  // The fields listed (name, type name, checked) and a field checked or unchecked.
  std::vector<std::tuple<String, String, bool>> ChampsJointure() const;
  void CocherChampJointure(const String& ANom, bool ACoche);
  // "Joindre les champs à droite de %s": the newly checked fields joined.
  void JoindreChampsCoches();
  String TexteSelectionChamps() const;
  // Joins fields of a referenced table after a reference column.
  bool Joindre(int ACol, const TXiClientServeur_* ATable, const std::vector<const TInfoChamp*>& AChamps);
  // The loaded table written as CSV (the options of the "Options" menu).
  void ExporterCsv(const String& AChemin);
  // A column shown or hidden ("Numero" always shown; a hidden column has width 0 and comes back
  // with its width); every column but the first shown or hidden.
  void AfficherColonne(int ACol, bool AVisible);
  void AfficherToutesColonnes(bool AVisible);
  bool ColonneAffichee(int ACol) const;
  // Each shown column as wide as its longest visible value (AAvecEntete: or its header), at most
  // 400 pixels, plus 4 (F6, F7).
  void CalculerLargeurs(bool AAvecEntete);
  // "Forcer largeurs": the box "Nouvelle largeur colonnes"; a positive integer becomes the width of
  // every shown column and of those shown later; anything else, "Une valeur entière est attendue".
  void ForcerLargeurs();
  // The column panel ("<<", then ">>"): each column checked when shown ("Numero" always).
  void BasculerPanneauColonnes();
  bool PanneauColonnesOuvert() const;
  std::vector<std::pair<String, bool>> ListeColonnes() const;
  // The grid's hint (F8) and "Forcer au 1er plan" (F12).
  void ActiverHint(bool AActif);
  bool HintActif() const;
  TPanneauHint& PanneauHint() const;
  void ForcerPremierPlan(bool AActif);
  // The converters: the window's own list, empty at creation; one applied to a column, the values
  // read shown again in a column or in all.
  std::vector<TVizualizer>& Visualiseurs() { return FVisualiseurs; }
  void AppliquerVisualiseur(int ACol, size_t AIndice);
  void AnnulerVisualiseur(int ACol);
  void AnnulerTousVisualiseurs();
  // The menus as they open: the header's of a column, the window's "Visualiseurs".
  std::unique_ptr<QMenu> CreerMenuColonne(int ACol);
  QMenu* MenuVisualiseurs() const;
  // The copy of the selected rows (Ctrl+C), lines joined with CR LF.
  String TexteCopie() const;

  TAffichageTableXi& Affichage() { return FAffichage; }
  TXiClientServeur_* TableAffichee() const { return FTable; }
  // The texts of the title, of the tables count and of the columns count.
  String Titre() const;
  String TexteNombreTables() const;
  String TexteNombreColonnes() const;
  // The tables list: class names and counts as shown.
  std::vector<std::pair<String, String>> ListeTables() const;
  bool PanneauTablesActif() const;
  // The Qt widgets, for the tests' input.
  QWidget* Grille() const;
  QWidget* ListeColonnesWidget() const;
  QWidget* ListeChampsJointureWidget() const;
  QWidget* ListeTablesWidget() const;
  // The status line and the progress bar of the status bar.
  QLabel* EdStatus() const;
  QProgressBar* BarreProgression() const;

 private:
  struct TEntreeHistorique {
    TXiClientServeur_* Table;
    String Numero;
  };
  struct TImpl;

  void PosterChargement(bool ADepuisHistorique);
  void RafraichirGrille();
  void ViderAffichage();
  void RemplirInformations();
  TXiClientServeur_* TableSelectionnee() const;
  void OuvrirMenuColonne(int ACol);
  void OuvrirMenuLigne(int ARang);
  void CliquerCellule(int ARang, int ACol);
  void RemplirListeColonnes();
  void ChampJointureCoche(int AIndice);
  void MontrerHint();

  TBaseXi* FBase;
  TXiClientServeur_* FTable = nullptr;
  TAffichageTableXi FAffichage;
  std::vector<TEntreeHistorique> FHistorique;
  int FColonneRecherche = 0;
  int FDernierTrouve = -1;
  int FColonneJointure = -1;
  // The articles the next load keeps ("Trouver référençants"); empty: all.
  std::vector<String> FGarderApresChargement;
  std::vector<TXiClientServeur_*> FTablesJointure;
  std::vector<TVizualizer> FVisualiseurs;
  std::unique_ptr<TImpl> F;
};

// The browser over the controller's user base (none without a live base), as the main window
// opens it.
std::unique_ptr<TWinControl> CreerFicheBaseXiOverview(TWinControl* AOwner);
