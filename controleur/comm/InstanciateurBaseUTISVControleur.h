#pragma once
// The controller's instanciator of user-base pairs: the live base (mode 1, its changes replicated)
// or a temporary one, each with its local service proxies, the built-in articles (users SPR and
// INV, the groups Administration, Modification and Consultation) made through the user and group
// services, and the network database over it; the live base is published under interlocutor 8.
#include "userbase/services/InstanciateurBaseUTIServeur.h"

class TInstanciateurBaseUTISVControleur : public TInstanciateurBaseUTIServeur {
  DECLARE_CLASS(TInstanciateurBaseUTISVControleur, TInstanciateurBaseUTIServeur)

 public:
  TInstanciateurBaseUTISVControleur();
};
