/*
 * Builds the browser window and carries out its commands. The widgets live in TImpl and the rows
 * in FAffichage, which TModeleGrille draws; once rows have changed, a command calls Recharger or
 * RafraichirGrille so that the grid reads them again. Choosing a table, jumping through a
 * reference and going back all post ChargerTable to the event loop, which empties the display,
 * takes the last entry of FHistorique if there is one, and loads the table. Ranks are positions
 * among the visible rows and change with a sort or a filter, so article numbers are what
 * identifies a row from one load to the next.
 */
#include "admin/apercubase/FicheBaseXiOverview.h"

#include <algorithm>
#include <fstream>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/apercubase/BarreAvancement.h"
#include "admin/apercubase/ExportCsv.h"
#include "admin/apercubase/PanneauHint.h"
#include "admin/apercubase/SuppressionParService.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/dialogues/Clipboard.h"
#include "platform/vcl/dialogues/DialogueFichier.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "platform/vcl/standard/ControleQt.h"
#include "store/modele/BaseXi.h"
#include "store/tables/IndexXi.h"
#include "store/tables/InfosChamps.h"
#include "store/tables/XiClientServeur.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"

namespace {

constexpr char16_t KAucuneTable[] = u"Aucune table n'a été trouvée !";
constexpr char16_t KTableIntrouvable[] = u"Erreur - La table correspondante n'a pas été trouvée !";
constexpr char16_t KArticleIntrouvable[] = u"Article %s non trouvé";
constexpr char16_t KReferenceAmbigue[] = u"Référence ambigüe - impossible de continuer";
constexpr char16_t KQuestionSaut[] = u"Faire un saut vers %s ? Les jointures seront perdues.";
constexpr char16_t KQuestionDestruction[] = u"Souhaitez-vous supprimer les articles selectionnés (%d) ?";

QString Q(const String& S) { return VersQString(S); }

// The grid's rows: the visible rows of the model in display order, drawn as the browser wants
// them (centred; a selected row grey with white text; a reference column light red, a joined one
// light grey; an invalid reference red with white text).
class TModeleGrille : public QAbstractTableModel {
 public:
  explicit TModeleGrille(TAffichageTableXi& AAffichage) : FAffichage(AAffichage) {}
  // "Détecter les TColor": a swatch of the colour before the text; "Détecter les TDatetime": the
  // value read of a date, time or date-time column, as such.
  bool DetecterCouleurs = true;
  bool DetecterDates = true;
  // Date columns are formatted from the value as read while detection is on, which passes over a
  // converter's view of the cell. Colour and ordinary columns show the view.
  String TexteAffiche(const TypeLigneTable& ALigne, int ACol) const {
    const TGenreAffichage genre = GenreAffichage(FAffichage, ACol);
    if (DetecterDates && genre != TGenreAffichage::Normal && genre != TGenreAffichage::Couleur)
      return TexteDateHeure(genre, ALigne.GetStrChamp(ACol));
    return ALigne.GetStrVue(ACol);
  }
  // The width of each column, 0 when hidden.
  using TLargeurs = std::vector<int>;
  // Take this before adding or removing columns: columnCount reads the live count in FAffichage,
  // while the view still has the old columns until the next reset.
  TLargeurs Largeurs() const {
    TLargeurs largeurs;
    for (int c = 0; c < columnCount({}); ++c) largeurs.push_back(FVue->isColumnHidden(c) ? 0 : FVue->columnWidth(c));
    return largeurs;
  }
  // The rows read again; the columns keep their widths and hidden ones stay hidden unless told
  // otherwise (a new table), or take those given (columns added or removed; -1: the default width).
  void Recharger(bool AGarderColonnes = true) {
    const TLargeurs largeurs = AGarderColonnes ? Largeurs() : TLargeurs{};
    Recharger(largeurs);
  }
  void Recharger(const TLargeurs& ALargeurs) {
    // Nothing stands between the two calls because the data has already changed in FAffichage; the
    // reset only tells the view to read it again.
    beginResetModel();
    endResetModel();
    // Widths go by position, so a list of another length than the current columns is dropped
    // instead of being applied to the wrong ones.
    if (int(ALargeurs.size()) != columnCount({})) return;
    for (int c = 0; c < int(ALargeurs.size()); ++c) {
      // The list {80, 0, -1} makes column 0 80 wide, hides column 1 and gives column 2 the
      // header's default width. A hidden column has no width set here, only its hidden state.
      if (ALargeurs[size_t(c)] > 0) FVue->setColumnWidth(c, ALargeurs[size_t(c)]);
      else if (ALargeurs[size_t(c)] < 0) FVue->setColumnWidth(c, FVue->horizontalHeader()->defaultSectionSize());
      FVue->setColumnHidden(c, ALargeurs[size_t(c)] == 0);
    }
  }
  // Must be called before Recharger or Largeurs, which use the view without testing it.
  void SetVue(QTableView* AVue) { FVue = AVue; }
  // A cell has no children: for a valid parent the model answers 0, as Qt expects of a flat table.
  int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : FAffichage.NombreLignesVisibles(); }
  int columnCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : FAffichage.NombreColonnes(); }
  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    // Only because LigneAuRang is not const; nothing is changed through it.
    auto& affichage = const_cast<TAffichageTableXi&>(FAffichage);
    const TypeLigneTable* ligne = affichage.LigneAuRang(AIndex.row());
    if (ligne == nullptr) return {};
    const int col = AIndex.column();
    switch (ARole) {
      case Qt::DisplayRole:
        return Q(TexteAffiche(*ligne, col));
      case Qt::DecorationRole: {
        Integer couleur = 0;
        // The swatch is read from the original value, not from the viewed text, and only when that
        // value reads as a colour.
        if (DetecterCouleurs && GenreAffichage(FAffichage, col) == TGenreAffichage::Couleur && CouleurLue(ligne->GetStrChamp(col), couleur))
          return VersQColor(TColor(couleur));
        return {};
      }
      case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
      case Qt::BackgroundRole:
        // The first match wins: an invalid reference stays red in a selected row, and a selected
        // row hides the colours of its columns. A joined column that is itself a reference has
        // both Parent and Table and takes the joined grey, since Parent is tested first.
        if (ligne->GetRefInvalide(col)) return QColor(Qt::red);
        if (ligne->Selectionnee) return QColor(128, 128, 128);
        if (col > 0 && FAffichage.Info(col).Parent != nullptr) return QColor(230, 230, 230);
        if (col > 0 && FAffichage.Info(col).Table != nullptr) return QColor(255, 204, 204);
        return QColor(Qt::white);
      case Qt::ForegroundRole:
        return (ligne->GetRefInvalide(col) || ligne->Selectionnee) ? QColor(Qt::white) : QColor(Qt::black);
      default:
        return {};
    }
  }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (AOrientation != Qt::Horizontal || ASection >= FAffichage.NombreColonnes()) return {};
    if (ARole == Qt::DisplayRole) return Q(FAffichage.NomsColonnes()[size_t(ASection)]);
    // Red titles mark the table's own reference columns, the ones that can be joined or jumped
    // through. A joined reference column keeps the normal colour.
    if (ARole == Qt::ForegroundRole && ASection > 0 && FAffichage.Info(ASection).Table != nullptr &&
        FAffichage.Info(ASection).Parent == nullptr)
      return QColor(Qt::red);
    return {};
  }

 private:
  TAffichageTableXi& FAffichage;
  QTableView* FVue = nullptr;
};

// The list is made without a parent; the layout it is added to gives it one, which then frees it.
QTreeWidget* CreerListe(const std::vector<std::pair<const char16_t*, int>>& AColonnes) {
  auto* liste = new QTreeWidget;
  liste->setRootIsDecorated(false);
  liste->setColumnCount(int(AColonnes.size()));
  QStringList titres;
  for (const auto& [titre, largeur] : AColonnes) titres << Q(titre);
  liste->setHeaderLabels(titres);
  for (size_t i = 0; i < AColonnes.size(); ++i) liste->setColumnWidth(int(i), AColonnes[i].second);
  return liste;
}

// Tells the mouse moves over a widget (the grid's and its header's viewports).
class TFiltreMouvements : public QObject {
 public:
  // The filter belongs to AParent and is freed with it.
  TFiltreMouvements(QObject* AParent, std::function<void(QWidget*, QPoint)> AMouvement)
      : QObject(AParent), FMouvement(std::move(AMouvement)) {}
  // Returns false so that the grid and its header still handle the move themselves.
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::MouseMove)
      FMouvement(static_cast<QWidget*>(AObjet), static_cast<QMouseEvent*>(AEvenement)->position().toPoint());
    return false;
  }

 private:
  std::function<void(QWidget*, QPoint)> FMouvement;
};

// The control filling the window with the browser's widgets.
class TCadreApercu : public TControleQt {
 public:
  explicit TCadreApercu(TWinControl* AParent, QWidget* AInterieur) : TControleQt(AParent) { Installer(AInterieur); }
};

}  // namespace

// The widgets and the state that only the window's own code needs. Most pointers here just refer
// to objects that a Qt parent or the form owns.
struct TFicheBaseXiOverview::TImpl {
  QWidget* Racine = nullptr;
  QMenuBar* Menu = nullptr;
  QAction *ActionRetour = nullptr, *ActionTriNom = nullptr, *ActionTriNombre = nullptr, *ActionInverse = nullptr,
          *ActionCopierLignes = nullptr, *ActionColonnesMasquees = nullptr, *ActionLignesFiltrees = nullptr,
          *ActionOuvrir = nullptr;
  QWidget* PanneauGauche = nullptr;
  QLineEdit* EdSearchTable = nullptr;
  QTreeWidget* LVTables = nullptr;
  QTabWidget* Onglets = nullptr;
  QTableView* StringGridContenu = nullptr;
  // The grid, the column panel and its button.
  QWidget* ZoneGrille = nullptr;
  QWidget* PanelColumns = nullptr;
  QListWidget* CLBColumns = nullptr;
  QPushButton* BtnColumns = nullptr;
  // Set while the lists are filled: their changes are not the user's.
  bool Remplissage = false;
  QAction *ActionHint = nullptr, *ActionPremierPlan = nullptr, *ActionCouleurs = nullptr, *ActionDates = nullptr;
  QMenu* MenuVisualiseurs = nullptr;
  // Owned by the form through Posseder; this pointer is only for calls.
  TPanneauHint* PanelHint = nullptr;
  TTimer TimerHint;
  // Where the mouse was last seen: over the header, or over the grid's cells.
  QWidget* SurvolWidget = nullptr;
  QPoint SurvolPosition;
  TModeleGrille* Modele = nullptr;
  QLabel* AucuneGrille = nullptr;
  QWidget* PanelJoin = nullptr;
  QComboBox* CBJoinTable = nullptr;
  QLabel* LblSelectFields = nullptr;
  QTreeWidget* LVJoinFields = nullptr;
  QPushButton* BtnJoin = nullptr;
  QWidget* PanelSearch = nullptr;
  QLabel* LblSearch = nullptr;
  QComboBox* CBSearch = nullptr;
  QPushButton *BtnSearch = nullptr, *BtnExtract = nullptr, *BtnRemove = nullptr;
  QTreeWidget *LVReference = nullptr, *LVIndexes = nullptr, *LVReferencedBy = nullptr;
  QLabel* PanelTableTitle = nullptr;
  QLabel *LblCntTables = nullptr, *LblColCount = nullptr;
  // EdStatus and the progress bar.
  TBarreAvancement Avancement;
  String TexteCntTables;
  // The next table that F3 looks at.
  int RangRechercheTable = 0;
};

