#pragma once
// What the declaration of an invocable interface registers, and the dispatcher its stub calls.
#include "foundation/invocation/InfoServiceInvocable.h"

// What a stub hands every call to.
class IRepartiteurAppels {
 public:
  virtual void Invoquer(int AIndiceMethode, TTrameAppel& ATrame) = 0;
  virtual HRESULT QueryInterfaceSynthetisee(const TGUID& AIid, void** AObj) = 0;
  virtual Integer AddRefSynthetisee() = 0;
  virtual Integer ReleaseSynthetisee() = 0;

 protected:
  ~IRepartiteurAppels() = default;
};

// What the declaration of an invocable interface registers, found again by its GUID.
struct TDeclarationInterfaceInvocable {
  TGUID Guid;
  const char16_t* Nom;
  int NombreMethodes;
  void (*DecrireMethodes)(TInfoServiceInvocable& AInfo);
  IInterface* (*CreerStub)(IRepartiteurAppels* ARepartiteur);
  void (*DetruireStub)(IInterface* AStub);
  void (*RejouerMethode)(IInterface* ACible, int AIndiceMethode, const TTrameAppel& ATrame);
  // A new multicast of the interface, as the IInterface of its IInvocateurMultiple.
  IInterface* (*CreerInvocateurMultiple)(Ref<IInfoServiceInvocable> AInfoService);
};

class TRegistreInterfacesInvocables {
 public:
  static bool Enregistrer(const TDeclarationInterfaceInvocable& ADeclaration);
  // None for an interface that was never declared invocable.
  static const TDeclarationInterfaceInvocable* Chercher(const TGUID& AGuid);
};
