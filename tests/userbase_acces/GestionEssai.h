/*
 * Each test gets its own manager and connected-user object, built in SetUp and undone in TearDown.
 * The test then calls Ouvrir, which must come before Base, Service and the Creer helpers, since
 * these dereference what the manager holds without a check. Articles are made through the services
 * of the base and read back directly from its tables, so a test can compare what a service did
 * with what is stored.
 */
#pragma once
// A real file manager of the user base in a temporary folder, made by the server-side
// instanciator (so its base has its services), published in the service locator on request, with
// the supervisor as the connected user.
#include <gtest/gtest.h>

#include "application/dossiers/DossierSpecial.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "tests/foundation/DossierTemporaire.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/ServicesUTI.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

class GestionEssai : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    Gestion = NouvelleGestion(u"SrvLicSV.profils");
    Connecte = Ref<IGestionUtilisateurConnecte>(
        Creer<TGestionUtilisateurConnecte>(Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Gestion.get()))));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Connecte.get());
  }
  void TearDown() override {
    // The locator entries go first, so that a lookup can no longer reach the manager once Liberer
    // has run. Retirer is called whether or not the test published.
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    Retirer();
    Gestion->Liberer();
    Gestion = nullptr;
    DossierTemporaire::TearDown();
  }
  // A manager of a file of the folder, not instantiated.
  Ref<TGestionBaseUtilisateurs> NouvelleGestion(const String& ANom) {
    Ref<TGestionBaseUtilisateurs> g(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(Inst.get())), String(), nullptr, nullptr));
    g->SetNomFichier(Chemin(Utf8Encode(ANom).c_str()));
    return g;
  }
  void Publier() {
    // One pointer is registered under both ids, so Retirer has to remove the same two.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::iid, IGestionNetBaseUtilisateurs::iid},
                                                        static_cast<IGestionNetBaseUtilisateurs*>(Gestion.get()));
  }
  void Retirer() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::iid);
  }
  // Instantiates and loads (creates) the base, the supervisor connected.
  void Ouvrir() {
    Gestion->Instancier();
    // RCB_Cree means a new base: a file already loadable at that path gives RCB_Charge and fails
    // here. A failed ASSERT_EQ leaves only this method, before the supervisor is connected, and
    // the test body goes on.
    ASSERT_EQ(Gestion->Charger(true), RCB_Cree);
    Connecte->DefinirSuperviseur();
  }
  TBaseXiUTI& Base() { return *Gestion->BaseXiUTI(); }
  TXiUtilisateur& Utilisateurs() { return *Base().XiUtilisateurs(); }
  template <class I>
  Ref<I> Service() {
    auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Base().GetListeProxies().get()));
    return liste->GetServiceParType<I>();
  }
  Cardinal CreerUtilisateur(const String& ANom, const String& ALogin, TypeGenreUtilisateur AGenre = GU_Standard) {
    // Creer hands the number back through n, so 0 is returned if it leaves n unset.
    Cardinal n = 0;
    Service<IServiceUtilisateur>()->Creer(u"M.", ANom, u"", TypeLoginChiffre::DepuisTexte(ALogin), AGenre, n);
    return n;
  }
  TypeUtilisateur Lire(Cardinal N) { return Utilisateurs().LireArticle(N); }
  Cardinal CreerGroupe(const String& ANom, TypeGenreAutorisation AAutorisation = GA_Modif) {
    Cardinal n = 0;
    Service<IServiceGroupeUtilisateurs>()->Creer(AAutorisation, ANom, {}, {}, n);
    return n;
  }
  Cardinal CreerServeur(const String& ANom) {
    Cardinal n = 0;
    Service<IServiceServeurDonnees>()->Creer(ANom, n);
    return n;
  }

  // Declared before Gestion and Connecte, so it is destroyed after them.
  Ref<TInstanciateurBaseUTIServeur> Inst{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> Gestion;
  Ref<IGestionUtilisateurConnecte> Connecte;
};

}  // namespace essai
