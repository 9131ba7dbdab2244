// The memo window of the error report's comment, offscreen, through ISaisieMemo as the program
// publishes it: Enter confirms, Shift+Enter breaks the line, Escape cancels; its size is kept for
// the next showing and never goes below the buttons' row and 40 pixels of memo; the focus goes to
// the memo, or to "Annuler" when the memo is disabled; the maximum length holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/dialogues/FicheSaisieMemo.h"
#include "ui/controls/saisie/KvSkinMemo.h"

namespace {

class FicheSaisieMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    Saisie = Ref<ISaisieMemo>(Creer<TSaisieMemoSkin>());
  }

  static TFicheSaisieMemo* FicheOuverte() {
    for (TCustomForm* forme : TCustomForm::Formes())
      if (auto* fiche = dynamic_cast<TFicheSaisieMemo*>(forme); fiche != nullptr && fiche->Visible()) return fiche;
    return nullptr;
  }
  // Shows the dialog; AAction runs once while it is open (a window still open a few seconds later
  // is closed, and the test fails). Answers SaisirMemo's result.
  bool Saisir(const TypeParamSaisieMemo& AParam, String& ATexte, const std::function<void(TFicheSaisieMemo&)>& AAction) {
    TTimer minuterie;
    minuterie.SetInterval(5);
    int tours = -1;
    minuterie.SetOnTimer([&] {
      TFicheSaisieMemo* fiche = FicheOuverte();
      if (fiche == nullptr) return;
      if (tours < 0) {
        tours = 0;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
        QApplication::setActiveWindow(fiche->Handle());
        (void)QTest::qWaitForWindowActive(fiche->Handle(), 500);
        QCoreApplication::processEvents();
        AAction(*fiche);
      } else if (++tours == 600) {
        ADD_FAILURE() << "the window stayed open";
        fiche->Close();
      }
    });
    minuterie.SetEnabled(true);
    return Saisie->SaisirMemo(AParam, ATexte);
  }
  static void Touche(TFicheSaisieMemo& AFiche, Qt::Key ACle, Qt::KeyboardModifiers AEtat = Qt::NoModifier) {
    QTest::keyClick(AFiche.Handle()->windowHandle(), ACle, AEtat);
  }
  // Typed where the focus is, as the keyboard does.
  static void Taper(TFicheSaisieMemo&, const char* ATexte) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, QString::fromUtf8(ATexte));
  }
  static TypeParamSaisieMemo Parametres() {
    TypeParamSaisieMemo param;
    param.Titre = u"Envoi du rapport d'erreur";
    param.Libelle = u"Complément d'informations";
    param.TexteAide = u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur "
                      u"(fonctionnalité utilisée, commande activée ...)";
    return param;
  }

  TApplication Application;
  Ref<ISaisieMemo> Saisie;
};

TEST_F(FicheSaisieMemo, EnterConfirmsAndShiftEnterBreaksTheLine) {
  String texte = u"début ";
  bool vu = false;
  const bool confirme = Saisir(Parametres(), texte, [&](TFicheSaisieMemo& AFiche) {
    vu = true;
    EXPECT_EQ(AFiche.Caption(), u"Envoi du rapport d'erreur");
    EXPECT_EQ(AFiche.LabelLibelle->Caption(), u"Complément d'informations");
    EXPECT_EQ(AFiche.LabelRetourLigne->Caption(), u"Pour insérer un retour à la ligne taper Maj. + Entrée");
    EXPECT_NE(AFiche.LabelRetourLigne->Font.Style & fsItalic, 0u);
    EXPECT_EQ(AFiche.BtnValider->Caption(), u"Valider");
    EXPECT_EQ(AFiche.BtnAnnuler->Caption(), u"Annuler");
    EXPECT_TRUE(AFiche.Memo->Focused()) << "the focus in the memo";
    // The labels below the memo, the buttons below them.
    EXPECT_GE(AFiche.LabelAide->Top(), AFiche.Memo->Top() + AFiche.Memo->Height());
    EXPECT_GE(AFiche.LabelRetourLigne->Top(), AFiche.LabelAide->Top() + AFiche.LabelAide->Height());
    EXPECT_GE(AFiche.BtnValider->Top(), AFiche.LabelRetourLigne->Top() + AFiche.LabelRetourLigne->Height());
    Taper(AFiche, "ligne 1");
    Touche(AFiche, Qt::Key_Return, Qt::ShiftModifier);
    Taper(AFiche, "ligne 2");
    EXPECT_TRUE(AFiche.Visible()) << "Shift+Enter does not confirm";
    Touche(AFiche, Qt::Key_Return);
  });
  ASSERT_TRUE(vu);
  EXPECT_TRUE(confirme);
  EXPECT_EQ(texte, u"début ligne 1\r\nligne 2");
}

