// The program's registrations hand a proxy request of the administration tool to this process's
// HTTP sessions.
#include <gtest/gtest.h>

#include "application/outils/ReinitialisationProxy.h"
#include "controleur/internet/ComposantsInternetControleur.h"
#include "internet/http/SessionWinHttp.h"

TEST(ProxyOutilAdministration, TheSessionsOfThisProcessTakeTheRequestsProxy) {
  // Before the program's registrations there is nothing to hand it to (whatever another test of the
  // binary registered before).
  DefinirReinitialisationProxy(nullptr);
  TSingletonSessionWinHttp::Reinitialiser(TypeInfoProxyHttp{});
  ReinitialiserProxy(3, u"ignore.essai:1", u"");
  EXPECT_EQ(TSingletonSessionWinHttp::InfoProxyCourante().ServeurProxy, u"");
  EnregistrerComposantsInternetControleur();
  ReinitialiserProxy(3, u"proxy.essai:3128", u"localhost;*.local");
  const TypeInfoProxyHttp info = TSingletonSessionWinHttp::InfoProxyCourante();
  EXPECT_EQ(info.GenreConfig, 3u);
  EXPECT_EQ(info.ServeurProxy, u"proxy.essai:3128");
  EXPECT_EQ(info.PasDeProxyPour, u"localhost;*.local");
  DefinirReinitialisationProxy(nullptr);
  TSingletonSessionWinHttp::Reinitialiser(TypeInfoProxyHttp{});
}
