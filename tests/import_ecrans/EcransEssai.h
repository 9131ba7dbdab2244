#pragma once
// The skin manager of the import windows' tests, published for the time of a test ("Azur"), and
// the windows found among the living forms.
#include <gtest/gtest.h>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/controles/Form.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"

class EcransImport : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    FGestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs jeu;
    FGestion->ChercherJeuCouleurs(u"Azur", jeu);
    FGestion->SetJeuCouleurs(1, jeu);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, FGestion.get());
  }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid); }
  Ref<IGestionSkin> FGestion;
};

// The first living form of class T, or none.
template <class T>
T* FicheOuverte() {
  for (TCustomForm* forme : TCustomForm::Formes())
    if (auto* fiche = dynamic_cast<T*>(forme); fiche != nullptr && fiche->Visible()) return fiche;
  return nullptr;
}
