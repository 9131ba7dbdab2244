#pragma once
// The instanciator of user bases on the server side: each pair it makes (base and network
// database, for any option word) gets its list of local service proxies and its notification
// invoker; the pair of option word 0 is then published, its list registered with the broadcast
// interlocutor of the published user base (8). A second base to publish raises "Impossible de
// publier deux bases". A pair of another option word (a temporary base of an import or a merge)
// is never published, not even after it reads a file or a stream.
#include "userbase/instanciation/InstanciateurBaseUTI.h"
#include "userbase/netbase/InstanciateurBasesUTI.h"

// The interlocutor identifier of the published user base.
constexpr Integer kInterlocuteurBasePubliee = 8;

class TInstanciateurBaseUTIServeur : public TInstanciateurBaseUTI, public IInstanciateurBasesUTI {
  DECLARE_CLASS(TInstanciateurBaseUTIServeur, TInstanciateurBaseUTI)
  INTERFACES(TInstanciateurBaseUTIServeur, TInstanciateurBaseUTI, IInstanciateurBasesUTI)

 public:
  // AOption: the mode byte of every user base it creates.
  explicit TInstanciateurBaseUTIServeur(Byte AOption) : TInstanciateurBaseUTI(AOption, true) {}

  // Creates the pair, runs ApresCreationBases, then publishes it for option word 0.
  void CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) override;
  // Pairs are made through CreerBases.
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }
  // Only the pair of option word 0 is published again after a read: reading into a temporary
  // pair (an import, a working copy) leaves the published base in place.
  void PublierSiPossible(TNetBase* ABase) override;

 protected:
  // The base and its network database.
  virtual void CreerPaire(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase);
  // The list of local proxies handed to the network database, the multi-invoker manager reset and
  // the notification invoker (client kind 16); the built-in articles are then made through the
  // user and group services.
  virtual void ApresCreationBases(Cardinal AOption, TBaseXiUTI& ABase, TNetBaseUTI& ANetBase);
  // The interlocutor registered under 8, as the target of the published base.
  Ref<ICibleServicesBase> GetCibleServices() override;
};
