// The message handler with windows: the boxes it builds from a request, the waiting messages,
// the check-box frame's layout, the check-box interface and the boxes closing after a delay.
// Offscreen; boxes shown modally are answered by keys that timers of the test clock fire.
#include "tests/ui/controls/messages/MessagesEssai.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vcl/ressources/Ressources.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/messages/FrameNCheckBox.h"
#include "application/rapports/GestionRapportErreur.h"
#include "ui/controls/messages/GestionMessageSimpleSkin.h"
#include "ui/controls/messages/KvCadreTraductionEditeur.h"
#include "ui/controls/messages/KvMessagesAvecDelai.h"
#include "ui/controls/messages/KvMessagesNCheckBox.h"
#include "ui/controls/messages/KvPimboltEditeur.h"
#include "ui/controls/skins/DessinerObjet.h"

namespace {

Ref<IGestionMessageSimple> Gestionnaire() { return Ref<IGestionMessageSimple>(Creer<TGestionMessageSimpleSkin>(true)); }

// Gives null for a box without the check-box interface. The callers use the pointer only inside
// their callback, while the box is alive.
INCheckBoxable* NCheckBox(TKvCustomBoiteDeDialogue& ABoite) {
  void* n = nullptr;
  return ABoite.QueryInterface(INCheckBoxable::iid, &n) == S_OK ? static_cast<INCheckBoxable*>(n) : nullptr;
}

// Lists the captions in the order of the button numbers, from 1 on, so that two sets holding the
// same buttons give equal lists.
std::vector<std::u16string> Legendes(TKvBDBoutons ABoutons) {
  std::vector<std::u16string> resultat;
  for (int n = 1; n < KNombreBDBoutons; ++n)
    if (Contient(ABoutons, TKvBDBouton(n))) resultat.push_back(LegendeBouton(n));
  return resultat;
}

std::u16string Lignes(int ANombre) {
  std::u16string texte;
  for (int n = 0; n < ANombre; ++n) texte += u"Ligne du message\r\n";
  return texte;
}

}  // namespace

// The value 8 depends on its company: 12 = 4 + 8 gives Annuler and Valider, but 8 alone, 9 = 1 + 8
// and 13 = 1 + 4 + 8 give Fermer for it. Having Annuler is thus not enough; no other button may be
// there.
TEST(BoutonsDuMot, EachBitGivesItsButtonAndCancelWithBitThreeAloneGivesValider) {
  const struct {
    TBoutonsMessage Mot;
    std::vector<std::u16string> Attendues;
  } cas[] = {{12, {u"&Annuler", u"&Valider"}},
             {8, {u"&Fermer"}},
             {9, {u"&Oui", u"&Fermer"}},
             {3, {u"&Oui", u"&Non"}},
             {13, {u"&Oui", u"&Annuler", u"&Fermer"}},
             {16 | 64 | 128, {u"Oui pour tous", u"Non pour tous", u"&Réessayer"}},
             // Bits 5 and 8 give nothing; bits above 8 are not looked at.
             {32 | 256 | 0x200 | 0x8000, {}}};
  for (const auto& c : cas) EXPECT_EQ(Legendes(BoutonsDuMot(c.Mot)), c.Attendues) << c.Mot;
}

// With the first argument false no box is built, which the unchanged count of forms shows. The
// answer is chosen by the kind: mrOk for information and mascot, mrYes for the others, even for 7.
TEST_F(MessagesEssai, NotShownAnswersOkForInformationAndMascotElseYesWithoutABox) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  const size_t formes = TCustomForm::Formes().size();
  const struct {
    Byte Genre;
    Integer Attendu;
  } cas[] = {{kGenreInformation, mrOk}, {kGenreMascotte, mrOk}, {kGenreConfirmation, mrYes}, {kGenreErreur, mrYes}, {7, mrYes}};
  for (const auto& c : cas)
    EXPECT_EQ(gestionnaire->AfficherMessage(false, u"Texte", u"Titre", c.Genre, mbOuiNon, nullptr, true, false, 2), c.Attendu)
        << int(c.Genre);
  EXPECT_EQ(TCustomForm::Formes().size(), formes);
  EXPECT_TRUE(gestionnaire->EstAffiche());
}

