/*
 * Keeps one process-wide hook and calls it with the proxy settings it is given.
 */
#include "application/outils/ReinitialisationProxy.h"

#include <utility>

namespace {
TReinitialisationProxy& HookProxy() {
  // Built on first use, so the hook can be installed even while other static objects are being
  // initialised.
  static TReinitialisationProxy hook;
  return hook;
}
}  // namespace

TReinitialisationProxy DefinirReinitialisationProxy(TReinitialisationProxy AReinitialisation) {
  return std::exchange(HookProxy(), std::move(AReinitialisation));
}

void ReinitialiserProxy(Integer AGenreConfig, const String& AServeurProxy, const String& APasDeProxyPour) {
  // A copy: the hook may install another while it runs.
  if (const TReinitialisationProxy hook = HookProxy()) hook(AGenreConfig, AServeurProxy, APasDeProxyPour);
}
