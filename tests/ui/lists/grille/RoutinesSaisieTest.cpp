// The in-place entry routines, run on a shown form with their local loop, the user's keys and
// presses scripted.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "ui/controls/saisie/ChampsSaisie.h"
#include "ui/controls/skins/InterfacesComposant.h"
#include "ui/lists/grille/RoutinesSaisie.h"

namespace {

using T = TypeToucheDeValidation;

// A panel drawn as an edit box: the entry covers its client rectangle less 2 and 1 pixels.
class TPanelEdition : public TPanel, public IControleFacadeEdition {
  INTERFACES_COMPOSANT(TPanelEdition, IControleFacadeEdition)

 public:
  using TPanel::TPanel;
  // The margins come off both sides, so the zone is 4 pixels narrower and 2 shorter than the
  // client rectangle. SaisirEntierDansControle gets its zone from here, while the SurPlace
  // routines are given one by the caller.
  void ZoneDeSaisie(Byte, TRect& ARect) override {
    ARect = ClientRect();
    ARect = Rect(ARect.Left + 2, ARect.Top + 1, ARect.Right - 2, ARect.Bottom - 1);
  }
};

struct TFicheRoutines {
  TFicheRoutines() : Panneau(&Forme), Autre(&Forme) {
    Forme.SetBounds(0, 0, 320, 120);
    Forme.KeyPreviewActif = true;
    Panneau.SetBounds(10, 10, 150, 26);
    Autre.SetBounds(10, 60, 150, 26);
    // Counts the presses that really reach the second panel, so a test can tell whether the press
    // that ended an entry was also delivered to what lay under it.
    Autre.OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) { ++PressesAutre; };
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  TRect Zone() const { return Rect(2, 2, 140, 24); }
  // Members are built in declaration order and destroyed in reverse: the script's application
  // exists before the form and outlives it, and Forme must precede the two panels constructed with
  // its address.
  TScriptSaisie Script;
  TCustomForm Forme;
  TPanelEdition Panneau;
  TPanel Autre;
  int PressesAutre = 0;
};

}  // namespace

TEST(RoutinesSaisieTest, ATextEntryEndsByItsKeysAndItsCancelRules) {
  struct TCas {
    const char* Nom;
    bool VideAnnule, InchangeAnnule;
    std::function<void(TScriptSaisie&)> Gestes;
    bool Resultat;
    std::u16string Texte;
    T Touche;
  };
  // Makes an action that clicks the second panel, outside the entry's zone. It takes the pointer
  // when the case's Gestes runs, not when the table is built.
  auto ailleurs = [](TFicheRoutines* AFiche) {
    return [AFiche] { QTest::mouseClick(AFiche->Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4)); };
  };
  // Still null while the table below is built; the cases capture the variable by reference, and
  // the loop points it at the current fixture before calling Gestes.
  TFicheRoutines* fiche = nullptr;
  // Every case starts from "abc", and a cancel must give that text back whatever was typed. In the
  // refused Enter case the field stays open until Escape, yet the key reported is still tvRetour:
  // the refused Enter was recorded and Escape doesn't replace it.
  const TCas cas[] = {
      {"typed and Enter", false, true, [](TScriptSaisie& s) { s.Touche(Qt::Key_End).Taper("xy").Touche(Qt::Key_Return); }, true, u"abcxy", T::tvRetour},
      {"Escape", false, true, [](TScriptSaisie& s) { s.Taper("z").Touche(Qt::Key_Escape); }, false, u"abc", T::tvAucune},
      {"unchanged, a press elsewhere", false, true, [&](TScriptSaisie& s) { s.Puis(ailleurs(fiche)); }, false, u"abc", T::tvAucune},
      {"unchanged, a press elsewhere, kept", false, false, [&](TScriptSaisie& s) { s.Puis(ailleurs(fiche)); }, true, u"abc", T::tvAucune},
      {"emptied, Enter refused, Escape", true, true,
       [](TScriptSaisie& s) { s.Touche(Qt::Key_End).Touche(Qt::Key_Backspace).Touche(Qt::Key_Backspace).Touche(Qt::Key_Backspace).Touche(Qt::Key_Return).Touche(Qt::Key_Escape); },
       false, u"abc", T::tvRetour},
      {"emptied, a press elsewhere", true, false,
       [&](TScriptSaisie& s) { s.Touche(Qt::Key_End).Touche(Qt::Key_Backspace).Touche(Qt::Key_Backspace).Touche(Qt::Key_Backspace).Puis(ailleurs(fiche)); },
       false, u"abc", T::tvAucune},
      {"ended by the program", false, false, [](TScriptSaisie& s) { s.Taper("!").Puis([] { TSingletonGestionSaisies::SortirSiEnSaisie(false); }); }, true, u"abc!", T::tvAucune},
      // A stop asked of the program (a signal) abandons the entry instead of holding the stop.
      {"the program asked to end", false, false, [](TScriptSaisie& s) { s.Taper("q").Puis([&s] { s.Application.Terminate(); }); }, false, u"abc", T::tvAucune},
  };
  for (const TCas& c : cas) {
    TFicheRoutines essai;
    fiche = &essai;
    c.Gestes(essai.Script);
    std::u16string texte = u"abc";
    // Starts at a value that no case expects, so finding tvAucune afterwards proves that the
    // routine wrote it.
    T touche = T::tvFin;
    const bool resultat = SaisirTexteSurPlace(&essai.Panneau, essai.Zone(), 20, false, c.VideAnnule, nullptr, touche, texte, nullptr,
                                              c.InchangeAnnule);
    EXPECT_EQ(resultat, c.Resultat) << c.Nom;
    EXPECT_EQ(texte, c.Texte) << c.Nom;
    EXPECT_EQ(touche, c.Touche) << c.Nom;
    // Even in the cases that click the second panel the count stays at 0: the press ends the entry
    // and is not passed on.
    EXPECT_EQ(essai.PressesAutre, 0) << c.Nom;
    // Key preview is back, the field gone, the loop's exception handler the one before.
    EXPECT_TRUE(essai.Forme.KeyPreviewActif) << c.Nom;
    EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr) << c.Nom;
    EXPECT_FALSE(essai.Script.Application.OnException()) << c.Nom;
  }
}