// The expected width is the wider of the longest line in plain Arial 9 and the title in bold, plus
// 30, but at least 300.
TEST_F(MessagesEssai, TheAutomaticWidthIsThreeHundredOrTheWidestLineOrBoldTitlePlusThirty) {
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  const std::u16string longue(60, u'W');
  const int largeurLongue = TKvRetaillageObjet::LargeurTexteSelonPolice(police, longue) + 30;
  // Makes sure that 60 letters W go past the minimum; otherwise the checks below could pass on 300
  // alone.
  ASSERT_GT(largeurLongue, 300);
  // Set only now: the text has been measured in plain, and the title alone is measured in bold.
  police.Style = fsBold;
  const int largeurTitre = TKvRetaillageObjet::LargeurTexteSelonPolice(police, longue) + 30;
  EXPECT_EQ(TGestionMessageSimpleSkin::LargeurAutomatique(u"Un message court.", u"Titre"), 300);
  // CR LF, CR and LF all end a line: the long one is measured alone.
  for (const std::u16string& texte : {u"a\r\n" + longue + u"\r\nb", u"a\r" + longue + u"\rb", u"a\n" + longue})
    EXPECT_EQ(TGestionMessageSimpleSkin::LargeurAutomatique(texte, u""), largeurLongue);
  EXPECT_EQ(TGestionMessageSimpleSkin::LargeurAutomatique(u"court", longue), largeurTitre);
}

// A modal AfficherMessage blocks until the box is answered, so the answer is prepared with A
// beforehand. A Yes/No confirmation answers mrYes to Return and mrNo to Escape, while the error
// box answers mrOk to Escape.
TEST_F(MessagesEssai, EachKindShowsItsBoxWithTheTitleAndTextAndAnswersItsButton) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  const struct {
    Byte Genre;
    TBoutonsMessage Mot;
    Qt::Key Cle;
    Integer Attendu;
    std::u16string TitreMessage;
  } cas[] = {{kGenreConfirmation, mbOuiNon, Qt::Key_Return, mrYes, u"Titre"},
             {kGenreConfirmation, mbOuiNon, Qt::Key_Escape, mrNo, u"Titre"},
             {kGenreInformation, mbFermer, Qt::Key_Return, mrOk, u"Titre"},
             {kGenreErreur, mbOuiNon, Qt::Key_Escape, mrOk, u"Titre"},
             // The general dialog has the title as its caption, not in its text.
             {kGenrePersonnalise, 12, Qt::Key_Escape, mrCancel, u""}};
  for (const auto& c : cas) {
    std::u16string texte, titre;
    std::vector<std::u16string> boutons;
    // A takes an absolute instant and the test clock goes on from one case to the next, hence the
    // 300 ms counted from now.
    A(Horloge.Maintenant() + 300, [&](TKvCustomBoiteDeDialogue& ABoite) {
      if (INCheckBoxable* n = NCheckBox(ABoite)) {
        texte = n->GetTexteMessage();
        titre = n->GetTitreMessage();
      }
      boutons = Legendes(ABoite.Boutons());
      Touche(ABoite, c.Cle);
    });
    EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Le texte", u"Titre", c.Genre, c.Mot, nullptr, false, true, 0), c.Attendu)
        << int(c.Genre);
    EXPECT_EQ(texte, u"Le texte");
    EXPECT_EQ(titre, c.TitreMessage);
    // The error box has only Fermer, whatever buttons the request names; the other kinds show
    // those of the word.
    EXPECT_EQ(boutons, c.Genre == kGenreErreur ? std::vector<std::u16string>{u"&Fermer"} : Legendes(BoutonsDuMot(c.Mot)));
  }
}

