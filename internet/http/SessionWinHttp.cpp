/*
 * Keeps two process-wide sessions, synchronous and asynchronous, each opened on first request with
 * the current proxy settings. Reinitialiser stores new settings, applies them to the sessions
 * already open and then notifies the subscribers; a session opened later picks up the stored
 * settings. One mutex guards this state, and subscribers are called outside it.
 * TSessionWinHttpPropre stands apart: it owns a session of its own that Reinitialiser does not
 * touch.
 */
#include "internet/http/SessionWinHttp.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/support/String.h"
#include "platform/winhttp/ErreursWinHttp.h"
#include "platform/winhttp/SessionCurl.h"
#include "platform/winhttp/WinHttp.h"

namespace {

// The mutex also covers the proxy settings, the subscribers and the registration flag, which are
// read and written under it throughout.
struct TEtatSessions {
  std::mutex Verrou;  // guards the openings and the two sessions
  std::unique_ptr<TSessionCurl> Synchrone;
  std::unique_ptr<TSessionCurl> Asynchrone;
  TypeInfoProxyHttp InfoProxy;
  std::vector<Ref<IAbonneReinitWinhttp>> Abonnes;
  bool Enregistre = false;
};

TEtatSessions& Etat() {
  static TEtatSessions* etat = new TEtatSessions;  // outlives the class finalisers
  return *etat;
}

TProxyWinHttp VersCurl(const TypeInfoProxyHttp& AInfo) {
  TProxyWinHttp proxy;
  proxy.TypeAcces = AInfo.GenreConfig;
  proxy.Proxy = Utf8Encode(AInfo.ServeurProxy);
  proxy.PasDeProxyPour = Utf8Encode(AInfo.PasDeProxyPour);
  return proxy;
}

// The agent name: the running program's file name without its folder and extension.
std::string NomAgent() {
  // With the error code form a failed link read does not throw; the fixed name is used instead.
  std::error_code ec;
  const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("ControleurSV") : programme.stem().string();
}

// What the remote administration asks: the current settings applied again (the machine's default
// configuration read anew).
void ReinitialiserAvecInfoCourante() { TSingletonSessionWinHttp::Reinitialiser(TSingletonSessionWinHttp::InfoProxyCourante()); }

void InstallerReinitialisation() {
  static std::once_flag once;
  // The hook is process-wide, so it is set once, whichever entry point comes first.
  std::call_once(once, [] { WinHttpDefinirReinitialisationSessions(&ReinitialiserAvecInfoCourante); });
}

}  // namespace

HSessionWinHttp TSingletonSessionWinHttp::GetSession(bool AAsynchrone) {
  InstallerReinitialisation();
  TEtatSessions& etat = Etat();
  const std::lock_guard<std::mutex> verrou(etat.Verrou);
  // A reference to the slot, not a copy, so that the creation below fills the shared state. If
  // creation raises, the slot stays empty and the next call tries again.
  std::unique_ptr<TSessionCurl>& session = AAsynchrone ? etat.Asynchrone : etat.Synchrone;
  if (session) return session.get();
  try {
    session = std::make_unique<TSessionCurl>(NomAgent(), VersCurl(etat.InfoProxy), AAsynchrone);
  } catch (const EWinHttpErreur& e) {
    throw EExceptionWinhttp(e.Code != 0 ? e.Code : ERROR_WINHTTP_INTERNAL_ERROR);
  }
  // One registration serves both sessions. Finaliser clears the flag, so a session opened after it
  // is registered for closing again.
  if (!etat.Enregistre) {
    etat.Enregistre = true;
    EnregistrerPourFinalisation(&TSingletonSessionWinHttp::Finaliser);
  }
  return session.get();
}

// The handles given out by GetSession are plain pointers into these sessions and are dead after
// this call.
void TSingletonSessionWinHttp::Finaliser() {
  TEtatSessions& etat = Etat();
  const std::lock_guard<std::mutex> verrou(etat.Verrou);
  etat.Synchrone.reset();
  etat.Asynchrone.reset();
  etat.Enregistre = false;
}