TEST(RoutinesSaisieTest, AnExceptionDuringTheEntryEndsItWithoutAValueAndIsShown) {
  TFicheRoutines fiche;
  std::vector<std::string> affichees;
  // The handler receives an exception_ptr, which can be read only by rethrowing it; the text is
  // kept so the test can tell which exception arrived.
  fiche.Script.Application.SetOnException([&](std::exception_ptr AException) {
    try {
      std::rethrow_exception(AException);
    } catch (const std::exception& e) {
      affichees.push_back(e.what());
    }
  });
  fiche.Forme.KeyPreviewActif = false;
  // A trap: if the entry turned key preview on, typing "q" would run this handler and "jamais vu"
  // would join the recorded messages.
  fiche.Forme.OnKeyDown = [](TWinControl*, uint16_t&, TShiftState) { throw std::runtime_error("jamais vu"); };
  // The throwing call is posted, so it runs from the entry's loop and not inside the script's
  // action. The final wait keeps the script from running out first, since an idle turn with no
  // action left ends the entry itself and reports a failure.
  fiche.Script.Taper("q").Puis([] { TApplication::PosterAppel([] { throw std::runtime_error("panne"); }); }).AttendreFinDeSaisie();
  std::u16string texte = u"abc";
  T touche = T::tvAucune;
  EXPECT_FALSE(SaisirTexteSurPlace(&fiche.Panneau, fiche.Zone(), 0, false, false, nullptr, touche, texte, nullptr, false));
  EXPECT_EQ(texte, u"abc");
  // The state is what tells this end from an ordinary cancel, as both answer false and leave the
  // text alone.
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esError);
  // The form's shortcuts never saw the keys typed (its preview was off), the exception went to
  // the handler in place, which is back.
  EXPECT_EQ(affichees, std::vector<std::string>{"panne"});
  EXPECT_TRUE(fiche.Script.Application.OnException());
}

