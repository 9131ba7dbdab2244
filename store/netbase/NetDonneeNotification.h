#pragma once
// "NOTIFICATIONS": the datum to which calls of the base's multicast notifications are addressed
// ("NO" commands), so that other processes replay them. It has no content in the base file; it
// keeps the object model's client/server multicast-invoker manager, through which it replays.
#include <utility>
#include <vector>

#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"
#include "store/netbase/NetDonnee.h"

constexpr const char16_t* kNomNetDonneeNotification = u"NOTIFICATIONS";

class TNetDonneeNotification : public TNetDonneeSansContenu {
  DECLARE_CLASS(TNetDonneeNotification, TNetDonneeSansContenu)

 public:
  // AGestionnaire: the object model's manager (none when the client/server layer installed none).
  TNetDonneeNotification(TObject* ABase, Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire)
      : TNetDonneeSansContenu(ABase, kNomNetDonneeNotification), FGestionnaire(std::move(AGestionnaire)) {}

  const Ref<IGestionnaireInvocateursMultiplesCS>& Gestionnaire() const { return FGestionnaire; }

  // Declares a notification interface of the base: only calls of declared interfaces are
  // replayed. The interface must be declared invocable (raises otherwise).
  void DeclarerInterfaceNotification(const TGUID& AGuid);
  template <class I>
  void DeclarerInterfaceNotification() {
    DeclarerInterfaceNotification(I::iid);
  }
  bool EstInterfaceDeclaree(const TGUID& AGuid) const;

  // Replays a "NO" command: InvoquerViaProxy of the manager with the GUID, the method number and
  // the parameter bytes (no annex, no context); the result bytes are dropped. A GUID the program
  // did not declare as a notification interface, or a method number that is not one of its own
  // methods, is refused (the error) and nothing is called: the GUID and the number come from the
  // wire. Without manager, nothing. A command of another kind, or an exception of the call,
  // becomes the error.
  void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) override;

 private:
  Ref<IGestionnaireInvocateursMultiplesCS> FGestionnaire;
  // The declared interfaces and their method counts (the three of IInterface included).
  std::vector<std::pair<TGUID, int>> FInterfaces;
};