// Builds everything in one pass, and the order matters: the model needs its view, and the closing
// ActualiserTables empties the display, which uses the grid, the lists and the hint panel.
TFicheBaseXiOverview::TFicheBaseXiOverview(TWinControl* AOwner, TBaseXi* ABase)
    : TCustomForm(AOwner), FBase(ABase), FVisualiseurs(VisualiseursStandard()), F(std::make_unique<TImpl>()) {
  SetCaption(u"Xi Overview");
  SetBounds(0, 0, 1000, 640);
  Position = TPosition::poScreenCenter;
  // Opened inside a window, it takes that window's client area rather than being cut by it.
  if (AOwner != nullptr) SetAlign(TAlign::alClient);
  // The three dialogues are function members, and the window's code asks its questions through
  // them, so another function can be put in their place without touching the commands.
  Confirmer = [this](const String& AMessage, const String& ATitre) {
    return QMessageBox::question(F->Racine, Q(ATitre), Q(AMessage), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
  };
  Informer = [this](const String& AMessage) { QMessageBox::information(F->Racine, Q(u"Xi Overview"), Q(AMessage)); };
  // AValeur is both the text first proposed and the answer; after a cancel it keeps what it held.
  Saisir = [this](const String& ATitre, const String& AInvite, String& AValeur) {
    bool ok = false;
    const QString texte = QInputDialog::getText(F->Racine, Q(ATitre), Q(AInvite), QLineEdit::Normal, Q(AValeur), &ok);
    if (ok) AValeur = DeQString(texte);
    return ok;
  };

  auto* racine = new QWidget;
  F->Racine = racine;
  auto* disposition = new QVBoxLayout(racine);
  disposition->setContentsMargins(0, 0, 0, 0);
  disposition->setSpacing(2);

  // Menus.
  F->Menu = new QMenuBar;
  // Keeps the bar inside the window, in its layout, on platforms that would move it to the
  // system's menu bar.
  F->Menu->setNativeMenuBar(false);
  QMenu* fichier = F->Menu->addMenu(Q(u"Fichier"));
  // The key named in the label is only text; the shortcut itself is installed further down with
  // the window's other keys.
  fichier->addAction(Q(u"Réinitialiser       Ctrl+F5"), [this] { ActualiserTables(); });
  F->ActionRetour = fichier->addAction(Q(u"Retour arrière    BACK"), [this] { RetourArriere(); });
  fichier->addAction(Q(u"Exporter CSV"), [this] {
    // Without a table or a loaded row no dialogue opens. Rows that are loaded but filtered out
    // still count here.
    if (FTable == nullptr || FAffichage.NombreLignes() == 0) return;
    TSaveDialog dialogue(this);
    dialogue.Filter = u"Fichiers CSV (*.csv)|*.csv";
    dialogue.DefaultExt = u"csv";
    dialogue.FileName = FTable->ClassName() + u".csv";
    dialogue.Options = dialogue.Options | ofOverwritePrompt;
    if (!dialogue.Execute()) return;
    ExporterCsv(dialogue.FileName);
    if (F->ActionOuvrir->isChecked()) OuvrirDocument(Utf8Encode(dialogue.FileName));
  });
  // Its owner frees it once closed.
  fichier->addAction(Q(u"Fermer"), [this] { Close(); });
  QMenu* options = F->Menu->addMenu(Q(u"Options"));
  F->ActionTriNom = options->addAction(Q(u"Trier les tables par nom"));
  F->ActionTriNombre = options->addAction(Q(u"Trier les tables par nombre d'articles"));
  // The two actions act as one choice: whichever is clicked is ticked and the other unticked, even
  // when it was already ticked. The connection is on triggered, which setChecked does not emit, so
  // the handler does not call itself.
  for (QAction* a : {F->ActionTriNom, F->ActionTriNombre}) {
    a->setCheckable(true);
    QObject::connect(a, &QAction::triggered, racine, [this, a] {
      F->ActionTriNom->setChecked(a == F->ActionTriNom);
      F->ActionTriNombre->setChecked(a == F->ActionTriNombre);
      ActualiserTables();
    });
  }
  F->ActionTriNom->setChecked(true);
  F->ActionInverse = options->addAction(Q(u"Tri des colonnes inversé"));
  F->ActionInverse->setCheckable(true);
  // The reversed order applies at once to the column already sorted.
  QObject::connect(F->ActionInverse, &QAction::triggered, racine, [this] { TrierColonne(FAffichage.ColonneTri()); });
  F->ActionColonnesMasquees = options->addAction(Q(u"Exporter aussi les colonnes masquées"));
  F->ActionLignesFiltrees = options->addAction(Q(u"Exporter aussi les lignes filtrées"));
  F->ActionOuvrir = options->addAction(Q(u"Ouvrir à la fin de l'export"));
  for (QAction* a : {F->ActionColonnesMasquees, F->ActionLignesFiltrees, F->ActionOuvrir}) a->setCheckable(true);
  F->ActionOuvrir->setChecked(true);
  F->ActionCopierLignes = options->addAction(Q(u"Copier lignes entières"));
  F->ActionCopierLignes->setCheckable(true);
  F->ActionCopierLignes->setChecked(true);
  F->ActionHint = options->addAction(Q(u"Activer le hint de grille"));
  F->ActionPremierPlan = options->addAction(Q(u"Forcer au 1er plan"));
  for (QAction* a : {F->ActionHint, F->ActionPremierPlan}) {
    a->setCheckable(true);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the window's own widget as well as to the menu, so that F8 and F12 answer wherever
    // the focus is inside the window.
    ClientHandle()->addAction(a);
  }
  F->ActionHint->setShortcut(QKeySequence(Qt::Key_F8));
  F->ActionPremierPlan->setShortcut(QKeySequence(Qt::Key_F12));
  // Both toggles end in a public method that can also be called directly; that method sets the
  // tick only when it differs, which stops the two from calling each other without end.
  QObject::connect(F->ActionHint, &QAction::toggled, racine, [this](bool AActif) { ActiverHint(AActif); });
  QObject::connect(F->ActionPremierPlan, &QAction::toggled, racine, [this](bool AActif) { ForcerPremierPlan(AActif); });
  F->MenuVisualiseurs = F->Menu->addMenu(Q(u"Visualiseurs"));
  F->ActionCouleurs = F->MenuVisualiseurs->addAction(Q(u"Détecter les TColor"));
  F->ActionDates = F->MenuVisualiseurs->addAction(Q(u"Détecter les TDatetime"));
  for (QAction* a : {F->ActionCouleurs, F->ActionDates}) {
    a->setCheckable(true);
    // Ticked before the connection below is made: the handler uses F->Modele, which does not exist
    // yet at this point.
    a->setChecked(true);
    QObject::connect(a, &QAction::toggled, racine, [this] {
      F->Modele->DetecterCouleurs = F->ActionCouleurs->isChecked();
      F->Modele->DetecterDates = F->ActionDates->isChecked();
      F->Modele->Recharger();
    });
  }
  F->MenuVisualiseurs->addAction(Q(u"Annuler tous les visualiseurs"), [this] { AnnulerTousVisualiseurs(); });
  F->Menu->addMenu(Q(u"Lignes"))->addAction(Q(u"Tout sélectionner      Ctrl + A"), [this] { SelectionnerTout(); });
  QMenu* colonnes = F->Menu->addMenu(Q(u"Colonnes"));
  colonnes->addAction(Q(u"Tout masquer"), [this] { AfficherToutesColonnes(false); });
  colonnes->addAction(Q(u"Tout afficher"), [this] { AfficherToutesColonnes(true); });
  colonnes->addAction(Q(u"Calculer largeur minimales"), [this] { CalculerLargeurs(false); })->setShortcut(QKeySequence(Qt::Key_F6));
  colonnes->addAction(Q(u"Calculer largeur optimales"), [this] { CalculerLargeurs(true); })->setShortcut(QKeySequence(Qt::Key_F7));
  colonnes->addAction(Q(u"Forcer largeurs"), [this] { ForcerLargeurs(); });
  F->Menu->addMenu(Q(u"Filtres"))->addAction(Q(u"Annuler tous les filtres"), [this] { AnnulerFiltres(); });
  disposition->addWidget(F->Menu);

  F->PanelTableTitle = new QLabel;
  F->PanelTableTitle->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  disposition->addWidget(F->PanelTableTitle);

  auto* separation = new QSplitter;
  // Left: the tables.
  F->PanneauGauche = new QWidget;
  F->PanneauGauche->setMinimumWidth(100);
  auto* gauche = new QVBoxLayout(F->PanneauGauche);
  gauche->setContentsMargins(0, 0, 0, 0);
  gauche->addWidget(new QLabel(Q(u"Chercher table")));
  F->EdSearchTable = new QLineEdit;
  F->EdSearchTable->setToolTip(Q(u"Taper une portion du nom, F3 pour suivant, ENTER pour charger"));
  gauche->addWidget(F->EdSearchTable);
  F->LVTables = CreerListe({{u"Tables", 150}, {u"Total", 48}});
  gauche->addWidget(F->LVTables);
  separation->addWidget(F->PanneauGauche);
  // Connected to the click and not to the change of current item, so code that moves the current
  // item must post the load itself. A table chosen by hand starts a new path, hence the cleared
  // history.
  QObject::connect(F->LVTables, &QTreeWidget::itemClicked, racine, [this](QTreeWidgetItem*, int) {
    FHistorique.clear();
    PosterChargement(false);
  });
  // A new text is searched from the first table again.
  QObject::connect(F->EdSearchTable, &QLineEdit::textChanged, racine, [this](const QString&) { F->RangRechercheTable = 0; });
  // Loads the table that is current in the list, which is the one F3 last stopped on.
  QObject::connect(F->EdSearchTable, &QLineEdit::returnPressed, racine, [this] {
    FHistorique.clear();
    PosterChargement(false);
  });
  auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), F->PanneauGauche, [this] {
    // The next table whose name holds the text, from the top again when none is left.
    const QString texte = F->EdSearchTable->text();
    const int n = F->LVTables->topLevelItemCount();
    // The first pass goes from RangRechercheTable to the end, the second from the top. With 10
    // tables, a single match at 4 and a start at 8, the first pass sees 8 and 9, and the second
    // finds 4 and sets the next start to 5. With no match the current table stays.
    for (int essai = 0; essai < 2; ++essai) {
      for (int i = F->RangRechercheTable; i < n; ++i)
        if (F->LVTables->topLevelItem(i)->text(0).contains(texte, Qt::CaseInsensitive)) {
          F->LVTables->setCurrentItem(F->LVTables->topLevelItem(i));
          F->RangRechercheTable = i + 1;
          F->EdSearchTable->setFocus();
          return;
        }
      F->RangRechercheTable = 0;
    }
  });
  f3->setContext(Qt::WidgetWithChildrenShortcut);

  // Right: the grid and the table's information.
  F->Onglets = new QTabWidget;
  auto* pageGrille = new QWidget;
  auto* dispositionGrille = new QVBoxLayout(pageGrille);
  dispositionGrille->setContentsMargins(0, 0, 0, 0);
  F->AucuneGrille = new QLabel(Q(u"Sélectionner une table"));
  F->AucuneGrille->setAlignment(Qt::AlignCenter);
  dispositionGrille->addWidget(F->AucuneGrille);
  F->PanelJoin = new QWidget;
  auto* jointure = new QVBoxLayout(F->PanelJoin);
  jointure->setContentsMargins(2, 2, 2, 2);
  auto* ligneTable = new QHBoxLayout;
  ligneTable->addWidget(new QLabel(Q(u"Table à joindre")));
  F->CBJoinTable = new QComboBox;
  F->CBJoinTable->setMinimumWidth(250);
  ligneTable->addWidget(F->CBJoinTable);
  F->LblSelectFields = new QLabel;
  F->LblSelectFields->setWordWrap(true);
  ligneTable->addWidget(F->LblSelectFields, 1);
  jointure->addLayout(ligneTable);
  F->LVJoinFields = CreerListe({{u"Nom", 250}, {u"Type", 150}});
  F->LVJoinFields->setMaximumHeight(160);
  jointure->addWidget(F->LVJoinFields);
  F->BtnJoin = new QPushButton;
  jointure->addWidget(F->BtnJoin, 0, Qt::AlignLeft);
  F->PanelJoin->hide();
  dispositionGrille->addWidget(F->PanelJoin);
  // The activated signal comes only from the user, so setting the index from code does not fill
  // the field list again.
  QObject::connect(F->CBJoinTable, qOverload<int>(&QComboBox::activated), racine, [this](int AIndice) { ChoisirTableJointure(AIndice); });
  QObject::connect(F->BtnJoin, &QPushButton::clicked, racine, [this] { JoindreChampsCoches(); });
  // This signal also comes when code changes a tick; Remplissage tells the two apart. Ticking a
  // field does nothing until the join button is pressed, while unticking a joined one removes its
  // column.
  QObject::connect(F->LVJoinFields, &QTreeWidget::itemChanged, racine, [this](QTreeWidgetItem* AItem, int AColonne) {
    if (AColonne == 0 && !F->Remplissage) ChampJointureCoche(F->LVJoinFields->indexOfTopLevelItem(AItem));
  });
  F->PanelSearch = new QWidget;
  auto* recherche = new QHBoxLayout(F->PanelSearch);
  recherche->setContentsMargins(2, 2, 2, 2);
  F->LblSearch = new QLabel(Q(u"Chercher dans"));
  F->CBSearch = new QComboBox;
  F->CBSearch->setEditable(true);
  F->CBSearch->setMinimumWidth(200);
  F->BtnSearch = new QPushButton(Q(u"Chercher"));
  F->BtnExtract = new QPushButton(Q(u"Isoler"));
  F->BtnExtract->setToolTip(Q(u"Ne garder que la recherche"));
  F->BtnRemove = new QPushButton(Q(u"Retirer"));
  F->BtnRemove->setToolTip(Q(u"Soustraire les éléments"));
  auto* fermer = new QPushButton(Q(u"X"));
  for (QWidget* w : std::initializer_list<QWidget*>{F->LblSearch, F->CBSearch, F->BtnSearch, F->BtnExtract, F->BtnRemove, fermer})
    recherche->addWidget(w);
  recherche->addStretch(1);
  F->PanelSearch->hide();
  dispositionGrille->addWidget(F->PanelSearch);
  const auto texteCherche = [this] { return DeQString(F->CBSearch->currentText()); };
  // An empty text would match any row in a search, so the three buttons wait for some text.
  QObject::connect(F->CBSearch, &QComboBox::currentTextChanged, racine, [this](const QString& ATexte) {
    for (QPushButton* b : {F->BtnSearch, F->BtnExtract, F->BtnRemove}) b->setEnabled(!ATexte.isEmpty());
  });
  QObject::connect(F->BtnSearch, &QPushButton::clicked, racine, [this, texteCherche] { Chercher(texteCherche()); });
  QObject::connect(F->BtnExtract, &QPushButton::clicked, racine, [this, texteCherche] { IsolerRecherche(texteCherche(), true); });
  QObject::connect(F->BtnRemove, &QPushButton::clicked, racine, [this, texteCherche] { IsolerRecherche(texteCherche(), false); });
  QObject::connect(fermer, &QPushButton::clicked, racine, [this] { FermerPanneaux(); });
  F->StringGridContenu = new QTableView;
  F->Modele = new TModeleGrille(FAffichage);
  // The grid becomes the model's owner; setModel alone would not free it.
  F->Modele->setParent(F->StringGridContenu);
  F->StringGridContenu->setModel(F->Modele);
  F->Modele->SetVue(F->StringGridContenu);
  // Qt's own selection is off because the selected rows are marked in FAffichage, where the
  // filters, the copy and the deletion read them; the model draws them.
  F->StringGridContenu->setSelectionMode(QAbstractItemView::NoSelection);
  F->StringGridContenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  F->StringGridContenu->verticalHeader()->hide();
  F->StringGridContenu->verticalHeader()->setDefaultSectionSize(16);
  F->StringGridContenu->horizontalHeader()->setDefaultSectionSize(100);
  F->StringGridContenu->horizontalHeader()->setSectionsClickable(true);
  F->StringGridContenu->setTextElideMode(Qt::ElideRight);
  // Beside the grid, the column panel and the button that opens it.
  F->ZoneGrille = new QWidget;
  auto* zone = new QHBoxLayout(F->ZoneGrille);
  zone->setContentsMargins(0, 0, 0, 0);
  zone->setSpacing(2);
  zone->addWidget(F->StringGridContenu, 1);
  F->PanelColumns = new QWidget;
  F->PanelColumns->setFixedWidth(180);
  auto* panneauColonnes = new QVBoxLayout(F->PanelColumns);
  panneauColonnes->setContentsMargins(0, 0, 0, 0);
  F->CLBColumns = new QListWidget;
  panneauColonnes->addWidget(F->CLBColumns, 1);
  auto* toutAfficher = new QPushButton(Q(u"Tout afficher"));
  auto* toutMasquer = new QPushButton(Q(u"Tout masquer"));
  panneauColonnes->addWidget(toutAfficher);
  panneauColonnes->addWidget(toutMasquer);
  F->PanelColumns->hide();
  zone->addWidget(F->PanelColumns);
  F->BtnColumns = new QPushButton(Q(u"<<"));
  F->BtnColumns->setFixedWidth(24);
  F->BtnColumns->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  zone->addWidget(F->BtnColumns);
  F->ZoneGrille->hide();
  dispositionGrille->addWidget(F->ZoneGrille, 1);
  QObject::connect(F->BtnColumns, &QPushButton::clicked, racine, [this] { BasculerPanneauColonnes(); });
  QObject::connect(toutAfficher, &QPushButton::clicked, racine, [this] { AfficherToutesColonnes(true); });
  QObject::connect(toutMasquer, &QPushButton::clicked, racine, [this] { AfficherToutesColonnes(false); });
  // The position in the list is the column number, so RemplirListeColonnes must add one entry per
  // column, in order.
  QObject::connect(F->CLBColumns, &QListWidget::itemChanged, racine, [this](QListWidgetItem* AItem) {
    if (!F->Remplissage) AfficherColonne(F->CLBColumns->row(AItem), AItem->checkState() == Qt::Checked);
  });
  // The hint: each move hides it and starts the count again.
  const auto survol = [this](QWidget* AWidget, QPoint APosition) {
    F->PanelHint->Cacher();
    F->SurvolWidget = AWidget;
    F->SurvolPosition = APosition;
    // Armed only while the hint option is ticked. MontrerHint disarms it at the first tick, so one
    // stop of the mouse gives one hint.
    F->TimerHint.SetEnabled(F->ActionHint->isChecked());
    F->TimerHint.SetInterval(500);
  };
  auto* filtre = new TFiltreMouvements(racine, survol);
  for (QWidget* w : {F->StringGridContenu->viewport(), F->StringGridContenu->horizontalHeader()->viewport()}) {
    // Without tracking, Qt sends moves only while a button is held down.
    w->setMouseTracking(true);
    w->installEventFilter(filtre);
  }
  F->TimerHint.SetEnabled(false);
  F->TimerHint.SetInterval(500);
  F->TimerHint.SetOnTimer([this] { MontrerHint(); });
  F->Onglets->addTab(pageGrille, Q(u"Visualizer table"));
  QObject::connect(F->StringGridContenu, &QTableView::clicked, racine,
                   [this](const QModelIndex& AIndex) { CliquerCellule(AIndex.row(), AIndex.column()); });
  // The first press of a double click also arrives as a plain click, so the row is already
  // selected when the jump is made.
  QObject::connect(F->StringGridContenu, &QTableView::doubleClicked, racine,
                   [this](const QModelIndex& AIndex) { SauterParReference(AIndex.row(), AIndex.column()); });
  QObject::connect(F->StringGridContenu->horizontalHeader(), &QHeaderView::sectionClicked, racine,
                   [this](int ACol) { OuvrirMenuColonne(ACol); });

  auto* pageInfos = new QWidget;
  auto* dispositionInfos = new QVBoxLayout(pageInfos);
  F->LVReference = CreerListe({{u"Tables référencées ->", 300}, {u"Champs", 200}, {u"Infos", 115}});
  F->LVIndexes = CreerListe({{u"Indexes", 300}, {u"Type", 116}, {u"Total", 90}});
  F->LVReferencedBy = CreerListe({{u"Tables référençantes <-", 500}});
  for (QTreeWidget* liste : {F->LVReference, F->LVIndexes, F->LVReferencedBy}) dispositionInfos->addWidget(liste);
  // Column 0 of both lists holds the class name, which is what the table is looked up by.
  QObject::connect(F->LVReference, &QTreeWidget::itemDoubleClicked, racine,
                   [this](QTreeWidgetItem* AItem, int) { SelectionnerTable(DeQString(AItem->text(0))); });
  QObject::connect(F->LVReferencedBy, &QTreeWidget::itemDoubleClicked, racine,
                   [this](QTreeWidgetItem* AItem, int) { SelectionnerTable(DeQString(AItem->text(0))); });
  F->Onglets->addTab(pageInfos, Q(u"Informations table"));
  separation->addWidget(F->Onglets);
  separation->setStretchFactor(1, 1);
  separation->setSizes({220, 780});
  disposition->addWidget(separation, 1);

  auto* barreEtat = new QHBoxLayout;
  F->LblCntTables = new QLabel;
  F->LblColCount = new QLabel;
  barreEtat->addWidget(F->LblCntTables);
  barreEtat->addWidget(F->Avancement.EdStatus(), 1);
  barreEtat->addWidget(F->Avancement.Barre());
  barreEtat->addWidget(F->LblColCount);
  // FAffichage does not own the bar; it keeps a plain pointer to the one in TImpl and uses it
  // during loads and joins.
  FAffichage.SetAvancement(&F->Avancement);
  disposition->addLayout(barreEtat);

  // Keys of the window.
  // On the whole window, so that they work from the hint panel too.
  const auto raccourci = [this](QKeySequence ATouches, std::function<void()> AAction) {
    auto* r = new QShortcut(ATouches, ClientHandle(), std::move(AAction));
    r->setContext(Qt::WidgetWithChildrenShortcut);
  };
  raccourci(QKeySequence(Qt::Key_Backspace), [this] {
    // In the search box the key must erase a character, not leave the table.
    if (!F->EdSearchTable->hasFocus()) RetourArriere();
  });
  raccourci(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { ActualiserTables(); });
  // Closes whatever is open at once: the search and join panels, the column panel and the hint.
  raccourci(QKeySequence(Qt::Key_Escape), [this] {
    FermerPanneaux();
    if (PanneauColonnesOuvert()) BasculerPanneauColonnes();
    F->PanelHint->Cacher();
  });
  raccourci(QKeySequence(Qt::CTRL | Qt::Key_A), [this] { SelectionnerTout(); });
  raccourci(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { AnnulerFiltres(); });
  raccourci(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { TClipboard::SetAsText(TexteCopie()); });
  // The keypad modifier limits this to the keypad's own plus and minus keys.
  raccourci(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)), [this] { FiltrerSelection(true); });
  raccourci(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)), [this] { FiltrerSelection(false); });

  auto cadre = std::make_unique<TCadreApercu>(this, racine);
  cadre->SetAlign(TAlign::alClient);
  Posseder(std::move(cadre));
  auto hint = std::make_unique<TPanneauHint>(this);
  // The address is taken before the unique_ptr is handed to the form.
  F->PanelHint = hint.get();
  Posseder(std::move(hint));
  ActualiserTables();
}

