/*
 * Follows a singleton service through its life: none exists until the first Ajouter, which creates
 * it through CreerService and so registers it with the application services; Finaliser then
 * unregisters and drops it. The checks depend on their order, since each one starts from the
 * static state left by the one before.
 */
#include <gtest/gtest.h>

#include "application/services/SingletonService.h"

namespace {

// Checks nothing; counts its executions.
class TServiceVerifiablesEssai : public TServiceInterfaces {
 public:
  static inline int Executions = 0;

 protected:
  Ref<IResultat> ElementEnErreur() override {
    ++Executions;
    return nullptr;
  }
};

class TSingletonEssai : public TSingletonServiceInterfaces<TSingletonEssai> {
 public:
  static Ref<IServiceInterfaces> CreerService() {
    Ref<IServiceInterfaces> service(Creer<TServiceVerifiablesEssai>());
    // Registered through its IServiceKelvane interface; the temporary reference from Supports
    // lasts until this statement ends.
    TServicesApplication::Ajouter(Supports<IServiceKelvane>(service).get(), dsiBouclePrincApp, psiEnDernier, true);
    return service;
  }
};

struct TElement : TObjetInterfacable {
  TElement() : TObjetInterfacable(true) {}
};

TEST(SingletonService, CreatedAndRegisteredOnFirstAdditionUnregisteredWhenFinalised) {
  Ref<IInterface> element(Creer<TElement>()->AsIInterface());
  EXPECT_FALSE(TSingletonEssai::Enlever(element.get())) << "no service yet, none created";
  EXPECT_FALSE(TSingletonEssai::Service());
  EXPECT_TRUE(TSingletonEssai::Ajouter(element.get()));
  EXPECT_FALSE(TSingletonEssai::Ajouter(element.get())) << "once";
  ASSERT_TRUE(TSingletonEssai::Service());
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 1);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  // One round, one execution: the second, refused addition did not register the service again.
  EXPECT_EQ(TServiceVerifiablesEssai::Executions, 1);
  EXPECT_TRUE(TSingletonEssai::Enlever(element.get()));
  TSingletonEssai::Finaliser();
  EXPECT_FALSE(TSingletonEssai::Service());
  EXPECT_EQ(TServicesApplication::Nombre(dsiBouclePrincApp), 0);
}

}  // namespace
