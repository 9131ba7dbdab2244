#pragma once
// A WinHTTP session over curl: an agent name, the proxy settings of its requests and a curl share
// (names, TLS sessions and connections kept from one request to the next). An asynchronous session
// also owns the worker thread whose curl multi handle runs its requests. The proxy settings change
// in place: a request takes those of its session when it starts. Any thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/winhttp/ProxyWinHttp.h"

class TRequeteCurl;

class TSessionCurl {
 public:
  // Raises EWinHttpErreur when curl cannot be set up.
  TSessionCurl(std::string AAgent, const TProxyWinHttp& AProxy, bool AAsynchrone);
  ~TSessionCurl();  // stops the worker; requests of the session are freed before it
  TSessionCurl(const TSessionCurl&) = delete;
  TSessionCurl& operator=(const TSessionCurl&) = delete;

  // New settings for the requests started from now on; access type 0 reads the machine's default
  // configuration at this moment.
  void DefinirProxy(const TProxyWinHttp& AProxy);
  // The settings in force (type 0 resolved to the machine's).
  TProxyWinHttp ProxyEffectif() const;
  const std::string& Agent() const { return FAgent; }
  bool Asynchrone() const { return FAsynchrone; }

  struct TImpl;  // inside use (SessionCurlInterne.h)

 private:
  friend class TRequeteCurl;
  std::string FAgent;
  bool FAsynchrone;
  std::unique_ptr<TImpl> FImpl;
};

// The re-initialisation of the program's shared sessions with their current proxy settings, as the
// remote administration asks it: the owner of the shared sessions installs it; nothing to do
// before (no shared session exists yet). Any thread; the installed function is the owner's.
void WinHttpDefinirReinitialisationSessions(void (*AReinitialiser)());
void WinHttpReinitialiserSessions();