// Defined here because unique_ptr needs the complete TImpl to destroy it.
TFicheBaseXiOverview::~TFicheBaseXiOverview() = default;

QWidget* TFicheBaseXiOverview::Grille() const { return F->StringGridContenu; }
QWidget* TFicheBaseXiOverview::ListeTablesWidget() const { return F->LVTables; }
QLabel* TFicheBaseXiOverview::EdStatus() const { return F->Avancement.EdStatus(); }
QProgressBar* TFicheBaseXiOverview::BarreProgression() const { return F->Avancement.Barre(); }
QWidget* TFicheBaseXiOverview::ListeColonnesWidget() const { return F->CLBColumns; }
QWidget* TFicheBaseXiOverview::ListeChampsJointureWidget() const { return F->LVJoinFields; }
QMenu* TFicheBaseXiOverview::MenuVisualiseurs() const { return F->MenuVisualiseurs; }
TPanneauHint& TFicheBaseXiOverview::PanneauHint() const { return *F->PanelHint; }
String TFicheBaseXiOverview::Titre() const { return DeQString(F->PanelTableTitle->text()); }
String TFicheBaseXiOverview::TexteNombreTables() const { return DeQString(F->LblCntTables->text()); }
String TFicheBaseXiOverview::TexteNombreColonnes() const { return DeQString(F->LblColCount->text()); }
bool TFicheBaseXiOverview::PanneauTablesActif() const { return F->PanneauGauche->isEnabled(); }

