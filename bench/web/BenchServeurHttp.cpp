// Requests per second of the HTTP server over the loopback, keep-alive, at responses of 10,000 and
// 1,000,000 bytes: each request crosses both main-thread hand-offs (header check, treatment) of
// a server driven by the main loop. Baseline: libmicrohttpd answering the same bytes itself on its
// own thread, reached by the same client. The client is one libcurl handle on its own thread
// (connections reused); the main prints the ratio of the times.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <microhttpd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "application/boucle/BouclePrincipale.h"
#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "web/serveur/EchangeConnexionHttp.h"
#include "web/serveur/ServeurHttp.h"

namespace {

// One libcurl handle on its own thread; each Demander is one GET, Fini tells the end.
class TClientBanc {
 public:
  // The thread starts in the initialiser list and uses the mutex, the condition and the flags at
  // once, so FThread must stay the last member declared.
  explicit TClientBanc(std::string AUrl) : FUrl(std::move(AUrl)), FThread([this] { Boucle(); }) {}
  // A transfer under way is finished first, then Boucle sees FArret and leaves. The join must come
  // before the members it uses are destroyed.
  ~TClientBanc() {
    {
      std::lock_guard v(FVerrou);
      FArret = true;
    }
    FCondition.notify_all();
    FThread.join();
  }

  // Runs on the client's thread, after Fini is set. Assign it before the first Demander, since
  // Boucle reads it without the lock.
  std::function<void()> ApresRequete;
  // Atomic because ServeurHttp polls it without taking FVerrou.
  std::atomic<bool> Fini{false};
  // Octets and Statut are plain fields written by the client's thread: read them only once Fini is
  // true and before the next Demander.
  std::size_t Octets = 0;
  long Statut = 0;

  void Demander() {
    // Cleared before the request is posted: cleared later, it could wipe out the end of a quick
    // request and leave the caller waiting forever.
    Fini = false;
    {
      std::lock_guard v(FVerrou);
      FDemande = true;
    }
    FCondition.notify_all();
  }
  // Returns at once if the request has already ended, since the predicate is tested before
  // sleeping.
  void Attendre() {
    std::unique_lock v(FVerrou);
    FCondition.wait(v, [this] { return Fini.load(); });
  }

 private:
  // libcurl takes a returned count other than the one it passed as a failure and aborts the
  // transfer, so the full size is returned though the bytes are only counted.
  static size_t Ecrire(char*, size_t ATaille, size_t ANombre, void* AClient) {
    static_cast<TClientBanc*>(AClient)->Octets += ATaille * ANombre;
    return ATaille * ANombre;
  }
  void Boucle() {
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, FUrl.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Ecrire);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    while (true) {
      {
        std::unique_lock v(FVerrou);
        FCondition.wait(v, [this] { return FDemande || FArret; });
        // Tested before the demand is taken, so a stop wins over a request not yet begun.
        if (FArret) break;
        FDemande = false;
      }
      // Restarted for each request, so the size checked at the end is that of the last response
      // alone.
      Octets = 0;
      curl_easy_perform(c);
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Statut);
      {
        std::lock_guard v(FVerrou);
        // Set under the lock so that Attendre cannot test the predicate, miss the notification and
        // then sleep.
        Fini = true;
      }
      FCondition.notify_all();
      if (ApresRequete) ApresRequete();
    }
    curl_easy_cleanup(c);
  }

  std::string FUrl;
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FDemande = false;
  bool FArret = false;
  std::thread FThread;
};

// Answers each request with one body built in the constructor, so no time goes into producing
// content.
class TServeurBanc : public TServeurHttp {
 public:
  explicit TServeurBanc(std::size_t ATaille)
      : TServeurHttp(u"http://localhost:0/banc/", nullptr, true, psiIndifferent, dsiIdle, u"Banc"),
        FCorps(ATaille, 'x') {}

 protected:
  void TraiterRequete(TEchangeServeurHttp* AEchange) override {
    AEchange->SetCorpsReponse(FCorps, u"application/octet-stream");
  }

 private:
  TBytes FCorps;
};

void ServeurHttp(benchmark::State& AEtat) {
  const std::size_t taille = static_cast<std::size_t>(AEtat.range(0));
  TApplication application;
  TBouclePrincipale boucle(application);
  std::unique_ptr<TServeurBanc> serveur(Creer<TServeurBanc>(taille));
  // The server was asked for port 0, so the port really bound is read back. Declared after the
  // server and the loop, the client is destroyed first and its thread joined while they still
  // exist.
  TClientBanc client("http://127.0.0.1:" + std::to_string(serveur->PortEcoute()) + "/banc/x");
  // The empty call gives HandleMessage something to wake for once the response is in; without it
  // the main loop could sleep on with Fini already true.
  client.ApresRequete = [] { TApplication::PosterAppel([] {}); };
  for (auto _ : AEtat) {
    client.Demander();
    while (!client.Fini) application.HandleMessage();
  }
  if (client.Statut != 200 || client.Octets != taille) AEtat.SkipWithError("réponse inattendue");
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations()));
  CompterOctets(AEtat, static_cast<double>(taille));
}

// libmicrohttpd calls this several times for one request, and contexte, null on the first call,
// tells the calls apart.
MHD_Result RepondreBrut(void* cls, MHD_Connection* c, const char*, const char*, const char*, const char*,
                        size_t* taille, void** contexte) {
  static int marque;
  if (*contexte == nullptr) {
    *contexte = &marque;
    return MHD_YES;
  }
  // Setting the size to zero tells the library that the uploaded bytes were consumed.
  if (*taille != 0) {
    *taille = 0;
    return MHD_YES;
  }
  const std::string& corps = *static_cast<std::string*>(cls);
  // PERSISTENT means the body is not copied: corps must outlive the daemon, which ServeurHttp_Base
  // stops before returning.
  MHD_Response* r = MHD_create_response_from_buffer(corps.size(), const_cast<char*>(corps.data()), MHD_RESPMEM_PERSISTENT);
  MHD_add_response_header(r, "Content-Type", "application/octet-stream");
  const MHD_Result resultat = MHD_queue_response(c, 200, r);
  // Drops only this function's reference; the queued response keeps its own until it is sent.
  MHD_destroy_response(r);
  return resultat;
}

void ServeurHttp_Base(benchmark::State& AEtat) {
  const std::size_t taille = static_cast<std::size_t>(AEtat.range(0));
  std::string corps(taille, 'x');
  MHD_Daemon* demon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL, 0, nullptr, nullptr,
                                       &RepondreBrut, &corps, MHD_OPTION_END);
  const MHD_DaemonInfo* info = MHD_get_daemon_info(demon, MHD_DAEMON_INFO_BIND_PORT);
  {
    // The inner scope joins the client's thread before the daemon is stopped.
    TClientBanc client("http://127.0.0.1:" + std::to_string(info->port) + "/banc/x");
    for (auto _ : AEtat) {
      client.Demander();
      client.Attendre();
    }
    if (client.Statut != 200 || client.Octets != taille) AEtat.SkipWithError("réponse inattendue");
  }
  MHD_stop_daemon(demon);
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations()));
  CompterOctets(AEtat, static_cast<double>(taille));
}

}  // namespace

// Real time is used because much of the work runs on other threads, which the CPU time of the
// benchmark's thread would leave out.
BENCHMARK(ServeurHttp_Base)->Arg(10000)->Arg(1000000)->UseRealTime();
BENCHMARK(ServeurHttp)->Arg(10000)->Arg(1000000)->UseRealTime();
