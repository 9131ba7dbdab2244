#pragma once
// The one proxy class of every service: from the service description it hands callers a real
// interface of the service whose calls are written as bytes and sent through its invoker, and,
// bound to an implementation, replays received bytes as a call on it.
#include "comm/proxies/ServicesInvocables.h"
#include "foundation/invocation/ConcentrateurDInterface.h"
#include "foundation/serialisation/ObjetSerialisable.h"

// Client-kind masks in use.
constexpr Cardinal TYPE_CLIENT_AMORCE = 0x80000000u;

class TProxyGeneriqueServiceInvocable;

// The generated interface of a proxy: every call of the service's own methods goes to the proxy's
// marshalling; queries and counting are the proxy's.
class TConcentrateurServiceInvocable : public TConcentrateurDInterface {
  DECLARE_CLASS(TConcentrateurServiceInvocable, TConcentrateurDInterface)

 public:
  explicit TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable* AProxy)
      : TConcentrateurDInterface(false), FProxy(AProxy) {}
  void Invoquer(int AIndiceMethode, TTrameAppel& ATrame) override;
  HRESULT QueryInterfaceSynthetisee(const TGUID& AIid, void** AObj) override;
  Integer AddRefSynthetisee() override;
  Integer ReleaseSynthetisee() override;

 private:
  TProxyGeneriqueServiceInvocable* FProxy;  // owns this concentrator
};

// Serialised as the service GUID, AsynchronePossible, then the whole description; the client-kind
// mask and the invoker do not travel.
class TProxyGeneriqueServiceInvocable : public TObjetSerialisable,
                                        public IProxyServiceInvocable,
                                        public IAvecInfoServiceInvocable,
                                        public IFSPourTrace {
  DECLARE_CLASS(TProxyGeneriqueServiceInvocable, TObjetSerialisable)

 public:
  // Read from a stream: all client kinds, no service until its description is read.
  TProxyGeneriqueServiceInvocable() : TObjetSerialisable(true) {}
  explicit TProxyGeneriqueServiceInvocable(bool) : TProxyGeneriqueServiceInvocable() {}
  // The description must be that of a service declared invocable in this program (matched by its
  // GUID); raises otherwise.
  TProxyGeneriqueServiceInvocable(Ref<IInfoServiceInvocable> AInfoService, Cardinal ATypesDeClient = TYPES_TOUS_CLIENTS,
                                  bool AAsynchronePossible = false);
  template <class I>
  static Ref<IProxyServiceInvocable> Pour(Cardinal ATypesDeClient = TYPES_TOUS_CLIENTS, bool AAsynchronePossible = false) {
    return Ref<IProxyServiceInvocable>(
        Creer<TProxyGeneriqueServiceInvocable>(TInfoServiceInvocableAuto::Pour<I>(), ATypesDeClient, AAsynchronePossible));
  }

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TObjetSerialisable::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return TObjetSerialisable::_AddRef(); }
  Integer _Release() override { return TObjetSerialisable::_Release(); }

  TGUID GetGuidService() override { return FGuidService; }
  Ref<IInterface> GetImplementation() override { return FImplementation; }
  void SetImplementation(const Ref<IInterface>& AImplementation) override { FImplementation = AImplementation; }
  Cardinal GetTypesDeClient() override { return FTypesDeClient; }
  bool GetAsynchronePossible() override { return FAsynchronePossible; }
  Ref<IInvocateurService> GetInvocateur() override { return FInvocateur; }
  void SetInvocateur(const Ref<IInvocateurService>& AInvocateur) override { FInvocateur = AInvocateur; }
  void Invoquer(Integer AIndiceMethode, IContexteSerialisation* AContexte, TBytes& AReponse,
                const TBytes& AParametres) override;
  Ref<IInfoServiceInvocable> GetInfoServiceInvocable() override { return FInfoService; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The sections "Classe", "Service" and "AsynchronePossible", then the description's trace.
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // True when no method of the service sends anything back.
  bool SansRetour() { return FInfoService->SansParametreSortant(true); }

  // A call of the generated interface: written, sent through the invoker, its reply read back
  // into the caller's variables.
  void InvoquerClient(int AIndiceMethode, TTrameAppel& ATrame);

 protected:
  // Its own interfaces, then the service GUID answered with the generated interface.
  bool ChercherInterface(const TGUID& AIid, void** AObj) override;

 private:
  void Installer(Ref<IInfoServiceInvocable> AInfoService);
  TInfoMethodeServiceInvocable& Methode(int AIndiceMethode);

  TGUID FGuidService;
  Ref<IInterface> FImplementation;
  Cardinal FTypesDeClient = TYPES_TOUS_CLIENTS;
  bool FAsynchronePossible = false;
  Ref<IInvocateurService> FInvocateur;
  Ref<IInfoServiceInvocable> FInfoService;
  TPossede<TConcentrateurServiceInvocable> FConcentrateur;
};
