#pragma once
// The user-base file of a data root, found (`FichierBaseSous`) and opened in the test's process as
// the controller opens it (`TBaseOuverte`: loaded, its users looked up by login, saved).
#include <filesystem>

#include "application/dossiers/DossierSpecial.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/String.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/tables/XiUtilisateur.h"

namespace e2e {

// The user-base file below ARacine; empty when there is none.
inline std::filesystem::path FichierBaseSous(const std::filesystem::path& ARacine) {
  for (const auto& f : std::filesystem::recursive_directory_iterator(ARacine))
    if (f.path().filename() == Utf8Encode(String(kNomFichierBaseUtilisateurs))) return f.path();
  return {};
}

// The file opened in this process as the controller opens it, registered in the service locator
// with the supervisor connected, saved and released at the end.
class TBaseOuverte {
 public:
  explicit TBaseOuverte(const std::filesystem::path& AFichier) {
    FGestion = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(FInstanciateur.get())), String(), nullptr, nullptr));
    FGestion->SetNomFichier(Utf8Decode(AFichier.string()));
    FConnecte = Ref<IGestionUtilisateurConnecte>(Creer<TGestionUtilisateurConnecte>(
        Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(FGestion.get()))));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, FConnecte.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionBaseUtilisateurs::iid, IGestionNetBaseUtilisateurs::iid},
                                                        static_cast<IGestionNetBaseUtilisateurs*>(FGestion.get()));
    FGestion->Instancier();
    Charge = FGestion->Charger(false);
    FConnecte->DefinirSuperviseur();
  }
  ~TBaseOuverte() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::iid);
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    FGestion->Liberer();
  }
  TBaseOuverte(const TBaseOuverte&) = delete;
  TBaseOuverte& operator=(const TBaseOuverte&) = delete;

  bool Enregistrer() { return FGestion->Enregistrer(); }
  // The user of that login is in the base.
  bool ConnaitLogin(const String& ALogin) {
    TXiUtilisateur* utilisateurs = FGestion->XiUtilisateur();
    return utilisateurs != nullptr && utilisateurs->ChercherParLogin(ALogin) != 0;
  }
  // The record of the user of that login; false when there is none.
  bool LireUtilisateur(const String& ALogin, TypeUtilisateur& AUtilisateur) {
    TXiUtilisateur* utilisateurs = FGestion->XiUtilisateur();
    const Cardinal n = utilisateurs != nullptr ? utilisateurs->ChercherParLogin(ALogin) : 0;
    return n != 0 && utilisateurs->LireArticleSiExiste(n, AUtilisateur);
  }
  Integer Charge = RCB_Echec;

 private:
  Ref<TInstanciateurBaseUTIServeur> FInstanciateur{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> FGestion;
  Ref<IGestionUtilisateurConnecte> FConnecte;
};

}  // namespace e2e
