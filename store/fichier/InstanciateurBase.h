#pragma once
// The customisation of a network database (IPersonnalisationNetBase: what varies from one kind of
// base to another: its serialisation context, file object, open modes, work session, formatter
// classes) and its instantiator (IInstanciateurBase), which builds a base and publishes it to the
// services: at most one base is published at a time. TCustomInstanciateurBase gives the defaults;
// each kind of base supplies its file object and its instantiation.
#include <memory>

#include "store/fichier/NetBaseTrans.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"
#include "store/netbase/NetSessionDeTravail.h"

struct IPersonnalisationNetBase : IInterface {
  DECLARE_IID(IPersonnalisationNetBase, "{45DFB8A5-6756-4C53-9ECA-E6CB874A16B4}")
  virtual Ref<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ABase) = 0;
  virtual std::unique_ptr<TFichierNetBase> CreerFichierNetBase(TNetBase* ABase) = 0;
  virtual void GetModesOuverture(TNetBase* ABase, TModeOuvertureFichierDynArray& AModes) = 0;
  virtual Ref<ISessionDeTravail> CreerSessionDeTravail(Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire, TNetBase* ABase,
                                                      Ref<IControleBase> AControle) = 0;
  // The corrective patches and the post-read check of the base; none by default.
  virtual Ref<IInterface> GetCorrectifs(TNetBase* ABase) = 0;
  virtual Ref<IInterface> GetControlePostLecture(TNetBase* ABase) = 0;
  // When the content is reset.
  virtual void ReinitialiserContenu(TNetBase* ABase) = 0;
  // After a read: publishes the base unless it is in its own simulation state.
  virtual void PublierSiPossible(TNetBase* ABase) = 0;
  virtual void Depublier(TNetBase* ABase) = 0;
  // Before the base is emptied.
  virtual void AvantVidage(TNetBase* ABase) = 0;
  // The formatter classes of the base's file; none by default.
  virtual TListeNetFormatterClass* GetListeNetFormatterClass() = 0;
  virtual Integer GetVerification(TBaseXi* AModele) = 0;
  virtual bool GetOptionFinale() = 0;
};

// What a published base is bound to: the services that take its local proxies and its
// serialisation context.
struct ICibleServicesBase : IInterface {
  DECLARE_IID(ICibleServicesBase, "{9A4C2E71-5B3D-4F08-8E16-C7D2A9B05F34}")
  virtual void AjouterListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) = 0;
  virtual void RetirerListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) = 0;
  virtual void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) = 0;
};

struct IInstanciateurBase : IInterface {
  DECLARE_IID(IInstanciateurBase, "{306B57BD-4EEB-472F-A0ED-86CC50A73444}")
  // Builds the base (owned by the caller).
  virtual std::unique_ptr<TNetBaseTrans> Instancier() = 0;
  virtual TNetBase* GetBasePubliee() = 0;
  // Publishes the base, or withdraws the published one (none). "Impossible de publier deux
  // bases" when another base is published.
  virtual void PublierBase(TNetBase* ABase) = 0;
};

class TCustomInstanciateurBase : public TObjetInterfacable, public IPersonnalisationNetBase, public IInstanciateurBase {
  DECLARE_CLASS(TCustomInstanciateurBase, TObjetInterfacable)
  INTERFACES(TCustomInstanciateurBase, TObjetInterfacable, IPersonnalisationNetBase, IInstanciateurBase)

 public:
  // AGereProxies: publishing a base also hands its local proxy list to the services.
  explicit TCustomInstanciateurBase(bool AGereProxies = true) : TObjetInterfacable(true), FGereProxies(AGereProxies) {}

  // A TContexteSerialisationNetBase of the base.
  Ref<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ABase) override;
  // One mode: read-write.
  void GetModesOuverture(TNetBase* ABase, TModeOuvertureFichierDynArray& AModes) override { AModes = {GOF_LectureEcriture}; }
  // A TNetSessionDeTravail over the manager and the control of the base.
  Ref<ISessionDeTravail> CreerSessionDeTravail(Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire, TNetBase* ABase,
                                              Ref<IControleBase> AControle) override;
  Ref<IInterface> GetCorrectifs(TNetBase*) override { return nullptr; }
  Ref<IInterface> GetControlePostLecture(TNetBase*) override { return nullptr; }
  void ReinitialiserContenu(TNetBase*) override {}
  void PublierSiPossible(TNetBase* ABase) override;
  // Withdraws the base when it is the published one, then removes the proxy list of its model's
  // client/server manager from the services.
  void Depublier(TNetBase* ABase) override;
  void AvantVidage(TNetBase*) override {}
  TListeNetFormatterClass* GetListeNetFormatterClass() override { return nullptr; }
  Integer GetVerification(TBaseXi*) override { return 0; }
  bool GetOptionFinale() override { return true; }

  TNetBase* GetBasePubliee() override { return FBasePubliee; }
  void PublierBase(TNetBase* ABase) override;

  bool GereProxies() const { return FGereProxies; }

 protected:
  // The services a published base is bound to; none: nothing to bind.
  virtual Ref<ICibleServicesBase> GetCibleServices() { return nullptr; }

 private:
  bool FGereProxies;
  TNetBase* FBasePubliee = nullptr;
};
