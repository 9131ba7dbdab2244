// Bytes per second of GETs of the HTTP client, synchronous and asynchronous (the main loop waiting), of
// bodies of 1 KiB and 1 MiB from a loopback server in this process that keeps connections open.
// Baseline, in the same run against the same server: plain curl_easy_perform on one reused
// handle, what one would write without the client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bench/commun/Operations.h"
#include "foundation/support/String.h"
#include "internet/http/ClientHttp.h"
#include "platform/vcl/Application.h"

namespace {

// The server: one thread per connection, every request answered with a body of the size its path
// names ("/1024").
class TServeurBanc {
 public:
  // The port is left at zero, so the system picks a free one and getsockname reads it back. The
  // socket already listens before the accepting thread starts, so an early client waits in the
  // queue instead of being refused.
  TServeurBanc() {
    FEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    ::bind(FEcoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
    ::getsockname(FEcoute, reinterpret_cast<sockaddr*>(&adresse), &taille);
    ::listen(FEcoute, 64);
    FPort = ntohs(adresse.sin_port);
    // The detached thread keeps using this object, which must therefore stay in place while the
    // thread runs; Serveur() holds it in a static.
    std::thread([this] {
      for (;;) {
        const int s = ::accept(FEcoute, nullptr, nullptr);
        if (s < 0) return;
        std::thread([s] { Servir(s); }).detach();
      }
    }).detach();
  }
  int Port() const { return FPort; }

 private:
  // Serves one connection until the client closes it or a read fails. Bytes gather in recu until a
  // blank line ends a request. Only the header is consumed, so requests must come without a body,
  // which would be read as the next request.
  static void Servir(int ASocket) {
    std::string recu;
    char tampon[4096];
    for (;;) {
      const std::size_t fin = recu.find("\r\n\r\n");
      if (fin == std::string::npos) {
        const ssize_t n = ::read(ASocket, tampon, sizeof tampon);
        if (n <= 0) break;
        recu.append(tampon, static_cast<std::size_t>(n));
        continue;
      }
      // For "GET /1024 HTTP/1.1" the first space is at 3, so debut is 5, past the slash. The next
      // space is at 9, which leaves "1024". The path must start with a number, or stoul throws.
      const std::size_t debut = recu.find(' ') + 2;
      const std::size_t taille = std::stoul(recu.substr(debut, recu.find(' ', debut) - debut));
      // Removes this request alone; the start of a following one, if already read, stays for the
      // next turn.
      recu.erase(0, fin + 4);
      // With the connection kept open, Content-Length is what tells the client where the body
      // ends.
      const std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(taille) + "\r\n\r\n" + std::string(taille, 'x');
      // One write may take only part of a large body, so the loop goes on from the first byte not
      // yet sent.
      for (std::size_t ecrit = 0; ecrit < reponse.size();) {
        const ssize_t n = ::write(ASocket, reponse.data() + ecrit, reponse.size() - ecrit);
        if (n <= 0) break;
        ecrit += static_cast<std::size_t>(n);
      }
    }
    ::close(ASocket);
  }
  int FEcoute = -1;
  int FPort = 0;
};

TServeurBanc& Serveur() {
  static TServeurBanc serveur;
  return serveur;
}

// A null attente makes the synchronous case. The client and the request are built in each
// iteration, so their construction and destruction are timed too.
void Get(benchmark::State& AEtat, bool AAsynchrone) {
  TApplication application;
  const Ref<IAttenteRetourAsynchrone> attente = AAsynchrone ? CreerAttenteRetourAsynchrone() : nullptr;
  const String chemin = u"/" + IntToStr(static_cast<Integer>(AEtat.range(0)));
  const Word port = static_cast<Word>(Serveur().Port());
  for (auto _ : AEtat) {
    TClientHttp client(attente, u"127.0.0.1", port);
    TRequeteHttp requete(client, u"GET", chemin, false, false, u"HTTP/1.1");
    requete.Executer({}, String(), true);
    if (requete.Reponse().size() != static_cast<std::size_t>(AEtat.range(0))) AEtat.SkipWithError("short body");
  }
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_GetSynchrone(benchmark::State& AEtat) { Get(AEtat, false); }
void BM_GetAsynchrone(benchmark::State& AEtat) { Get(AEtat, true); }

// libcurl may hand over one body in several pieces, hence the append. Returning any count other
// than the bytes received would make the transfer fail.
size_t Recevoir(char* ADonnees, size_t ATaille, size_t ANombre, void* AContexte) {
  static_cast<std::string*>(AContexte)->append(ADonnees, ATaille * ANombre);
  return ATaille * ANombre;
}

void Base(benchmark::State& AEtat) {
  CURL* c = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(Serveur().Port()) + "/" + std::to_string(AEtat.range(0));
  std::string corps;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Recevoir);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &corps);
  for (auto _ : AEtat) {
    // Recevoir only appends: without this, the second 1,024-byte answer would leave 2,048 bytes
    // and fail the size check.
    corps.clear();
    if (curl_easy_perform(c) != CURLE_OK || corps.size() != static_cast<std::size_t>(AEtat.range(0)))
      AEtat.SkipWithError("curl failed");
  }
  curl_easy_cleanup(c);
  CompterOctets(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_GetSynchrone_Base(benchmark::State& AEtat) { Base(AEtat); }
void BM_GetAsynchrone_Base(benchmark::State& AEtat) { Base(AEtat); }

// Rates are taken on elapsed time, because the server works in other threads and the client spends
// time waiting, which the processor time of the benchmark's thread would not show.
BENCHMARK(BM_GetSynchrone)->Arg(1024)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_GetSynchrone_Base)->Arg(1024)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_GetAsynchrone)->Arg(1024)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_GetAsynchrone_Base)->Arg(1024)->Arg(1 << 20)->UseRealTime();

}  // namespace
