#pragma once
// Servers for the mail tests. TServeurSmtpEssai runs aiosmtpd (tests/commun/serveur_smtp.py, by
// /usr/bin/python3 which sees Debian's python3-aiosmtpd) on 127.0.0.1 and a port it picks, with a
// folder of its own for what it receives and a time limit; in clear, with STARTTLS or with
// implicit TLS (the certificate and key given), and AUTH LOGIN when credentials are given.
// TServeurScripte plays a fixed dialogue on a loopback port, for the replies aiosmtpd never gives.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/commun/EcouteLoopback.h"
#include "tests/commun/ProgrammeExterne.h"

namespace essai {

struct TOptionsServeurSmtp {
  std::string Mode = "starttls";  // "clair", "starttls" or "implicite"
  std::string Certificat, Cle;
  std::string Identifiant, MotDePasse;
};

class TServeurSmtpEssai {
 public:
  explicit TServeurSmtpEssai(const TOptionsServeurSmtp& AOptions) {
    char modele[] = "/tmp/serveur-smtp-XXXXXX";
    if (mkdtemp(modele) == nullptr) throw std::runtime_error("mkdtemp");
    FDossier = modele;
    std::vector<std::string> arguments = {"/usr/bin/python3", std::string(SOLVARA_RACINE_SOURCES) + "/tests/commun/serveur_smtp.py",
                                          "--dossier", FDossier, "--mode", AOptions.Mode, "--limite", "240"};
    if (!AOptions.Certificat.empty()) arguments.insert(arguments.end(), {"--certificat", AOptions.Certificat, "--cle", AOptions.Cle});
    if (!AOptions.Identifiant.empty())
      arguments.insert(arguments.end(), {"--identifiant", AOptions.Identifiant, "--motdepasse", AOptions.MotDePasse});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const std::string erreurs = FDossier + "/erreurs.log";
    FPid = ::fork();
    if (FPid == 0) {
      ::setpgid(0, 0);
      const int nul = ::open("/dev/null", O_RDONLY);
      const int journal = ::open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(nul, STDIN_FILENO);
      ::dup2(tube[1], STDOUT_FILENO);
      ::dup2(journal, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::setpgid(FPid, FPid);
    ::close(tube[1]);
    const std::string ligne = LireLigne(tube[0], std::chrono::seconds(60));
    ::close(tube[0]);
    if (ligne.empty()) {
      ArreterGroupe(FPid);
      FPid = -1;
      throw std::runtime_error("aiosmtpd did not start: " + Lire("erreurs.log"));
    }
    FPort = std::stoi(ligne);
  }
  ~TServeurSmtpEssai() {
    ArreterGroupe(FPid);
    std::error_code e;
    std::filesystem::remove_all(FDossier, e);
  }
  TServeurSmtpEssai(const TServeurSmtpEssai&) = delete;
  TServeurSmtpEssai& operator=(const TServeurSmtpEssai&) = delete;

  int Port() const { return FPort; }
  // The file ANom of the server's folder ("courrier1.eml", "commandes.log"), empty when absent.
  std::string Lire(const std::string& ANom) const {
    std::ifstream f(FDossier + "/" + ANom, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The mail number ANumero (from 1), waited for at most ADelai.
  std::string Courrier(int ANumero, std::chrono::seconds ADelai = std::chrono::seconds(20)) const {
    const auto fin = std::chrono::steady_clock::now() + ADelai;
    const std::string nom = "courrier" + std::to_string(ANumero) + ".eml";
    while (!std::filesystem::exists(FDossier + "/" + nom) && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Lire(nom);
  }

 private:
  std::string FDossier;
  pid_t FPid = -1;
  int FPort = 0;
};

// Accepts one connection and plays the steps in order: a step beginning with "<" sends the rest;
// "~" pauses 300 ms (so that two replies arrive apart); any other step reads one line (up to LF). After the last step it reads until the client closes.
// Everything the client sent is kept.
class TServeurScripte {
 public:
  explicit TServeurScripte(std::vector<std::string> AEtapes) : FEtapes(std::move(AEtapes)) {
    FEcoute = EcouterLoopback(FPort);
    FThread = std::thread([this] { Jouer(); });
  }
  ~TServeurScripte() {
    ::shutdown(FEcoute, SHUT_RDWR);
    ::close(FEcoute);
    FThread.join();
  }
  int Port() const { return FPort; }
  std::string Recu() {
    const std::lock_guard<std::mutex> v(FVerrou);
    return FRecu;
  }

 private:
  void Jouer() {
    const int c = ::accept(FEcoute, nullptr, nullptr);
    if (c < 0) return;
    timeval limite{60, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    for (const std::string& e : FEtapes) {
      if (e == "~") {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        continue;
      }
      if (!e.empty() && e[0] == '<') {
        ::send(c, e.data() + 1, e.size() - 1, MSG_NOSIGNAL);
        continue;
      }
      char o;
      while (::recv(c, &o, 1, 0) == 1) {
        Noter(o);
        if (o == '\n') break;
      }
    }
    char o;
    while (::recv(c, &o, 1, 0) == 1) Noter(o);
    ::close(c);
  }
  void Noter(char AO) {
    const std::lock_guard<std::mutex> v(FVerrou);
    FRecu += AO;
  }
  std::vector<std::string> FEtapes;
  int FEcoute = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FVerrou;
  std::string FRecu;
};

}  // namespace essai
