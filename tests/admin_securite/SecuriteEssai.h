#pragma once
// What the tests of the security screens share: a real connection security (its settings in a
// settings file of the test's folder, a real blacklist and presence limit attached) and a real
// server on the loopback (free ports) published as the controller's, active or not; the message
// boxes recorded; a form holding the screen, shown offscreen, with the in-place entries scripted.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "comm/securite/LimitationDemandeDePresence.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "platform/vcl/controles/Form.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "ui/controls/fenetres/KvFrame.h"

class SecuriteEcran : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    InstallerModuleRessources();
    Poser("ControleurSV.xcfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT></ROOT>");
    Securite = Ref<TParametreSecuriteClientServeur>(
        Creer<TParametreSecuriteClientServeur>(TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr), false));
    Securite->AttacherBlacklist(&Blacklist);
    Securite->AttacherLimitation(&Limitation);
    TSingletonDictionnaireExtensions::AjouterExtension(IAdminParametresSecuriteClientServeur::iid,
                                                       static_cast<IAdminParametresSecuriteClientServeur*>(Securite.get()));
    Serveur->SetUdpAutorise(false);
    Serveur->SetAdresseLocaleTcp(u"127.0.0.1");
    Serveur->SetPortUdp(u"0");
    Serveur->SetPortTcp(u"0");
    TSingletonDictionnaireExtensions::AjouterExtension(IServeur::iid, static_cast<IServeur*>(Serveur.get()));
    Forme.SetBounds(0, 0, 840, 470);
  }
  void TearDown() override {
    Fiche.reset();
    if (Serveur->EstActif()) {
      TypeContexteDesactivation contexte{};
      Serveur->Desactiver(contexte, true);
    }
    TSingletonDictionnaireExtensions::SupprimerExtension(IServeur::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid);
    DossierTemporaire::TearDown();
  }

  void Activer() {
    TypeContexteActivation contexte{};
    ASSERT_TRUE(Serveur->Activer(contexte, true));
    ASSERT_TRUE(Serveur->EstActif());
  }
  // The screen made as the main window makes it, in the form, shown.
  template <class T>
  T& Ouvrir() {
    Fiche = CreerKvFrame<T>(&Forme);
    Fiche->SetBounds(0, 0, 824, 462);
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
    return static_cast<T&>(*Fiche);
  }

  TScriptSaisie Script;
  TBoitesPubliees Boites;
  TClassBlackListageClientServeur Blacklist;
  TClassLimitationDemandeDePresence Limitation;
  Ref<TParametreSecuriteClientServeur> Securite;
  TPossede<TKvServeurControleur> Serveur{CreerPossede<TKvServeurControleur>(&Blacklist, &Limitation)};
  TCustomForm Forme;
  std::unique_ptr<TWinControl> Fiche;
};
