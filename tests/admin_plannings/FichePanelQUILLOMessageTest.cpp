// The message panel with check boxes offscreen: its layout between the height limits, the clicks
// on the labels of its boxes, the refusal of more boxes than it holds, and the confirmation that
// embeds it in a message box.
#include "admin/plannings/FichePanelQUILLOMessage.h"

#include <gtest/gtest.h>

#include <QTest>

#include "application/messages/GestionMessageSimple.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/saisie/KvbsCalendar.h"
#include "ui/controls/saisie/KvbsSkinListes.h"

namespace {

// The digit is i % 10, so the tenth label is "Case 0" and the eleventh "Case 1" again: find a box
// by its rank, not by its label.
std::vector<TypeTexteEventCheckedPourCheckBox> Elements(int ANombre, bool AChecked = false) {
  std::vector<TypeTexteEventCheckedPourCheckBox> elements;
  for (int i = 1; i <= ANombre; ++i) elements.push_back({u"Case " + String(1, char16_t(u'0' + i % 10)), nullptr, AChecked});
  return elements;
}

String TexteLong() {
  String texte;
  // Eighty sentences, enough for the text to go past a maximum height of 300 at a width of 418.
  for (int i = 0; i < 80; ++i) texte += u"Une ligne de texte assez longue pour revenir plusieurs fois à la ligne. ";
  return texte;
}

void Cliquer(TWinControl& AControle) {
  // The control is shown first so that it can receive the click. The point (3, 3) lies near its
  // top left corner, and the pending events are then processed so that their effects are in place
  // when the caller checks.
  AControle.Show();
  QTest::mouseClick(AControle.Handle(), Qt::LeftButton, {}, QPoint(3, 3));
  QCoreApplication::processEvents();
}

class PanelMessage : public ::testing::Test {
 protected:
  // Runs after Fiche has been constructed but before any panel is laid out. A new Fiche serves
  // each test, while the loops within a test lay out the same one several times.
  void SetUp() override { InstallerModuleRessources(); }
  TFichePanelQUILLOMessage Fiche;
};

TEST_F(PanelMessage, UnTexteAuDelaDeLaHauteurMaximaleMontreLaBarreEtLaisseLaHauteurMaximale) {
  // After the elements come the choice of radio buttons, the placing of the boxes at the bottom,
  // the maximum height, the minimum height and the width.
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"Titre", TexteLong(), Elements(2), false, false, 300, 118, 418);
  ASSERT_EQ(conteneur, &Fiche.ConteneurPanel());
  EXPECT_TRUE(Fiche.ScrollBarPanel().Visible());
  const int barre = Fiche.ScrollBarPanel().Width();
  EXPECT_GT(barre, 0);
  EXPECT_EQ(conteneur->Height(), 300);
  // The bar's width is added to the 418 asked for instead of being taken from the text.
  EXPECT_EQ(conteneur->Width(), 418 + barre);
  EXPECT_EQ(Fiche.PanelTexteEtScrollBar().Width(), 418 + barre);
  // The height that everything would need, with 24 for the margins. What exceeds 300 is both the
  // range of the bar and the height taken from the visible text: a content of 900 would give a
  // range of 600 and a text area 600 shorter than the text.
  const int contenu = Fiche.PanelTexte().Height() + Fiche.PanelCheckBoxEtRadioBouton().Height() + 24;
  EXPECT_EQ(Fiche.ScrollBarPanel().MaxPosition(), contenu - 300);
  EXPECT_EQ(Fiche.PanelTexteEtScrollBar().Height(), Fiche.PanelTexte().Height() - (contenu - 300));
  // The boxes stay right under the visible part of the text.
  EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Top(), Fiche.PanelTexteEtScrollBar().Height());
  // The bar moves the text up.
  Fiche.ScrollBarPanel().SetPosition(40);
  // Only the text moves inside its holder, upwards by the position of the bar.
  EXPECT_EQ(Fiche.PanelTexte().Top(), -40);
}

