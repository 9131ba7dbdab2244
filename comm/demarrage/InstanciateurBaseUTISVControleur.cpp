#include "comm/demarrage/InstanciateurBaseUTISVControleur.h"

#include "userbase/initiaux/CreationArticlesUtilisateurs.h"
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"

TInstanciateurBaseUTISVControleur::TInstanciateurBaseUTISVControleur()
    : TInstanciateurBaseUTI(ModeBaseReplication, false) {}

void TInstanciateurBaseUTISVControleur::CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase,
                                                   std::unique_ptr<TNetBaseUTI>& ANetBase) {
  std::unique_ptr<TBaseXiUTI> base(::Creer<TBaseXiUTI>(OptionModele(), AOption));
  DeclarerGestionnairesArticlesInitiauxControleur(
      *base, Ref<ICreationArticlesUtilisateurs>(
                 ::Creer<TCreationArticlesUtilisateursTables>(base->XiUtilisateurs(), base->XiGroupes())));
  ANetBase.reset(
      ::Creer<TNetBaseUTI>(Ref<IPersonnalisationNetBase>(static_cast<IPersonnalisationNetBase*>(this)), base.get()));
  ABase = std::move(base);
}
