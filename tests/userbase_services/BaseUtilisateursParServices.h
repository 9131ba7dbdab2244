#pragma once
// The generated user base of tests/userbase_base/BaseUtilisateursGeneree.h (the same logins,
// passwords, one data server and an assignment of each user to the administration group on it),
// made the way an administrator makes it: through the user, assignment and data-server services of
// a server-side base, the supervisor connected, every creation in one transaction, and the file
// written once at its end by the network database.
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
#include "tests/userbase_services/ServicesEssai.h"

namespace banc {

// The supervisor connected to a base while the object lives: the services see him as their caller.
struct TSuperviseurConnecte {
  explicit TSuperviseurConnecte(TBaseXiUTI* ABase)
      : Acces(Creer<essai::TAccesBaseEssai>(ABase)),
        Superviseur(Creer<TGestionUtilisateurConnecte>(
            Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Acces.get())))) {
    Superviseur->DefinirSuperviseur();
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Superviseur.get());
  }
  ~TSuperviseurConnecte() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid); }
  TSuperviseurConnecte(const TSuperviseurConnecte&) = delete;
  TSuperviseurConnecte& operator=(const TSuperviseurConnecte&) = delete;
  Ref<essai::TAccesBaseEssai> Acces;
  Ref<IGestionUtilisateurConnecte> Superviseur;
};

inline void GenererBaseUtilisateursParServices(const String& AChemin, Integer AN) {
  Ref<TInstanciateurBaseUTIServeur> instanciateur(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
  // Option 1: the file is written once at the end, not at each change.
  essai::TPaireServices p(*instanciateur, 1, AChemin);
  const TSuperviseurConnecte superviseur(p.Base.get());

  Ref<IServiceUtilisateur> utilisateurs = p.Service<IServiceUtilisateur>();
  Ref<IServiceAffectationUtilisateur> affectations = p.Service<IServiceAffectationUtilisateur>();
  const Cardinal groupe = p.Base->XiGroupes()->NumeroGroupeAdministration();
  Ref<ITransactionBase> transaction = p.Base->CreerTransaction(false);
  Cardinal srv = 0;
  p.Service<IServiceServeurDonnees>()->Creer(u"srv", srv);
  for (Integer i = 0; i < AN; ++i) {
    Cardinal n = 0;
    utilisateurs->Creer(String(), u"Nom" + IntToStr(i), String(), TypeLoginChiffre::DepuisTexte(LoginGenere(i)), GU_Standard, n);
    utilisateurs->ModifierMotDePasse(n, TypeMotDePasseChiffre::DepuisTexte(MotDePasseGenere(i)));
    // Only a potential administrator may be assigned to the administration group.
    utilisateurs->ModifierAdminPotentiel(n, true);
    Cardinal a = 0;
    affectations->Creer(srv, n, groupe, a);
  }
  transaction->Valider();
  p.Net->EcrireBase();
}

}  // namespace banc