void TSingletonSessionWinHttp::Reinitialiser(const TypeInfoProxyHttp& AInfoProxy) {
  InstallerReinitialisation();
  TEtatSessions& etat = Etat();
  // A proxy error is held back until the subscribers have been told, then raised to the caller.
  std::exception_ptr erreur;
  std::vector<Ref<IAbonneReinitWinhttp>> abonnes;
  {
    const std::lock_guard<std::mutex> verrou(etat.Verrou);
    // Stored even when no session is open, for GetSession to use later. If applying it fails, the
    // new value stays stored.
    etat.InfoProxy = AInfoProxy;
    try {
      const TProxyWinHttp proxy = VersCurl(AInfoProxy);
      // Open sessions are changed in place rather than recreated, so handles already given out
      // stay valid.
      if (etat.Synchrone) etat.Synchrone->DefinirProxy(proxy);
      if (etat.Asynchrone) etat.Asynchrone->DefinirProxy(proxy);
    } catch (...) {
      erreur = std::current_exception();
    }
    // The list is copied so the calls happen without the lock: a subscriber may call GetSession or
    // unsubscribe, which would otherwise deadlock on this non-recursive mutex. One removed
    // meanwhile can still receive this notification.
    abonnes = etat.Abonnes;
  }
  for (const Ref<IAbonneReinitWinhttp>& abonne : abonnes) {
    try {
      abonne->SurReinitParamWinhttp();
    } catch (...) {
      // A subscriber's failure is its own: the others are told all the same.
    }
  }
  if (erreur) std::rethrow_exception(erreur);
}

TypeInfoProxyHttp TSingletonSessionWinHttp::InfoProxyCourante() {
  TEtatSessions& etat = Etat();
  const std::lock_guard<std::mutex> verrou(etat.Verrou);
  return etat.InfoProxy;
}

void TSingletonSessionWinHttp::AbonnerPourReinit(IAbonneReinitWinhttp* AAbonne) {
  InstallerReinitialisation();
  if (AAbonne == nullptr) return;
  TEtatSessions& etat = Etat();
  const std::lock_guard<std::mutex> verrou(etat.Verrou);
  // Subscribing twice has no effect, so one unsubscription is enough.
  for (const Ref<IAbonneReinitWinhttp>& a : etat.Abonnes)
    if (a.get() == AAbonne) return;
  etat.Abonnes.emplace_back(AAbonne);
}

void TSingletonSessionWinHttp::DesabonnerPourReinit(IAbonneReinitWinhttp* AAbonne) {
  TEtatSessions& etat = Etat();
  const std::lock_guard<std::mutex> verrou(etat.Verrou);
  for (auto it = etat.Abonnes.begin(); it != etat.Abonnes.end(); ++it)
    if (it->get() == AAbonne) {
      // Erasing invalidates the iterator, hence the immediate return; an unknown subscriber is
      // ignored.
      etat.Abonnes.erase(it);
      return;
    }
}

TypeInfoProxyHttp LireConfigurationProxyParDefautWinHttp() {
  TProxyWinHttp proxy;
  if (!WinHttpGetDefaultProxyConfiguration(proxy)) throw EExceptionWinhttp(ERROR_WINHTTP_INTERNAL_ERROR);
  return {proxy.TypeAcces, Utf8Decode(proxy.Proxy), Utf8Decode(proxy.PasDeProxyPour)};
}

void EcrireConfigurationProxyParDefautWinHttp(const TypeInfoProxyHttp& AInfoProxy) {
  if (!WinHttpSetDefaultProxyConfiguration(VersCurl(AInfoProxy))) throw EExceptionWinhttp(ERROR_WINHTTP_INTERNAL_ERROR);
}

TSessionWinHttpPropre::TSessionWinHttpPropre(const String& AAgent, const TypeInfoProxyHttp& AInfoProxy, bool AAsynchrone) {
  try {
    FSession = std::make_unique<TSessionCurl>(Utf8Encode(AAgent), VersCurl(AInfoProxy), AAsynchrone);
  } catch (const EWinHttpErreur& e) {
    // The same translation as in GetSession, so callers meet a single exception type for both
    // kinds of session.
    throw EExceptionWinhttp(e.Code != 0 ? e.Code : ERROR_WINHTTP_INTERNAL_ERROR);
  }
}

TSessionWinHttpPropre::~TSessionWinHttpPropre() = default;

// The handle remains owned by this object and must not be used after its destruction.
HSessionWinHttp TSessionWinHttpPropre::Session() const { return FSession.get(); }
