#pragma once
// The messaging profiles offered to the processes connected to the controller: an invocable service
// declared into a list of service proxies (interlocutor 8's), over IGestionProfilsMessagerie.
// Reading needs a logged-in connection; changing needs the supervisor logged in; calls of this
// process are not checked. Main thread only.
#include "application/messagerie/GestionProfilsMessagerie.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/invocation/InterfaceInvocable.h"

#define ISERVICEPROFILSMESSAGERIE_METHODES(M)                                                         \
  M(void, Noms, (std::vector<String> & ANoms), (SORTIE(ANoms)))                                       \
  M(bool, Lire, (const String& ANom, TypeProfilMessagerie& AProfil), (ANom, SORTIE(AProfil)))         \
  M(void, Enregistrer, (const TypeProfilMessagerie& AProfil), (AProfil))                              \
  M(bool, Supprimer, (const String& ANom), (ANom))
DECLARE_INTERFACE_INVOCABLE(IServiceProfilsMessagerie, "{3C7B1E52-8D4A-4F19-B6E2-5A0D9C7F1E84}",
                            ISERVICEPROFILSMESSAGERIE_METHODES)

class TServiceProfilsMessagerie : public TServiceInvocable, public IServiceProfilsMessagerie {
  DECLARE_CLASS(TServiceProfilsMessagerie, TServiceInvocable)
  INTERFACES(TServiceProfilsMessagerie, TServiceInvocable, IServiceProfilsMessagerie)

 public:
  // The list holds the service through its proxy.
  TServiceProfilsMessagerie(TListeProxiesServicesInvocables* AListe, Ref<IGestionProfilsMessagerie> AProfils)
      : TServiceInvocable(AListe), FProfils(std::move(AProfils)) {}

  void Noms(std::vector<String>& ANoms) override;
  bool Lire(const String& ANom, TypeProfilMessagerie& AProfil) override;
  void Enregistrer(const TypeProfilMessagerie& AProfil) override;
  bool Supprimer(const String& ANom) override;

 protected:
  ~TServiceProfilsMessagerie() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  void DefinirProxies() override;

 private:
  Ref<IGestionProfilsMessagerie> FProfils;
};
