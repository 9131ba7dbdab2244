#pragma once
// The controller's instanciator of user-base pairs: the live base (mode 1, its changes replicated)
// or a temporary one, with the controller's built-in article managers (users SPR and INV, the
// groups Administration, Modification and Consultation) registered on the object model, and the
// network database over it.
#include "userbase/instanciation/InstanciateurBaseUTI.h"
#include "userbase/netbase/InstanciateurBasesUTI.h"

class TInstanciateurBaseUTISVControleur : public TInstanciateurBaseUTI, public IInstanciateurBasesUTI {
  DECLARE_CLASS(TInstanciateurBaseUTISVControleur, TInstanciateurBaseUTI)
  INTERFACES(TInstanciateurBaseUTISVControleur, TInstanciateurBaseUTI, IInstanciateurBasesUTI)

 public:
  TInstanciateurBaseUTISVControleur();
  // The pair is made by CreerBases only.
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }
  void CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) override;
};
