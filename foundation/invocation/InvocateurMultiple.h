#pragma once
// Multicast invokers: for an invocable interface or an event type, one object whose instance,
// when called, forwards the call with the same arguments to every subscriber, in subscription
// order, to a snapshot taken at the call. Suspensions nest; a subscriber's exception ends the
// delivery and reaches the caller. Used from the main thread only (debug builds check it).
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/invocation/ConcentrateurDInterface.h"

// A method pointer: the object and the code to call on it. Equal when both are equal.
template <class... A>
struct TEvenement {
  void* Data = nullptr;
  void (*Code)(void* AData, A... AArgs) = nullptr;

  explicit operator bool() const { return Code != nullptr; }
  void operator()(A... AArgs) const {
    if (Code) Code(Data, AArgs...);
  }
  friend bool operator==(const TEvenement& X, const TEvenement& Y) { return X.Data == Y.Data && X.Code == Y.Code; }

  // The event that calls AMethode on AObjet.
  template <auto AMethode, class C>
  static TEvenement De(C* AObjet) {
    return {AObjet, [](void* d, A... a) { (static_cast<C*>(d)->*AMethode)(a...); }};
  }
};

namespace detail {
template <class T>
struct EstEvenement : std::false_type {};
template <class... A>
struct EstEvenement<TEvenement<A...>> : std::true_type {};
}  // namespace detail

// The multicast interface of an interface type or an event type: the instance to call, add,
// remove, suspend, resume.
template <class T, class = void>
struct IInvocateurMultiple;

template <class I>
struct IInvocateurMultiple<I, std::enable_if_t<std::is_base_of_v<IInterface, I>>> : IInterface {
  virtual Ref<I> Instance() = 0;
  virtual void AjouterAbonne(I* AAbonne) = 0;
  virtual void RetirerAbonne(I* AAbonne) = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;

 protected:
  ~IInvocateurMultiple() = default;
};

template <class E>
struct IInvocateurMultiple<E, std::enable_if_t<detail::EstEvenement<E>::value>> : IInterface {
  virtual E Instance() = 0;
  virtual void AjouterAbonne(const E& AAbonne) = 0;
  virtual void RetirerAbonne(const E& AAbonne) = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;

 protected:
  ~IInvocateurMultiple() = default;
};

class TObjInvocateurMultipleInterface;

// The concentrator of an interface multicast: every call of the service's own methods goes to
// its multicast object.
class TConcentrateurInvocateurMultiple : public TConcentrateurDInterface {
  DECLARE_CLASS(TConcentrateurInvocateurMultiple, TConcentrateurDInterface)

 public:
  explicit TConcentrateurInvocateurMultiple(TObjInvocateurMultipleInterface* AMulticast)
      : TConcentrateurDInterface(false), FMulticast(AMulticast) {}
  void Invoquer(int AIndiceMethode, TTrameAppel& ATrame) override;

 private:
  TObjInvocateurMultipleInterface* FMulticast;  // not counted: it owns this concentrator
};

// The multicast of an interface: subscribers are held as the interface of the service.
class TObjInvocateurMultipleInterface : public TObjetInterfacable, public IAvecInfoServiceInvocable {
  DECLARE_CLASS(TObjInvocateurMultipleInterface, TObjetInterfacable)
  INTERFACES(TObjInvocateurMultipleInterface, TObjetInterfacable, IAvecInfoServiceInvocable)

 public:
  explicit TObjInvocateurMultipleInterface(Ref<IInfoServiceInvocable> AInfoService);
  ~TObjInvocateurMultipleInterface() override;

  Ref<IInfoServiceInvocable> GetInfoServiceInvocable() override { return FInfoService; }
  // The synthesised interface of the service; it shares this object's count.
  Ref<IInterface> InstanceInterface() { return FConcentrateur->GetInterfaceConcentree(); }
  // Appends unless the very same interface pointer is subscribed.
  void AjouterAbonneInterface(IInterface* AAbonne);
  // Removes its first occurrence; one never subscribed is ignored.
  void RetirerAbonneInterface(IInterface* AAbonne);
  void SuspendreDiffusion() { ++FSuspension; }
  void ReprendreDiffusion() { --FSuspension; }
  Integer Suspension() const { return FSuspension; }

  void InvoquerAbonnes(int AIndiceMethode, TTrameAppel& ATrame);

 private:
  std::vector<Ref<IInterface>> FAbonnes;
  TPossede<TConcentrateurInvocateurMultiple> FConcentrateur;
  Ref<IInfoServiceInvocable> FInfoService;
  Integer FSuspension = 0;
};

