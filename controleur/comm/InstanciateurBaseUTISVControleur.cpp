/*
 * Extends the inherited creation of a base pair with one step, attaching the rights hook to the
 * network database.
 */
#include "controleur/comm/InstanciateurBaseUTISVControleur.h"

#include "admin/droits/InterventionsBaseUtilisateurs.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"

TInstanciateurBaseUTISVControleur::TInstanciateurBaseUTISVControleur()
    : TInstanciateurBaseUTIServeur(ModeBaseReplication) {}

void TInstanciateurBaseUTISVControleur::CreerPaire(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase,
                                                   std::unique_ptr<TNetBaseUTI>& ANetBase) {
  TInstanciateurBaseUTIServeur::CreerPaire(AOption, ABase, ANetBase);
  // Needs both pointers set by the inherited call; the hook gets a bare pointer, ownership staying
  // with ABase.
  ANetBase->SetInterventions(
      Ref<IInterventionsBaseUtilisateurs>(::Creer<TInterventionsBaseUtilisateursSV>(ABase.get())));
}
