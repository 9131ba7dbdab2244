#pragma once
// The interface concentrator: hands out a real interface of any declared invocable service whose
// every call reaches one virtual operation, Invoquer, with the method number and the captured
// frame; AppelerMethode replays such a frame on a real implementation.
#include "foundation/invocation/InterfaceInvocableBase.h"

class TConcentrateurDInterface : public TObjetInterfacable, public IRepartiteurAppels {
  DECLARE_CLASS(TConcentrateurDInterface, TObjetInterfacable)

 public:
  explicit TConcentrateurDInterface(bool ADetruireAZero = false) : TObjetInterfacable(ADetruireAZero) {}
  ~TConcentrateurDInterface() override;

  // Keeps the description and builds the synthesised interface; raises when the service was
  // never declared invocable in this program.
  void Initialiser(Ref<IInfoServiceInvocable> AInfoService);
  Ref<IInfoServiceInvocable> InfoService() const { return FInfoService; }
  // The synthesised interface (counted: it shares the concentrator's count).
  Ref<IInterface> GetInterfaceConcentree();
  // Replays a captured call on ACible, an interface of the described service.
  void AppelerMethode(IInterface* ACible, int AIndiceMethode, const TTrameAppel& ATrame) const;

  // Calls of the service's own methods (numbers 3 and up); nothing by default.
  void Invoquer(int AIndiceMethode, TTrameAppel& ATrame) override {}
  HRESULT QueryInterfaceSynthetisee(const TGUID& AIid, void** AObj) override { return QueryInterface(AIid, AObj); }
  Integer AddRefSynthetisee() override { return _AddRef(); }
  Integer ReleaseSynthetisee() override { return _Release(); }

 protected:
  // The concentrator's own interfaces first, then the described service's GUID.
  bool ChercherInterface(const TGUID& AIid, void** AObj) override;

 private:
  Ref<IInfoServiceInvocable> FInfoService;
  const TDeclarationInterfaceInvocable* FDeclaration = nullptr;
  IInterface* FStub = nullptr;  // owned
};

// A description built from the declaration of an invocable interface.
class TInfoServiceInvocableAuto : public TInfoServiceInvocable {
  DECLARE_CLASS(TInfoServiceInvocableAuto, TInfoServiceInvocable)

 public:
  TInfoServiceInvocableAuto() = default;
  // Raises "L'interface %s n'a pas de RTTI." for an interface never declared invocable.
  explicit TInfoServiceInvocableAuto(const TGUID& AGuid);
  void Construire(const TDeclarationInterfaceInvocable& ADeclaration);

  template <class I>
  static Ref<IInfoServiceInvocable> Pour() {
    return Ref<IInfoServiceInvocable>(Creer<TInfoServiceInvocableAuto>(I::iid));
  }
};