std::vector<std::pair<String, String>> TFicheBaseXiOverview::ListeTables() const {
  std::vector<std::pair<String, String>> tables;
  for (int i = 0; i < F->LVTables->topLevelItemCount(); ++i)
    tables.emplace_back(DeQString(F->LVTables->topLevelItem(i)->text(0)), DeQString(F->LVTables->topLevelItem(i)->text(1)));
  return tables;
}

// Reads back the table pointer that ActualiserTables stored in the item, so the list must be
// rebuilt when the base's tables change. Null when no item is current.
TXiClientServeur_* TFicheBaseXiOverview::TableSelectionnee() const {
  QTreeWidgetItem* item = F->LVTables->currentItem();
  return item ? static_cast<TXiClientServeur_*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Rebuilds the table list and, if the table selected before is still there, loads it again.
// Selection is restored by pointer, whatever the new sort order.
void TFicheBaseXiOverview::ActualiserTables() {
  // Read before the list is cleared, which destroys the items holding the pointers.
  TXiClientServeur_* avant = TableSelectionnee();
  ViderAffichage();
  FTable = nullptr;
  F->LVTables->clear();
  std::vector<TXiClientServeur_*> tables = FBase ? FBase->Tables() : std::vector<TXiClientServeur_*>{};
  F->LblCntTables->setText(Q(Format(u"%d tables", {Integer(tables.size())})));
  if (tables.empty()) {
    F->PanneauGauche->setEnabled(false);
    // Told from the loop: the window made at start is already up.
    QMetaObject::invokeMethod(F->Racine, [this] { Informer(KAucuneTable); }, Qt::QueuedConnection);
    return;
  }
  F->PanneauGauche->setEnabled(true);
  if (F->ActionTriNombre->isChecked())
    std::stable_sort(tables.begin(), tables.end(),
                     [](TXiClientServeur_* A, TXiClientServeur_* B) { return A->GetNombreArticles() > B->GetNombreArticles(); });
  else
    std::stable_sort(tables.begin(), tables.end(),
                     [](TXiClientServeur_* A, TXiClientServeur_* B) { return AnsiCompareStr(A->ClassName(), B->ClassName()) < 0; });
  for (TXiClientServeur_* table : tables) {
    auto* item = new QTreeWidgetItem(QStringList{Q(table->ClassName()), QString::number(table->GetNombreArticles())});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(table)));
    item->setTextAlignment(1, Qt::AlignRight);
    F->LVTables->addTopLevelItem(item);
    if (table == avant) F->LVTables->setCurrentItem(item);
  }
  // The load is posted only when the earlier table was found again; otherwise the grid stays empty
  // until one is chosen.
  if (avant != nullptr && TableSelectionnee() == avant) PosterChargement(false);
}

// The name must match whole and in case. The history is cleared here, so a caller that wants a way
// back adds its entries after this call, as TrouverReferencants does.
bool TFicheBaseXiOverview::SelectionnerTable(const String& ANomClasse) {
  const QList<QTreeWidgetItem*> trouves = F->LVTables->findItems(Q(ANomClasse), Qt::MatchFixedString | Qt::MatchCaseSensitive, 0);
  if (trouves.isEmpty()) {
    Informer(KTableIntrouvable);
    return false;
  }
  F->LVTables->setCurrentItem(trouves.front());
  FHistorique.clear();
  PosterChargement(false);
  return true;
}

// Looks the table up by address; the history is cleared and the load posted as for a name.
bool TFicheBaseXiOverview::SelectionnerTable(const TXiClientServeur_* ATable) {
  for (int i = 0; i < F->LVTables->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = F->LVTables->topLevelItem(i);
    if (item->data(0, Qt::UserRole).value<void*>() != static_cast<const void*>(ATable)) continue;
    F->LVTables->setCurrentItem(item);
    FHistorique.clear();
    PosterChargement(false);
    return true;
  }
  Informer(KTableIntrouvable);
  return false;
}

// Queued, so the click that asked for the load is fully handled before the grid it came from is
// emptied, and a caller can still add history entries after posting. With Racine as context, Qt
// drops the call if that widget is gone.
void TFicheBaseXiOverview::PosterChargement(bool ADepuisHistorique) {
  QMetaObject::invokeMethod(F->Racine, [this, ADepuisHistorique] { ChargerTable(ADepuisHistorique); }, Qt::QueuedConnection);
}

// Resets what depends on the rows or columns of the table shown: the panels, the search position,
// the join column, the lists and the title. FTable is left to the caller, since ChargerTable still
// compares it with the history.
void TFicheBaseXiOverview::ViderAffichage() {
  FermerPanneaux();
  FColonneRecherche = 0;
  FDernierTrouve = -1;
  FColonneJointure = -1;
  FAffichage.Vider();
  F->Modele->Recharger(false);
  F->LVReference->clear();
  F->LVIndexes->clear();
  F->LVReferencedBy->clear();
  F->ZoneGrille->hide();
  F->PanelColumns->hide();
  F->BtnColumns->setText(Q(u"<<"));
  F->PanelHint->Cacher();
  F->AucuneGrille->show();
  F->PanelTableTitle->clear();
  F->LblColCount->clear();
}

