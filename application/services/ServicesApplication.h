#pragma once
// TServicesApplication: the process-wide registry of application services, six lists, one per
// (trigger, priority), run by the main loop. Main thread only; no lock.
#include "foundation/support/ClasseFinalisable.h"
#include "application/services/ServiceKelvane.h"

class TServicesApplication : public TClasseFinalisable {
 public:
  // Takes AService out of every list, appends it to the list of (ADeclenchement, APriorite) and
  // activates it when asked. True when it was not registered before.
  static bool Ajouter(IServiceKelvane* AService, TypeDeclenchementServiceKelvane ADeclenchement,
                      TypePrioriteServiceKelvane APriorite, bool AActiver);
  // Removes the first registration found, trigger by trigger, priority by priority.
  static bool Enlever(IServiceKelvane* AService);
  // One round: priority by priority, over a copy of each list, invokes every active service that
  // is not already running and ANDs their answers (true with no service). Sortir always follows
  // Invoquer; an exception of a service ends the round and reaches the caller.
  static bool Invoquer(TypeDeclenchementServiceKelvane ADeclenchement);
  // Deactivates every registered service, which stays registered.
  static void Arreter();
  // Services registered under that trigger, all priorities.
  static int Nombre(TypeDeclenchementServiceKelvane ADeclenchement);

  static void Finaliser();
};
