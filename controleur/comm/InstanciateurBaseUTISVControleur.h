#pragma once
// The controller's instanciator of user-base pairs: the live base (mode 1, its changes replicated)
// or a temporary one, each with its local service proxies, the built-in articles (users SPR and
// INV, the groups Administration, Modification and Consultation) made through the user and group
// services, the network database over it, and the controller's rights hook on that database (the
// administration group at full rights, older stored rights brought up to date as a file is read);
// the live base is published under interlocutor 8.
#include "userbase/services/InstanciateurBaseUTIServeur.h"

class TInstanciateurBaseUTISVControleur : public TInstanciateurBaseUTIServeur {
  DECLARE_CLASS(TInstanciateurBaseUTISVControleur, TInstanciateurBaseUTIServeur)

 public:
  TInstanciateurBaseUTISVControleur();

 protected:
  void CreerPaire(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) override;
};