// The last history entry is the destination and those below are the way back. A jump from article
// 5 of table A to article 9 of table B adds A 5 and B 9; this call takes B 9, shows it and leaves
// A 5, which the next return takes.
void TFicheBaseXiOverview::ChargerTable(bool ADepuisHistorique) {
  ViderAffichage();
  String numeroCherche;
  if (!FHistorique.empty()) {
    const TEntreeHistorique entree = FHistorique.back();
    FHistorique.pop_back();
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < F->LVTables->topLevelItemCount() && item == nullptr; ++i)
      if (F->LVTables->topLevelItem(i)->data(0, Qt::UserRole).value<void*>() == entree.Table) item = F->LVTables->topLevelItem(i);
    if (item == nullptr) {
      // The destination is no longer in the list. If the entry below is the table shown until now,
      // the failed jump had added it as its way back, so it goes too.
      if (FTable == nullptr) FHistorique.clear();
      else if (!FHistorique.empty() && FHistorique.back().Table == FTable) FHistorique.pop_back();
      return;
    }
    F->LVTables->setCurrentItem(item);
    // An empty number means the table is opened without selecting a row.
    numeroCherche = entree.Numero;
  }
  FTable = TableSelectionnee();
  F->ActionRetour->setEnabled(!FHistorique.empty());
  // Taken out at once, even if no table follows, so the list filters one load only.
  const std::vector<String> garder = std::move(FGarderApresChargement);
  FGarderApresChargement.clear();
  if (FTable == nullptr) return;
  FAffichage.Charger(FTable);
  F->Modele->Recharger(false);
  // A new table starts with its columns shown, whatever the one before had hidden.
  // RemplirListeColonnes reads these states just after, so it must follow.
  for (int c = 0; c < FAffichage.NombreColonnes(); ++c) F->StringGridContenu->setColumnHidden(c, false);
  RemplirListeColonnes();
  if (!garder.empty()) {
    // Sets the flags on all rows first and sorts once afterwards, instead of calling
    // ChangerVisibilite for each.
    for (int i = 0; i < FAffichage.NombreLignes(); ++i)
      FAffichage.Ligne(i).Visible = std::find(garder.begin(), garder.end(), FAffichage.Ligne(i).GetStrChamp(0)) != garder.end();
    FAffichage.ActualiserVues();
  }
  RemplirInformations();
  // Charger has put the sort back to column 0 ascending, so the ticked option must be applied
  // again.
  if (F->ActionInverse->isChecked()) FAffichage.Trier(0, true);
  RafraichirGrille();
  if (ADepuisHistorique) F->Onglets->setCurrentIndex(0);
  if (!numeroCherche.empty()) {
    // Looked up after the filter and the sort, because both change ranks. An article that was
    // filtered out is reported like one that does not exist.
    const int rang = FAffichage.RangDeLigne(numeroCherche);
    if (rang < 0) {
      Informer(Format(KArticleIntrouvable, {numeroCherche}));
    } else {
      FAffichage.SelectionnerTout(false);
      FAffichage.SelectionnerLigne(rang, true);
      F->Modele->Recharger();
      F->StringGridContenu->scrollTo(F->Modele->index(rang, 0), QAbstractItemView::PositionAtTop);
    }
  }
  if (!numeroCherche.empty() || ADepuisHistorique) F->StringGridContenu->setFocus();
  else F->LVTables->setFocus();
}

// Fills the information page from FTable: the tables its fields point to, its indexes, and the
// tables pointing to it. Needs the columns of FAffichage to be loaded already.
void TFicheBaseXiOverview::RemplirInformations() {
  for (int col = 1; col < FAffichage.NombreColonnes(); ++col) {
    const TInfoChamp* champ = FAffichage.Champ(col);
    if (champ == nullptr) continue;
    const std::vector<TXiClientServeur_*> cibles = FTable->TablesReferenceesParChamp(champ);
    for (TXiClientServeur_* cible : cibles) {
      // A field pointing to its own table is labelled so first, even when it has other targets;
      // the other targets of such a field get the multiple label.
      const String infos = cible == FTable ? u"Auto - référencement" : cibles.size() > 1 ? u"Multi - référencement" : u"";
      F->LVReference->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(cible->ClassName()), Q(champ->NomChamp()), Q(infos)}));
    }
  }
  for (TIndexComparaison_* index : FTable->ListeIndexComparaison()) {
    String noms;
    for (const TInfoChamp* champ : index->GetChamps()) noms += (noms.empty() ? u"" : u", ") + champ->NomChamp();
    const Integer total = index->NombreArticles();
    // Compares the articles in the index with those in the table. Of 100 articles, an index
    // holding 100 is "Uniforme"; one holding 80 is "Uniformément unique" if it is unique and "Non
    // indexé" if not.
    const String genre = total == Integer(FTable->GetNombreArticles()) ? u"Uniforme" : index->EstUnique() ? u"Uniformément unique" : u"Non indexé";
    F->LVIndexes->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(u"Index <" + noms + u">"), Q(genre), QString::number(total)}));
  }
  // A table may refer to this one through several fields, but its name is listed once.
  std::vector<TXiClientServeur_*> referencantes;
  for (const TReferencement* r : FTable->ReferencementsEntrants())
    if (std::find(referencantes.begin(), referencantes.end(), r->Owner()) == referencantes.end()) referencantes.push_back(r->Owner());
  for (TXiClientServeur_* t : referencantes) F->LVReferencedBy->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(t->ClassName())}));
}

// Has the grid read the rows again and updates the title, the column count and the table counts.
// Widths and hidden columns stay as they are, so this suits a sort or a filter; a change of
// columns needs Recharger with the new widths first.
void TFicheBaseXiOverview::RafraichirGrille() {
  F->Modele->Recharger();
  const bool table = FTable != nullptr;
  F->ZoneGrille->setVisible(table);
  F->AucuneGrille->setVisible(!table);
  if (!table) return;
  F->PanelTableTitle->setText(Q(Format(u"%s - %d extraits", {FTable->ClassName(), Integer(FAffichage.NombreLignesVisibles())})));
  int joints = 0;
  for (const String& nom : FAffichage.NomsColonnes())
    if (nom.find(u"#JOIN#") != String::npos) ++joints;
  // "Numero" is part of the count. With 8 columns of which 2 are joined, the text gives 6 in the
  // table and 8 displayed.
  const Integer total = FAffichage.NombreColonnes();
  F->LblColCount->setText(Q(joints == 0 ? Format(u"%d colonnes dans la table", {total})
                                        : Format(u"%d colonnes dans la table (%d affichées)", {Integer(total - joints), total})));
  // The counts of the list follow deletions (a service may delete articles of other tables too).
  for (int i = 0; i < F->LVTables->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = F->LVTables->topLevelItem(i);
    const auto* t = static_cast<const TXiClientServeur_*>(item->data(0, Qt::UserRole).value<void*>());
    item->setText(1, QString::number(t->GetNombreArticles()));
  }
}

// Ctrl toggles the row, Shift extends the range, and Ctrl wins if both are down. A plain click
// selects that row alone, except on the number of a row already selected: the selection is then
// kept, so that the menu opened from it can act on several rows.
void TFicheBaseXiOverview::CliquerCellule(int ARang, int ACol) {
  const Qt::KeyboardModifiers touches = QApplication::keyboardModifiers();
  TypeLigneTable* ligne = FAffichage.LigneAuRang(ARang);
  if (ligne == nullptr) return;
  if (touches & Qt::ControlModifier) {
    FAffichage.BasculerSelection(ARang);
  } else if (touches & Qt::ShiftModifier) {
    FAffichage.SelectionnerPlage(ARang);
  } else if (!(ACol == 0 && ligne->Selectionnee)) {
    FAffichage.SelectionnerTout(false);
    FAffichage.SelectionnerLigne(ARang, true);
  }
  F->Modele->Recharger();
  // Comes after the selection is settled and redrawn, since the menu counts the selected rows.
  if (ACol == 0) OuvrirMenuLigne(ARang);
}

// The commands of this menu work on a column, so the row selection is dropped first.
void TFicheBaseXiOverview::OuvrirMenuColonne(int ACol) {
  FAffichage.SelectionnerTout(false);
  F->Modele->Recharger();
  CreerMenuColonne(ACol)->exec(QCursor::pos());
}

// Only builds the menu; the caller shows it. Entries that do not suit the column are disabled, not
// left out, and a column out of range gives an empty menu.
std::unique_ptr<QMenu> TFicheBaseXiOverview::CreerMenuColonne(int ACol) {
  auto menu = std::make_unique<QMenu>(F->Racine);
  if (ACol < 0 || ACol >= FAffichage.NombreColonnes()) return menu;
  menu->addAction(Q(u"Trier colonne"), [this, ACol] { TrierColonne(ACol); });
  // Joined columns are left out even when their field is a reference: the join and the invalid
  // reference commands are offered on the table's own columns.
  const bool reference = ACol > 0 && FAffichage.Info(ACol).Table != nullptr && FAffichage.Info(ACol).Parent == nullptr;
  // The converters taking the column's kind of value.
  QMenu* visualiseurs = menu->addMenu(Q(u"Visualiseurs"));
  const TTypeSimple genre = FAffichage.TypeSimpleColonne(ACol);
  // The entry keeps the index in FVisualiseurs, not its place in the submenu, as converters of
  // other types are skipped.
  for (size_t i = 0; i < FVisualiseurs.size(); ++i)
    if (FVisualiseurs[i].TypeSimple == genre)
      visualiseurs->addAction(Q(FVisualiseurs[i].Caption), [this, ACol, i] { AppliquerVisualiseur(ACol, i); });
  // Closed for "Numero", for reference columns and when no converter takes this type.
  visualiseurs->setEnabled(ACol > 0 && !reference && !visualiseurs->actions().isEmpty());
  menu->addAction(Q(u"Annuler visualiseur"), [this, ACol] { AnnulerVisualiseur(ACol); })->setEnabled(VueModifiee(FAffichage, ACol));
  menu->addAction(Q(u"Faire une jointure"), [this, ACol] { OuvrirJointure(ACol); })->setEnabled(reference);
  QMenu* logiques = menu->addMenu(Q(u"Filtres logiques"));
  for (TOperateurFiltre o : OperateursColonne(FAffichage, ACol))
    logiques->addAction(Q(LibelleOperateur(o)), [this, ACol, o] { FiltrerColonneLogique(ACol, o); });
  menu->addAction(Q(u"Isoler des lignes par valeurs"), [this, ACol] { FiltrerColonneParValeurs(ACol, true); });
  menu->addAction(Q(u"Retirer des lignes par valeurs"), [this, ACol] { FiltrerColonneParValeurs(ACol, false); });
  menu->addAction(Q(u"Rechercher"), [this, ACol] { OuvrirRecherche(ACol); });
  QMenu* invalides = menu->addMenu(Q(u"Références invalides"));
  invalides->setEnabled(reference);
  invalides->addAction(Q(u"Rechercher les références invalides"),
                       [this, ACol] { ReferencesInvalides(ACol, TActionReferences::Rechercher); });
  invalides->addAction(Q(u"Isoler les références invalides"), [this, ACol] { ReferencesInvalides(ACol, TActionReferences::Isoler); });
  invalides->addAction(Q(u"Retirer les références invalides"), [this, ACol] { ReferencesInvalides(ACol, TActionReferences::Retirer); });
  return menu;
}

// The index and the column are checked here because the menu's actions hold them as plain numbers.
// CurrentCol tells the converter which column to work on, so it is set before the call.
void TFicheBaseXiOverview::AppliquerVisualiseur(int ACol, size_t AIndice) {
  if (AIndice >= FVisualiseurs.size() || ACol < 0 || ACol >= FAffichage.NombreColonnes()) return;
  FVisualiseurs[AIndice].CurrentCol = ACol;
  ::AppliquerVisualiseur(FAffichage, FVisualiseurs[AIndice]);
  F->Modele->Recharger();
}

