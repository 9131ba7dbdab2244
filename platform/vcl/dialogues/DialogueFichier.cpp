/*
 * Translates the text filters and the public fields of a dialog object into a QFileDialog, runs it
 * modally and writes the user's choice back into the same fields. The filter text is first cut
 * into pairs, then each pair is rewritten in Qt's syntax; the position in that list links
 * FilterIndex to Qt's selected filter. The fields are read when Execute starts, so they must be
 * set before it or they have no effect on that run.
 */
#include "platform/vcl/dialogues/DialogueFichier.h"

#include <QApplication>
#include <QFileDialog>

#include <memory>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

std::vector<std::pair<std::u16string, std::u16string>> LireFiltre(const std::u16string& AFiltre) {
  std::vector<std::u16string> morceaux;
  size_t debut = 0;
  if (!AFiltre.empty())
    for (;;) {
      const size_t barre = AFiltre.find(u'|', debut);
      // An empty piece is kept: "A|" gives "A" and "", thus a pair whose patterns are empty.
      morceaux.push_back(AFiltre.substr(debut, barre == std::u16string::npos ? std::u16string::npos : barre - debut));
      if (barre == std::u16string::npos) break;
      debut = barre + 1;
    }
  std::vector<std::pair<std::u16string, std::u16string>> filtres;
  // Pieces are taken two by two: "A|*.a|B" gives the pair (A, *.a), and B, left alone, fails the i
  // + 1 test.
  for (size_t i = 0; i + 1 < morceaux.size(); i += 2) filtres.emplace_back(morceaux[i], morceaux[i + 1]);
  return filtres;
}

namespace {

// The patterns of a filter separated by ASeparateur, blank-separated as Qt reads them; "*.*", every
// file on the program's first platform, becomes "*" (on this one it would leave out the names
// without a dot).
QString MotifsQt(const QString& AMotifs, QChar ASeparateur) {
  QStringList motifs = AMotifs.split(ASeparateur, Qt::SkipEmptyParts);
  for (QString& motif : motifs) {
    motif = motif.trimmed();
    if (motif == QStringLiteral("*.*")) motif = QStringLiteral("*");
  }
  motifs.removeAll(QString());
  return motifs.join(u' ');
}

// Qt reads the patterns of a filter from its last parentheses: a title that ends with its own
// patterns gets them in Qt's form, others get them appended.
QString FiltreQt(const std::u16string& ATitre, const std::u16string& AMotifs) {
  QString motifs = MotifsQt(VersQString(AMotifs), u';');
  // A filter without patterns shows every file.
  if (motifs.isEmpty()) motifs = QStringLiteral("*");
  QString titre = VersQString(ATitre).trimmed();
  if (titre.endsWith(u')')) {
    const qsizetype ouvrante = titre.lastIndexOf(u'(');
    // For the title "Tous (*.*)" with the patterns "*.*", both sides become "*", the title is cut
    // to "Tous" and the result is "Tous (*)". Without this the patterns would appear twice.
    if (ouvrante >= 0 && MotifsQt(titre.mid(ouvrante + 1, titre.size() - ouvrante - 2), u' ') == motifs)
      titre = titre.left(ouvrante).trimmed();
  }
  return titre + QStringLiteral(" (") + motifs + u')';
}

// Runs OnShow once the dialog is on screen.
class TFiltreAffichage : public QObject {
 public:
  explicit TFiltreAffichage(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::Show && FAction) {
      // Moved out and cleared before the call, so that a second Show event, even one the action
      // causes, does not run it again.
      auto action = std::move(FAction);
      FAction = nullptr;
      action();
    }
    return QObject::eventFilter(AObjet, AEvenement);
  }

 private:
  std::function<void()> FAction;
};

}  // namespace

bool TDialogueFichier::Execute() {
  if (!InterfaceActive()) throw EDialogue("Pas d'interface pour un dialogue de fichiers");
  QWidget* parent = FOwner != nullptr ? FOwner->Handle()->window() : QApplication::activeWindow();
  QFileDialog dialogue(parent);
  dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
  dialogue.setAcceptMode(Enregistrement() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (Enregistrement()) dialogue.setFileMode(QFileDialog::AnyFile);
  else if (Options & ofAllowMultiSelect) dialogue.setFileMode(QFileDialog::ExistingFiles);
  else dialogue.setFileMode(QFileDialog::ExistingFile);
  dialogue.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
  QStringList filtres;
  for (const auto& [titre, motifs] : LireFiltre(Filter)) filtres << FiltreQt(titre, motifs);
  if (!filtres.isEmpty()) {
    dialogue.setNameFilters(filtres);
    // FilterIndex counts from 1, the list from 0; an index out of range leaves Qt's own selection.
    if (FilterIndex >= 1 && FilterIndex <= filtres.size()) dialogue.selectNameFilter(filtres[FilterIndex - 1]);
  }
  std::u16string extension = DefaultExt;
  if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
  dialogue.setDefaultSuffix(VersQString(extension));
  // The folder: the one of FileName when it has one, else InitialDir.
  std::u16string nom = FileName;
  std::u16string dossier;
  // "/tmp/a.txt" is split into the folder "/tmp/" and the name "a.txt"; a folder found here wins
  // over InitialDir.
  const size_t barre = nom.find_last_of(u'/');
  if (barre != std::u16string::npos) {
    dossier = nom.substr(0, barre + 1);
    nom.erase(0, barre + 1);
  }
  if (dossier.empty()) dossier = InitialDir;
  if (!dossier.empty()) dialogue.setDirectory(VersQString(dossier));
  if (!nom.empty()) dialogue.selectFile(VersQString(nom));
  if (!Title.empty()) dialogue.setWindowTitle(VersQString(Title));
  if (!OkCaption.empty()) dialogue.setLabelText(QFileDialog::Accept, VersQString(OkCaption));
  TFiltreAffichage filtre([this] {
    if (OnShow) OnShow(this);
  });
  dialogue.installEventFilter(&filtre);
  FHandle = &dialogue;
  // Clears FHandle on every way out, an exception included. Declared after the dialog, it is
  // destroyed first, so Handle does not outlive the dialog.
  struct TFin {
    QWidget*& Handle;
    ~TFin() { Handle = nullptr; }
  } fin{FHandle};
  const bool confirme = dialogue.exec() == QDialog::Accepted;
  // Runs after a cancel too, while Handle still gives the dialog and before FileName and Files
  // receive the choice.
  if (OnClose) OnClose(this);
  // After a cancel, Files, FileName and FilterIndex are left as this method found them.
  if (!confirme) return false;
  Files.clear();
  for (const QString& chemin : dialogue.selectedFiles()) Files.push_back(DeQString(chemin));
  if (Files.empty()) return false;
  FileName = Files.front();
  const qsizetype indice = filtres.indexOf(dialogue.selectedNameFilter());
  if (indice >= 0) FilterIndex = int(indice) + 1;
  return true;
}
