#pragma once
// Proxy settings of the HTTP client calls: the WinHTTP access types, the machine's default
// configuration (a file of the folder the program or SOLVARA_WINHTTP names, written by the
// Windows-administration screen), and the choice of the proxy for one host (proxy list by scheme,
// bypass entries "<local>", "*.x", "10.*" matched here).
#include <cstdint>
#include <string>

constexpr std::uint32_t WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;

struct TProxyWinHttp {
  std::uint32_t TypeAcces = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
  std::string Proxy;           // "host:port", or "http=host:port;https=host:port"; empty: none
  std::string PasDeProxyPour;  // bypass entries separated by ";" or blanks; empty: none
};

// The folder of the machine's configuration; the program's choice wins over SOLVARA_WINHTTP.
void WinHttpDefinirDossierConfiguration(const std::string& ADossier);
std::string WinHttpDossierConfiguration();

// The machine's default proxy configuration ("proxy.conf" of that folder): no proxy when the file
// is absent. The write replaces the file whole (written aside, then renamed); false on failure.
bool WinHttpGetDefaultProxyConfiguration(TProxyWinHttp& AConfiguration);
bool WinHttpSetDefaultProxyConfiguration(const TProxyWinHttp& AConfiguration);

// True when AHote is one of the bypass entries: "<local>" (a name without a dot), or a pattern
// where "*" stands for any text (case ignored).
bool WinHttpHoteContourneProxy(const std::string& AHote, const std::string& APasDeProxyPour);

// The proxy "host:port" a request to AHote should go through with these settings (type 0 already
// resolved to the machine's), empty for a direct one.
std::string WinHttpProxyPour(const TProxyWinHttp& AProxy, const std::string& AHote, bool AHttps);