void TFicheBaseXiOverview::AnnulerVisualiseur(int ACol) {
  ::AnnulerVisualiseur(FAffichage, ACol);
  F->Modele->Recharger();
}

void TFicheBaseXiOverview::AnnulerTousVisualiseurs() {
  ::AnnulerTousVisualiseurs(FAffichage);
  F->Modele->Recharger();
}

// Lists the articles that refer to the row's article, grouped by owning table. Two fields of one
// table giving 3, 7 and 7, 9 end as 3, 7, 9 under that table. Tables without a referring article
// are left out.
std::vector<std::pair<TXiClientServeur_*, std::vector<Cardinal>>> TFicheBaseXiOverview::Referencants(int ARang) const {
  std::vector<std::pair<TXiClientServeur_*, std::vector<Cardinal>>> tables;
  const TypeLigneTable* ligne = const_cast<TAffichageTableXi&>(FAffichage).LigneAuRang(ARang);
  Integer numero = 0;
  if (FTable == nullptr || ligne == nullptr || !TryStrToInt(ligne->GetStrChamp(0), numero)) return tables;
  for (TReferencement* r : FTable->ReferencementsEntrants()) {
    std::vector<Cardinal> numeros;
    r->ListeNumerosReferencant(FTable, Cardinal(numero), numeros, false);
    if (numeros.empty()) continue;
    auto it = std::find_if(tables.begin(), tables.end(), [r](const auto& t) { return t.first == r->Owner(); });
    if (it == tables.end()) it = tables.insert(tables.end(), {r->Owner(), {}});
    it->second.insert(it->second.end(), numeros.begin(), numeros.end());
  }
  for (auto& [table, numeros] : tables) {
    // Sorted first, because unique only drops equal neighbours.
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  }
  return tables;
}

// Opens ATable with only the articles that refer to the given row, and leaves a way back to that
// row.
bool TFicheBaseXiOverview::TrouverReferencants(int ARang, TXiClientServeur_* ATable) {
  const TypeLigneTable* ligne = FAffichage.LigneAuRang(ARang);
  if (ligne == nullptr || FTable == nullptr) return false;
  for (const auto& [table, numeros] : Referencants(ARang)) {
    if (table != ATable) continue;
    // Copied now: the load empties the rows this pointer leads to.
    const String numero = ligne->GetStrChamp(0);
    if (!SelectionnerTable(ATable)) return false;
    // Added after SelectionnerTable, which clears the history. The load is only posted, so FTable
    // is still the table being left. ChargerTable will take the second entry, which has no number
    // and so selects no row, and the first remains for the return.
    FHistorique.push_back({FTable, numero});
    FHistorique.push_back({ATable, String()});
    // Written as text because ChargerTable compares them with the cells of "Numero".
    for (Cardinal n : numeros) FGarderApresChargement.push_back(IntToStr(Integer(n)));
    return true;
  }
  return false;
}

// Referring tables are searched for only when exactly one row is selected, as the question
// concerns one article; otherwise the submenu stays disabled.
void TFicheBaseXiOverview::OuvrirMenuLigne(int ARang) {
  QMenu menu(F->Racine);
  const int selection = int(FAffichage.ListeSelection().size());
  QMenu* referencants = menu.addMenu(Q(u"Trouver référençants"));
  referencants->setEnabled(false);
  if (selection == 1)
    for (const auto& [table, numeros] : Referencants(ARang)) {
      TXiClientServeur_* t = table;
      referencants->addAction(Q(Format(u"%s (%d références)", {t->ClassName(), Integer(numeros.size())})),
                              [this, ARang, t] { TrouverReferencants(ARang, t); });
      referencants->setEnabled(true);
    }
  menu.addAction(Q(u"Isoler la sélection       Ctrl + +"), [this] { FiltrerSelection(true); });
  menu.addAction(Q(u"Retirer la sélection     Ctrl + -"), [this] { FiltrerSelection(false); });
  QAction* detruire = menu.addAction(Q(Format(u"Détruire %d articles", {Integer(selection)})), [this] { DetruireArticles(); });
  // Deletion is offered only when rows are selected and the service can delete articles of this
  // table.
  detruire->setEnabled(selection > 0 && SuppressionParServicePossible(FBase, FTable));
  menu.exec(QCursor::pos());
}

void TFicheBaseXiOverview::TrierColonne(int ACol) {
  // The last hit is a rank, which a new order makes meaningless; the next search starts at the
  // top.
  FDernierTrouve = -1;
  FAffichage.Trier(ACol, F->ActionInverse->isChecked());
  RafraichirGrille();
}

void TFicheBaseXiOverview::AnnulerFiltres() {
  ::AnnulerFiltres(FAffichage);
  RafraichirGrille();
}

// Cancelling the input leaves the rows as they are, and the grid is refreshed only if the filter
// reports that it was applied.
void TFicheBaseXiOverview::FiltrerColonneLogique(int ACol, TOperateurFiltre AOperateur) {
  if (ACol < 0 || ACol >= FAffichage.NombreColonnes()) return;
  String valeur;
  const String titre = Format(u"Filtrer %s par opérateur %s", {FAffichage.NomsColonnes()[size_t(ACol)], LibelleOperateur(AOperateur)});
  if (!Saisir(titre, u"Valeur", valeur)) return;
  if (::FiltrerLogique(FAffichage, ACol, AOperateur, valeur)) RafraichirGrille();
}

void TFicheBaseXiOverview::FiltrerColonneParValeurs(int ACol, bool AGarder) {
  if (ACol < 0 || ACol >= FAffichage.NombreColonnes()) return;
  String valeurs;
  // The prefix on the next call picks the free filter function; in a method, a member of the same
  // name would be found first.
  if (!Saisir(Format(u"Filtrer colonne %s", {FAffichage.NomsColonnes()[size_t(ACol)]}), u"Valeurs séparées par des virgules", valeurs))
    return;
  ::FiltrerParValeurs(FAffichage, ACol, valeurs, AGarder);
  RafraichirGrille();
}

// Marking covers all loaded rows, so the number told includes hidden ones. Searching only marks
// the cells, while isolating and removing also filter the rows. A column that is no reference
// gives -1 and nothing happens.
void TFicheBaseXiOverview::ReferencesInvalides(int ACol, TActionReferences AAction) {
  const int nombre = FAffichage.MarquerReferencesInvalides(ACol);
  if (nombre < 0) return;
  if (AAction != TActionReferences::Rechercher) ::FiltrerReferencesInvalides(FAffichage, ACol, AAction == TActionReferences::Isoler);
  RafraichirGrille();
  Informer(Format(u"%d références invalides trouvées", {Integer(nombre)}));
}

// Prepares the search panel with the distinct values the column shows in visible rows. Returns
// false without opening it when no row is visible.
bool TFicheBaseXiOverview::OuvrirRecherche(int ACol) {
  if (FTable == nullptr || ACol < 0 || ACol >= FAffichage.NombreColonnes()) return false;
  FColonneRecherche = ACol;
  // The format cuts the column name at 35 characters so that a long one does not stretch the
  // panel.
  F->LblSearch->setText(Q(Format(u"Chercher dans %.35s", {FAffichage.NomsColonnes()[size_t(ACol)]})));
  std::vector<String> valeurs;
  for (int r = 0; r < FAffichage.NombreLignesVisibles(); ++r) valeurs.push_back(FAffichage.LigneAuRang(r)->GetStrVue(ACol));
  // Also needed by unique below, which compares neighbours only.
  std::sort(valeurs.begin(), valeurs.end(), [](const String& A, const String& B) { return AnsiCompareStr(A, B) < 0; });
  valeurs.erase(std::unique(valeurs.begin(), valeurs.end()), valeurs.end());
  F->CBSearch->clear();
  if (valeurs.empty()) return false;
  for (const String& v : valeurs) F->CBSearch->addItem(Q(v));
  // Filling the box may have chosen a value by itself; the user starts with an empty text and the
  // list to pick from.
  F->CBSearch->setCurrentIndex(-1);
  F->CBSearch->setEditText(QString());
  // Done by hand as well, because the text signal comes only when the text changes.
  for (QPushButton* b : {F->BtnSearch, F->BtnExtract, F->BtnRemove}) b->setEnabled(false);
  F->PanelSearch->show();
  F->CBSearch->setFocus();
  return true;
}

std::vector<String> TFicheBaseXiOverview::ValeursRecherche() const {
  std::vector<String> valeurs;
  for (int i = 0; i < F->CBSearch->count(); ++i) valeurs.push_back(DeQString(F->CBSearch->itemText(i)));
  return valeurs;
}

// Looks for the text anywhere in the viewed cell, with case, starting after the last hit. With
// hits at ranks 2 and 6, three calls give 2, 6 and 2 again.
int TFicheBaseXiOverview::Chercher(const String& ATexte) {
  const int n = FAffichage.NombreLignesVisibles();
  for (int r = FDernierTrouve + 1; r < n; ++r) {
    if (FAffichage.LigneAuRang(r)->GetStrVue(FColonneRecherche).find(ATexte) == String::npos) continue;
    FDernierTrouve = r;
    FAffichage.SelectionnerTout(false);
    FAffichage.SelectionnerLigne(r, true);
    F->Modele->Recharger();
    F->StringGridContenu->scrollTo(F->Modele->index(r, FColonneRecherche), QAbstractItemView::PositionAtTop);
    return r;
  }
  // None after the last hit: the next search starts from the top.
  const bool recommencer = FDernierTrouve >= 0;
  FDernierTrouve = -1;
  // The second pass runs with FDernierTrouve at -1, so if it finds nothing it returns -1 and does
  // not call itself again.
  return recommencer ? Chercher(ATexte) : -1;
}

void TFicheBaseXiOverview::IsolerRecherche(const String& ATexte, bool AGarder) {
  for (int i = 0; i < FAffichage.NombreLignes(); ++i) {
    TypeLigneTable& ligne = FAffichage.Ligne(i);
    // The whole text must be equal here, while Chercher accepts a part of it. When keeping "A", a
    // row showing "B" is hidden; when removing "A", the row showing "A" is. Rows already hidden
    // stay so, which lets filters add up.
    if (ligne.Visible && (ligne.GetStrVue(FColonneRecherche) == ATexte) != AGarder) ligne.Visible = false;
  }
  FAffichage.ActualiserVues();
  // Ranks have changed with the filter, so the next search starts over.
  FDernierTrouve = -1;
  RafraichirGrille();
}

void TFicheBaseXiOverview::FermerPanneaux() {
  F->PanelSearch->hide();
  F->PanelJoin->hide();
}

