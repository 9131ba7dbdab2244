#pragma once
// What start-up asks of the main update client (created through the controller's components under
// "TClientSvcMajGraphiquePrincipal" and published under IClientSvcMaj and IClientSvcMajPrincipal).
// Declared with the client that answers it, so that the client needs nothing of the executable.
#include "foundation/objets/Interface.h"

struct IDemarrageClientSvcMaj : IInterface {
  DECLARE_IID(IDemarrageClientSvcMaj, "{0B7D4E29-6C13-4F8A-9E52-D8A31C6F07B4}")
  // Looks for a pending update (consenting by itself when AAutomatique and the program runs as a
  // service); true when the program has been asked to end for its installation.
  virtual bool VerifierMiseAJourAuDemarrage(bool AAutomatique) = 0;
};
