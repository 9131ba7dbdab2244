/*
 * Shows the administration pages as Qt widgets, either embedded in a host's window or in a modal
 * dialogue. The pages hold no copy of the services: table row i stands for Services()[i] of the
 * shared TConfigAdminWindows. A button calls that object, then Remplir rewrites the table from its
 * list and Selection brings the details and buttons into line. The two function makers at the end
 * let the same object report and ask through message boxes.
 */
#include "application/outils/FenetreConfigAdmin.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/support/ResourceString.h"

RESOURCESTRING(FenetreConfigAdmin_RS_OngletProxy, u"Proxy HTTP");
RESOURCESTRING(FenetreConfigAdmin_RS_OngletServices, u"Services Windows");
RESOURCESTRING(FenetreConfigAdmin_RS_ProxyExplication,
               u"Vous pouvez définir ici un serveur proxy pour l'accès à internet depuis cet ordinateur.\n"
               u"Sur ce système, le proxy se règle par les variables d'environnement http_proxy, https_proxy et "
               u"no_proxy du service.");
RESOURCESTRING(FenetreConfigAdmin_RS_ListeServices, u"Liste des services Windows Kelvane :");
RESOURCESTRING(FenetreConfigAdmin_RS_Actualiser, u"Actualiser");
RESOURCESTRING(FenetreConfigAdmin_RS_Lancer, u"Lancer le service");
RESOURCESTRING(FenetreConfigAdmin_RS_Arreter, u"Arrêter le service");
RESOURCESTRING(FenetreConfigAdmin_RS_Supprimer, u"Supprimer le service");
RESOURCESTRING(FenetreConfigAdmin_RS_Installer, u"Installer le service du contrôleur");
RESOURCESTRING(FenetreConfigAdmin_RS_Droits, u"Donner les droits sur un dossier...");
RESOURCESTRING(FenetreConfigAdmin_RS_Dossier, u"Dossier :");
RESOURCESTRING(FenetreConfigAdmin_RS_Proprietes, u"  Propriétés du service sélectionné  ");
RESOURCESTRING(FenetreConfigAdmin_RS_Description, u"Description :");
RESOURCESTRING(FenetreConfigAdmin_RS_Executable, u"Exécutable :");
RESOURCESTRING(FenetreConfigAdmin_RS_Fermer, u"Fermer");
RESOURCESTRING(FenetreConfigAdmin_RS_Nom, u"Nom");
RESOURCESTRING(FenetreConfigAdmin_RS_Etat, u"État");
RESOURCESTRING(FenetreConfigAdmin_RS_Demarrage, u"Démarrage");

namespace {

// The explicit length carries the text over without relying on a terminating zero; both sides
// count UTF-16 units, so S can reuse the size as it is.
QString Q(const String& S) { return QString::fromUtf16(S.data(), static_cast<qsizetype>(S.size())); }
String S(const QString& Q) { return String(reinterpret_cast<const char16_t*>(Q.utf16()), static_cast<std::size_t>(Q.size())); }

// The pages: one tab per page of the request.
class TPagesConfigAdmin : public QWidget {
 public:
  // AConfig is kept by reference and read at each click, so it must outlive this widget.
  TPagesConfigAdmin(QWidget* AParent, TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres)
      : QWidget(AParent), FConfig(AConfig), FParametres(std::move(AParametres)) {
    setWindowTitle(Q(FConfig.Param().Titre));
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    auto* onglets = new QTabWidget(this);
    disposition->addWidget(onglets);
    if (FConfig.Param().Affichages & BitAffichage(cawProxyWinhttp)) {
      // Created without a parent: addTab hands it to the tab widget, which then deletes it.
      auto* label = new QLabel(Q(FenetreConfigAdmin_RS_ProxyExplication));
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
      onglets->addTab(label, Q(FenetreConfigAdmin_RS_OngletProxy));
    }
    if (FConfig.Param().Affichages & BitAffichage(cawServices)) onglets->addTab(PageServices(), Q(FenetreConfigAdmin_RS_OngletServices));
    // Comes last because it needs the table and buttons PageServices creates; when the request has
    // no services page it does nothing.
    Remplir();
  }

