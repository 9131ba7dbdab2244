/*
 * Runs the curl side of a session: a share used by its requests, proxy settings that can change in
 * place, and one worker thread that drives the asynchronous transfers. Demarrer and Retirer only
 * queue a request under Verrou and wake the worker; Boucle empties both queues, moves the
 * transfers forward and hands each result to Terminer. The worker starts with the first queued
 * request and is joined by the destructor.
 */
#include "platform/winhttp/SessionCurl.h"

#include <openssl/crypto.h>

#include "platform/winhttp/OutilsCurl.h"
#include "platform/winhttp/RequeteCurl.h"
#include "platform/winhttp/SessionCurlInterne.h"
#include "platform/winhttp/WinHttp.h"

namespace {

// AData is the kind of data curl is about to touch, used directly as the index of its mutex: a
// thread busy with names does not hold up one that needs the TLS sessions.
void Verrouiller(CURL*, curl_lock_data AData, curl_lock_access, void* AImpl) {
  static_cast<TSessionCurl::TImpl*>(AImpl)->VerrousPartage[AData].lock();
}
void Deverrouiller(CURL*, curl_lock_data AData, void* AImpl) {
  static_cast<TSessionCurl::TImpl*>(AImpl)->VerrousPartage[AData].unlock();
}

TProxyWinHttp Resoudre(const TProxyWinHttp& AProxy) {
  if (AProxy.TypeAcces != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY) return AProxy;
  TProxyWinHttp machine;
  WinHttpGetDefaultProxyConfiguration(machine);
  return machine;
}

}  // namespace

