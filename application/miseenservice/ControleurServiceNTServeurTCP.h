#pragma once
// The guard against a second controller beside the installed service: while it lives it refuses
// every activation of the server it watches when the program does not run as the service and the
// controller's service is installed (its unit file exists), raising the non-recoverable
// EErreurMiseEnServiceServiceNTPresent. Published as IControleurServiceNT, which has no operation
// of its own. Unsubscribes at destruction; the server's event manager must outlive it.
// Main thread only.
#include <functional>

#include "comm/clientserveur/EvenementsClientServeur.h"
#include "foundation/objets/ObjetInterfacable.h"

struct IControleurServiceNT : IInterface {
  DECLARE_IID(IControleurServiceNT, "{85A44470-A24B-4F46-A914-5AE4009597CD}")
};

class TControleurServiceNT : public TObjetInterfacable, public IControleurServiceNT {
  DECLARE_CLASS(TControleurServiceNT, TObjetInterfacable)
  INTERFACES(TControleurServiceNT, TObjetInterfacable, IControleurServiceNT)

 protected:
  TControleurServiceNT() : TObjetInterfacable(true) {}
  ~TControleurServiceNT() override = default;
};

class TControleurServiceNTServeurTCP : public TControleurServiceNT {
  DECLARE_CLASS(TControleurServiceNTServeurTCP, TControleurServiceNT)

 public:
  // What the guard asks: does the program run as the service, is the service installed. By
  // default the service machinery's answers.
  struct TEtatService {
    std::function<bool()> EstLance;
    std::function<bool()> EstInstalle;
  };

  explicit TControleurServiceNTServeurTCP(TGestionnaireInvocateursMultiples& AEvenementsServeur,
                                          TEtatService AEtat = {});

 protected:
  ~TControleurServiceNTServeurTCP() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void SurQueryActivation(const TEvenementQueryActivation_Marque*, TypeContexteActivation& AContexte);

  TGestionnaireInvocateursMultiples& FEvenements;
  TEtatService FEtat;
};
