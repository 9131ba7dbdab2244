/*
 * Replaces remote calls with records that a test can read. The manager logs each invocation in
 * Appels and passes the emptying of proxies on to its list double, while its static counters can
 * be read without a manager at hand. FabriqueGestionnaireTest puts Fabrique in the global factory
 * slot, so code that asks the slot for a manager gets this one.
 */
#pragma once
// Test doubles of the client/server layer's interfaces that the store uses.
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"

namespace essai {

class TListeProxiesTest : public TObjetInterfacable, public IListeProxiesServicesInvocables {
  DECLARE_CLASS(TListeProxiesTest, TObjetInterfacable)
  INTERFACES(TListeProxiesTest, TObjetInterfacable, IListeProxiesServicesInvocables)

 public:
  TListeProxiesTest() : TObjetInterfacable(true) {}
  void Vider() override { ++NbVidages; }
  TGUID GetIdentifiantReseau() override { return TGUID{}; }
  int NbVidages = 0;
};

// A manager with a real multicast cache and a proxy list that records its emptying.
class TGestionnaireInvocateursMultiplesCSTest : public TObjetInterfacable, public IGestionnaireInvocateursMultiplesCS {
  DECLARE_CLASS(TGestionnaireInvocateursMultiplesCSTest, TObjetInterfacable)
  INTERFACES(TGestionnaireInvocateursMultiplesCSTest, TObjetInterfacable, IGestionnaireInvocateursMultiplesCS)

 public:
  TGestionnaireInvocateursMultiplesCSTest() : TObjetInterfacable(true), FListe(Creer<TListeProxiesTest>()) { ++NbVivants(); }
  ~TGestionnaireInvocateursMultiplesCSTest() override { --NbVivants(); }
  TGestionnaireInvocateursMultiples& Invocateurs() override { return FInvocateurs; }
  Ref<IListeProxiesServicesInvocables> GetListeProxies() override { return FListe; }
  // Records the call.
  void InvoquerViaProxy(const TGUID& AService, Integer AMethode, TBytes& AResultat, IInterface* AAnnexe,
                        const TBytes& AParametres, IContexteSerialisation* AContexte) override {
    // For the annex and the context only their presence is noted, so the log holds no reference to
    // either.
    Appels.push_back(TAppel{AService, AMethode, AParametres, AAnnexe != nullptr, AContexte != nullptr});
    // A fixed one-byte answer, whatever the service or method, replaces what the caller's buffer
    // held.
    AResultat = {0xFF};
  }
  struct TAppel {
    TGUID Service;
    Integer Methode;
    TBytes Parametres;
    bool AvecAnnexe;
    bool AvecContexte;
  };
  std::vector<TAppel> Appels;
  void ViderListeProxies() override {
    FListe->Vider();
    ++NbVidagesTotal();
  }

  static int& NbVivants() {
    static int n = 0;
    return n;
  }
  static int& NbVidagesTotal() {
    // Shared by all managers and never reset, so a test should compare values before and after.
    static int n = 0;
    return n;
  }
  static Ref<IGestionnaireInvocateursMultiplesCS> Fabrique() {
    return Ref<IGestionnaireInvocateursMultiplesCS>(Creer<TGestionnaireInvocateursMultiplesCSTest>());
  }

 private:
  TGestionnaireInvocateursMultiples FInvocateurs;
  Ref<IListeProxiesServicesInvocables> FListe;
};

// Installs the double's factory for a scope.
struct FabriqueGestionnaireTest {
  FabriqueGestionnaireTest() { FabriqueGestionnaireInvocateursMultiplesCS() = &TGestionnaireInvocateursMultiplesCSTest::Fabrique; }
  // The slot goes back to null, not to its earlier value, so these scopes must not be nested.
  ~FabriqueGestionnaireTest() { FabriqueGestionnaireInvocateursMultiplesCS() = nullptr; }
};

}  // namespace essai