TEST_F(PanelMessage, LaHauteurSuitLeContenuEntreLesLimites) {
  struct Cas {
    const char* nom;
    String titre, texte;
    int nombre, hauteurMin;
  };
  // In the second row, six boxes take more than 6 * 16 = 96, so with the 24 of margins the content
  // exceeds the minimum of 40 and decides the height.
  const Cas cas[] = {
      {"sans titre ni texte, au minimum", u"", u"", 1, 118},
      {"sans titre ni texte, au-dessus du minimum", u"", u"", 6, 40},
      {"texte seul", u"", u"Confirmez-vous la duplication ?", 1, 40},
      {"titre et texte", u"Duplication", u"Confirmez-vous la duplication ?", 1, 40},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBox(c.titre, c.texte, Elements(c.nombre), false, false, 418,
                                                                  c.hauteurMin, 418);
    EXPECT_FALSE(Fiche.ScrollBarPanel().Visible());
    EXPECT_EQ(conteneur->Width(), 418);
    const int texte = Fiche.PanelTexte().Height();
    if (c.titre.empty() && c.texte.empty()) {
      // Without title and text the text panel disappears altogether, margins included, and the
      // boxes start at the top.
      EXPECT_EQ(texte, 0);
    } else {
      EXPECT_EQ(texte, Fiche.TexteMessage().Top() + Fiche.TexteMessage().Height() + 3);
    }
    if (c.titre.empty()) {
      EXPECT_EQ(Fiche.Titre().Height(), 0);
    } else {
      EXPECT_GT(Fiche.Titre().Height(), 0);
      // 4 above the title and 15 between title and text. Without a title its label must have no
      // height, or it would push the text down.
      EXPECT_EQ(Fiche.TexteMessage().Top(), 4 + Fiche.Titre().Height() + 15);
    }
    const int boites = Fiche.PanelCheckBoxEtRadioBouton().Height();
    EXPECT_GT(boites, 16 * c.nombre);
    // The minimum applies to the whole container, margins included; the maximum of 418 is not
    // reached by these cases, hence no bar.
    EXPECT_EQ(conteneur->Height(), std::max(c.hauteurMin, boites + texte + 24));
    EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Left(), 30);
    EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Top(), texte);
  }
}

TEST_F(PanelMessage, EnBasLesCasesPrennentLaLargeurEtLeBasDuConteneur) {
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Texte", Elements(2), false, true, 418, 200, 418);
  EXPECT_EQ(conteneur->Height(), 200);
  EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Left(), 5);
  EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Width(), 418);
  // The boxes are placed from the bottom of the container, here at its minimum height of 200, and
  // not right after the text as in the other layout.
  EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Top() + Fiche.PanelCheckBoxEtRadioBouton().Height(), 200);
}

TEST_F(PanelMessage, UnClicSurLeLibelleBasculeSaCaseEtPrevientSonGestionnaire) {
  int changements = 0;
  auto elements = Elements(3);
  elements[1].Checked = true;
  // The handler counts the changes. It is attached to the second box only, which starts checked so
  // that the first click has to uncheck it.
  elements[1].Event = [&](TWinControl*) { ++changements; };
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Texte", elements, false, false, 418, 118, 418);
  conteneur->SetBounds(0, 0, conteneur->Width(), conteneur->Height());
  conteneur->Show();
  // The clicks need a window that is really on display; going on without it would make the checks
  // below fail for another reason.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(conteneur->Handle()));
  ASSERT_NE(Fiche.CheckBox(2), nullptr);
  EXPECT_TRUE(Fiche.CheckBox(2)->Checked());
  Cliquer(*Fiche.LabelElement(2));
  EXPECT_FALSE(Fiche.CheckBox(2)->Checked());
  Cliquer(*Fiche.LabelElement(2));
  EXPECT_TRUE(Fiche.CheckBox(2)->Checked());
  // Two clicks, two calls: checking the box while laying out the panel did not call the handler.
  EXPECT_EQ(changements, 2);
  // The other boxes are left alone.
  EXPECT_FALSE(Fiche.CheckBox(1)->Checked());
  EXPECT_FALSE(Fiche.CheckBox(3)->Checked());
  // The accessor of the kind not in use answers null, so a caller must know which kind it asked
  // for.
  EXPECT_EQ(Fiche.RadioBouton(1), nullptr);
  // Rows go down by the height of their label.
  EXPECT_EQ(Fiche.CheckBox(1)->Top(), 4);
  // The height of the label sets the pitch of the rows, so a label running over several lines
  // moves the following boxes down. With a label of 16, the second box would be at 24.
  EXPECT_EQ(Fiche.CheckBox(2)->Top(), 4 + Fiche.LabelElement(1)->Height() + 4);
}

