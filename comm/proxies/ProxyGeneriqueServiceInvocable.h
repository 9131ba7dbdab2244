#pragma once
// The one proxy class of every service: from the service description it hands callers a real
// interface of the service whose calls are written as bytes and sent through its invoker, and,
// bound to an implementation, replays received bytes as a call on it.
#include "comm/proxies/ServicesInvocables.h"
#include "foundation/invocation/ConcentrateurDInterface.h"

// Client-kind masks in use.
constexpr Cardinal TYPE_CLIENT_AMORCE = 0x80000000u;

class TProxyGeneriqueServiceInvocable : public TConcentrateurDInterface,
                                        public IProxyServiceInvocable,
                                        public IAvecInfoServiceInvocable {
  DECLARE_CLASS(TProxyGeneriqueServiceInvocable, TConcentrateurDInterface)
  INTERFACES(TProxyGeneriqueServiceInvocable, TConcentrateurDInterface, IProxyServiceInvocable, IAvecInfoServiceInvocable)

 public:
  // The description must be that of a service declared invocable in this program (matched by its
  // GUID); raises otherwise.
  TProxyGeneriqueServiceInvocable(Ref<IInfoServiceInvocable> AInfoService, Cardinal ATypesDeClient = TYPES_TOUS_CLIENTS,
                                  bool AAsynchronePossible = false);
  template <class I>
  static Ref<IProxyServiceInvocable> Pour(Cardinal ATypesDeClient = TYPES_TOUS_CLIENTS, bool AAsynchronePossible = false) {
    return Ref<IProxyServiceInvocable>(
        Creer<TProxyGeneriqueServiceInvocable>(TInfoServiceInvocableAuto::Pour<I>(), ATypesDeClient, AAsynchronePossible));
  }

  TGUID GetGuidService() override { return FGuidService; }
  Ref<IInterface> GetImplementation() override { return FImplementation; }
  void SetImplementation(const Ref<IInterface>& AImplementation) override { FImplementation = AImplementation; }
  Cardinal GetTypesDeClient() override { return FTypesDeClient; }
  bool GetAsynchronePossible() override { return FAsynchronePossible; }
  Ref<IInvocateurService> GetInvocateur() override { return FInvocateur; }
  void SetInvocateur(const Ref<IInvocateurService>& AInvocateur) override { FInvocateur = AInvocateur; }
  void Invoquer(Integer AIndiceMethode, IContexteSerialisation* AContexte, TBytes& AReponse,
                const TBytes& AParametres) override;
  Ref<IInfoServiceInvocable> GetInfoServiceInvocable() override { return InfoService(); }

  // True when no method of the service sends anything back.
  bool SansRetour() { return InfoService()->SansParametreSortant(true); }

  // A call of the synthesised interface: written, sent through the invoker, its reply read back
  // into the caller's variables.
  void Invoquer(int AIndiceMethode, TTrameAppel& ATrame) override;

 private:
  TInfoMethodeServiceInvocable& Methode(int AIndiceMethode);

  TGUID FGuidService;
  Ref<IInterface> FImplementation;
  Cardinal FTypesDeClient;
  bool FAsynchronePossible;
  Ref<IInvocateurService> FInvocateur;
};
