/*
 * Carries out one pass over the storage and raises the error event only when the subclass returns
 * an element.
 */
#include "application/services/ServiceKelvaneAncienneFacon.h"

TServiceKelvaneAncienneFacon::TServiceKelvaneAncienneFacon(TStockageDonnees* AStockage, bool APossedeStockage)
    : FStockage(AStockage),
      FPossedeStockage(APossedeStockage),
      FSurErreurService(static_cast<IInvocateurMultiple<TypeProcSurErreurService>*>(
          Creer<TObjInvocateurMultiplePtrMethode<IResultat*>>())) {}

TServiceKelvaneAncienneFacon::~TServiceKelvaneAncienneFacon() {
  // A storage that is not owned must outlive the service.
  if (FPossedeStockage) delete FStockage;
}

bool TServiceKelvaneAncienneFacon::Executer() {
  if (FStockage != nullptr) FStockage->Nettoyer();
  const Ref<IResultat> element = ElementEnErreur();
  // The handlers receive a plain pointer; element keeps the object alive while they run.
  if (element) FSurErreurService->Instance()(element.get());
  return true;
}