// The error box's report button: asked non-modally as the error handler asks, the box shows at
// once with "&Envoyer le rapport" beside "&Fermer"; that button runs the report's action (the
// button object still alive), then the box closes.
TEST_F(MessagesEssai, TheErrorReportButtonShowsInTheBoxAndRunsItsActionBeforeClosing) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  int clics = 0;
  std::vector<std::u16string> boutons;
  std::u16string titre;
  {
    // Must outlive the call to AfficherMessage, which receives its address; the inner block
    // destroys it only afterwards.
    TBoutonRapportErreur bouton([&] {
      ++clics;
      EXPECT_NE(BoiteAffichee(), nullptr) << "the box stays until the action ends";
    });
    A(Horloge.Maintenant() + 300, [&](TKvCustomBoiteDeDialogue& ABoite) {
      boutons = Legendes(ABoite.Boutons());
      if (INCheckBoxable* n = NCheckBox(ABoite)) titre = n->GetTitreMessage();
      ASSERT_NE(ABoite.Bouton(KvBRappErr), nullptr);
      // Clicks from the code instead of pressing a key. The box closes after the action, so
      // AfficherMessage below returns without any other answer.
      ABoite.Bouton(KvBRappErr)->ExecuterClic();
    });
    gestionnaire->AfficherMessage(true, u"Base inaccessible", u"Une erreur est survenue", kGenreInformation, mbFermer, &bouton,
                                  false, false, 0);
  }
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(titre, u"Une erreur est survenue");
  EXPECT_EQ(boutons, Legendes(TKvBDBoutons(BD(KvBFermer) | BD(KvBRappErr))));
  EXPECT_EQ(BoiteAffichee(), nullptr);
}

// A non-modal information answers mrNone at once. Its form already exists, which raises the count
// by one, but it becomes visible only when the loop is idle, and the count falls back once the box
// has been closed and freed.
TEST_F(MessagesEssai, ANonModalInformationShowsAtIdleModallyAndFreesItself) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  const size_t formes = TCustomForm::Formes().size();
  EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Plus tard", u"", kGenreInformation, mbFermer, nullptr, false, false, 0), mrNone);
  // Built and waiting, not shown before the loop is idle.
  EXPECT_EQ(TCustomForm::Formes().size(), formes + 1);
  EXPECT_EQ(BoiteAffichee(), nullptr);
  bool montree = false;
  A(Horloge.Maintenant() + 500, [&](TKvCustomBoiteDeDialogue& ABoite) {
    montree = NCheckBox(ABoite) != nullptr && NCheckBox(ABoite)->GetTexteMessage() == u"Plus tard";
    Touche(ABoite, Qt::Key_Escape);
  });
  // Ends when the form is gone or at 60000 ms of the test clock, so a box that is closed but not
  // freed fails the check on the count instead of looping for ever.
  TournerJusqua([&] { return TCustomForm::Formes().size() == formes; });
  EXPECT_TRUE(montree);
  EXPECT_EQ(TCustomForm::Formes().size(), formes);
}

// These requests are not modal, yet they return a real answer. An information waits when the last
// argument is 0, as in the test above, and shows at once with 1; the confirmation and the mascot
// do not wait even with 0.
TEST_F(MessagesEssai, ABoxThatDoesNotWaitShowsAtOnceWhenAskedNonModallyAndIsFreedAfterwards) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  const size_t formes = TCustomForm::Formes().size();
  const struct {
    Byte Genre;
    Byte Empilement;
    Integer Attendu;
  } cas[] = {{kGenreConfirmation, 0, mrNo}, {kGenreInformation, 1, mrOk}, {kGenreMascotte, 0, mrOk}};
  for (const auto& c : cas) {
    size_t pendant = 0;
    A(Horloge.Maintenant() + 300, [&](TKvCustomBoiteDeDialogue& ABoite) {
      pendant = TCustomForm::Formes().size();
      Touche(ABoite, Qt::Key_Escape);
    });
    EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Tout de suite", u"", c.Genre, mbOuiNon, nullptr, false, false, c.Empilement),
              c.Attendu)
        << int(c.Genre);
    EXPECT_EQ(pendant, formes + 1);
    EXPECT_EQ(TCustomForm::Formes().size(), formes) << int(c.Genre);
  }
}

