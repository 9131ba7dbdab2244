#pragma once
// The process-wide HTTP sessions of the program: one synchronous, one asynchronous, opened on
// first use with the current proxy settings, which Reinitialiser changes in place (the next
// request of an open session takes them) before telling the subscribers.
#include <cstdint>
#include <memory>

#include "foundation/objets/Interface.h"
#include "foundation/support/ClasseFinalisable.h"
#include "foundation/support/InfoProxyHttp.h"
#include "foundation/support/Types.h"
#include "web/serveur/UrlDecomposee.h"

class TSessionCurl;

// The WinHTTP session handle of this layer.
using HSessionWinHttp = TSessionCurl*;

struct IAbonneReinitWinhttp : IInterface {
  DECLARE_IID(IAbonneReinitWinhttp, "{C740EB52-E3F2-4582-A9ED-19E341617AA7}")
  // The proxy settings of the sessions have changed.
  virtual void SurReinitParamWinhttp() = 0;
};

class TSingletonSessionWinHttp : public TClasseFinalisable {
 public:
  // Opened on first use (guarded: two threads asking at once get one session); the first opening
  // of either registers the class finaliser, which closes both at program end.
  static HSessionWinHttp GetSession(bool AAsynchrone);
  // Stores the settings (later openings use them), applies them to the open sessions, then calls
  // every subscriber; a subscriber's exception is swallowed and stops neither the others nor the
  // caller. Main thread.
  static void Reinitialiser(const TypeInfoProxyHttp& AInfoProxy);
  static TypeInfoProxyHttp InfoProxyCourante();
  static void AbonnerPourReinit(IAbonneReinitWinhttp* AAbonne);  // ignored when already subscribed
  static void DesabonnerPourReinit(IAbonneReinitWinhttp* AAbonne);

 private:
  static void Finaliser();
};

// A session of its own with the given proxy settings (type 0: the machine's default configuration
// read at the opening), closed with the object. Raises EExceptionWinhttp when it cannot be opened.
class TSessionWinHttpPropre {
 public:
  TSessionWinHttpPropre(const String& AAgent, const TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone);
  ~TSessionWinHttpPropre();
  TSessionWinHttpPropre(const TSessionWinHttpPropre&) = delete;
  TSessionWinHttpPropre& operator=(const TSessionWinHttpPropre&) = delete;
  HSessionWinHttp Session() const;

 private:
  std::unique_ptr<TSessionCurl> FSession;
};

// The machine's default proxy configuration, as the Windows-administration screen reads and
// writes it; raise EExceptionWinhttp on failure.
TypeInfoProxyHttp LireConfigurationProxyParDefautWinHttp();
void EcrireConfigurationProxyParDefautWinHttp(const TypeInfoProxyHttp& AInfoProxy);
