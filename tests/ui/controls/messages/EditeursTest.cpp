// The rich-text frame of the message boxes, the translation editor that rebuilds the box of a
// stored text, and the mascot box whose title is edited in place. Offscreen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/descriptions/Description.h"
#include "platform/vcl/standard/Edit.h"
#include "platform/vcl/standard/RichEdit.h"
#include "tests/platform/vcl/LanceurDouble.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/messages/KvCadreTraductionEditeur.h"
#include "ui/controls/messages/KvPimboltEditeur.h"
#include "ui/controls/messages/KvSkinCadreEditeur.h"

namespace {

class Editeurs : public ::testing::Test {
 protected:
  void SetUp() override { InstallerModuleRessources(); }
  TApplication Application;
};

std::u16string Paragraphes(int ANombre) {
  std::u16string html;
  for (int n = 0; n < ANombre; ++n) html += u"<p>Un paragraphe du texte d'aide.</p>";
  return html;
}

}  // namespace

// In a 300 × 200 frame a short text leaves the editor the full width. Forty paragraphs go past 200
// pixels; then both 18-pixel bars show, at 282 and 182, and the editor is cut to 282 × 182.
TEST_F(Editeurs, ATextTallerThanItsFrameShowsBothBarsAndTheEditorShrinksByTheirThickness) {
  auto cadre = CreerKvFrame<TKvSkinCadreEditeur>();
  cadre->SetBounds(0, 0, 300, 200);
  cadre->SetRTFText(u"<p>Court.</p>");
  EXPECT_FALSE(cadre->ScrollBarVert().Visible());
  EXPECT_FALSE(cadre->ScrollBarHor().Visible());
  EXPECT_EQ(cadre->Editeur().Width(), 300);
  cadre->SetRTFText(Paragraphes(40));
  ASSERT_GT(cadre->Editeur().HauteurTexte(), 200);
  EXPECT_TRUE(cadre->ScrollBarVert().Visible());
  EXPECT_TRUE(cadre->ScrollBarHor().Visible());
  EXPECT_EQ(cadre->ScrollBarVert().Width(), 18);
  EXPECT_EQ(cadre->ScrollBarHor().Height(), 18);
  EXPECT_EQ(cadre->ScrollBarVert().Left(), 300 - 18);
  EXPECT_EQ(cadre->ScrollBarHor().Top(), 200 - 18);
  EXPECT_EQ(cadre->Editeur().Width(), 300 - 18);
  EXPECT_EQ(cadre->Editeur().Height(), 200 - 18);
  // The bar moved by the user scrolls the editor.
  cadre->ScrollBarVert().SetPosition(40);
  EXPECT_EQ(cadre->Editeur().DefilementY(), 40);
}

// A twip is 1/1440 inch, so at 96 pixels per inch 15 twips make one pixel: 6000 × 3000 gives 400 ×
// 200. Inside a mascot box the size goes to the client area of the box, 7200 × 2880 giving 480 ×
// 192.
TEST_F(Editeurs, TheFrameOrItsBoxTakesThePageSizeConvertedFromTwips) {
  auto cadre = CreerKvFrame<TKvSkinCadreEditeur>();
  cadre->SetHeader({6000, 3000});
  EXPECT_EQ(cadre->Width(), 400);
  EXPECT_EQ(cadre->Height(), 200);
  auto pimbolt = CreerPimboltEditeur();
  ASSERT_NE(pimbolt->CadreEditeur(), nullptr);
  EXPECT_EQ(pimbolt->CadreEditeur()->TypeEditeur(), KvAide);
  pimbolt->CadreEditeur()->SetHeader({7200, 2880});
  EXPECT_EQ(pimbolt->ClientWidthPropre(), 480);
  EXPECT_EQ(pimbolt->ClientHeightPropre(), 192);
}

TEST_F(Editeurs, OnlyALinkHoldingHttpIsOpened) {
  auto double_ = std::make_unique<TLanceurDouble>();
  // A plain pointer is kept because SetLanceur takes over the double; it is used only until
  // SetLanceur(nullptr) at the end.
  TLanceurDouble* lanceur = double_.get();
  SetLanceur(std::move(double_));
  auto cadre = CreerKvFrame<TKvSkinCadreEditeur>();
  for (const char16_t* lien : {u"#ancre", u"mailto:a@exemple.org", u"https://exemple.org/", u"file:///etc/passwd"})
    cadre->EditeurHyperLinkEvent(lien);
  EXPECT_TRUE(lanceur->Commandes.empty());
  cadre->EditeurHyperLinkEvent(u"http://exemple.org/aide");
  EXPECT_EQ(lanceur->Commandes.size(), 1u);
  SetLanceur(nullptr);
}

