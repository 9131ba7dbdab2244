#pragma once
// The skin manager of the import windows' tests, published for the time of a test ("Azur"), and
// the windows found among the living forms.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/controles/Form.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/skins/GestionSkin.h"

// The skin manager published while the object lives.
struct TSkinPublie {
  TSkinPublie() {
    InstallerModuleRessources();
    Gestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs jeu;
    Gestion->ChercherJeuCouleurs(u"Azur", jeu);
    Gestion->SetJeuCouleurs(1, jeu);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, Gestion.get());
  }
  ~TSkinPublie() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid); }
  TSkinPublie(const TSkinPublie&) = delete;
  TSkinPublie& operator=(const TSkinPublie&) = delete;
  Ref<IGestionSkin> Gestion;
};

class EcransImport : public ::testing::Test {
 protected:
  void SetUp() override { FSkin = std::make_unique<TSkinPublie>(); }
  void TearDown() override { FSkin.reset(); }
  std::unique_ptr<TSkinPublie> FSkin;
};

// The first living form of class T, or none.
template <class T>
T* FicheOuverte() {
  for (TCustomForm* forme : TCustomForm::Formes())
    if (auto* fiche = dynamic_cast<T*>(forme); fiche != nullptr && fiche->Visible()) return fiche;
  return nullptr;
}

// The host screen of an import window: counts its refreshes.
class TEcranHote : public SupAffichageSV::IActualisable {
 public:
  virtual ~TEcranHote() = default;
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  void Actualiser() override { ++Actualisations; }
  int Actualisations = 0;
};
