#pragma once
// The fixture of the file manager's tests: a temporary folder, the test instanciator and a
// manager of "SrvLicSV.profils" in that folder, made afresh by each call of Gestion().
#include <algorithm>
#include <filesystem>
#include <vector>

#include "application/dossiers/DossierSpecial.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/userbase_base/InstanciateurEssai.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

namespace essai {

class GestionBaseEssai : public DossierTemporaire {
 protected:
  Ref<TInstanciateurBasesEssai> FInstanciateur{Creer<TInstanciateurBasesEssai>()};
  TGestionnaireInvocateursMultiples FEvenements;

  Ref<TGestionBaseUtilisateurs> Gestion() {
    Ref<TGestionBaseUtilisateurs> g(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(FInstanciateur.get())), String(), nullptr, &FEvenements));
    g->SetNomFichier(Chemin("SrvLicSV.profils"));
    g->Instancier();
    return g;
  }
  // The names of the folder's files, sorted.
  std::vector<std::filesystem::path> Fichiers() const {
    std::vector<std::filesystem::path> r;
    for (const auto& e : std::filesystem::directory_iterator(FDossier)) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
  }
};

}  // namespace essai