 private:
  // Sets the table, button and detail fields that Remplir and Selection use. The selection signal
  // is connected before the buttons exist, which works because the table has no rows, and so no
  // selection, until the constructor calls Remplir.
  QWidget* PageServices() {
    auto* page = new QWidget;
    auto* disposition = new QVBoxLayout(page);
    auto* haut = new QHBoxLayout;
    haut->addWidget(new QLabel(Q(FenetreConfigAdmin_RS_ListeServices)));
    haut->addStretch();
    auto* actualiser = new QPushButton(Q(FenetreConfigAdmin_RS_Actualiser));
    // The reload must come first, since Remplir just copies what Services() holds.
    connect(actualiser, &QPushButton::clicked, this, [this] {
      FConfig.Actualiser();
      Remplir();
    });
    haut->addWidget(actualiser);
    disposition->addLayout(haut);
    FListe = new QTableWidget(0, 3);
    FListe->setHorizontalHeaderLabels(
        {Q(FenetreConfigAdmin_RS_Nom), Q(FenetreConfigAdmin_RS_Etat), Q(FenetreConfigAdmin_RS_Demarrage)});
    FListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListe->setSelectionMode(QAbstractItemView::SingleSelection);
    FListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListe->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FListe->verticalHeader()->setDefaultSectionSize(19);
    connect(FListe, &QTableWidget::itemSelectionChanged, this, [this] { Selection(); });
    disposition->addWidget(FListe);
    auto* boutons = new QHBoxLayout;
    // The last argument is the CommandeService code: 4 start, 1 stop, 0 delete.
    FLancer = Bouton(boutons, FenetreConfigAdmin_RS_Lancer, 4);
    FArreter = Bouton(boutons, FenetreConfigAdmin_RS_Arreter, 1);
    FSupprimer = Bouton(boutons, FenetreConfigAdmin_RS_Supprimer, 0);
    auto* installer = new QPushButton(Q(FenetreConfigAdmin_RS_Installer));
    connect(installer, &QPushButton::clicked, this, [this] {
      FConfig.ExecuterActionServiceWindows(RequeteServiceControleur(GASW_Creation, FParametres).ServiceWindows, false);
      Remplir();
    });
    auto* droits = new QPushButton(Q(FenetreConfigAdmin_RS_Droits));
    connect(droits, &QPushButton::clicked, this, [this] {
      bool ok = false;
      const QString dossier = QInputDialog::getText(this, windowTitle(), Q(FenetreConfigAdmin_RS_Dossier),
                                                    QLineEdit::Normal, QString(), &ok);
      // Cancelling leaves ok false; an accepted but empty entry is dropped too, so no request is
      // made for an empty path.
      if (ok && !dossier.isEmpty()) FConfig.ModifierDroitsDossier(S(dossier));
    });
    // These two depend on the account and not on the selected row, so they are set once here,
    // while Selection handles the other three.
    installer->setEnabled(FConfig.EstAdministrateur());
    droits->setEnabled(FConfig.EstAdministrateur());
    boutons->addWidget(installer);
    boutons->addWidget(droits);
    boutons->addStretch();
    disposition->addLayout(boutons);
    auto* proprietes = new QGroupBox(Q(FenetreConfigAdmin_RS_Proprietes));
    auto* grille = new QVBoxLayout(proprietes);
    grille->addWidget(new QLabel(Q(FenetreConfigAdmin_RS_Description)));
    FDescription = new QLabel;
    FDescription->setWordWrap(true);
    grille->addWidget(FDescription);
    grille->addWidget(new QLabel(Q(FenetreConfigAdmin_RS_Executable)));
    FExecutable = new QLineEdit;
    FExecutable->setReadOnly(true);
    grille->addWidget(FExecutable);
    disposition->addWidget(proprietes);
    return page;
  }

  // Builds one command button. The state code is captured by value, but the row is read at the
  // click, so the command applies to the row current at that moment.
  QPushButton* Bouton(QHBoxLayout* ADisposition, const TResourceString& ATexte, Cardinal AEtat) {
    auto* bouton = new QPushButton(Q(ATexte));
    connect(bouton, &QPushButton::clicked, this, [this, AEtat] {
      const int ligne = FListe->currentRow();
      // currentRow is -1 when there is none; the upper bound keeps a row the list no longer covers
      // from being used as an index.
      if (ligne < 0 || static_cast<std::size_t>(ligne) >= FConfig.Services().size()) return;
      FConfig.CommandeService(FConfig.Services()[static_cast<std::size_t>(ligne)].Ident, AEtat);
      // Runs whether the command succeeded or not, so the row shows the state the list now holds.
      Remplir();
    });
    ADisposition->addWidget(bouton);
    return bouton;
  }