template <class I>
class TObjInvocateurMultipleInterfaceDe final : public TObjInvocateurMultipleInterface, public IInvocateurMultiple<I> {
 public:
  using TObjInvocateurMultipleInterface::TObjInvocateurMultipleInterface;
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TObjInvocateurMultipleInterface::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return TObjInvocateurMultipleInterface::_AddRef(); }
  Integer _Release() override { return TObjInvocateurMultipleInterface::_Release(); }

  Ref<I> Instance() override { return Ref<I>::Adopt(static_cast<I*>(InstanceInterface().Detach())); }
  void AjouterAbonne(I* AAbonne) override { AjouterAbonneInterface(AAbonne); }
  void RetirerAbonne(I* AAbonne) override { RetirerAbonneInterface(AAbonne); }
  void Suspendre() override { SuspendreDiffusion(); }
  void Reprendre() override { ReprendreDiffusion(); }
};

// The multicast of an event type: handlers are method pointers.
template <class... A>
class TObjInvocateurMultiplePtrMethode final : public TObjetInterfacable, public IInvocateurMultiple<TEvenement<A...>> {
  using E = TEvenement<A...>;

 public:
  TObjInvocateurMultiplePtrMethode() : TObjetInterfacable(true) {
    FInstance.Data = this;
    FInstance.Code = [](void* d, A... a) { static_cast<TObjInvocateurMultiplePtrMethode*>(d)->InvoquerGestionnaires(a...); };
  }
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TObjetInterfacable::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return TObjetInterfacable::_AddRef(); }
  Integer _Release() override { return TObjetInterfacable::_Release(); }

  E Instance() override { return FInstance; }
  void AjouterAbonne(const E& AAbonne) override {
    for (const E& e : FGestionnaires)
      if (e == AAbonne) return;
    FGestionnaires.push_back(AAbonne);
  }
  void RetirerAbonne(const E& AAbonne) override {
    for (auto it = FGestionnaires.begin(); it != FGestionnaires.end(); ++it)
      if (*it == AAbonne) {
        FGestionnaires.erase(it);
        return;
      }
  }
  void Suspendre() override { ++FSuspension; }
  void Reprendre() override { --FSuspension; }

  void InvoquerGestionnaires(A... AArgs) {
    if (FSuspension != 0) return;
    Ref<IInterface> garde(AsIInterface());
    const std::vector<E> instantane = FGestionnaires;
    for (const E& e : instantane) e(AArgs...);
  }

 private:
  std::vector<E> FGestionnaires;
  E FInstance;
  Integer FSuspension = 0;
};

namespace detail {
// The multicast of interface I, as the IInterface of its IInvocateurMultiple<I>.
template <class I>
IInterface* CreerInvocateurMultiple(Ref<IInfoServiceInvocable> AInfoService) {
  return static_cast<IInvocateurMultiple<I>*>(Creer<TObjInvocateurMultipleInterfaceDe<I>>(std::move(AInfoService)));
}
}  // namespace detail

// Cache of multicast objects, one per type: two requests for one interface type (or one GUID)
// give the same object.
class TGestionnaireInvocateursMultiples {
 public:
  template <class T>
  Ref<IInvocateurMultiple<T>> GetInvocateur() {
    const std::type_index cle(typeid(T));
    auto it = FDictParTypeInfo.find(cle);
    if (it == FDictParTypeInfo.end()) {
      Ref<IInterface> cree;
      if constexpr (detail::EstEvenement<T>::value) {
        cree = CreerEvenement<T>();
      } else {
        cree = GetInvocateurParInfoService(TInfoServiceInvocableAuto::Pour<T>());
      }
      it = FDictParTypeInfo.emplace(cle, cree).first;
    }
    // The cached interface is the IInterface of an IInvocateurMultiple<T> created for this type.
    return Ref<IInvocateurMultiple<T>>(static_cast<IInvocateurMultiple<T>*>(it->second.get()));
  }

  // The multicast cached under the description's GUID, created for it when missing. Its
  // IInterface is that of the IInvocateurMultiple of the described interface.
  Ref<IInterface> GetInvocateurParInfoService(Ref<IInfoServiceInvocable> AInfoService);

 private:
  template <class E>
  struct ObjetEvenement;
  template <class... A>
  struct ObjetEvenement<TEvenement<A...>> {
    using Type = TObjInvocateurMultiplePtrMethode<A...>;
  };
  template <class E>
  static Ref<IInterface> CreerEvenement() {
    return Ref<IInterface>(static_cast<IInvocateurMultiple<E>*>(Creer<typename ObjetEvenement<E>::Type>()));
  }
  std::unordered_map<std::type_index, Ref<IInterface>> FDictParTypeInfo;
  std::unordered_map<TGUID, Ref<IInterface>> FDictParGuid;
};