// With bounds 1 to 10 and a starting value of 4, typing 25 and Enter shows the message, puts "4"
// back fully selected and keeps the field open. The Escape that follows then cancels.
TEST(RoutinesSaisieTest, AnIntegerOutsideItsBoundsIsRefusedWithAMessageAndTheEntryGoesOn) {
  TFicheRoutines fiche;
  TBoitesPubliees boites;
  QString texteApresRefus;
  bool toutSelectionne = false;
  // The field is inspected between the refused Enter and the Escape, as it no longer exists once
  // the entry has returned; hence the results copied into locals.
  fiche.Script.Taper("25").Touche(Qt::Key_Return).Puis([&] {
    auto* ligne = static_cast<QLineEdit*>(TScriptSaisie::Champ());
    texteApresRefus = ligne->text();
    toutSelectionne = ligne->selectedText() == ligne->text();
  });
  fiche.Script.Touche(Qt::Key_Escape);
  int valeur = 4;
  T touche = T::tvAucune;
  EXPECT_FALSE(SaisirEntierSurPlace(&fiche.Panneau, fiche.Zone(), false, 1, 10, true, false, nullptr, touche, valeur, false, u"", true));
  ASSERT_EQ(boites.Boites->Boites.size(), 1u);
  EXPECT_EQ(boites.Boites->Boites[0].first, u"Saisie incorrecte");
  EXPECT_EQ(boites.Boites->Boites[0].second, u"Le nombre saisi doit être compris entre 1 et 10.");
  EXPECT_EQ(texteApresRefus, "4");
  EXPECT_TRUE(toutSelectionne);
  EXPECT_EQ(valeur, 4);
  // As with text, the refused Enter remains the reported key although Escape ended the entry.
  EXPECT_EQ(touche, T::tvRetour);
}

TEST(RoutinesSaisieTest, IntegerEntriesAnswerTheValueTypedOrCancelByTheirRules) {
  struct TCas {
    const char* Nom;
    bool TexteSpecial;
    std::u16string Message;
    std::function<void(TScriptSaisie&)> Gestes;
    bool Resultat;
    int Valeur;
    size_t Boites;
  };
  // Typing 7 over the starting 4 answers 7, not 47, so the initial number is replaced by the first
  // key. An out of bounds value is refused with a box when Enter is pressed, but when the program
  // ends the entry it is dropped without one. A special text left as it is counts as no value, so
  // Enter then answers false.
  const TCas cas[] = {
      {"in bounds", false, u"", [](TScriptSaisie& s) { s.Taper("7").Touche(Qt::Key_Return); }, true, 7, 0},
      {"Escape", false, u"", [](TScriptSaisie& s) { s.Taper("7").Touche(Qt::Key_Escape); }, false, 4, 0},
      {"unchanged, ended by the program", false, u"", [](TScriptSaisie& s) { s.Puis([] { TSingletonGestionSaisies::SortirSiEnSaisie(false); }); }, false, 4, 0},
      {"out of bounds, ended by the program", false, u"", [](TScriptSaisie& s) { s.Taper("0").Puis([] { TSingletonGestionSaisies::SortirSiEnSaisie(false); }); }, false, 4, 0},
      {"special text left", true, u"", [](TScriptSaisie& s) { s.Touche(Qt::Key_Return); }, false, 4, 0},
      {"special text replaced", true, u"", [](TScriptSaisie& s) { s.Taper("9").Touche(Qt::Key_Return); }, true, 9, 0},
      {"own message", false, u"Trop grand", [](TScriptSaisie& s) { s.Taper("0").Touche(Qt::Key_Return).Touche(Qt::Key_Escape); }, false, 4, 1},
  };
  for (const TCas& c : cas) {
    TFicheRoutines fiche;
    TBoitesPubliees boites;
    c.Gestes(fiche.Script);
    int valeur = 4;
    T touche = T::tvAucune;
    EXPECT_EQ(SaisirEntierSurPlace(&fiche.Panneau, fiche.Zone(), false, 1, 10, true, false, nullptr, touche, valeur, c.TexteSpecial,
                                   c.Message, true),
              c.Resultat)
        << c.Nom;
    EXPECT_EQ(valeur, c.Valeur) << c.Nom;
    // An ASSERT, because the next check indexes the first box and must not run on an empty vector.
    ASSERT_EQ(boites.Boites->Boites.size(), c.Boites) << c.Nom;
    if (c.Boites > 0) {
      EXPECT_EQ(boites.Boites->Boites[0].second, c.Message) << c.Nom;
    }
  }
}

