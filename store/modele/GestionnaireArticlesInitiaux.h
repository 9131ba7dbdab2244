#pragma once
// Managers of the built-in ("initial") articles of a table, such as the supervisor and guest users
// of the user base.
#include "foundation/objets/ObjetInterfacable.h"

struct IGestionnaireArticlesInitiaux : IInterface {
  DECLARE_IID(IGestionnaireArticlesInitiaux, "{33E56BCF-ECEB-4121-A218-BF88F4489639}")
  virtual void PreparerArticlesInitiaux(bool AOption) = 0;
  virtual void CreerArticlesInitiaux(bool AOption) = 0;
  // ANombreAvant: the table's live count before the creation.
  virtual void CompleterArticlesInitiaux(Cardinal ANombreAvant) = 0;
};

// The base implementation: each step does nothing.
class TGestionnaireArticlesInitiaux : public TObjetInterfacable, public IGestionnaireArticlesInitiaux {
  DECLARE_CLASS(TGestionnaireArticlesInitiaux, TObjetInterfacable)
  INTERFACES(TGestionnaireArticlesInitiaux, TObjetInterfacable, IGestionnaireArticlesInitiaux)

 public:
  TGestionnaireArticlesInitiaux() : TObjetInterfacable(true) {}
  void PreparerArticlesInitiaux(bool AOption) override {}
  void CreerArticlesInitiaux(bool AOption) override {}
  void CompleterArticlesInitiaux(Cardinal ANombreAvant) override {}
};
