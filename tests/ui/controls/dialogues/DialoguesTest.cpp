// Dialog boxes and message boxes, shown modally on the offscreen platform: a timer of the loop acts
// while the box is open (grabs it, answers with a key, a click or the windowing system's close).
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "foundation/parametres/ProcessusCourant.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"
#include "ui/controls/dialogues/KvMessages.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Opens dialog and message boxes for real and checks their layout, their focus and the result each
// way of closing them gives. ShowModal blocks its caller, so most interaction goes through
// MontrerEtAgir, which arms a timer, enters the modal loop and runs the test's action from a tick.
// The action sends a key, a click or a close event through Qt, and the result then travels back as
// ShowModal's return value. Captions, geometry and colours are read directly from the box, usually
// without showing it.
class Dialogues : public ::testing::Test {
 protected:
  void SetUp() override { InstallerModuleRessources(); }
  TApplication Application;
};

// Shows the box modally; AAction runs once while it is open (a box still open a second later is
// closed, and the test fails). Answers ShowModal's result.
int MontrerEtAgir(TKvCustomBoiteDeDialogue& ABoite, const std::function<void()>& AAction) {
  // Local to the call: its handler captures this function's variables by reference, and both live
  // until ShowModal has returned.
  TTimer minuterie;
  minuterie.SetInterval(5);
  // -1 means the action has not started; from 0 on it counts the ticks since then.
  int tours = -1;
  minuterie.SetOnTimer([&] {
    // Ticks that arrive before the box is on screen are ignored and do not count towards the
    // limit.
    if (!ABoite.Visible()) return;
    if (tours < 0) {
      // Set before the waits below, which process events and can let the timer fire again. A
      // nested tick then takes the counting branch instead of running the action twice.
      tours = 0;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(ABoite.Handle()));
      // The offscreen platform does not always activate a window shown again: a button that cannot
      // take the focus swallows its press.
      QApplication::setActiveWindow(ABoite.Handle());
      (void)QTest::qWaitForWindowActive(ABoite.Handle(), 500);
      QCoreApplication::processEvents();
      AAction();
    } else if (++tours == 200) {
      // 200 ticks of 5 ms make about one second. The test is for equality, so the failure is added
      // and the close requested only once.
      ADD_FAILURE() << "the box stayed open";
      ABoite.Close();
    }
  });
  // Must precede ShowModal, which does not return until the box is closed.
  minuterie.SetEnabled(true);
  return ABoite.ShowModal();
}

// The key goes to the native window rather than to a chosen widget, so Qt routes it by focus as it
// would a real key press. The box must already be shown, as the window handle may not exist
// before.
void Touche(TKvCustomBoiteDeDialogue& ABoite, Qt::Key ACle) { QTest::keyClick(ABoite.Handle()->windowHandle(), ACle); }

// The windowing system's close (Alt+F4).
void FermetureSysteme(TKvCustomBoiteDeDialogue& ABoite) {
  QCloseEvent fermeture;
  // sendEvent delivers synchronously, so the box has handled the event before the local object
  // goes away.
  QCoreApplication::sendEvent(ABoite.Handle(), &fermeture);
}

}  // namespace

TEST_F(Dialogues, EveryButtonHasItsCaptionAndModalResult) {
  // Results are not unique: KvBOK, KvBFermer and KvBExporter all give mrOk, and KvBYes and
  // KvBSuppression both give mrYes. A caller that must tell them apart needs BoutonClique.
  const struct {
    TKvBDBouton Bouton;
    const char16_t* Legende;
    int Resultat;
  } cas[] = {{KvBYes, u"&Oui", mrYes},         {KvBYesToAll, u"Oui pour tous", 14}, {KvBNo, u"&Non", mrNo},
             {KvBNoToAll, u"Non pour tous", 13}, {KvBCancel, u"&Annuler", mrCancel},  {KvBOK, u"&Valider", mrOk},
             {KvBRetry, u"&Réessayer", mrRetry}, {KvBFermer, u"&Fermer", mrOk},       {KvBCreer, u"&Créer", mrNone},
             {KvBInterrompre, u"&Interrompre", mrNone}, {KvBExporter, u"&Exporter", mrOk},
             {KvBSuppression, u"Confirmer la suppression", mrYes}};
  for (const auto& c : cas) {
    EXPECT_EQ(LegendeBouton(c.Bouton), c.Legende) << int(c.Bouton);
    EXPECT_EQ(BoutonVersModalResult(c.Bouton), c.Resultat) << int(c.Bouton);
  }
  // The function also takes plain integers; these two, one of them negative, must answer mrNone.
  EXPECT_EQ(BoutonVersModalResult(16), mrNone);
  EXPECT_EQ(BoutonVersModalResult(-1), mrNone);
}

