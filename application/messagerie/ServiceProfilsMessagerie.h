#pragma once
// The messaging profiles offered to the processes connected to the controller: an invocable service
// declared into a list of service proxies (interlocutor 8's), forwarding to IGestionProfilsMessagerie.
// Reading needs a logged-in connection; changing needs the supervisor logged in; calls of this
// process are not checked; a refused call changes nothing. Main thread only.
#include "application/messagerie/GestionProfilsMessagerie.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/invocation/InterfaceInvocable.h"

class TListeProxiesServicesInvocables;

#define ISERVICEPROFILSMESSAGERIE_METHODES(M)                                                          \
  M(TArrayProfilMessagerie, RecupererListe, (), ())                                                    \
  M(void, AjouterProfil, (const TypeProfilMessagerie& AProfil), (AProfil))                             \
  M(void, ModifierProfil, (const String& AIdentifiant, const TypeProfilMessagerie& AProfil),           \
    (AIdentifiant, AProfil))                                                                           \
  M(void, SupprimerProfil, (const String& AIdentifiant), (AIdentifiant))
DECLARE_INTERFACE_INVOCABLE(IServiceProfilsMessagerie, "{1330864F-3299-43DA-BD1D-46D3CA183B87}",
                            ISERVICEPROFILSMESSAGERIE_METHODES)

class TServiceProfilsMessagerie : public TServiceInvocable, public IServiceProfilsMessagerie {
  DECLARE_CLASS(TServiceProfilsMessagerie, TServiceInvocable)
  INTERFACES(TServiceProfilsMessagerie, TServiceInvocable, IServiceProfilsMessagerie)

 public:
  // The list holds the service through its proxy.
  TServiceProfilsMessagerie(TListeProxiesServicesInvocables* AListeProxies, Ref<IGestionProfilsMessagerie> AGestion)
      : TServiceInvocable(AListeProxies), FGestion(std::move(AGestion)) {}

  TArrayProfilMessagerie RecupererListe() override;
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override;
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override;
  void SupprimerProfil(const String& AIdentifiant) override;

 protected:
  ~TServiceProfilsMessagerie() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  void DefinirProxies() override;

 private:
  Ref<IGestionProfilsMessagerie> FGestion;
};

// The service registered in the list; none without a list or when it holds none (the screens then
// behave as if there were no profiles).
Ref<IServiceProfilsMessagerie> ObtenirServiceProfilsMessagerie(const TListeProxiesServicesInvocables* AListeProxies);