// Asks for the information from inside the confirmation's callback, while the confirmation is
// visible. The request returns mrNone and must stay waiting; only once the confirmation is closed
// may the loop show the information, which the callback at 2000 answers.
TEST_F(MessagesEssai, AWaitingInformationDoesNotShowWhileAnotherMessageIsVisible) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  std::vector<std::u16string> vues;
  A(300, [&](TKvCustomBoiteDeDialogue& ABoite) {
    vues.push_back(NCheckBox(ABoite)->GetTexteMessage());
    EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Information", u"", kGenreInformation, mbFermer, nullptr, false, false, 0),
              mrNone);
    // Idle passes while the confirmation is visible leave the information waiting.
    for (int passe = 0; passe < 5; ++passe) Application.HandleMessage();
    // BoiteAffichee gives the last visible modal box of the list, so an information shown too
    // early would be found here instead of the confirmation.
    EXPECT_EQ(BoiteAffichee(), &ABoite);
    Touche(ABoite, Qt::Key_Escape);
  });
  A(2000, [&](TKvCustomBoiteDeDialogue& ABoite) {
    vues.push_back(NCheckBox(ABoite)->GetTexteMessage());
    Touche(ABoite, Qt::Key_Escape);
  });
  EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Confirmation", u"", kGenreConfirmation, mbOuiNon, nullptr, false, true, 0), mrNo);
  // The confirmation's call has returned by now, so the loop has to be run by hand until the
  // information has been seen too.
  TournerJusqua([&] { return vues.size() == 2; });
  EXPECT_EQ(vues, (std::vector<std::u16string>{u"Confirmation", u"Information"}));
}

// The requests at 300 and 600 are modal, so each blocks inside its callback until its own box is
// answered, and the second is made while the first still waits. The answers at 900, 1500 and 2500
// then close the three boxes one after another.
TEST_F(MessagesEssai, TwoStackableModalMessagesShowInRequestOrderOnceTheVisibleOneCloses) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  std::vector<std::u16string> vues;
  std::vector<Integer> reponses;
  auto demander = [&](const std::u16string& ATexte) {
    reponses.push_back(
        gestionnaire->AfficherMessage(true, ATexte, u"", kGenreInformation, mbFermer, nullptr, false, true, 0));
  };
  auto repondre = [&](TKvCustomBoiteDeDialogue& ABoite) {
    vues.push_back(NCheckBox(ABoite)->GetTexteMessage());
    Touche(ABoite, Qt::Key_Escape);
  };
  A(300, [&](TKvCustomBoiteDeDialogue&) { demander(u"Premier"); });
  A(600, [&](TKvCustomBoiteDeDialogue&) { demander(u"Second"); });
  A(900, repondre);
  A(1500, repondre);
  A(2500, repondre);
  EXPECT_EQ(gestionnaire->AfficherMessage(true, u"Ouverte", u"", kGenreConfirmation, mbOuiNon, nullptr, false, true, 0), mrNo);
  // The answers are recorded only when the nested calls return. Both are mrOk, so the order of
  // showing is read from vues and not from reponses.
  TournerJusqua([&] { return reponses.size() == 2; });
  EXPECT_EQ(vues, (std::vector<std::u16string>{u"Ouverte", u"Premier", u"Second"}));
  EXPECT_EQ(reponses, (std::vector<Integer>{mrOk, mrOk}));
}

// Lends a panel to the box and takes it back. While shown, it is a child of the box's frame and
// fills it; afterwards its parent, alignment and bounds must be as before, and the host must hold
// it just once.
TEST_F(MessagesEssai, AnEmbeddedControlFillsTheBoxAndReturnsToItsParentAndAlignment) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  auto* skin = static_cast<TGestionMessageSimpleSkin*>(gestionnaire.get());
  TPanel hote;
  hote.SetBounds(0, 0, 500, 400);
  TPanel controle(&hote);
  controle.SetBounds(0, 0, 260, 140);
  controle.SetAlign(TAlign::alBottom);
  const TRect avant = controle.BoundsRect();
  // Read after SetAlign, since aligning to the bottom of the host may already have changed the 260
  // × 140 given above. The box's client area must take this size.
  const int largeur = controle.Width(), hauteur = controle.Height();
  bool dedans = false;
  A(300, [&](TKvCustomBoiteDeDialogue& ABoite) {
    dedans = controle.Parent() == ABoite.Cadre() && controle.Align() == TAlign::alClient && controle.Visible();
    EXPECT_EQ(ABoite.ClientWidthPropre(), largeur);
    EXPECT_EQ(ABoite.ClientHeightPropre(), hauteur);
    EXPECT_EQ(controle.Width(), ABoite.Cadre()->ClientRect().Width());
    Touche(ABoite, Qt::Key_Escape);
  });
  // Asked non-modally, an information box holding a control is shown at once all the same.
  EXPECT_EQ(skin->MessageSimple(true, u"", u"", kGenreInformation, mbFermer, &controle, false, false, 0), mrOk);
  EXPECT_TRUE(dedans);
  EXPECT_EQ(controle.Parent(), &hote);
  EXPECT_EQ(controle.Align(), TAlign::alBottom);
  EXPECT_EQ(controle.BoundsRect(), avant);
  ASSERT_EQ(hote.ControlCount(), 1);
}