TEST_F(Dialogues, WithoutButtonsNorFrameTheContentIs300By100AndEscapeGivesOk) {
  auto boite = CreerBoiteDeDialogue<TKvCustomBoiteDeDialogue>();
  EXPECT_EQ(boite->ClientWidthPropre(), 300);
  EXPECT_EQ(boite->ClientHeightPropre(), 100);
  EXPECT_FALSE(boite->BarreBoutons()->Visible());
  // The hidden button bar takes no height, so the client panel fills all 100 pixels.
  EXPECT_EQ(boite->PanelClient()->Height(), 100);
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { Touche(*boite, Qt::Key_Escape); }), mrOk);
  // Escape counts as KvBFermer even though the box was created without that button, which is why
  // the result is mrOk.
  EXPECT_EQ(boite->BoutonClique(), KvBFermer);
}

TEST_F(Dialogues, YesNoButtonsStandLeftToRightAgainstTheRightEdgeAndEscapeOrTheSystemCloseSayNo) {
  auto boite = CreerBoiteDeDialogue<TKvCustomBoiteDeDialogue>(BD(KvBYes) | BD(KvBNo) | BD(KvBAucun));
  EXPECT_EQ(boite->Boutons(), BD(KvBYes) | BD(KvBNo)) << "value 0 ignored";
  TKvbsSkinButton* oui = boite->Bouton(KvBYes);
  TKvbsSkinButton* non = boite->Bouton(KvBNo);
  ASSERT_NE(oui, nullptr);
  ASSERT_NE(non, nullptr);
  EXPECT_EQ(oui->Caption(), u"&Oui");
  EXPECT_EQ(non->Caption(), u"&Non");
  // Left is relative to the bar, so the last button's right edge equals the bar's width.
  EXPECT_EQ(non->Left() + non->Width(), boite->BarreBoutons()->Width());
  EXPECT_EQ(oui->Left() + oui->Width() + 2, non->Left()) << "2 pixels apart without skin";
  // The same box is shown four times in a row, so each showing must produce its own result and
  // keep nothing from the one before.
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { Touche(*boite, Qt::Key_Escape); }), mrNo);
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { FermetureSysteme(*boite); }), mrNo) << "Alt+F4 is Escape, never a Yes";
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { QTest::mouseClick(oui->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }),
            mrYes);
  // The next showing closed without any button answers nothing, not the last showing's Yes.
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { boite->Close(); }), mrNone);
}

TEST_F(Dialogues, CreateAndInterruptCloseWithNoneAndTheDeletionConfirmationWithYes) {
  const struct {
    TKvBDBouton Bouton;
    int Resultat;
  } cas[] = {{KvBCreer, mrNone}, {KvBInterrompre, mrNone}, {KvBSuppression, mrYes}, {KvBRetry, mrRetry}};
  for (const auto& c : cas) {
    // A new box for each case, so the click handler and the last clicked button start afresh.
    auto boite = CreerBoiteDeDialogue<TKvCustomBoiteDeDialogue>(BD(c.Bouton) | BD(KvBCancel));
    int clics = 0;
    boite->SetOnBoutonClick(c.Bouton, [&](TWinControl*) { ++clics; });
    TKvbsSkinButton* bouton = boite->Bouton(c.Bouton);
    // mrNone must still end the modal loop here. If a click on KvBCreer left the box open, the
    // time limit in MontrerEtAgir would report it.
    EXPECT_EQ(MontrerEtAgir(*boite, [&] { QTest::mouseClick(bouton->ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }),
              c.Resultat)
        << int(c.Bouton);
    EXPECT_EQ(clics, 1);
    // Tells a real click apart from a plain close, which would also return mrNone.
    EXPECT_EQ(boite->BoutonClique(), c.Bouton);
  }
}

TEST_F(Dialogues, SkinnedButtonsTouchAndTheFormIsAtLeastAsWideAsTheBar) {
  // Declared before the box so that it is destroyed after it, since the box is given its address.
  TKvbsSkinData skin;
  auto boite = CreerBoiteDeDialogue<TKvSkinBoiteDeDialogue>(BD(KvBOK) | BD(KvBCancel), u"Essai", nullptr, nullptr, &skin);
  TKvbsSkinButton* valider = boite->Bouton(KvBOK);
  TKvbsSkinButton* annuler = boite->Bouton(KvBCancel);
  // KvBCancel stands to the left although KvBOK is named first: the set keeps no order of its own.
  EXPECT_EQ(annuler->Left() + annuler->Width(), valider->Left()) << "touching, in the order of the values";
  EXPECT_EQ(valider->Left() + valider->Width(), boite->BarreBoutons()->Width());
  // With two buttons of 75 pixels, for example, the minimum would be 1 + 75 + 75 + 16 = 167.
  EXPECT_EQ(boite->Constraints().MinWidth, 1 + annuler->Width() + valider->Width() + 16);
  // Escape on a dialog with Cancel answers Cancel.
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { Touche(*boite, Qt::Key_Escape); }), mrCancel);
}

