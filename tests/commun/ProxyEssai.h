#pragma once
// Debian's tinyproxy started by a test as a real HTTP proxy: its own configuration file, log and
// folder, a free loopback port, stopped with the object (and, when asked, a hosts file of the
// test's own). Its log names every request it carried.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/commun/EcouteLoopback.h"
#include "tests/commun/PortLibre.h"
#include "tests/commun/ProgrammeExterne.h"

class TProxyEssai {
 public:
  static constexpr const char* kProgramme = "/usr/bin/tinyproxy";
  static bool Disponible() { return ::access(kProgramme, X_OK) == 0; }

  // APortsConnect: further ports a CONNECT may reach (a test's own https server). AHotes: a hosts
  // file the proxy resolves names with, bound over /etc/hosts in a mount namespace of its own
  // (root only; empty: the machine's).
  explicit TProxyEssai(const std::filesystem::path& ADossier, const std::vector<int>& APortsConnect = {},
                       const std::string& AHotes = std::string())
      : FDossier(ADossier) {
    std::filesystem::create_directories(ADossier);
    const int s = EcouterLoopback(FPort);
    ::close(s);
    FJournal = (ADossier / "tinyproxy.log").string();
    const std::string configuration = (ADossier / "tinyproxy.conf").string();
    std::ofstream sortie(configuration);
    sortie << "Port " << FPort << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\n"
                                 << "LogFile \"" << FJournal << "\"\nLogLevel Info\nAllow 127.0.0.1\n"
                                 << "PidFile \"" << (ADossier / "tinyproxy.pid").string() << "\"\n"
                                 << "DisableViaHeader Yes\nConnectPort 443\nConnectPort 563\n";
    for (int port : APortsConnect) sortie << "ConnectPort " << port << "\n";
    sortie.close();
    std::vector<std::string> arguments{kProgramme, "-d", "-c", configuration};
    if (!AHotes.empty())
      arguments = {"/usr/bin/unshare", "--mount", "--propagation", "private", "--", "/bin/sh", "-c",
                   "mount --bind \"$0\" /etc/hosts && exec \"$1\" -d -c \"$2\"", AHotes, kProgramme, configuration};
    FProgramme = std::make_unique<essai::TProgrammeEnFond>(arguments, ADossier.string());
    // Ready once it accepts connections.
    for (int i = 0; i < 500 && !Accepte(); ++i) ::poll(nullptr, 0, 20);
  }

  bool Pret() const { return Accepte(); }
  int Port() const { return FPort; }
  std::string Adresse() const { return "127.0.0.1:" + std::to_string(FPort); }
  std::string Journal() const {
    std::ifstream f(FJournal);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  bool Accepte() const { return PortAccepte(FPort); }

  std::filesystem::path FDossier;
  int FPort = 0;
  std::string FJournal;
  std::unique_ptr<essai::TProgrammeEnFond> FProgramme;
};