// KvConfirmation is not possible at first, so asking for it leaves KvAide. Later KvAide is
// withdrawn while the confirmation is shown; when the confirmation is withdrawn in its turn,
// KvAide is no longer there to fall back on and KvAucun is left, with no box but still an editor
// frame.
TEST_F(Editeurs, AKindThatMayNotBeChosenFallsBackToTheFirstPossibleOne) {
  auto editeur = CreerTraductionEditeur();
  EXPECT_EQ(editeur->TypeCourant(), KvAide);
  ASSERT_NE(dynamic_cast<TKvPimboltEditeur*>(editeur->Boite()), nullptr);
  editeur->SetTypeCourant(KvConfirmation);
  EXPECT_EQ(editeur->TypeCourant(), KvAide);
  EXPECT_NE(dynamic_cast<TKvPimboltEditeur*>(editeur->Boite()), nullptr);
  // Made possible, then impossible again while shown: back to the first possible kind.
  editeur->SetEditeurPossible(KvConfirmation, {true, TKvBDBoutons(BD(KvBCancel) | BD(KvBOK))});
  editeur->SetTypeCourant(KvConfirmation);
  ASSERT_NE(dynamic_cast<TKvConfirmation*>(editeur->Boite()), nullptr);
  editeur->SetEditeurPossible(KvAide, {false, BD(KvBFermer)});
  editeur->SetEditeurPossible(KvConfirmation, {false, BD(KvBFermer)});
  EXPECT_EQ(editeur->TypeCourant(), KvAucun);
  EXPECT_EQ(editeur->Boite(), nullptr);
  EXPECT_NE(editeur->CadreEditeur(), nullptr);
}

// Boite() is asked again at every check rather than kept in a variable, so the test holds whether
// the editor changes its box or builds a new one. The old OK button has to be gone, not just the
// new ones added.
TEST_F(Editeurs, NewButtonsOfTheShownConfirmationReachItsBoxAtOnce) {
  auto editeur = CreerTraductionEditeur();
  editeur->SetEditeurPossible(KvConfirmation, {true, TKvBDBoutons(BD(KvBCancel) | BD(KvBOK))});
  editeur->SetTypeCourant(KvConfirmation);
  ASSERT_NE(editeur->Boite(), nullptr);
  EXPECT_EQ(editeur->Boite()->Boutons(), TKvBDBoutons(BD(KvBCancel) | BD(KvBOK)));
  editeur->SetEditeurPossible(KvConfirmation, {true, TKvBDBoutons(BD(KvBYes) | BD(KvBNo))});
  EXPECT_EQ(editeur->Boite()->Boutons(), TKvBDBoutons(BD(KvBYes) | BD(KvBNo)));
  EXPECT_NE(editeur->Boite()->Bouton(KvBYes), nullptr);
  EXPECT_EQ(editeur->Boite()->Bouton(KvBOK), nullptr);
}

// The title is set on the box and not through the editor, so the editor must have it from the box
// by the time the kind changes. Both the editor's own Titre and the box shown on return are
// checked.
TEST_F(Editeurs, ATitleTypedInTheGeneralBoxSurvivesASwitchAwayAndBack) {
  auto editeur = CreerTraductionEditeur();
  editeur->SetEditeurPossible(KvBoite, {true, BD(KvBFermer)});
  editeur->SetTypeCourant(KvBoite);
  ASSERT_NE(editeur->Boite(), nullptr);
  // Typed in the box itself, as the designer does.
  editeur->Boite()->SetTitre(u"Titre saisi");
  editeur->SetTexteRiche(u"<p>Texte conservé</p>");
  editeur->SetTypeCourant(KvAide);
  EXPECT_EQ(editeur->Titre(), u"Titre saisi");
  editeur->SetTypeCourant(KvBoite);
  ASSERT_NE(editeur->Boite(), nullptr);
  EXPECT_EQ(editeur->Boite()->Titre(), u"Titre saisi");
  EXPECT_NE(editeur->CadreEditeur()->RTFText().find(u"Texte conservé"), std::u16string::npos);
}

