/*
 * Gives a test an HTTPS peer whose traffic it can inspect. The constructor prepares the key
 * material, the TLS context and the listening socket, then starts one thread that serves
 * connections one after another, with one request per connection. Requests are stored under a
 * mutex and announced through a condition variable, so the test thread can block until the one it
 * expects is in. The response is sent before the request is stored, so a client that already has
 * its answer can be ahead of the count: wait with AttendreRequete before relying on
 * NombreRequetes.
 */
#pragma once
// A small HTTPS server on a loopback port, run by the test over OpenSSL: its certificate and key
// are made by the test with the openssl command, for 127.0.0.1, in a temporary folder; the
// certificate is the authority a client must trust. It answers every request "200 OK" and keeps
// the requests it received.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/commun/EcouteLoopback.h"
#include "tests/commun/ProgrammeExterne.h"

class TServeurHttpsTest {
 public:
  TServeurHttpsTest() {
    char modele[] = "/tmp/serveur-https-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array and not
    // a pointer to a literal.
    if (mkdtemp(modele) == nullptr) throw std::runtime_error("mkdtemp");
    FDossier = modele;
    // The key is left unencrypted so that loading it asks for no passphrase. The address is given
    // as an IP entry of subjectAltName because that is where a client looks when the URL holds an
    // address.
    const std::string commande = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                                 " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                 Cle() + " -out " + Certificat() + " >/dev/null 2>&1";
    if (!essai::ExecuterCommande(commande, std::chrono::seconds(120)).Reussi()) throw std::runtime_error("openssl req");
    FContexte = SSL_CTX_new(TLS_server_method());
    if (FContexte == nullptr || SSL_CTX_use_certificate_file(FContexte, Certificat().c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(FContexte, Cle().c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("certificat du serveur");
    FSocket = EcouterLoopback(FPort);
    // Started last: the thread uses FContexte and FSocket without a lock, so both must be set
    // before it runs and stay unchanged until it is joined.
    FThread = std::thread([this] { Servir(); });
  }
  // The shutdown makes the blocked accept fail, which ends Servir. The join must precede
  // SSL_CTX_free because the thread creates its sessions from that context.
  ~TServeurHttpsTest() {
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    FThread.join();
    SSL_CTX_free(FContexte);
    // The overload with an error code keeps a failed deletion from throwing out of the destructor.
    std::error_code erreur;
    std::filesystem::remove_all(FDossier, erreur);
  }

  std::string Certificat() const { return FDossier + "/certificat.pem"; }
  std::string Cle() const { return FDossier + "/cle.pem"; }
  std::string Url(const std::string& AChemin) const { return "https://127.0.0.1:" + std::to_string(FPort) + AChemin; }
  int Port() const { return FPort; }

  // Waits for the request number ANumero (from 1), at most ADelai; empty when it did not come.
  std::string AttendreRequete(size_t ANumero, std::chrono::seconds ADelai = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> verrou(FVerrou);
    // The predicate covers a request that arrived before the call as well as spurious wake-ups.
    // The size is tested again below because wait_for also returns when the delay runs out.
    FArrivee.wait_for(verrou, ADelai, [&] { return FRequetes.size() >= ANumero; });
    return FRequetes.size() >= ANumero ? FRequetes[ANumero - 1] : std::string();
  }
  size_t NombreRequetes() {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    return FRequetes.size();
  }

 private:
  void Servir() {
    for (;;) {
      const int client = ::accept(FSocket, nullptr, nullptr);
      if (client < 0) return;
      SSL* ssl = SSL_new(FContexte);
      SSL_set_fd(ssl, client);
      // A failed handshake, such as a client that rejects the certificate, records no request, and
      // the loop goes on to the next connection.
      if (SSL_accept(ssl) == 1) {
        const std::string requete = Lire(ssl);
        const std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                                    "Connection: close\r\n\r\nOK";
        SSL_write(ssl, reponse.data(), static_cast<int>(reponse.size()));
        SSL_shutdown(ssl);
        {
          const std::lock_guard<std::mutex> verrou(FVerrou);
          FRequetes.push_back(requete);
        }
        FArrivee.notify_all();
      }
      SSL_free(ssl);
      ::close(client);
    }
  }

  // Reads until the headers, the blank line and the announced body are in. With the blank line
  // found at 120 and a Content-Length of 30, it stops at 120 + 4 + 30 = 154 bytes. Without that
  // header the body counts as empty. If the peer closes early, what has arrived is returned.
  static std::string Lire(SSL* ASsl) {
    std::string requete;
    char tampon[4096];
    size_t finEntetes = std::string::npos;
    size_t longueur = 0;
    for (;;) {
      const int n = SSL_read(ASsl, tampon, sizeof tampon);
      if (n <= 0) break;
      requete.append(tampon, static_cast<size_t>(n));
      if (finEntetes == std::string::npos) {
        // Searched in the whole accumulated text, since the separator can be split between two
        // reads.
        finEntetes = requete.find("\r\n\r\n");
        if (finEntetes == std::string::npos) continue;
        const size_t cl = requete.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". The position test ignores the same words when
        // they appear in the body.
        if (cl != std::string::npos && cl < finEntetes) longueur = std::stoul(requete.substr(cl + 16));
      }
      if (requete.size() >= finEntetes + 4 + longueur) break;
    }
    return requete;
  }

  std::string FDossier;
  SSL_CTX* FContexte = nullptr;
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FVerrou;
  std::condition_variable FArrivee;
  std::vector<std::string> FRequetes;
};