TEST(RoutinesSaisieTest, AnEntryInAControlDuringAnotherEntryEndsItAndStartsNothing) {
  TFicheRoutines fiche;
  // Starts true, and the value at 3, so that a second call which did nothing at all would be
  // noticed.
  bool secondeResultat = true;
  int secondeValeur = 3;
  fiche.Script.Taper("x").Puis([&] {
    T touche = T::tvAucune;
    // Called from a script action, hence from within the first entry's loop. It asks that entry to
    // end, which validates "abcx" as the state below shows, and returns false at once without
    // opening a field of its own.
    secondeResultat = SaisirEntierDansControle(&fiche.Panneau, false, 0, 0, true, false, nullptr, touche, secondeValeur, false, u"");
  });
  std::u16string texte = u"abc";
  T touche = T::tvAucune;
  EXPECT_TRUE(SaisirTexteSurPlace(&fiche.Panneau, fiche.Zone(), 0, false, false, nullptr, touche, texte, nullptr, true));
  EXPECT_EQ(texte, u"abcx");
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParSortirSiEnSaisie);
  EXPECT_FALSE(secondeResultat);
  EXPECT_EQ(secondeValeur, 3);
  // On its own, it covers the zone the control gives.
  QRect zone;
  // The geometry is read while the field exists, two parents above the inner widget, where the
  // container placed on the panel is found.
  fiche.Script.Puis([&] { zone = TScriptSaisie::Champ()->parentWidget()->parentWidget()->geometry(); }).Taper("12").Touche(Qt::Key_Return);
  // 12 is accepted although both bounds are 0: that pair sets no limit here.
  EXPECT_TRUE(SaisirEntierDansControle(&fiche.Panneau, false, 0, 0, true, false, nullptr, touche, secondeValeur, false, u""));
  EXPECT_EQ(secondeValeur, 12);
  // QRect takes a width and a height, not a right and a bottom: from 2 to the client width less 2
  // gives the width less 4, and from 1 to the height less 1 gives the height less 2.
  EXPECT_EQ(zone, QRect(2, 1, fiche.Panneau.ClientRect().Width() - 4, fiche.Panneau.ClientRect().Height() - 2));
}

TEST(RoutinesSaisieTest, ATimeEntryAnswersTheTimeAndItsText) {
  TFicheRoutines fiche;
  fiche.Script.Puis([] { static_cast<QLineEdit*>(TScriptSaisie::Champ())->setCursorPosition(0); }).Taper("7").Touche(Qt::Key_Return);
  // A time is a fraction of a day, here minutes over 1440: 10:30 is 630 / 1440 = 0.4375.
  TDateTime heure = (10 * 60 + 30) / 1440.0;
  std::u16string texte = u"avant";
  T touche = T::tvAucune;
  EXPECT_TRUE(SaisirHeureSurPlace(&fiche.Panneau, fiche.Zone(), u':', false, false, nullptr, touche, heure, texte));
  // A 7 typed at the front of 10:30 cannot begin a valid hour; the hour ends up at 23, the
  // highest, and the minutes stay, giving 1410 / 1440.
  EXPECT_DOUBLE_EQ(heure, (23 * 60 + 30) / 1440.0);
  EXPECT_EQ(texte, u"23:30");
  // Emptied and left by a press elsewhere with VideAnnule: a cancel, the text emptied.
  fiche.Script.Puis([] { static_cast<QLineEdit*>(TScriptSaisie::Champ())->selectAll(); }).Touche(Qt::Key_Backspace).Puis([&] {
    QTest::mouseClick(fiche.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  });
  texte = u"avant";
  EXPECT_FALSE(SaisirHeureSurPlace(&fiche.Panneau, fiche.Zone(), u':', false, true, nullptr, touche, heure, texte));
  // Unlike the text entry, whose cancel restores what it was given, this cancel hands back an
  // empty text, while the time keeps the 23:30 of the first entry. Callers must therefore rely on
  // the result before using the text.
  EXPECT_EQ(texte, u"");
  EXPECT_DOUBLE_EQ(heure, (23 * 60 + 30) / 1440.0);
}