// 118 is the least height of the frame and 418 its normal width. One line and a bottom check box
// still fit in that height, so adding the check box does not enlarge the frame; it ends at 114.
TEST_F(MessagesEssai, AOneLineMessageFrameIsAtItsMinimumWithTheBottomCheckBoxFourPixelsAboveItsEdge) {
  auto frame = CreerKvFrame<TFrameNCheckBox>();
  frame->SetTexteMessage(u"Une seule ligne.");
  frame->SetTitreMessage(u"Titre");
  EXPECT_EQ(frame->LabelTitreMessage().Font.Style, unsigned(fsBold));
  EXPECT_EQ(frame->LabelMessage().Font.Style, 0u);
  EXPECT_EQ(frame->LabelMessage().Top(), frame->LabelTitreMessage().Height() + 15);
  EXPECT_EQ(frame->Height(), 118);
  EXPECT_EQ(frame->Width(), 418);
  frame->SetTexteCheckBoxBas(u"Ne plus afficher ce message");
  EXPECT_EQ(frame->Height(), 118);
  EXPECT_EQ(frame->CheckBoxBas().Top() + frame->CheckBoxBas().Height(), 118 - 4);
  EXPECT_FALSE(frame->ScrollBar().Visible());
}

// The text column is the frame less 30: 418 - 30 = 388. When the bar is needed, the frame stops at
// 418 high, the bar takes the last 18 pixels, from 400 on, and the column loses 21, down to 367.
TEST_F(MessagesEssai, ATextTallerThanTheMaximumShowsTheScrollBarAndNarrowsTheColumn) {
  auto frame = CreerKvFrame<TFrameNCheckBox>();
  frame->SetTexteMessage(u"Court.");
  const int colonne = frame->LabelMessage().Width();
  EXPECT_EQ(colonne, 418 - 30);
  frame->SetTexteMessage(Lignes(40));
  EXPECT_TRUE(frame->ScrollBar().Visible());
  EXPECT_EQ(frame->LabelMessage().Width(), colonne - 21);
  EXPECT_EQ(frame->Height(), 418);
  EXPECT_EQ(frame->ScrollBar().Left(), 418 - 18);
  EXPECT_GT(frame->PanelMessages().Height(), 418);
  // Scrolling moves the whole message panel up.
  frame->ScrollBar().SetPosition(50);
  EXPECT_EQ(frame->PanelMessages().Top(), -50);
  // Short again: no bar, the whole column.
  frame->SetTexteMessage(u"Court.");
  EXPECT_FALSE(frame->ScrollBar().Visible());
  EXPECT_EQ(frame->LabelMessage().Width(), colonne);
}

TEST_F(MessagesEssai, ABoxGrowsToItsFrameSoThatEveryLineShowsAndScrollsBeyondTheMaximum) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  // An import report of eight lines (a blank first one, blanks between paragraphs, a long line
  // wrapped), then a text taller than the maximum.
  const std::u16string rapport =
      u"\n- 2 utilisateurs ont été ajoutés\n\nUne ligne n'a pas été traitée correctement\n\nLignes rejetées :\n"
      u"- Ligne 3 : ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés";
  for (const std::u16string& texte : {rapport, Lignes(40)}) {
    int hauteurCadre = 0, hauteurContenu = 0, basMessage = 0;
    bool barre = false;
    A(Horloge.Maintenant() + 300, [&](TKvCustomBoiteDeDialogue& ABoite) {
      const auto* frame = dynamic_cast<TFrameNCheckBox*>(ABoite.Cadre());
      // With another frame the figures would stay at 0, and the check against 118 below would stop
      // the test.
      if (frame != nullptr) {
        hauteurCadre = frame->Height();
        hauteurContenu = frame->PanelMessages().Height();
        basMessage = frame->LabelMessage().Top() + frame->LabelMessage().Height();
        barre = frame->ScrollBar().Visible();
      }
      Touche(ABoite, Qt::Key_Return);
    });
    gestionnaire->AfficherMessage(true, texte, u"Rapport d'import", kGenreInformation, mbFermer, nullptr, false, true, 0);
    // The message must go past the least height, 118; a shorter text would prove nothing about
    // growing.
    ASSERT_GT(basMessage, 118);
    // The frame as high as its content up to the maximum, not brought back to the box's first size.
    EXPECT_EQ(hauteurCadre, std::min(hauteurContenu, 418));
    // The bar goes with content above 418; without it, the end of the message must lie inside the
    // frame.
    EXPECT_EQ(barre, hauteurContenu > 418);
    if (!barre) { EXPECT_LE(basMessage, hauteurCadre); }
  }
}