TEST_F(PanelMessage, UnClicSurLeLibelleDUnBoutonRadioLeCoche) {
  auto elements = Elements(3);
  elements[0].Checked = true;
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Texte", elements, true, false, 418, 118, 418);
  conteneur->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(conteneur->Handle()));
  ASSERT_NE(Fiche.RadioBouton(3), nullptr);
  EXPECT_EQ(Fiche.CheckBox(1), nullptr);
  // Checks button 3 and, unlike with boxes, unchecks button 1.
  Cliquer(*Fiche.LabelElement(3));
  EXPECT_TRUE(Fiche.RadioBouton(3)->Checked());
  EXPECT_FALSE(Fiche.RadioBouton(1)->Checked());
  // Checked again, it stays checked.
  Cliquer(*Fiche.LabelElement(3));
  EXPECT_TRUE(Fiche.RadioBouton(3)->Checked());
  EXPECT_EQ(Fiche.LabelElement(1)->Left(), 27);
  EXPECT_EQ(Fiche.LabelElement(1)->Top(), 8);
}

TEST_F(PanelMessage, DixCasesAuPlusOnzeSontRefuseesSansRienChanger) {
  // Ten is the limit and is accepted. The boxes are all checked and the maximum height is 900,
  // which gives a state easy to recognise after the refusals.
  Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Texte", Elements(10, true), false, false, 900, 118, 418);
  ASSERT_NE(Fiche.CheckBox(10), nullptr);
  const int hauteur = Fiche.ConteneurPanel().Height();
  for (bool radio : {false, true}) {
    // The count is checked before anything is laid out, for boxes and for radio buttons alike.
    EXPECT_THROW(Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Autre", Elements(11), radio, false, 900, 118, 418),
                 EExceptionPanelMessage);
  }
  // The filling routines can be called directly and apply the limit themselves, with the same
  // exception.
  EXPECT_THROW(Fiche.InitialiserListeDeBoiteACoche(300, Fiche.PanelCheckBoxEtRadioBouton(), Elements(11)), EExceptionPanelMessage);
  EXPECT_THROW(Fiche.InitialiserListeDeRadioBouton(300, Fiche.PanelCheckBoxEtRadioBouton(), Elements(12)), EExceptionPanelMessage);
  // The panel laid out before is still whole.
  EXPECT_TRUE(Fiche.CheckBox(10)->Checked());
  EXPECT_EQ(Fiche.ConteneurPanel().Height(), hauteur);
  // The caption is still "Texte" and not "Autre": the refused calls did not get as far as the
  // text.
  EXPECT_EQ(Fiche.TexteMessage().Caption(), u"Texte");
  // A rank beyond the boxes present gives null, not an exception.
  EXPECT_EQ(Fiche.CheckBox(11), nullptr);
}

TEST_F(PanelMessage, LaConfirmationMontreLePanelDansUneBoiteEtRendSaReponse) {
  // Declared before the confirmations, so that its message handler is in place when they ask; it
  // records the messages and gives the answer set in Reponse.
  TPileMessagesEnregistres pile;
  for (Integer reponse : {Integer(mrYes), Integer(mrNo)}) {
    pile.Gestion->Reponse = reponse;
    TConfirmation confirmation;
    EXPECT_EQ(confirmation.Demander(u"", u"Confirmez-vous la duplication ?",
                                    {{u"Récupérer aussi tous les utilisateurs associés au planning", nullptr, true}}, 418, 118,
                                    418),
              reponse);
    // The box can still be read after the message is closed, and whatever the answer: mrNo does
    // not clear it. A rank without a box, as in the next check, counts as unchecked.
    EXPECT_TRUE(confirmation.EstCoche(1));
    EXPECT_FALSE(confirmation.EstCoche(2));
  }
  // One message for each confirmation, two in all; the panel does not send one of its own.
  ASSERT_EQ(pile.Gestion->Recus.size(), 2u);
  EXPECT_EQ(pile.Gestion->Recus[0].Genre, kGenreConfirmation);
}

}  // namespace

