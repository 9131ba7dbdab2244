#pragma once
// The hook through which the launch of the administration tool hands a request's proxy settings
// to the HTTP sessions of this process, so that it uses the new proxy at once. The layer of the
// sessions installs it; without one there is nothing to do. Apart from the request's header, so
// that the layer of the sessions can install it. Main thread.
#include <functional>

#include "foundation/support/Types.h"

// AGenreConfig: 0 the machine's default configuration, 1 no proxy, 3 named proxy.
using TReinitialisationProxy =
    std::function<void(Integer AGenreConfig, const String& AServeurProxy, const String& APasDeProxyPour)>;

// Installs the hook (none: nothing is done); the previous one is returned.
TReinitialisationProxy DefinirReinitialisationProxy(TReinitialisationProxy AReinitialisation);
// Calls the hook, when one is installed.
void ReinitialiserProxy(Integer AGenreConfig, const String& AServeurProxy, const String& APasDeProxyPour);