// Both -1 and 99, which is past the end, add at the end; 0 puts the choice in front, giving En
// tête, a, b, c. A choice with an empty name is known by its caption. Ranks start at 1, and a rank
// outside the list, 0 or 5, answers with an empty name.
TEST_F(MessagesEssai, ChoicesAreIndentedByLevelStackedFourApartAndInsertedAtTheirPosition) {
  auto frame = CreerKvFrame<TFrameNCheckBox>();
  frame->SetTexteMessage(u"Choisir :");
  frame->AjouterCheckBox(u"Niveau 0", 0, u"a", -1, false, nullptr);
  frame->AjouterCheckBox(u"Niveau 1", 1, u"b", -1, true, nullptr);
  frame->AjouterRadioButton(u"Niveau 2", 2, u"c", 99, false, nullptr);
  frame->AjouterRadioButton(u"En tête", 0, u"", 0, false, nullptr);
  const std::vector<std::u16string> noms = {u"En tête", u"a", u"b", u"c"};
  for (size_t i = 0; i < noms.size(); ++i) EXPECT_EQ(frame->GetNomIemeChoixVisible(unsigned(i + 1)), noms[i]);
  EXPECT_EQ(frame->GetNomIemeChoixVisible(0), u"");
  EXPECT_EQ(frame->GetNomIemeChoixVisible(5), u"");
  // Eight pixels a level, for the levels 0, 0, 1 and 2 in the final order.
  const int indentations[] = {0, 0, 8, 16};
  // Starts at -4, so that the gap of 4 pixels below the previous choice puts the first one at 0.
  int bas = -4;
  for (size_t i = 0; i < noms.size(); ++i) {
    TWinControl* choix = frame->GetChoixCBRB(noms[i]);
    ASSERT_NE(choix, nullptr);
    EXPECT_EQ(choix->Left(), indentations[i]) << i;
    EXPECT_EQ(choix->Top(), bas + 4) << i;
    bas = choix->Top() + choix->Height();
  }
  EXPECT_TRUE(frame->PanelCheckBox().Visible());
  EXPECT_EQ(frame->PanelCheckBox().Height(), bas + 2);
}

// The column stays 30 narrower than the width asked for: 570 for 600 and 270 for 300. The frame
// follows a larger width but does not go under 418.
TEST_F(MessagesEssai, AWidthAboveTheFrameWidensItSoThatTheWholeLineShows) {
  auto frame = CreerKvFrame<TFrameNCheckBox>();
  frame->SetTexteMessage(u"Une ligne.");
  frame->SetLargeur(600);
  EXPECT_EQ(frame->Width(), 600);
  EXPECT_EQ(frame->LabelMessage().Width(), 570);
  EXPECT_LE(frame->LabelMessage().Left() + frame->LabelMessage().Width(), frame->Width());
  // Narrower: the frame keeps its width, the column narrows.
  frame->SetLargeur(300);
  EXPECT_EQ(frame->Width(), 418);
  EXPECT_EQ(frame->LabelMessage().Width(), 270);
}

