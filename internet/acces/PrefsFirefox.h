#pragma once
// The proxy lines of a browser's "prefs.js" (read only) and the proxy text they stand for.
#include <vector>

#include "foundation/support/Types.h"

struct TypeProxyFirefox {
  String HoteHttp, PortHttp, HoteHttps, PortHttps, PasDeProxyPour, UrlScript;
};

// The values of the lines 'user_pref("network.proxy.http"', "http_port", "no_proxies_on", "ssl",
// "ssl_port" and "autoconfig_url", trimmed; a line with too few pieces is ignored.
TypeProxyFirefox LirePrefsFirefox(const std::vector<String>& ALignes);
// "host:port" for each scheme (no ":port" when it is empty or "0"); equal ones ignoring case give
// that one, otherwise "http=..." followed by ";https=..." when there is one.
String ServeurProxyFirefox(const TypeProxyFirefox& AProxy);
