// File dialogs driven through QTest, and the clipboard.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/vcl/Application.h"

#include "platform/vcl/dialogues/Clipboard.h"
#include "platform/vcl/dialogues/DialogueFichier.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/platform/vcl/DialogueEssai.h"

namespace {

// Drives Qt's file dialogs from inside their own modal loops, then checks the clipboard on its
// own. Execute blocks until the dialog ends, so each test prepares its actions in OnShow, where
// Handle() gives the Qt dialog, and posts them with a zero timer that fires once the loop runs.
// Results are read after Execute has returned. Files go to a folder named after the test and the
// process id, emptied before use so that leftovers of an earlier run can't alter the outcome, and
// removed at the end of the test.
std::filesystem::path DossierTemporaire(const std::string& ANom) {
  auto dossier = std::filesystem::temp_directory_path() / (ANom + "-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return dossier;
}

}  // namespace

TEST(DialogueTest, LireFiltreGivesTitleAndPatternPairsAndIgnoresALoneTitle) {
  using P = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(LireFiltre(u"T1 (*.txt)|*.txt|T2 (*.*)|*.*"), (std::vector<P>{{u"T1 (*.txt)", u"*.txt"}, {u"T2 (*.*)", u"*.*"}}));
  // The text is cut at each bar and the pieces are taken two by two; "Seul" has no pattern after
  // it and is dropped.
  EXPECT_EQ(LireFiltre(u"Images|*.png;*.jpg|Seul"), (std::vector<P>{{u"Images", u"*.png;*.jpg"}}));
  EXPECT_TRUE(LireFiltre(u"").empty());
  // One bar makes two empty pieces, hence one empty pair, while the empty text makes none.
  EXPECT_EQ(LireFiltre(u"|"), (std::vector<P>{{u"", u""}}));
}

TEST(DialogueTest, ASaveDialogListsItsFiltersShowsItsOkCaptionAndGivesBackThePathAccepted) {
  const auto dossier = DossierTemporaire("dialogue-enregistrer");
  TSaveDialog dialogue;
  dialogue.Filter = u"T1 (*.txt)|*.txt|T2 (*.*)|*.*";
  dialogue.DefaultExt = u".txt";
  dialogue.InitialDir = DeQString(QString::fromStdString(dossier.string()));
  dialogue.OkCaption = u"Exporter";
  dialogue.Title = u"Enregistrer sous";
  QStringList filtres;
  QString legende, titre, repertoire;
  dialogue.OnShow = [&](TDialogueFichier* ASender) {
    auto* qt = qobject_cast<QFileDialog*>(ASender->Handle());
    // In a lambda, ASSERT leaves just the lambda, not the test; the dialog would stay open without
    // its timer.
    ASSERT_NE(qt, nullptr);
    filtres = qt->nameFilters();
    titre = qt->windowTitle();
    repertoire = qt->directory().absolutePath();
    // The click would end the dialog, so it waits until OnShow has returned. With qt as context,
    // the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, qt, [qt, &legende] {
      auto* nom = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QPushButton* accepter = BoutonAccepter(qt);
      // If a widget isn't found the dialog is rejected, so the test fails at Execute instead of
      // waiting for a user.
      if (nom == nullptr || accepter == nullptr) return qt->reject();
      legende = accepter->text();
      QTest::keyClicks(nom, QStringLiteral("rapport annuel"));
      QTest::mouseClick(accepter, Qt::LeftButton);
    });
  };
  ASSERT_TRUE(dialogue.Execute());
  // "*.*" stands for every file, names without a dot too.
  EXPECT_EQ(filtres, (QStringList{QStringLiteral("T1 (*.txt)"), QStringLiteral("T2 (*)")}));
  EXPECT_EQ(legende, QStringLiteral("Exporter"));
  EXPECT_EQ(titre, QStringLiteral("Enregistrer sous"));
  EXPECT_EQ(repertoire.toStdString(), dossier.string());
  // The name is typed without an extension and DefaultExt supplies ".txt".
  EXPECT_EQ(std::filesystem::path(std::u16string(dialogue.FileName)), dossier / "rapport annuel.txt");
  EXPECT_EQ(dialogue.Files.size(), 1u);
  // Filters count from 1: the first of the two is index 1.
  EXPECT_EQ(dialogue.FilterIndex, 1);
  // The Qt dialog can be reached only while Execute runs; a pointer taken in OnShow must not be
  // kept afterwards.
  EXPECT_EQ(dialogue.Handle(), nullptr);
  std::filesystem::remove_all(dossier);
}

TEST(DialogueTest, AnOpenDialogStartsInTheFolderOfItsFileNameAndACancelLeavesTheNameUnchanged) {
  const auto dossier = DossierTemporaire("dialogue-ouvrir");
  // The temporary stream closes the file at the end of the statement, so it exists before the
  // dialog lists the folder.
  std::ofstream(dossier / "present.txt") << "x";
  TOpenDialog dialogue;
  dialogue.Filter = u"Textes|*.txt;*.csv";
  // A folder that must lose: FileName carries a full path, and its folder takes precedence over
  // InitialDir.
  dialogue.InitialDir = u"/tmp/ignore";
  const std::u16string nom = DeQString(QString::fromStdString((dossier / "present.txt").string()));
  dialogue.FileName = nom;
  QString repertoire, choisi;
  QStringList filtres;
  dialogue.OnShow = [&](TDialogueFichier* ASender) {
    auto* qt = qobject_cast<QFileDialog*>(ASender->Handle());
    repertoire = qt->directory().absolutePath();
    filtres = qt->nameFilters();
    choisi = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    QTimer::singleShot(0, qt, [qt] { QTest::keyClick(qt, Qt::Key_Escape); });
  };
  EXPECT_FALSE(dialogue.Execute());
  EXPECT_EQ(repertoire.toStdString(), dossier.string());
  EXPECT_EQ(choisi, QStringLiteral("present.txt"));
  EXPECT_EQ(filtres, (QStringList{QStringLiteral("Textes (*.txt *.csv)")}));
  EXPECT_EQ(dialogue.FileName, nom);
  std::filesystem::remove_all(dossier);
}