TEST_F(FicheSaisieMemo, EscapeCancelsAndLeavesTheTextAlone) {
  String texte = u"avant";
  EXPECT_FALSE(Saisir(Parametres(), texte, [](TFicheSaisieMemo& AFiche) {
    Taper(AFiche, " tape");
    Touche(AFiche, Qt::Key_Escape);
  }));
  EXPECT_EQ(texte, u"avant");
}

TEST_F(FicheSaisieMemo, TheSizeIsKeptForTheNextShowingAndNeverHidesTheButtonsOrTheMemo) {
  String texte;
  // The first showing of the process (the other cases keep its size): 539 × 155, taller only as
  // much as the help text needs to show whole at that width.
  Saisir(Parametres(), texte, [&](TFicheSaisieMemo& AFiche) {
    EXPECT_EQ(AFiche.Width(), TFicheSaisieMemo::KLargeurInitiale);
    EXPECT_EQ(AFiche.Height(), std::max(TFicheSaisieMemo::KHauteurInitiale,
                                        AFiche.HauteurMinimale() + AFiche.HauteurAide(AFiche.LargeurTextes())));
    EXPECT_TRUE(AFiche.LabelAide->Visible());
    EXPECT_GE(AFiche.Memo->Height(), TFicheSaisieMemo::KHauteurMemoMinimale);
    // Made as small as can be: its least size, where the memo keeps its 40 pixels above the
    // buttons and the help text goes rather than the memo.
    AFiche.SetBounds(AFiche.Left(), AFiche.Top(), 50, 50);
    EXPECT_EQ(AFiche.Height(), AFiche.HauteurMinimale());
    EXPECT_GT(AFiche.Width(), 50);
    EXPECT_GE(AFiche.Memo->Height(), TFicheSaisieMemo::KHauteurMemoMinimale);
    EXPECT_FALSE(AFiche.LabelAide->Visible());
    EXPECT_FALSE(AFiche.LabelRetourLigne->Visible());
    EXPECT_GE(AFiche.BtnValider->Left(), 0);
    EXPECT_LE(AFiche.BtnAnnuler->Top() + AFiche.BtnAnnuler->Height(), AFiche.ClientHeight());
    EXPECT_GE(AFiche.BtnValider->Top(), AFiche.Memo->Top() + AFiche.Memo->Height());
    AFiche.SetBounds(AFiche.Left(), AFiche.Top(), 700, 300);
    Touche(AFiche, Qt::Key_Escape);
  });
  Saisir(Parametres(), texte, [&](TFicheSaisieMemo& AFiche) {
    EXPECT_EQ(AFiche.Width(), 700);
    EXPECT_EQ(AFiche.Height(), 300);
    EXPECT_TRUE(AFiche.LabelAide->Visible());
    EXPECT_LE(AFiche.Memo->Top() + AFiche.Memo->Height(), AFiche.LabelAide->Top());
    EXPECT_GE(AFiche.LabelRetourLigne->Top(), AFiche.LabelAide->Top() + AFiche.LabelAide->Height());
    EXPECT_GE(AFiche.BtnValider->Top(), AFiche.LabelRetourLigne->Top() + AFiche.LabelRetourLigne->Height());
    Touche(AFiche, Qt::Key_Escape);
  });
}

TEST_F(FicheSaisieMemo, DisabledTheFocusGoesToCancelAndTheLengthIsBounded) {
  TypeParamSaisieMemo param = Parametres();
  param.Actif = false;
  String texte = u"lu seulement";
  EXPECT_FALSE(Saisir(param, texte, [](TFicheSaisieMemo& AFiche) {
    EXPECT_FALSE(AFiche.Memo->Enabled());
    EXPECT_FALSE(AFiche.BarreMemo->Enabled());
    EXPECT_TRUE(AFiche.BtnAnnuler->Focused());
    Touche(AFiche, Qt::Key_Escape);
  }));
  param = Parametres();
  param.LongueurMaximale = 5;
  texte = String();
  EXPECT_TRUE(Saisir(param, texte, [](TFicheSaisieMemo& AFiche) {
    Taper(AFiche, "abcdefgh");
    Touche(AFiche, Qt::Key_Return);
  }));
  EXPECT_EQ(texte, u"abcde");
}

}  // namespace
