/*
 * Each test gets a new base, built in stages that depend on one another: the manager is created
 * over Inst, given its file, instantiated and loaded, and only then can the connected user be
 * built on it. That user goes into the process-wide extension dictionary, which is why the
 * tear-down undoes the stages in reverse. A derived fixture that overrides SetUp or TearDown must
 * call these.
 */
#pragma once
// A live user base made by the services' instanciator, owned by the base manager, its file in a
// temporary folder; the supervisor as the connected user (the change notifications are recorded
// by TJournalNotificationsBU of tests/commun).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/dossiers/DossierSpecial.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "tests/commun/JournalNotificationsBU.h"
#include "tests/foundation/DossierTemporaire.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

class BaseVivanteEssai : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    Gestion = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(Inst.get())), String(), nullptr, nullptr));
    Gestion->SetNomFichier(Chemin("SrvLicSV.profils"));
    Gestion->Instancier();
    // The folder is new, so loading has to create the base; any other result stops the set-up.
    ASSERT_EQ(Gestion->Charger(true), RCB_Cree);
    Connecte = Ref<IGestionUtilisateurConnecte>(Creer<TGestionUtilisateurConnecte>(
        Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Gestion.get()))));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Connecte.get());
    Connecte->DefinirSuperviseur();
  }
  void TearDown() override {
    // Withdrawn first, so the dictionary no longer offers a user whose base is being released.
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    Connecte = nullptr;
    Gestion->Liberer();
    Gestion = nullptr;
    DossierTemporaire::TearDown();
  }
  // Valid only between SetUp and TearDown, while Gestion is set.
  TBaseXiUTI& Base() { return *Gestion->BaseXiUTI(); }

  Ref<TInstanciateurBaseUTIServeur> Inst{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> Gestion;
  Ref<IGestionUtilisateurConnecte> Connecte;
};

}  // namespace essai