TEST_F(Dialogues, AResizeableDialogAnswersTheGripBeforeAnyEdge) {
  auto boite = CreerBoiteDeDialogue<TKvCustomBoiteDeDialogue>(BD(KvBOK));
  // An origin away from (0, 0) makes client and screen coordinates differ, so a missing conversion
  // would show.
  boite->SetBounds(100, 100, boite->Width(), boite->Height());
  const TRect poignee = boite->Poignee();
  // One pixel inside the grip. The rectangle is in client coordinates, while WM_NCHITTEST carries
  // a screen point, x in the low word and y in the high word.
  const TPoint dedans = boite->ClientToScreen({poignee.Left + 1, poignee.Top + 1});
  const LPARAM point = MAKELPARAM(dedans.X, dedans.Y);
  // Same point and message before and after the flag is set, so only Resizeable can account for
  // the changed answer.
  EXPECT_NE(boite->Perform(WM_NCHITTEST, 0, point), HTBOTTOMRIGHT);
  boite->Resizeable = true;
  EXPECT_EQ(boite->Perform(WM_NCHITTEST, 0, point), HTBOTTOMRIGHT);
}

TEST_F(Dialogues, AnInformationBoxHasItsGreenBandOneFocusedCloseButtonAndTheApplicationTitle) {
  auto boite = CreerInformation();
  EXPECT_EQ(boite->PanelTitre()->Color(), KCouleurInformation);
  EXPECT_EQ(boite->Boutons(), BD(KvBFermer));
  EXPECT_EQ(boite->Bouton(KvBFermer)->Caption(), u"&Fermer");
  EXPECT_EQ(boite->Titre(), u"Information - " + NomExecutableSansExtension());
  // Pins the name of the test executable itself; renaming that target breaks this line.
  EXPECT_EQ(NomExecutableSansExtension(), u"tests_ui_controls_dialogues");
  EXPECT_TRUE(boite->BoutonFermerTitre());
  EXPECT_TRUE(boite->Empilable());
  IGestionEmpilable* empilable = nullptr;
  ASSERT_EQ(boite->QueryInterface(IGestionEmpilable::iid, reinterpret_cast<void**>(&empilable)), S_OK);
  // The setter answers the box itself, not the previous state.
  EXPECT_EQ(empilable->SetEmpilable(false), boite.get());
  EXPECT_FALSE(boite->Empilable());
  EXPECT_EQ(boite->Arrondi().GetLargeurBordure(), 3u);
  EXPECT_EQ(boite->Color(), TColor(0xF5F5F5));
  // Focus has to be read while the box is open, so the action stores it here and the check follows
  // once the modal loop has ended.
  bool focalise = false;
  EXPECT_EQ(MontrerEtAgir(*boite,
                          [&] {
                            focalise = boite->Bouton(KvBFermer)->Focused();
                            Touche(*boite, Qt::Key_Return);
                          }),
            mrOk);
  EXPECT_TRUE(focalise);
  EXPECT_EQ(boite->BoutonClique(), KvBFermer);
}