TSessionCurl::TSessionCurl(std::string AAgent, const TProxyWinHttp& AProxy, bool AAsynchrone)
    : FAgent(std::move(AAgent)), FAsynchrone(AAsynchrone), FImpl(std::make_unique<TImpl>()) {
  outilscurl::InitialiserCurl();
  FImpl->Partage = curl_share_init();
  if (FImpl->Partage == nullptr) throw EWinHttpErreur("Initialisation du client HTTP impossible", 8);
  curl_share_setopt(FImpl->Partage, CURLSHOPT_LOCKFUNC, &Verrouiller);
  curl_share_setopt(FImpl->Partage, CURLSHOPT_UNLOCKFUNC, &Deverrouiller);
  // The callbacks get this pointer back, so the TImpl must stay at one address and outlive the
  // share. The destructor cleans up the share in its body, before FImpl is freed.
  curl_share_setopt(FImpl->Partage, CURLSHOPT_USERDATA, FImpl.get());
  curl_share_setopt(FImpl->Partage, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(FImpl->Partage, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(FImpl->Partage, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  FImpl->Proxy = Resoudre(AProxy);
}

TSessionCurl::~TSessionCurl() {
  if (FImpl->Travailleur.joinable()) {
    {
      std::lock_guard<std::mutex> v(FImpl->Verrou);
      FImpl->Arret = true;
    }
    curl_multi_wakeup(FImpl->Multi);
    // The worker must have ended before the multi handle it uses is cleaned up, and the share goes
    // last, after the handle whose connections may use it.
    FImpl->Travailleur.join();
  }
  if (FImpl->Multi != nullptr) curl_multi_cleanup(FImpl->Multi);
  curl_share_cleanup(FImpl->Partage);
}

void TSessionCurl::DefinirProxy(const TProxyWinHttp& AProxy) {
  // Resolved before the lock is taken, so that reading the machine's configuration does not hold
  // up ProxyEffectif.
  const TProxyWinHttp effectif = Resoudre(AProxy);
  std::lock_guard<std::mutex> v(FImpl->VerrouProxy);
  FImpl->Proxy = effectif;
}

TProxyWinHttp TSessionCurl::ProxyEffectif() const {
  std::lock_guard<std::mutex> v(FImpl->VerrouProxy);
  return FImpl->Proxy;
}

void TSessionCurl::TImpl::Demarrer(TRequeteCurl* ARequete) {
  {
    std::lock_guard<std::mutex> v(Verrou);
    if (Multi == nullptr) {
      Multi = curl_multi_init();
      if (Multi == nullptr) throw EWinHttpErreur("Initialisation du client HTTP impossible", 8);
    }
    // The new thread blocks on Verrou at the top of Boucle until this block ends, so its first
    // pass already finds the request in AAjouter.
    if (!Travailleur.joinable())
      Travailleur = std::thread([this] {
        Boucle();
        // The TLS library's state of this thread, freed now: its own exit hook does not run
        // once the library has been cleaned up at the program's end.
        OPENSSL_thread_stop();
      });
    AAjouter.push_back(ARequete);
  }
  curl_multi_wakeup(Multi);
}

void TSessionCurl::TImpl::Retirer(TRequeteCurl* ARequete) {
  std::unique_lock<std::mutex> v(Verrou);
  for (auto it = AAjouter.begin(); it != AAjouter.end(); ++it)
    if (*it == ARequete) {
      // Not yet seen by the worker: taking it out of the queue is enough, with nothing to wait
      // for.
      AAjouter.erase(it);
      return;
    }
  if (!Travailleur.joinable() || Arret) return;
  ARetirer.push_back(ARequete);
  curl_multi_wakeup(Multi);
  // The wait releases Verrou so that Boucle can empty ARetirer; the request's absence from it is
  // the acknowledgement. It must not be reached from the worker thread, which would wait for a
  // pass only it can make.
  Acquitte.wait(v, [&] {
    for (TRequeteCurl* r : ARetirer)
      if (r == ARequete) return false;
    return true;
  });
}

void TSessionCurl::TImpl::Boucle() {
  for (;;) {
    {
      std::lock_guard<std::mutex> v(Verrou);
      if (Arret) break;
      for (TRequeteCurl* r : AAjouter) {
        const CURLMcode code = curl_multi_add_handle(Multi, r->FImpl->Easy);
        if (code == CURLM_OK)
          EnCours.insert(r);
        else
          // A request that cannot start ends at once, with its code (its owner waits for it).
          r->Terminer(CURLE_FAILED_INIT);
      }
      AAjouter.clear();
      for (TRequeteCurl* r : ARetirer)
        if (EnCours.erase(r) != 0) curl_multi_remove_handle(Multi, r->FImpl->Easy);
      ARetirer.clear();
    }
    Acquitte.notify_all();
    int actives = 0;
    curl_multi_perform(Multi, &actives);
    int restants = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi, &restants)) {
      if (message->msg != CURLMSG_DONE) continue;
      TRequeteCurl* requete = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &requete);
      // The result is read before the handle is removed, since removal invalidates the message.
      // Terminer comes last, when neither the multi handle nor EnCours refers to the request.
      const CURLcode resultat = message->data.result;
      curl_multi_remove_handle(Multi, message->easy_handle);
      EnCours.erase(requete);
      if (requete != nullptr) requete->Terminer(resultat);
    }
    // Sleeps up to a second or until a socket is ready. A curl_multi_wakeup sent before the call
    // still ends it at once, so a request queued meanwhile is not delayed.
    curl_multi_poll(Multi, nullptr, 0, 1000, nullptr);
  }
  // Detaches the transfers still running, without calling Terminer, and releases whoever waits in
  // Retirer.
  std::lock_guard<std::mutex> v(Verrou);
  for (TRequeteCurl* r : EnCours) curl_multi_remove_handle(Multi, r->FImpl->Easy);
  EnCours.clear();
  ARetirer.clear();
  Acquitte.notify_all();
}

namespace {
std::atomic<void (*)()> gReinitialisation{nullptr};
}  // namespace

void WinHttpDefinirReinitialisationSessions(void (*AReinitialiser)()) { gReinitialisation = AReinitialiser; }

void WinHttpReinitialiserSessions() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it in
  // between.
  if (void (*reinitialiser)() = gReinitialisation.load()) reinitialiser();
}