// A stop asked from another thread while the file dialog shows its own box over itself (a name that
// names no file) ends the box and the dialog, as a cancel; a dialog opened afterwards, while the
// stop stands, ends at once; the dialogs of a later run, without that application, wait again.
TEST(DialogueTest, AStopEndsTheFileDialogAndItsBoxAndTheDialogsOpenedWhileItStands) {
  const auto dossier = DossierTemporaire("dialogue-arret");
  // The starting values are not the expected ones (false and Rejected), so the checks at the end
  // can pass only if both dialogs really returned.
  bool resultat = true;
  int apres = -1;
  bool boite = false;
  {
    // The block bounds the life of the application: the stop stands until its end, and the last
    // dialog is opened after it.
    TApplication application;
    TOpenDialog dialogue;
    dialogue.InitialDir = DeQString(QString::fromStdString(dossier.string()));
    dialogue.OnShow = [&](TDialogueFichier* ASender) {
      auto* qt = qobject_cast<QFileDialog*>(ASender->Handle());
      QTimer::singleShot(0, qt, [qt] {
        auto* nom = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(nom, QStringLiteral("absent.txt"));
        // Return on a name that doesn't exist opens Qt's warning box in a nested loop, so this
        // call comes back only when the box has closed. That is why the stop comes from a separate
        // timer.
        QTest::keyClick(nom, Qt::Key_Return);
      });
    };
    // Once the box shows over the dialog, the stop comes from another thread.
    QTimer guet;
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&] {
      // Until the box is up, the active modal widget is the file dialog or nothing; the cast gives
      // null and the next tick tries again.
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr) return;
      guet.stop();
      boite = true;
      // The join holds the interface thread until Terminate returns, so Terminate must not wait
      // for this thread's event loop.
      std::thread([&application] { application.Terminate(); }).join();
    });
    guet.start();
    // The test's own bound: past it, whatever stays open is closed, every second.
    bool borne = false;
    QTimer fin;
    QObject::connect(&fin, &QTimer::timeout, [&] {
      borne = true;
      fin.setInterval(1000);
      if (QWidget* ouverte = QApplication::activeModalWidget()) ouverte->close();
    });
    fin.start(30000);
    // Posted so that both dialogs open inside Run. The second one starts after the first was ended
    // by the stop, hence while the stop still stands.
    TApplication::PosterAppel([&] {
      resultat = dialogue.Execute();
      QDialog suivant;
      apres = suivant.exec();
    });
    application.Run();
    EXPECT_TRUE(application.Terminated());
    // False shows that the stop closed the dialogs, not the 30-second bound.
    EXPECT_FALSE(borne);
  }
  EXPECT_TRUE(boite) << "no box over the dialog";
  EXPECT_FALSE(resultat);
  EXPECT_EQ(apres, QDialog::Rejected);
  QDialog plusTard;
  // 5 is a code that neither a cancel nor an accept gives, so it proves that this dialog waited
  // for its own end.
  QTimer::singleShot(0, &plusTard, [&plusTard] { plusTard.done(5); });
  EXPECT_EQ(plusTard.exec(), 5);
  std::filesystem::remove_all(dossier);
}

TEST(DialogueTest, TheClipboardKeepsTextAndPictures) {
  TClipboard::SetAsText(u"cellule\tvaleur\r\n");
  EXPECT_TRUE(TClipboard::HasText());
  EXPECT_EQ(TClipboard::AsText(), u"cellule\tvaleur\r\n");
  TBitmap lu;
  // Text only: no picture, and the bitmap stays as it was.
  EXPECT_FALSE(TClipboard::GetBitmap(lu));
  EXPECT_TRUE(lu.Empty());
  TBitmap image(6, 4);
  image.Canvas().Brush.Color = clRed;
  // Fills the left three of six columns; the pixel at (5, 3) is outside and keeps the white of a
  // new bitmap.
  image.Canvas().FillRect(Rect(0, 0, 3, 4));
  // An empty bitmap is refused and reported by the result.
  EXPECT_FALSE(TClipboard::SetBitmap(TBitmap()));
  ASSERT_TRUE(TClipboard::SetBitmap(image));
  EXPECT_TRUE(TClipboard::HasBitmap());
  ASSERT_TRUE(TClipboard::GetBitmap(lu));
  // An empty string means that the two pictures are the same; otherwise the text printed tells the
  // difference.
  EXPECT_EQ(ComparerImages(lu, image), "");
  EXPECT_EQ(lu.Pixel(0, 0), clRed);
  EXPECT_EQ(lu.Pixel(5, 3), clWhite);
  TClipboard::Clear();
  EXPECT_FALSE(TClipboard::HasText());
  EXPECT_FALSE(TClipboard::HasBitmap());
}
