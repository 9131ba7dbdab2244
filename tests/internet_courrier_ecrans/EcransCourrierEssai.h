#pragma once
// The fixture of the mail-settings screens: a temporary folder holding the registry store (the
// user's SMTP settings), the temporary folder of the traces and a settings file for the messaging
// profiles; the skin manager ("Azur") and a message handler that records what the screens show,
// both published for the time of a test; the widget application.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "comm/proxies/ListeProxies.h"
#include "foundation/fichiers/CleRegistre.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "platform/vcl/Application.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"

namespace essai {

class EcransCourrier : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    RegDefinirDossier((FDossier / "registre").string());
    // The skins' module file is made once per process, in the temporary folder of the start.
    InstallerModuleRessources();
    ::setenv("TMPDIR", FDossier.c_str(), 1);
    FSkin = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs jeu;
    FSkin->ChercherJeuCouleurs(u"Azur", jeu);
    FSkin->SetJeuCouleurs(1, jeu);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, FSkin.get());
    FApplication = std::make_unique<TApplication>();
    FMessages = std::make_unique<TPileMessagesEnregistres>();
  }
  void TearDown() override {
    FMessages.reset();
    FApplication.reset();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid);
    FSkin.reset();
    if (FListe) FListe->Vider();
    ::unsetenv("TMPDIR");
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }
  // The profile service over a manager of a settings file of the test folder.
  Ref<IServiceProfilsMessagerie> ServiceProfils() {
    if (!FListe) {
      FListe = Ref<TListeProxiesServicesInvocables>(Creer<TListeProxiesServicesInvocables>());
      Creer<TServiceProfilsMessagerie>(FListe.get(), Ref<IGestionProfilsMessagerie>(Creer<TGestionProfilsMessagerie>(
                                                         TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr))));
    }
    return ObtenirServiceProfilsMessagerie(FListe.get());
  }
  const std::vector<TMessageAffiche>& Messages() const { return FMessages->Gestion->Recus; }
  void OublierMessages() { FMessages->Gestion->Recus.clear(); }

  Ref<IGestionSkin> FSkin;
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TPileMessagesEnregistres> FMessages;
  Ref<TListeProxiesServicesInvocables> FListe;
};

}  // namespace essai
