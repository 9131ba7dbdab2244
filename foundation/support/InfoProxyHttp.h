#pragma once
// The proxy settings of the HTTP sessions, as the administration tool carries them in its request
// and the sessions apply them.
#include "foundation/support/Types.h"

struct TypeInfoProxyHttp {
  Cardinal GenreConfig = 0;  // 0 the machine's default configuration, 1 no proxy, 3 named proxy
  String ServeurProxy;       // proxy list, empty: none
  String PasDeProxyPour;     // bypass list, empty: none
  friend bool operator==(const TypeInfoProxyHttp&, const TypeInfoProxyHttp&) = default;
};