TEST_F(Dialogues, AConfirmationFocusesYesAndHasNoTitleCloseButton) {
  auto boite = CreerConfirmation();
  EXPECT_EQ(boite->PanelTitre()->Color(), KCouleurConfirmation);
  EXPECT_EQ(boite->Titre(), u"Confirmation - " + NomExecutableSansExtension());
  EXPECT_FALSE(boite->BoutonFermerTitre());
  EXPECT_FALSE(boite->Empilable());
  bool ouiFocalise = false;
  EXPECT_EQ(MontrerEtAgir(*boite,
                          [&] {
                            // Read before the key is sent, because Return presses the focused
                            // button and closes the box.
                            ouiFocalise = boite->Bouton(KvBYes)->Focused();
                            Touche(*boite, Qt::Key_Return);
                          }),
            mrYes);
  EXPECT_TRUE(ouiFocalise);
  EXPECT_EQ(MontrerEtAgir(*boite, [&] { Touche(*boite, Qt::Key_Escape); }), mrNo);
  // A confirmation with only Close focuses it.
  auto seul = CreerConfirmation(BD(KvBFermer));
  bool fermerFocalise = false;
  // The modal result is left aside: only the focus matters here, and Escape just ends the showing.
  MontrerEtAgir(*seul, [&] {
    fermerFocalise = seul->Bouton(KvBFermer)->Focused();
    Touche(*seul, Qt::Key_Escape);
  });
  EXPECT_TRUE(fermerFocalise);
}

TEST_F(Dialogues, TheMascotBoxShowsImage3OfItsStripOnAYellowBand) {
  auto boite = CreerPimbolt(u"Astuce");
  EXPECT_EQ(boite->PanelTitre()->Color(), KCouleurPimbolt);
  EXPECT_EQ(boite->Titre(), u"Astuce");
  EXPECT_FALSE(boite->Empilable());
  const TBitmap& image = boite->PanelTitre()->Image();
  // The size is settled first, because the loops below read 18 by 18 pixels.
  ASSERT_EQ(image.Width(), 18);
  TBitmap bande = ChargerImageRessource(TClasseGraphique::Bitmap, u"Pimbolt");
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) ASSERT_EQ(image.Pixel(x, y), bande.Pixel(3 * 18 + x, y)) << x << "," << y;
}

TEST_F(Dialogues, ASkinAppliedLaterRecoloursTheBackgroundButKeepsTheSourisBorder) {
  auto boite = CreerInformation();
  TKvbsSkinData skin;
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  boite->KvSkinInformations().SetKvSkinData(&skin);
  // The background follows the skin's light shade even though the box was built without that skin.
  EXPECT_EQ(boite->Color(), Jeu(u"Azur").CouleurLight);
  // The border stays at 0x737373 in both the active and the inactive state.
  EXPECT_EQ(boite->Arrondi().GetCouleurBordure()->CouleurActive, TColor(0x737373));
  EXPECT_EQ(boite->Arrondi().GetCouleurBordure()->CouleurInactive, TColor(0x737373));
}

TEST_F(Dialogues, EachMessageBoxKindShownModallyMatchesItsReference) {
  const struct {
    const char* Reference;
    // A factory rather than a ready box: each one is built inside the loop and destroyed before
    // the next case starts.
    std::function<std::unique_ptr<TKvCustomMessage>()> Creer;
    Qt::Key Reponse;
    int Resultat;
  } cas[] = {
      {"dialogues-information.png", [] { return std::unique_ptr<TKvCustomMessage>(CreerInformation()); }, Qt::Key_Return, mrOk},
      {"dialogues-confirmation.png", [] { return std::unique_ptr<TKvCustomMessage>(CreerConfirmation()); }, Qt::Key_Escape, mrNo},
      {"dialogues-pimbolt.png", [] { return std::unique_ptr<TKvCustomMessage>(CreerPimbolt(u"Le conseil du jour")); }, Qt::Key_Return,
       mrOk},
  };
  for (const auto& c : cas) {
    auto boite = c.Creer();
    // Starts as a non-empty text, so the final check fails if the action never ran.
    std::string ecart = "not grabbed";
    EXPECT_EQ(MontrerEtAgir(*boite,
                            [&] {
                              // The grab comes before the key, which closes the box.
                              ecart = ComparerAReference(boite->Capturer(), c.Reference);
                              Touche(*boite, c.Reponse);
                            }),
              c.Resultat)
        << c.Reference;
    EXPECT_EQ(ecart, "") << c.Reference;
  }
}