// Opens the join panel on one of the table's own reference columns. With a single target the table
// is chosen at once; with several the user must choose, and the field list stays empty until then.
bool TFicheBaseXiOverview::OuvrirJointure(int ACol) {
  if (FTable == nullptr || ACol <= 0 || ACol >= FAffichage.NombreColonnes()) return false;
  const TColonneInfo& info = FAffichage.Info(ACol);
  if (info.Table == nullptr || info.Parent != nullptr) return false;
  FColonneJointure = ACol;
  // Kept in the order of the combo box, whose index is used to find the table.
  FTablesJointure = FTable->TablesReferenceesParChamp(info.Champ);
  F->CBJoinTable->clear();
  for (TXiClientServeur_* t : FTablesJointure) F->CBJoinTable->addItem(Q(t->ClassName()));
  F->LVJoinFields->clear();
  F->BtnJoin->setText(Q(Format(u"Joindre les champs à droite de %s", {FAffichage.NomsColonnes()[size_t(ACol)]})));
  F->PanelSearch->hide();
  F->PanelJoin->show();
  if (FTablesJointure.size() == 1) {
    F->CBJoinTable->setEnabled(false);
    ChoisirTableJointure(0);
  } else {
    F->CBJoinTable->setEnabled(true);
    F->CBJoinTable->setCurrentIndex(-1);
    F->LblSelectFields->setStyleSheet(QStringLiteral("color: red;"));
    F->LblSelectFields->setText(Q(u"La liaison ne peut pas être déduite (multi-référencement). La jointure ne fonctionnera que sur "
                                  u"les champs en correspondance avec le genre du numéro."));
  }
  return true;
}

// Lists the fields of the chosen table, ticking those already joined through this reference.
// Called again after a join to bring the ticks up to date.
void TFicheBaseXiOverview::ChoisirTableJointure(int AIndice) {
  if (AIndice < 0 || AIndice >= int(FTablesJointure.size()) || FColonneJointure < 0) return;
  F->CBJoinTable->setCurrentIndex(AIndice);
  F->LblSelectFields->setStyleSheet(QStringLiteral("color: green;"));
  F->LblSelectFields->setText(Q(u"Sélectionner les champs à afficher    >>"));
  F->LVJoinFields->clear();
  const TInfoChamp* reference = FAffichage.Champ(FColonneJointure);
  for (const auto& champ : FTablesJointure[size_t(AIndice)]->GetInfosChamps().Champs()) {
    // The same filter as in Charger, so the fields offered are those that get a column when the
    // joined table is loaded.
    if (!TInfosChamps::Retenu(*champ, mfStd)) continue;
    bool jointe = false;
    for (int c = 0; c < FAffichage.NombreColonnes(); ++c)
      jointe = jointe || (FAffichage.Info(c).Parent == reference && FAffichage.Info(c).Champ == champ.get());
    auto* item = new QTreeWidgetItem(QStringList{Q(champ->NomChamp()), Q(champ->TypeInfo() ? champ->TypeInfo()->Nom : String())});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(champ.get())));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, jointe ? Qt::Checked : Qt::Unchecked);
    // Remembers whether the field has a column now, apart from the tick the user can change.
    // Comparing the two tells a new field to join from a joined one to remove.
    item->setData(1, Qt::UserRole, jointe);
    // Added once it is complete: changes made to an item outside the list do not raise
    // itemChanged.
    F->LVJoinFields->addTopLevelItem(item);
  }
}

std::vector<std::tuple<String, String, bool>> TFicheBaseXiOverview::ChampsJointure() const {
  std::vector<std::tuple<String, String, bool>> champs;
  for (int i = 0; i < F->LVJoinFields->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = F->LVJoinFields->topLevelItem(i);
    champs.emplace_back(DeQString(item->text(0)), DeQString(item->text(1)), item->checkState(0) == Qt::Checked);
  }
  return champs;
}

// Changing the tick raises itemChanged as a click does, so unticking a joined field asks for
// confirmation and removes its column.
void TFicheBaseXiOverview::CocherChampJointure(const String& ANom, bool ACoche) {
  for (int i = 0; i < F->LVJoinFields->topLevelItemCount(); ++i)
    if (DeQString(F->LVJoinFields->topLevelItem(i)->text(0)) == ANom)
      F->LVJoinFields->topLevelItem(i)->setCheckState(0, ACoche ? Qt::Checked : Qt::Unchecked);
}

void TFicheBaseXiOverview::JoindreChampsCoches() {
  const int indice = F->CBJoinTable->currentIndex();
  if (FColonneJointure < 0 || indice < 0 || indice >= int(FTablesJointure.size())) return;
  std::vector<const TInfoChamp*> champs;
  for (int i = 0; i < F->LVJoinFields->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = F->LVJoinFields->topLevelItem(i);
    // Ticked but not yet joined; fields that already have a column would otherwise be joined a
    // second time.
    if (item->checkState(0) == Qt::Checked && !item->data(1, Qt::UserRole).toBool())
      champs.push_back(static_cast<const TInfoChamp*>(item->data(0, Qt::UserRole).value<void*>()));
  }
  if (champs.empty()) return;
  Joindre(FColonneJointure, FTablesJointure[size_t(indice)], champs);
  // Marks the new fields as joined, so that pressing the button again does not repeat them.
  ChoisirTableJointure(indice);
}

String TFicheBaseXiOverview::TexteSelectionChamps() const { return DeQString(F->LblSelectFields->text()); }

bool TFicheBaseXiOverview::Joindre(int ACol, const TXiClientServeur_* ATable, const std::vector<const TInfoChamp*>& AChamps) {
  // Read before the join changes the column count. Widths 50, 100, hidden, with two fields joined
  // after column 1, become 50, 100, default, default, hidden.
  TModeleGrille::TLargeurs largeurs = F->Modele->Largeurs();
  if (!FAffichage.Joindre(ACol, ATable, AChamps)) return false;
  // The new columns, shown with the default width, right after the reference column.
  largeurs.insert(largeurs.begin() + ACol + 1, AChamps.size(), -1);
  F->Modele->Recharger(largeurs);
  RafraichirGrille();
  // After the grid has its columns and hidden states back, since the ticks are read from them.
  RemplirListeColonnes();
  return true;
}

// Acts only when a field that has a column is unticked. The column is found by both its reference
// and its field, as the same field may also be joined through another reference.
void TFicheBaseXiOverview::ChampJointureCoche(int AIndice) {
  QTreeWidgetItem* item = F->LVJoinFields->topLevelItem(AIndice);
  if (item == nullptr || item->checkState(0) == Qt::Checked || !item->data(1, Qt::UserRole).toBool()) return;
  // A joined field unchecked: its column goes, once confirmed.
  const auto* champ = static_cast<const TInfoChamp*>(item->data(0, Qt::UserRole).value<void*>());
  const TInfoChamp* reference = FAffichage.Champ(FColonneJointure);
  int colonne = -1;
  for (int c = 1; c < FAffichage.NombreColonnes() && colonne < 0; ++c)
    if (FAffichage.Info(c).Parent == reference && FAffichage.Info(c).Champ == champ) colonne = c;
  if (colonne < 0) return;
  if (!Confirmer(u"Retirer la colonne de la visualisation ?", u"Suppression")) {
    // Putting the tick back raises itemChanged again; the flag keeps that from being taken for a
    // click.
    F->Remplissage = true;
    item->setCheckState(0, Qt::Checked);
    F->Remplissage = false;
    return;
  }
  TModeleGrille::TLargeurs largeurs = F->Modele->Largeurs();
  FAffichage.RetirerColonne(colonne);
  largeurs.erase(largeurs.begin() + colonne);
  // Column numbers held elsewhere follow the removal: a search on column 6 moves to 5 when column
  // 4 goes, and a search on the removed column falls back to "Numero".
  if (FColonneRecherche == colonne) FColonneRecherche = 0;
  else if (FColonneRecherche > colonne) --FColonneRecherche;
  if (FColonneJointure > colonne) --FColonneJointure;
  F->Remplissage = true;
  // The field no longer has a column, so ticking it again will join it again.
  item->setData(1, Qt::UserRole, false);
  F->Remplissage = false;
  F->Modele->Recharger(largeurs);
  RafraichirGrille();
  RemplirListeColonnes();
}

void TFicheBaseXiOverview::ExporterCsv(const String& AChemin) {
  TOptionsExportCsv options;
  options.LignesFiltrees = F->ActionLignesFiltrees->isChecked();
  options.ColonnesMasquees = F->ActionColonnesMasquees->isChecked();
  // One mark per column, "Numero" included, so positions match the column numbers the export uses.
  for (int c = 0; c < FAffichage.NombreColonnes(); ++c) options.ColonnesAffichees.push_back(!F->StringGridContenu->isColumnHidden(c));
  const std::string octets = ::ExporterCsv(FAffichage, options);
  // Binary, so that the CR LF already in the text is written as it is and not translated again on
  // Windows.
  std::ofstream fichier(Utf8Encode(AChemin), std::ios::binary | std::ios::trunc);
  fichier << octets;
  // Closed before the test, because the last bytes may only fail when they are flushed.
  fichier.close();
  if (!fichier) Informer(Format(u"Impossible d'écrire %s", {AChemin}));
}

void TFicheBaseXiOverview::ActiverHint(bool AActif) {
  // Setting the tick raises toggled, which calls this method again; the state is then equal and
  // the chain stops.
  if (F->ActionHint->isChecked() != AActif) F->ActionHint->setChecked(AActif);
  if (!AActif) {
    F->TimerHint.SetEnabled(false);
    F->PanelHint->Cacher();
  }
}

bool TFicheBaseXiOverview::HintActif() const { return F->ActionHint->isChecked(); }

void TFicheBaseXiOverview::MontrerHint() {
  // Makes the timer fire once per stop of the mouse.
  F->TimerHint.SetEnabled(false);
  QWidget* widget = F->SurvolWidget;
  // The mouse may have stopped over a grid that has since been hidden by a reload, or the option
  // may have been turned off.
  if (!F->ActionHint->isChecked() || widget == nullptr || !F->ZoneGrille->isVisible()) return;
  String texte;
  if (widget == F->StringGridContenu->horizontalHeader()->viewport()) {
    const int col = F->StringGridContenu->horizontalHeader()->logicalIndexAt(F->SurvolPosition);
    if (col < 0 || col >= FAffichage.NombreColonnes()) return;
    texte = FAffichage.NomsColonnes()[size_t(col)];
  } else {
    const QModelIndex index = F->StringGridContenu->indexAt(F->SurvolPosition);
    const TypeLigneTable* ligne = index.isValid() ? FAffichage.LigneAuRang(index.row()) : nullptr;
    if (ligne == nullptr) return;
    // Shows the value as read, whereas the cell may show a converter's text or a formatted date.
    texte = ligne->GetStrChamp(index.column());
  }
  // The position is relative to the viewport under the mouse; the panel is placed in the window's
  // coordinates, so it goes through the screen's.
  const QPoint point = ClientHandle()->mapFromGlobal(widget->mapToGlobal(F->SurvolPosition));
  F->PanelHint->Montrer(texte, point.x(), point.y());
}

