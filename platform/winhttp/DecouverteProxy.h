#pragma once
// The proxy of an URL found automatically: by a proxy auto-configuration script named by its URL,
// or discovered by DNS (WPAD: "wpad." before each suffix of the machine's domain, down to two
// labels, its script at "/wpad.dat"); the script is run by libpacparser (no header of it here) in a
// child process of its own with a time limit of 5 s.
// Names resolve through WinHttpResoudreNom. The script is fetched directly, never with
// credentials: no logon is ever made to a discovered server or proxy, whatever the options ask.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winhttp/ProxyWinHttp.h"

constexpr std::uint32_t WINHTTP_AUTOPROXY_AUTO_DETECT = 0x1;
constexpr std::uint32_t WINHTTP_AUTOPROXY_CONFIG_URL = 0x2;
constexpr std::uint32_t WINHTTP_AUTO_DETECT_TYPE_DHCP = 0x1;
constexpr std::uint32_t WINHTTP_AUTO_DETECT_TYPE_DNS_A = 0x2;

struct TOptionsAutoProxyWinHttp {
  std::uint32_t Drapeaux = 0;        // WINHTTP_AUTOPROXY_*
  std::uint32_t TypesDetection = 0;  // WINHTTP_AUTO_DETECT_TYPE_* (only DNS is searched here)
  std::string UrlScript;             // with WINHTTP_AUTOPROXY_CONFIG_URL
  bool AutoLogonSiDefi = false;      // accepted and never acted on
};

// Where discovery looks: the domain suffixes (empty: the machine's, from /etc/resolv.conf's
// "search" or "domain" line, else its host name) and the port of the script's server (80).
void WinHttpDefinirDecouverte(const std::vector<std::string>& ADomaines, std::uint16_t APort);
// The names discovery asks for, most specific first: "wpad.a.b.c", "wpad.b.c" for "a.b.c".
std::vector<std::string> WinHttpNomsDecouverte();

// The proxy settings the script gives for AUrl: its first "PROXY host:port" as a named proxy, or
// "DIRECT" as no proxy. False with a reason when no script was found, fetched or run, or it named
// neither.
bool WinHttpGetProxyForUrl(const std::string& AUrl, const TOptionsAutoProxyWinHttp& AOptions, TProxyWinHttp& AProxy,
                           std::string& AErreur);

// The settings a script's answer ("PROXY a:1; DIRECT") stands for; false for none it knows.
bool WinHttpProxyDepuisReponseScript(const std::string& AReponse, TProxyWinHttp& AProxy);