// The same steps run with both removal methods, since either must remove a push button as well as
// a check box, found by its name. The box adds Fermer by itself: only KvBYes is asked for.
TEST_F(MessagesEssai, TheCheckBoxInterfaceCountsAndRemovesChoicesAndAnswersEmptyWithAnotherFrame) {
  auto boite = CreerInformationNCheckBox(BD(KvBYes), nullptr);
  EXPECT_EQ(Legendes(boite->Boutons()), (std::vector<std::u16string>{u"&Oui", u"&Fermer"}));
  INCheckBoxable& n = boite->NCheckBox();
  using TRetrait = void (INCheckBoxable::*)(const std::u16string&);
  for (TRetrait retrait : {&INCheckBoxable::SupprimerUneCkeckBox, &INCheckBoxable::SupprimerUnRadioButton}) {
    n.AjouterUnBouton(u"Détails", u"details", -1, nullptr);
    n.AjouterUneCheckBox(u"Ne plus afficher", 0, u"", -1, true, nullptr);
    // The push button counts as a choice too, hence 2.
    EXPECT_EQ(n.GetNbCheckBox(), 2u);
    EXPECT_TRUE(n.GetCheckBoxChecked(u"Ne plus afficher"));
    // A push button has no checked state.
    EXPECT_FALSE(n.GetCheckBoxChecked(u"details"));
    (n.*retrait)(u"details");
    EXPECT_EQ(n.GetNbCheckBox(), 1u);
    EXPECT_EQ(n.GetNomIemeCheckBoxVisible(1), u"Ne plus afficher");
    (n.*retrait)(u"Ne plus afficher");
    EXPECT_EQ(n.GetNbCheckBox(), 0u);
  }
  n.SetTexteMessage(u"Texte");
  n.SetLargeur(500);
  EXPECT_EQ(boite->ClientWidthPropre(), 500);
  n.AjouterUnRadioButton(u"Choix", 0, u"r", -1, false, nullptr);
  n.SetCheckBoxGroupe(u"r", 3);
  EXPECT_EQ(n.GetCheckBoxGroupe(u"r"), 3u);
  // Another content: nothing to read, nothing done.
  boite->SetClassOfCadre(ClasseCadre<TKvFrame>());
  EXPECT_EQ(n.GetTexteMessage(), u"");
  EXPECT_EQ(n.GetLargeur(), 0);
  EXPECT_EQ(n.GetHauteurMin(), 0);
  EXPECT_EQ(n.GetNbCheckBox(), 0u);
  EXPECT_EQ(n.GetCheckBoxGroupe(u"r"), 0u);
  EXPECT_FALSE(n.GetCheckBoxOnClick(u"r"));
  n.SetTexteMessage(u"Ignoré");
  n.AjouterUnBouton(u"Ignoré", u"", -1, nullptr);
  EXPECT_EQ(n.GetTexteMessage(), u"");
}

// With nobody answering, the box closes by itself and returns mrNone. The clock moves by 100 ms at
// each idle pass, so the end need not fall exactly on 20000; less than three passes of delay are
// allowed.
TEST_F(MessagesEssai, AnUnansweredDelayedConfirmationClosesAtItsDelayAndAnswersNone) {
  Ref<IGestionMessageSimple> gestionnaire = Gestionnaire();
  EXPECT_EQ(gestionnaire->AfficherMessageAvecDelai(u"Continuer ?", u"", 20000, kGenreConfirmation, mbOuiNon, true, false), mrNone);
  EXPECT_GE(Horloge.Maintenant(), 20000);
  EXPECT_LT(Horloge.Maintenant(), 20300);
  // Answered before its delay, it answers that button.
  const int64_t debut = Horloge.Maintenant();
  A(debut + 5000, [](TKvCustomBoiteDeDialogue& ABoite) { Touche(ABoite, Qt::Key_Return); });
  EXPECT_EQ(gestionnaire->AfficherMessageAvecDelai(u"Continuer ?", u"", 20000, kGenreConfirmation, mbOuiNon, true, false), mrYes);
  EXPECT_LT(Horloge.Maintenant(), debut + 20000);
}

// The delay is set again at 15000, so the box must close at 15000 + 20000 = 35000 and not at
// 20000.
TEST_F(MessagesEssai, SettingTheDelayAgainRestartsTheCount) {
  auto boite = CreerConfirmationNCheckBox<TKvConfirmationNCheckBoxAvecDelai>(BD(KvBYes) | BD(KvBNo), nullptr);
  IDelai& delai = boite->Delai();
  delai.SetDelai(0);
  EXPECT_EQ(delai.GetDelai(), 0u);
  delai.SetDelai(20000);
  EXPECT_EQ(delai.GetDelai(), 20000u);
  A(15000, [&](TKvCustomBoiteDeDialogue&) { delai.SetDelai(20000); });
  EXPECT_EQ(boite->Afficher(true), mrNone);
  EXPECT_GE(Horloge.Maintenant(), 35000);
  EXPECT_LT(Horloge.Maintenant(), 35300);
}