// The title's edit field is null before design mode and null again after KvMVisualisation, so a
// pointer to it must not be kept across SetMode. Text set in the field goes to Caption at once,
// and the text editor is read-only again when design mode ends.
TEST_F(Editeurs, AMascotBoxInDesignModeEditsItsTitleInPlace) {
  auto pimbolt = CreerPimboltEditeur();
  pimbolt->SetCaption(u"Le conseil");
  EXPECT_EQ(pimbolt->EditionTitre(), nullptr);
  pimbolt->SetMode(KvMConception);
  ASSERT_NE(pimbolt->EditionTitre(), nullptr);
  EXPECT_EQ(pimbolt->EditionTitre()->Parent(), pimbolt->PanelTitre());
  EXPECT_EQ(pimbolt->EditionTitre()->Text(), u"Le conseil");
  EXPECT_FALSE(pimbolt->CadreEditeur()->Editeur().ReadOnly());
  pimbolt->EditionTitre()->SetText(u"Le conseil du jour");
  EXPECT_EQ(pimbolt->Caption(), u"Le conseil du jour");
  pimbolt->SetMode(KvMVisualisation);
  EXPECT_EQ(pimbolt->EditionTitre(), nullptr);
  EXPECT_EQ(pimbolt->Titre(), u"Le conseil du jour");
  EXPECT_TRUE(pimbolt->CadreEditeur()->Editeur().ReadOnly());
}

// The description uses the form-file syntax, where #233 between the quoted parts is the character
// é. The 6000 × 1500 twips become 400 × 100 pixels, and the button set comes back as written.
TEST_F(Editeurs, AStoredTextRebuildsTheBoxItNames) {
  auto editeur = CreerTraductionEditeurSansParent();
  editeur->ChargerDepuisDescription(LireDescription(
      "object TraductionEditeur: TKvTraductionEditeur\n"
      "  TypeCourant = KvConfirmation\n"
      "  Titre = 'Aid'#233'e'\n"
      "  TexteRiche = '<p>Voulez-vous continuer ?</p>'\n"
      "  Header.LargeurTwips = 6000\n"
      "  Header.HauteurTwips = 1500\n"
      "  Confirmation.Possible = True\n"
      "  Confirmation.Boutons = [KvBYes, KvBNo]\n"
      "end\n"));
  EXPECT_EQ(editeur->TypeCourant(), KvConfirmation);
  EXPECT_EQ(editeur->Titre(), u"Aidée");
  ASSERT_NE(dynamic_cast<TKvConfirmation*>(editeur->Boite()), nullptr);
  // Without parent: a window of its own.
  EXPECT_EQ(editeur->Boite()->Parent(), nullptr);
  EXPECT_EQ(editeur->Boite()->Boutons(), TKvBDBoutons(BD(KvBYes) | BD(KvBNo)));
  EXPECT_EQ(editeur->Boite()->ClientWidthPropre(), 400);
  EXPECT_EQ(editeur->Boite()->ClientHeightPropre(), 100);
  EXPECT_NE(editeur->CadreEditeur()->RTFText().find(u"Voulez-vous continuer"), std::u16string::npos);
  // A kind that does not exist is refused.
  EXPECT_THROW(editeur->ChargerDepuisDescription(LireDescription("object T: TKvTraductionEditeur\n  TypeCourant = KvAutre\nend\n")),
               EDescription);
}

#ifndef NDEBUG
// Tries a name with no file, a name leading to a file that does exist but outside the folder, and
// a good one. A name that is refused or not found is stored as empty. The process id in the paths
// keeps simultaneous runs apart.
TEST_F(Editeurs, TheDevelopmentFileIsReadFromItsFolderOnlyAndForgottenWhenAbsent) {
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() / ("textes-riches-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // frame reads it.
  std::ofstream(dossier / "aide.rtf") << "<p>Texte de développement</p>";
  std::ofstream(dossier.parent_path() / ("dehors-" + std::to_string(::getpid()) + ".rtf")) << "<p>Dehors</p>";
  ::setenv("SOLVARA_DOSSIER_TEXTES_RICHES", dossier.c_str(), 1);
  auto cadre = CreerKvFrame<TKvSkinCadreEditeur>();
  cadre->SetFichierRTF(u"absent");
  EXPECT_EQ(cadre->FichierRTF(), u"");
  const std::string pid = std::to_string(::getpid());
  cadre->SetFichierRTF(u"../dehors-" + std::u16string(pid.begin(), pid.end()));
  EXPECT_EQ(cadre->FichierRTF(), u"");
  cadre->SetFichierRTF(u"aide");
  EXPECT_EQ(cadre->FichierRTF(), u"aide");
  // The search stops before the accented letter, so the result does not depend on how the accent
  // is decoded.
  EXPECT_NE(cadre->RTFText().find(u"Texte de d"), std::u16string::npos);
  ::unsetenv("SOLVARA_DOSSIER_TEXTES_RICHES");
  // The name that was found a moment ago is now emptied, as the environment no longer gives the
  // folder.
  cadre->SetFichierRTF(u"aide");
  EXPECT_EQ(cadre->FichierRTF(), u"");
  std::filesystem::remove_all(dossier);
  std::filesystem::remove(dossier.parent_path() / ("dehors-" + std::to_string(::getpid()) + ".rtf"));
}
#endif
