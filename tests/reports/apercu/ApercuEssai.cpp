/*
 * Sets up and takes down what the preview tests need, then plays the user's clicks and typing on
 * its controls. The skin manager is published globally first, then come the main form and the
 * generated report, and last the preview window that refers to them. The destructors undo this in
 * the opposite direction.
 */
#include "tests/reports/apercu/ApercuEssai.h"

#include <gtest/gtest.h>

#include <QTest>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/descriptions/Forme.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace essai {

TSkinApercu::TSkinApercu() {
  InstallerModuleRessources();
  Gestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  if (Gestion->ChercherJeuCouleurs(u"Azur", azur)) Gestion->SetJeuCouleurs(1, azur);
  // Registered for the whole process under the interface id, and withdrawn under the same id by
  // the destructor, so two of these objects must not overlap.
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, Gestion.get());
}

TSkinApercu::~TSkinApercu() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid); }

// Members are built in the order of their declaration: the folder precedes the report that
// receives its path, and the skin precedes the controls.
TApercuEssai::TApercuEssai(Integer ANombrePages, TypeCibleRapport ATypeCible)
    : Principale(std::make_unique<TForm>()), Rapport(Dossier.Chemin, ANombrePages) {
  Principale->SetBounds(0, 0, 800, 600);
  TCustomForm::SetMainForm(Principale.get());
  Rapport.Rapport.LancerApercu();
  Fiche = CreerFicheApercuImp();
  Fiche->AffecterRapport(&Rapport.Rapport);
  Fiche->TypeCible = ATypeCible;
}

TApercuEssai::~TApercuEssai() {
  if (Fiche) Fiche->Hide();
  // The window refers to the report, so it goes before the pages are released. The main form is
  // then unregistered while it still exists.
  Fiche.reset();
  Rapport.Rapport.LibererPages();
  TCustomForm::SetMainForm(nullptr);
}

void TApercuEssai::Montrer() {
  Fiche->Show();
  if (!QTest::qWaitForWindowExposed(Fiche->Handle())) ADD_FAILURE() << "window not exposed";
}

void CliquerA(TWinControl& AControle, int X, int Y) {
  QTest::mouseClick(AControle.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(X, Y));
}

void Cliquer(TWinControl& AControle) { CliquerA(AControle, AControle.Width() / 2, AControle.Height() / 2); }

void TaperEtValider(TWinControl& AEdit, const std::u16string& ATexte) {
  AEdit.SetFocus();
  auto* edit = dynamic_cast<TbsSkinCustomEdit*>(&AEdit);
  if (edit != nullptr) edit->SelectAll();
  for (char16_t c : ATexte) AEdit.Perform(WM_CHAR, c);
  QTest::keyClick(AEdit.ClientHandle(), Qt::Key_Return);
}

}  // namespace essai