  // Rewrites the rows in list order, the match between row and index that Bouton and Selection
  // rely on. Setting an item deletes the one it replaces, so repeated calls don't pile up cells.
  void Remplir() {
    // The table is null when the request didn't ask for the services page.
    if (FListe == nullptr) return;
    const auto& services = FConfig.Services();
    FListe->setRowCount(static_cast<int>(services.size()));
    for (std::size_t i = 0; i < services.size(); ++i) {
      const int ligne = static_cast<int>(i);
      FListe->setItem(ligne, 0, new QTableWidgetItem(Q(services[i].Titre)));
      auto* etat = new QTableWidgetItem(Q(LibelleEtatService(services[i])));
      QFont gras = etat->font();
      gras.setBold(true);
      etat->setFont(gras);
      const Cardinal e = services[i].Etat;
      // Stopped (1) and paused (7) are red, 2 and 4 green, and other values orange: 3, for
      // example, fails both tests and comes out orange.
      etat->setForeground(e == 1 || e == 7 ? QColor(Qt::red) : e == 2 || e == 4 ? QColor(Qt::darkGreen) : QColor(255, 140, 0));
      FListe->setItem(ligne, 1, etat);
      FListe->setItem(ligne, 2, new QTableWidgetItem(Q(LibelleModeDemarrage(services[i]))));
    }
    // New cell contents don't change the selection, so no signal is sent; without this call the
    // details and buttons would keep the service's former state.
    Selection();
  }

  void Selection() {
    const int ligne = FListe->currentRow();
    // A current row can remain without being selected, so both are checked before a service's
    // details are shown.
    const bool une = ligne >= 0 && static_cast<std::size_t>(ligne) < FConfig.Services().size() &&
                     FListe->selectionModel()->selectedRows().size() == 1;
    // Points into the list itself, so it is good for this call only: a reload may move or remove
    // the entry.
    const TypeInfosServiceNT* s = une ? &FConfig.Services()[static_cast<std::size_t>(ligne)] : nullptr;
    FDescription->setText(s != nullptr ? Q(s->Description) : QString());
    FExecutable->setText(s != nullptr ? Q(s->Executable) : QString());
    FExecutable->setEnabled(s != nullptr && FConfig.EstAdministrateur());
    const bool admin = FConfig.EstAdministrateur();
    if (s != nullptr) {
      // Mirrors what CommandeService accepts: start and delete for a stopped or paused service,
      // stop for a running one. In state 2, for instance, all three are disabled.
      FLancer->setEnabled(admin && (s->Etat == 1 || s->Etat == 7));
      FSupprimer->setEnabled(admin && (s->Etat == 1 || s->Etat == 7));
      FArreter->setEnabled(admin && s->Etat == 4);
    } else if (!admin) {
      FLancer->setEnabled(false);
      FSupprimer->setEnabled(false);
      FArreter->setEnabled(false);
    }
  }

  TConfigAdminWindows& FConfig;
  Ref<IParametresServicesNT> FParametres;
  QTableWidget* FListe = nullptr;
  QPushButton* FLancer = nullptr;
  QPushButton* FArreter = nullptr;
  QPushButton* FSupprimer = nullptr;
  QLabel* FDescription = nullptr;
  QLineEdit* FExecutable = nullptr;
};

// The pages in a window of their own, with the close button.
class TFenetreConfigAdmin : public QDialog {
 public:
  // AConfig is passed on to the pages by reference, so it must stay alive as long as the window.
  TFenetreConfigAdmin(TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres) {
    setWindowTitle(Q(AConfig.Param().Titre));
    setMinimumSize(900, 400);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(new TPagesConfigAdmin(this, AConfig, std::move(AParametres)));
    auto* fermer = new QPushButton(Q(FenetreConfigAdmin_RS_Fermer));
    // accept ends the exec call in ExecuterFenetreConfigAdmin; its result code isn't read, so
    // closing the window another way has the same effect.
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(fermer);
    disposition->addLayout(bas);
  }
};

}  // namespace

// With a parent, Qt deletes the pages along with it; with a null parent, the caller has to delete
// them.
QWidget* CreerPagesConfigAdmin(QWidget* AParent, TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres) {
  return new TPagesConfigAdmin(AParent, AConfig, std::move(AParametres));
}

// Captures nothing, so the function can outlive any window. The box is modal: the step that sent
// the message goes on once the user has dismissed it.
TConfigAdminWindows::TAfficher AfficheurFenetre() {
  return [](const TMessageConfigAdmin& AMessage) {
    if (AMessage.Genre == KGenreErreur) {
      QMessageBox::critical(nullptr, QString(), Q(AMessage.Texte));
    } else {
      QMessageBox::information(nullptr, QString(), Q(AMessage.Texte));
    }
  };
}

TConfigAdminWindows::TConfirmer ConfirmateurFenetre() {
  return [](const String& AQuestion) {
    // Closing the box without choosing gives something other than Yes, and so counts as a refusal.
    return QMessageBox::question(nullptr, QString(), Q(AQuestion)) == QMessageBox::Yes;
  };
}

void ExecuterFenetreConfigAdmin(TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres) {
  // exec blocks until the window is closed; the window and its pages are then destroyed on return,
  // so the reference to AConfig isn't kept past this call.
  TFenetreConfigAdmin fenetre(AConfig, std::move(AParametres));
  fenetre.exec();
}
