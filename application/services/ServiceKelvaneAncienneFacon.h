#pragma once
// TServiceKelvaneAncienneFacon: a non-re-entrant service over a storage (often per thread): each
// execution cleans the storage, asks the subclass for its element in error and, when there is
// one, raises the service's error event with it.
#include <memory>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/serialisation/Resultat.h"
#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/StockageDonnees.h"

using TypeProcSurErreurService = TEvenement<IResultat*>;

class TServiceKelvaneAncienneFacon : public TServiceKelvaneNonReentrant {
  DECLARE_CLASS(TServiceKelvaneAncienneFacon, TServiceKelvaneNonReentrant)

 public:
  // Owns AStockage when APossedeStockage (a storage created for it).
  TServiceKelvaneAncienneFacon(TStockageDonnees* AStockage, bool APossedeStockage);
  ~TServiceKelvaneAncienneFacon() override;

  TStockageDonnees* Stockage() const { return FStockage; }
  // The multicast error event.
  IInvocateurMultiple<TypeProcSurErreurService>* SurErreurService() const { return FSurErreurService.get(); }

 protected:
  // Nettoyer, ElementEnErreur, then the error event with it; answers true.
  bool Executer() override;
  // The element to report, or none.
  virtual Ref<IResultat> ElementEnErreur() = 0;

 private:
  TStockageDonnees* FStockage;
  bool FPossedeStockage;
  Ref<IInvocateurMultiple<TypeProcSurErreurService>> FSurErreurService;
};
