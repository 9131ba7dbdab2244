#pragma once
// "NOTIFICATIONS": the datum to which calls of the base's multicast notifications are addressed
// ("NO" commands), so that other processes replay them. It has no content in the base file; it
// keeps the object model's client/server multicast-invoker manager, through which it replays.
#include "comm/interfaces/GestionnaireInvocateursMultiplesCS.h"
#include "store/netbase/NetDonnee.h"

constexpr const char16_t* kNomNetDonneeNotification = u"NOTIFICATIONS";

class TNetDonneeNotification : public TNetDonneeSansContenu {
  DECLARE_CLASS(TNetDonneeNotification, TNetDonneeSansContenu)

 public:
  // AGestionnaire: the object model's manager (none when the client/server layer installed none).
  TNetDonneeNotification(TObject* ABase, Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire)
      : TNetDonneeSansContenu(ABase, kNomNetDonneeNotification), FGestionnaire(std::move(AGestionnaire)) {}

  const Ref<IGestionnaireInvocateursMultiplesCS>& Gestionnaire() const { return FGestionnaire; }

  // Replays a "NO" command: InvoquerViaProxy of the manager with the GUID, the method number and
  // the parameter bytes (no annex, no context); the result bytes are dropped. Without manager,
  // nothing. A command of another kind, or an exception of the call, becomes the error.
  void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) override;

 private:
  Ref<IGestionnaireInvocateursMultiplesCS> FGestionnaire;
};