void TFicheBaseXiOverview::ForcerPremierPlan(bool AActif) {
  // Same guard as in ActiverHint: the toggled signal comes back here with the state already equal.
  if (F->ActionPremierPlan->isChecked() != AActif) F->ActionPremierPlan->setChecked(AActif);
  SetFormStyle(AActif ? TFormStyle::fsStayOnTop : TFormStyle::fsNormal);
}

void TFicheBaseXiOverview::SelectionnerTout() {
  FAffichage.SelectionnerTout(true);
  F->Modele->Recharger();
}

void TFicheBaseXiOverview::FiltrerSelection(bool AGarder) {
  ::FiltrerSelection(FAffichage, AGarder);
  RafraichirGrille();
}

// Builds the text for the clipboard from the selected visible rows, in display order, with line
// breaks between rows and none at the end. Whole rows include hidden columns, and values are not
// quoted as in the CSV export.
String TFicheBaseXiOverview::TexteCopie() const {
  auto& affichage = const_cast<TAffichageTableXi&>(FAffichage);
  // The current cell's column, used when whole rows are not copied. Without a current cell Qt
  // gives -1, which becomes "Numero".
  const int colonne = std::max(0, F->StringGridContenu->currentIndex().column());
  String texte;
  for (int r = 0; r < affichage.NombreLignesVisibles(); ++r) {
    const TypeLigneTable* ligne = affichage.LigneAuRang(r);
    if (!ligne->Selectionnee) continue;
    String valeur;
    if (F->ActionCopierLignes->isChecked()) {
      for (int c = 0; c < affichage.NombreColonnes(); ++c) valeur += (c == 0 ? u"" : u";") + ligne->GetStrVue(c);
    } else {
      valeur = ligne->GetStrVue(colonne);
    }
    texte += (texte.empty() ? u"" : u"\r\n") + valeur;
  }
  return texte;
}

// The one place where a column is shown or hidden by command; it keeps the tick in the list equal
// to the grid. "Numero" is refused, so it cannot be hidden from here.
void TFicheBaseXiOverview::AfficherColonne(int ACol, bool AVisible) {
  if (ACol <= 0 || ACol >= FAffichage.NombreColonnes()) return;
  F->StringGridContenu->setColumnHidden(ACol, !AVisible);
  if (QListWidgetItem* item = F->CLBColumns->item(ACol)) {
    // The tick raises itemChanged, which would call this method again.
    F->Remplissage = true;
    item->setCheckState(AVisible ? Qt::Checked : Qt::Unchecked);
    F->Remplissage = false;
  }
}

// Entry number and column number must stay equal, so this runs again after each load, join or
// column removal.
void TFicheBaseXiOverview::RemplirListeColonnes() {
  F->Remplissage = true;
  F->CLBColumns->clear();
  for (int c = 0; c < FAffichage.NombreColonnes(); ++c) {
    auto* item = new QListWidgetItem(Q(FAffichage.NomsColonnes()[size_t(c)]));
    const TInfoChamp* champ = FAffichage.Champ(c);
    item->setToolTip(Q(NomTypeKind(c == 0 ? tkClassRef : champ != nullptr ? champ->TypeKind() : tkUnknown)));
    // "Numero" is always shown.
    item->setFlags(c == 0 ? Qt::ItemFlags(Qt::ItemIsSelectable) : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ColonneAffichee(c) ? Qt::Checked : Qt::Unchecked);
    F->CLBColumns->addItem(item);
  }
  F->Remplissage = false;
}

void TFicheBaseXiOverview::BasculerPanneauColonnes() {
  // Opening needs a table; closing does not.
  const bool ouvrir = !F->PanelColumns->isVisible() && FTable != nullptr;
  F->PanelColumns->setVisible(ouvrir);
  F->BtnColumns->setText(Q(ouvrir ? u">>" : u"<<"));
}

bool TFicheBaseXiOverview::PanneauColonnesOuvert() const { return F->PanelColumns->isVisible(); }

std::vector<std::pair<String, bool>> TFicheBaseXiOverview::ListeColonnes() const {
  std::vector<std::pair<String, bool>> colonnes;
  for (int i = 0; i < F->CLBColumns->count(); ++i)
    colonnes.emplace_back(DeQString(F->CLBColumns->item(i)->text()), F->CLBColumns->item(i)->checkState() == Qt::Checked);
  return colonnes;
}

// The width becomes the header's default too, so columns joined later take it and the next
// question proposes it.
void TFicheBaseXiOverview::ForcerLargeurs() {
  QHeaderView* entete = F->StringGridContenu->horizontalHeader();
  String valeur = IntToStr(entete->defaultSectionSize());
  if (!Saisir(u"Nouvelle largeur colonnes", u"Largeur", valeur)) return;
  Integer largeur = 0;
  // Anything but a whole number above 0 is refused and the widths stay.
  if (!TryStrToInt(Trim(valeur), largeur) || largeur <= 0) {
    Informer(u"Une valeur entière est attendue");
    return;
  }
  entete->setDefaultSectionSize(largeur);
  // A hidden column keeps the width for when it shows again.
  for (int c = 0; c < FAffichage.NombreColonnes(); ++c) F->StringGridContenu->setColumnWidth(c, largeur);
}

// Starts at 1, as "Numero" stays visible.
void TFicheBaseXiOverview::AfficherToutesColonnes(bool AVisible) {
  for (int c = 1; c < FAffichage.NombreColonnes(); ++c) AfficherColonne(c, AVisible);
}

// The range is tested first, so the view is not asked about a column the table does not have.
bool TFicheBaseXiOverview::ColonneAffichee(int ACol) const {
  return ACol >= 0 && ACol < FAffichage.NombreColonnes() && !F->StringGridContenu->isColumnHidden(ACol);
}

// Measures the text as displayed in the visible rows, with the title when AAvecEntete is set.
// Hidden columns are skipped.
void TFicheBaseXiOverview::CalculerLargeurs(bool AAvecEntete) {
  auto& affichage = FAffichage;
  const QFontMetrics mesures = F->StringGridContenu->fontMetrics();
  const QFontMetrics mesuresEntete = F->StringGridContenu->horizontalHeader()->fontMetrics();
  for (int c = 0; c < affichage.NombreColonnes(); ++c) {
    if (F->StringGridContenu->isColumnHidden(c)) continue;
    int largeur = AAvecEntete ? mesuresEntete.horizontalAdvance(Q(affichage.NomsColonnes()[size_t(c)])) : 0;
    for (int r = 0; r < affichage.NombreLignesVisibles(); ++r)
      largeur = std::max(largeur, mesures.horizontalAdvance(Q(F->Modele->TexteAffiche(*affichage.LigneAuRang(r), c))));
    // Date and time columns are at least as wide as the current date or time in their format, so a
    // column of short or empty cells still has room for one.
    const TGenreAffichage genre = GenreAffichage(affichage, c);
    if (genre != TGenreAffichage::Normal && genre != TGenreAffichage::Couleur)
      largeur = std::max(largeur, mesures.horizontalAdvance(Q(TexteDateHeureCourant(genre))));
    // Capped at 400 before the margin: 120 gives 124 and 900 gives 404. An empty column measured
    // without its title gets 4.
    F->StringGridContenu->setColumnWidth(c, std::min(largeur, 400) + 4);
  }
}

void TFicheBaseXiOverview::RetourArriere() {
  // The flag tells ChargerTable to go back to the grid's tab and give the grid the focus. An empty
  // history does nothing.
  if (!FHistorique.empty()) PosterChargement(true);
}

// Opens the article a reference cell leads to. Joined columns are ignored, and so are "Numero" and
// ordinary columns.
void TFicheBaseXiOverview::SauterParReference(int ARang, int ACol) {
  TypeLigneTable* ligne = FAffichage.LigneAuRang(ARang);
  if (ligne == nullptr || ACol <= 0 || FTable == nullptr) return;
  const TColonneInfo& info = FAffichage.Info(ACol);
  if (info.Table == nullptr || info.Parent != nullptr) return;
  const std::vector<TXiClientServeur_*> cibles = FTable->TablesReferenceesParChamp(info.Champ);
  // The cell gives a number but not which table it belongs to, so a jump needs exactly one
  // possible target.
  if (cibles.size() != 1) {
    Informer(KReferenceAmbigue);
    return;
  }
  bool joints = false;
  for (const String& nom : FAffichage.NomsColonnes()) joints = joints || nom.find(u"#JOIN#") != String::npos;
  // Loading another table discards the joined columns, so the question is asked only when there
  // are some.
  if (joints && !Confirmer(Format(KQuestionSaut, {cibles.front()->ClassName()}), u"Confirmation")) return;
  // The history is not cleared, so jumps can be chained. After A 5 to B 9, a jump to C 4 leaves A
  // 5 and B 9 once C is loaded, and two returns go back through B 9 to A 5. The row left comes
  // first, the destination last.
  FHistorique.push_back({FTable, ligne->GetStrChamp(0)});
  FHistorique.push_back({cibles.front(), ligne->GetStrChamp(ACol)});
  PosterChargement(false);
}

// Works from a list of article numbers taken beforehand, because ranks shift as rows are removed.
void TFicheBaseXiOverview::DetruireArticles() {
  const std::vector<String> numeros = FAffichage.ListeSelection();
  if (numeros.empty() || FTable == nullptr) return;
  if (!Confirmer(Format(KQuestionDestruction, {Integer(numeros.size())}), u"Destruction article")) return;
  try {
    for (const String& numero : numeros) {
      SupprimerParService(FBase, FTable, Cardinal(StrToInt(numero)));
      // Each row goes as soon as its article is deleted. If a later deletion fails, the loop stops
      // and the grid shows what remains, without the articles already deleted.
      FAffichage.RetirerLigne(numero);
    }
  } catch (const Exception& E) {
    // Refreshed before the message, so the grid behind it is already up to date.
    RafraichirGrille();
    Informer(E.Message());
    return;
  }
  RafraichirGrille();
}

// Returns null when the user base is not available, so the caller must test the result.
std::unique_ptr<TWinControl> CreerFicheBaseXiOverview(TWinControl* AOwner) {
  TBaseXiUTI* base = GetBaseXiUTI();
  if (base == nullptr) return nullptr;
  return std::make_unique<TFicheBaseXiOverview>(AOwner, base);
}