// The combo box under the text: beside its label while the width allows the longest item + 50,
// under it otherwise, never wider than the panel; bold Arial 9, 16 high, the index given selected.
TEST_F(PanelMessage, LaListeDeroulanteSeMetACoteDeSonLibelleOuDessousSelonLaLargeur) {
  // The second item is the longest and decides the layout: at 900 it fits beside the label, at 300
  // it does not.
  const std::vector<String> items{u"Semestre 1", u"Semestre 2 et suivants, jusqu'à la fin de l'année"};
  const struct {
    int Largeur;
    bool Dessous;
  } cas[] = {{900, false}, {300, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Largeur);
    // After the items come the selected index, the maximum height, the minimum height and the
    // width.
    TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecComboBox(u"", u"Texte", u"Période :", items, 1, 900, 50, c.Largeur);
    TKvbsSkinComboBox* combo = Fiche.ComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Items(), std::vector<std::u16string>(items.begin(), items.end()));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_TRUE(combo->Font.Style & fsBold);
    EXPECT_EQ(combo->Font.Name, u"Arial");
    EXPECT_EQ(combo->Height(), 16);
    const TLabel& libelle = Fiche.LabelComboBox();
    EXPECT_EQ(libelle.Left(), 18);
    EXPECT_EQ(libelle.Caption(), u"Période :");
    EXPECT_TRUE(Fiche.PanelComboBox().Visible());
    if (c.Dessous) {
      EXPECT_EQ(combo->Left(), 18);
      EXPECT_GE(combo->Top(), libelle.Top() + libelle.Height());
    } else {
      // Beside the label, the combo box starts 4 after its end, so its place depends on the width
      // of the text "Période :".
      EXPECT_EQ(combo->Left(), libelle.Left() + libelle.Width() + 4);
      EXPECT_EQ(combo->Top(), 4);
    }
    // Holds in both layouts: at a width of 300 the combo box is narrowed instead of following its
    // longest item out of the panel.
    EXPECT_LE(combo->Left() + combo->Width(), Fiche.PanelComboBox().Width());
    // Under the text, in the boxes' place; the container holds both.
    EXPECT_EQ(Fiche.PanelComboBox().Top(), Fiche.PanelTexteEtScrollBar().Height());
    // The content exceeds the minimum of 50 and stays below 900, so the height is the plain sum
    // with the usual 24 of margins.
    EXPECT_EQ(conteneur->Height(), Fiche.PanelTexte().Height() + Fiche.PanelComboBox().Height() + 24);
  }
  // A panel laid out again with boxes only has no combo box left.
  Fiche.CreerPanelQUILLOMessageAvecCheckBox(u"", u"Texte", Elements(1), false, false, 900, 50, 418);
  EXPECT_EQ(Fiche.ComboBox(), nullptr);
  EXPECT_FALSE(Fiche.PanelComboBox().Visible());
}

