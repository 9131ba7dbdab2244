#pragma once
// TServiceKelvaneNonReentrant: the base of application services that refuse re-entrance: while
// one invocation runs (a service whose work pumps messages re-enters the loop), later rounds
// skip it.
#include "foundation/objets/ObjetInterfacable.h"
#include "application/services/ServiceKelvane.h"

class TServiceKelvaneNonReentrant : public TObjetInterfacable, public IServiceKelvane {
  DECLARE_CLASS(TServiceKelvaneNonReentrant, TObjetInterfacable)
  INTERFACES(TServiceKelvaneNonReentrant, TObjetInterfacable, IServiceKelvane)

 public:
  TServiceKelvaneNonReentrant() : TObjetInterfacable(true) {}

  bool GetServiceActif() override { return FActif; }
  void SetServiceActif(bool AActif) override { FActif = AActif; }
  bool Invoquer() override { return Executer(); }
  bool EntrerSiLibre() override;
  void Sortir() override { --FCompteurEntrees; }

 protected:
  // The work of one invocation; true when nothing is left for this round.
  virtual bool Executer() = 0;

 private:
  bool FActif = false;
  Integer FCompteurEntrees = 0;
};
