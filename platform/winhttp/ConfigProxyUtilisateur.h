#pragma once
// The current user's own proxy configuration, read only: the proxy environment ("http_proxy",
// "https_proxy", "no_proxy", lower case first, then upper case) and, when the environment names
// none, the desktop's settings (the KDE file "kioslaverc" of the user's configuration folder:
// a manual proxy, an auto-configuration script, or detection).
#include <string>

struct TConfigProxyUtilisateur {
  bool DetectionAutomatique = false;
  std::string UrlScript;       // auto-configuration script, empty: none
  std::string Proxy;           // "host:port" or "http=host:port;https=host:port", empty: none
  std::string PasDeProxyPour;  // ";" separated
};

// False when the user has no proxy configuration at all.
bool WinHttpGetIEProxyConfigForCurrentUser(TConfigProxyUtilisateur& AConfiguration);

// "http://user:pw@host:3128/" -> "host:3128": what a proxy variable names, without scheme,
// credentials or path (credentials are never taken over).
std::string WinHttpServeurDeVariableProxy(const std::string& AValeur);