// A box given its delay some time before it shows (laid out on a loaded machine, or waiting behind
// another box) still stays its whole delay in front of its user.
TEST_F(MessagesEssai, TheDelayCountsFromWhenTheBoxShows) {
  auto boite = CreerConfirmationNCheckBox<TKvConfirmationNCheckBoxAvecDelai>(BD(KvBOK) | BD(KvBCancel), nullptr);
  boite->Delai().SetDelai(20000);
  // Time passes between setting the delay and showing the box. Counted from SetDelai, the box
  // would close after only 5000 ms on the screen; it must stay until montree + 20000.
  Horloge.Avancer(15000);
  const int64_t montree = Horloge.Maintenant();
  EXPECT_EQ(boite->Afficher(true), mrNone);
  EXPECT_GE(Horloge.Maintenant(), montree + 20000);
  EXPECT_LT(Horloge.Maintenant(), montree + 20300);
}

TEST_F(MessagesEssai, TheErrorBoxOfTheLostUsersHasItsLook) {
  std::string ecart = "not grabbed";
  auto boite = CreerInformationNCheckBox(0, nullptr);
  boite->NCheckBox().SetTitreMessage(u"Erreur de chargement des utilisateurs");
  boite->NCheckBox().SetTexteMessage(u"Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés.");
  A(300, [&](TKvCustomBoiteDeDialogue& ABoite) {
    (void)QTest::qWaitForWindowExposed(ABoite.Handle());
    // Grabbed before the key is sent, since Return closes the box. If the callback never came,
    // ecart would keep its starting text and the test would fail.
    ecart = ComparerAReference(ABoite.Capturer(), "messages-erreur-utilisateurs.png");
    Touche(ABoite, Qt::Key_Return);
  });
  EXPECT_EQ(boite->Afficher(true), mrOk);
  EXPECT_EQ(ecart, "");
}

// A help text of the resource module shown by the mascot help service's way of showing it: the box
// its author chose, a window of its own, modal, answered by its button.
TEST_F(MessagesEssai, AHelpTextShowsItsOwnBoxModallyAndAnswersItsButton) {
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("solvara-aides-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier / "DFM");
  // Each text is a file in the DFM folder, named after the text and without extension. The unnamed
  // streams close at the end of their statements, so the files are complete when the module opens
  // the folder.
  std::ofstream(dossier / "DFM" / "AideEssai") << "object TraductionEditeur: TKvTraductionEditeur\n"
                                                   "  TypeCourant = KvAide\n"
                                                   "  Titre = 'Aid'#233'e'\n"
                                                   "  TexteRiche = '<p>Choisissez une semaine.</p>'\n"
                                                   "  Aide.Possible = True\n"
                                                   "end\n";
  std::ofstream(dossier / "DFM" / "SansBoite") << "object TraductionEditeur: TKvTraductionEditeur\n"
                                                    "  TypeCourant = KvAucun\n"
                                                    "  Aucun.Possible = True\n"
                                                    "end\n";
  // Replaces the language module of the shared TRessources instance, so it is taken out again at
  // the end, before the folder is removed.
  TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier(dossier.string()));
  bool propre = false, modale = false;
  std::u16string titre;
  // Only this one answer is prepared: the text whose kind is KvAucun must return without showing a
  // box, as nobody would answer it.
  A(Horloge.Maintenant() + 300, [&](TKvCustomBoiteDeDialogue& ABoite) {
    propre = ABoite.Parent() == nullptr;
    modale = ABoite.Modal();
    if (auto* pimbolt = dynamic_cast<TKvPimboltEditeur*>(&ABoite)) titre = pimbolt->Caption();
    Touche(ABoite, Qt::Key_Return);
  });
  EXPECT_EQ(AfficherTexteAideTraduit(u"AideEssai", nullptr), mrOk);
  EXPECT_TRUE(propre);
  EXPECT_TRUE(modale);
  EXPECT_EQ(titre, u"Aidée");
  // A text of kind KvAucun answers mrNone, while a name with no file throws.
  EXPECT_EQ(AfficherTexteAideTraduit(u"SansBoite", nullptr), mrNone);
  EXPECT_THROW(AfficherTexteAideTraduit(u"Absente", nullptr), EResourceNotFound);
  TRessources::Instance().SetModuleLangue(nullptr);
  std::filesystem::remove_all(dossier);
}
