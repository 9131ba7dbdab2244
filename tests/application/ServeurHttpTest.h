/*
 * A background thread serves connections one at a time: it accepts, reads the request, keeps it
 * for DerniereRequete, looks its path up in FReponses, replies and closes the connection. The
 * constructor opens the listening socket before starting that thread, so Port and Url can be used
 * as soon as the object exists. The destructor shuts the socket to get the thread out of accept,
 * then waits for it to end.
 */
#pragma once
// A tiny HTTP server on a loopback port, run by the test: it answers each request from a table
// of paths (status line, content type, body), and 404 Not Found for any other path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "tests/commun/EcouteLoopback.h"

class TServeurHttpTest {
 public:
  struct TReponse {
    std::string Statut;  // "200 OK"
    std::string Type;
    std::string Corps;
  };

  explicit TServeurHttpTest(std::map<std::string, TReponse> AReponses) : FReponses(std::move(AReponses)) {
    FSocket = EcouterLoopback(FPort);
    // Started in the body, once every member is constructed: FDerniere is declared after FThread,
    // so a thread started in the initialiser list could touch it too early.
    FThread = std::thread([this] { Servir(); });
  }
  ~TServeurHttpTest() {
    FFin = true;
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    FThread.join();
  }

  int Port() const { return FPort; }
  std::string Url(const std::string& AChemin) const { return "http://127.0.0.1:" + std::to_string(FPort) + AChemin; }
  // The last request received, whole.
  std::string DerniereRequete() const { return FDerniere; }

 private:
  void Servir() {
    while (!FFin) {
      const int client = ::accept(FSocket, nullptr, nullptr);
      if (client < 0) return;
      std::string requete;
      char tampon[4096];
      size_t finEntetes = std::string::npos;
      while (finEntetes == std::string::npos) {
        const ssize_t n = ::recv(client, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        requete.append(tampon, static_cast<size_t>(n));
        finEntetes = requete.find("\r\n\r\n");
      }
      size_t longueur = 0;
      const size_t cl = requete.find("Content-Length: ");
      if (cl != std::string::npos) longueur = std::stoul(requete.substr(cl + 16));
      // The first reads may already have brought part of the body. With the blank line found at
      // 100 and a length of 16, reading goes on until 100 + 4 + 16 = 120 bytes are there or the
      // client closes.
      while (finEntetes != std::string::npos && requete.size() < finEntetes + 4 + longueur) {
        const ssize_t n = ::recv(client, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        requete.append(tampon, static_cast<size_t>(n));
      }
      FDerniere = requete;
      const size_t debutChemin = requete.find(' ') + 1;
      // In "GET /absent?x=1 HTTP/1.1" the path starts at 4 and the next space is at 15, so 11
      // characters are taken: the query string is part of the key.
      const std::string chemin = requete.substr(debutChemin, requete.find(' ', debutChemin) - debutChemin);
      const auto it = FReponses.find(chemin);
      const TReponse r = it != FReponses.end() ? it->second : TReponse{"404 Not Found", "text/plain", "absent"};
      const std::string reponse = "HTTP/1.1 " + r.Statut + "\r\nContent-Type: " + r.Type +
                                  "\r\nContent-Length: " + std::to_string(r.Corps.size()) +
                                  "\r\nConnection: close\r\n\r\n" + r.Corps;
      ::send(client, reponse.data(), reponse.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::map<std::string, TReponse> FReponses;
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FFin{false};
  std::thread FThread;
  std::string FDerniere;
};
