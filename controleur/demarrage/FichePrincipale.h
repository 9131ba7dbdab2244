#pragma once
// The main window as start-up drives it, answered by the component registered as
// "TFormServeurLicences": the network server attached, the window shown, then the end of the
// start-up handed to it (the lock engaged and the controller activated when its rules say so).
#include "foundation/objets/Interface.h"

struct IFichePrincipaleControleur : IInterface {
  DECLARE_IID(IFichePrincipaleControleur, "{58A1A063-4FAF-438D-AF67-F27D7CE8B7EB}")
  // AServeur: the published server (IServeur).
  virtual void AttacherServeur(IInterface* AServeur) = 0;
  virtual void Montrer() = 0;
  // AActiver false: the controller stays out of service (its port was found taken, which start-up
  // said), until the window's "Activer le contrôleur".
  virtual void TerminerDemarrage(bool AActiver) = 0;
};