// The combo box above the text, the boxes under it; without items the panel is the one with boxes
// alone.
TEST_F(PanelMessage, LaListeDeroulanteAuDessusDuTexteEtLesCasesDessous) {
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBoxEtComboBox(u"Titre", u"Texte", u"Site :", {u"Nord", u"Sud"}, 0,
                                                                          Elements(2), false, false, 900, 50, 418);
  ASSERT_NE(Fiche.ComboBox(), nullptr);
  ASSERT_NE(Fiche.CheckBox(2), nullptr);
  // The combo box panel pushes everything below it down by its own height, which the following
  // checks add to each position.
  const int hautCombo = Fiche.PanelComboBox().Height();
  EXPECT_EQ(Fiche.PanelComboBox().Top(), 0);
  EXPECT_EQ(Fiche.PanelTexteEtScrollBar().Top(), hautCombo);
  EXPECT_EQ(Fiche.PanelCheckBoxEtRadioBouton().Top(), hautCombo + Fiche.PanelTexteEtScrollBar().Height());
  EXPECT_EQ(conteneur->Height(), hautCombo + Fiche.PanelTexte().Height() + Fiche.PanelCheckBoxEtRadioBouton().Height() + 24);

  // Kept in a variable because the next call lays out the same container again and changes its
  // height.
  const int hauteurAvec = conteneur->Height();
  Fiche.CreerPanelQUILLOMessageAvecCheckBoxEtComboBox(u"Titre", u"Texte", u"Site :", {}, -1, Elements(2), false, false, 900, 50,
                                                      418);
  EXPECT_EQ(Fiche.ComboBox(), nullptr);
  EXPECT_EQ(Fiche.PanelTexteEtScrollBar().Top(), 0);
  // Without items the combo box panel takes no room at all: the height falls by exactly that
  // panel's height.
  EXPECT_EQ(conteneur->Height(), hauteurAvec - hautCombo);
}

// Radio buttons each followed by its date field when it has one: 75 × 16 under its label, its
// date and bounds given, its handler called on a change; a click on a label checks its button.
TEST_F(PanelMessage, LesBoutonsRadioPortentLeurChampDeDate) {
  int changements = 0;
  std::vector<TypeTexteEventCheckedPourRadioEtDate> elements(2);
  // In order: the label, the button's handler, checked, with a date field, the date, its lower and
  // upper bounds, and the date's handler. The element below sets only its text and so gets no date
  // field.
  elements[0] = {u"À partir du", nullptr, true, true, 46000, 45900, 46100, [&](TWinControl*) { ++changements; }};
  elements[1].Texte = u"Dès maintenant";
  TPanel* conteneur = Fiche.CreerPanelQUILLOMessageAvecCheckBoxEtComboDateAssocie(u"", u"Texte", elements, 900, 50, 418);
  conteneur->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(conteneur->Handle()));
  TKvbsSkinDateEdit* champ = Fiche.ChampDate(1);
  ASSERT_NE(champ, nullptr);
  EXPECT_EQ(Fiche.ChampDate(2), nullptr);
  EXPECT_EQ(Fiche.LabelElement(1)->Left(), 26);
  EXPECT_EQ(champ->Left(), 26);
  EXPECT_EQ(champ->Width(), 75);
  EXPECT_EQ(champ->Height(), 16);
  EXPECT_GE(champ->Top(), Fiche.LabelElement(1)->Top() + Fiche.LabelElement(1)->Height());
  // The second button starts below the date field and not just below the first label, so the two
  // do not overlap.
  EXPECT_GE(Fiche.RadioBouton(2)->Top(), champ->Top() + champ->Height());
  EXPECT_EQ(champ->Date(), 46000);
  EXPECT_EQ(champ->MinDate(), 45900);
  EXPECT_EQ(champ->MaxDate(), 46100);
  champ->SetDate(46001);
  // One call only: putting the initial date and its bounds in place did not count as a change, but
  // a date set from code does.
  EXPECT_EQ(changements, 1);
  Cliquer(*Fiche.LabelElement(2));
  EXPECT_TRUE(Fiche.RadioBouton(2)->Checked());
  EXPECT_FALSE(Fiche.RadioBouton(1)->Checked());
  // The limit of ten holds for this layout too.
  EXPECT_THROW(Fiche.CreerPanelQUILLOMessageAvecCheckBoxEtComboDateAssocie(
                   u"", u"Texte", std::vector<TypeTexteEventCheckedPourRadioEtDate>(11), 900, 50, 418),
               EExceptionPanelMessage);
  // The refused call left the date field of the earlier panel in place.
  EXPECT_NE(Fiche.ChampDate(1), nullptr);
}
