#pragma once
// Debian's cupsd started by a test as a real print server: its own server root, spool, cache,
// state and logs in a folder of the test, a free loopback port, a time limit, its process group
// stopped when the object goes. Queues of the cups-pdf backend write their PDF files into the
// folder's "pdf" sub-folder: the backend reads its configuration from /etc/cups only, so the server
// runs in a mount namespace of its own where the folder's configuration stands over /etc/cups
// (nothing of the machine's own printing is read or changed). The backend runs only for root: a run
// without root, or where no mount namespace can be made, has no server (Raison says why).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/commun/PortLibre.h"
#include "tests/commun/ProgrammeExterne.h"

namespace essai {

// A socket path of this process where no print server listens: CUPS_SERVER naming it keeps the
// machine's own printers out of a test.
inline std::string SocketSansServeurCups() {
  return (std::filesystem::temp_directory_path() /
          ("solvara-aucun-serveur-cups-" + std::to_string(::getpid()) + ".sock")).string();
}

class TCupsdEssai {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  static constexpr const char* kBackendPdf = "/usr/lib/cups/backend/cups-pdf";
  static constexpr const char* kPpdPdf = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

  // Empty when a server can run here, else why not.
  static std::string Raison() {
    if (::geteuid() != 0) return "the cups-pdf backend runs only for root";
    for (const char* fichier : {kCupsd, kBackendPdf, kPpdPdf, "/usr/bin/unshare", "/usr/sbin/lpadmin"})
      if (::access(fichier, F_OK) != 0) return std::string(fichier) + " is missing";
    if (!Executer({"/usr/bin/unshare", "-m", "/bin/true"}, std::chrono::seconds(10)).Reussi())
      return "no mount namespace can be made here";
    return std::string();
  }

  explicit TCupsdEssai(const std::filesystem::path& ADossier) : FDossier(ADossier), FPort(PortLibre()) {
    namespace fs = std::filesystem;
    for (const char* sous : {"etc", "spool/tmp", "cache", "state", "log", "pdf", "spool-pdf"})
      fs::create_directories(ADossier / sous);
    // The filters run as lp: they go through the folders.
    for (const auto& entree : fs::recursive_directory_iterator(ADossier))
      if (entree.is_directory()) fs::permissions(entree.path(), fs::perms::all);
    fs::permissions(ADossier, fs::perms::all);
    const std::string d = ADossier.string();
    std::ofstream(ADossier / "etc/cupsd.conf") << "Listen 127.0.0.1:" << FPort << "\nLogLevel warn\nBrowsing Off\n"
                                               << "DefaultAuthType None\nWebInterface No\n"
                                               << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                               << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                               << "    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream(ADossier / "etc/cups-files.conf")
        << "ServerRoot " << d << "/etc\nRequestRoot " << d << "/spool\nTempDir " << d << "/spool/tmp\nCacheDir " << d
        << "/cache\nStateDir " << d << "/state\nAccessLog " << d << "/log/access_log\nErrorLog " << d
        << "/log/error_log\nPageLog " << d << "/log/page_log\nPrintcap " << d << "/state/printcap\n"
        << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n";
    std::ofstream(ADossier / "etc/cups-pdf.conf") << "Out " << d << "/pdf\nAnonDirName " << d << "/pdf\nSpool " << d
                                                  << "/spool-pdf\nLog " << d << "/log\nGrp root\nUserUMask 0000\n"
                                                  << "AnonUMask 0000\n";
    const std::string lancement = "mount --bind " + d + "/etc /etc/cups && exec /usr/bin/timeout -s KILL 600 " +
                                  kCupsd + " -f -c " + d + "/etc/cupsd.conf -s " + d + "/etc/cups-files.conf";
    FServeur = std::make_unique<TProgrammeEnFond>(
        std::vector<std::string>{"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", lancement});
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!PortAccepte(FPort) && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FPret = PortAccepte(FPort);
  }
  ~TCupsdEssai() { FServeur.reset(); }
  TCupsdEssai(const TCupsdEssai&) = delete;
  TCupsdEssai& operator=(const TCupsdEssai&) = delete;

  bool Pret() const { return FPret; }
  // For CUPS_SERVER and the -h option of the commands.
  std::string Serveur() const { return "127.0.0.1:" + std::to_string(FPort); }
  std::filesystem::path DossierPDF() const { return FDossier / "pdf"; }
  std::string JournalErreurs() const {
    std::ifstream lecture(FDossier / "log/error_log");
    return std::string((std::istreambuf_iterator<char>(lecture)), std::istreambuf_iterator<char>());
  }

  // A cups-pdf queue, enabled, the server's default when asked; AOptions: "-o name=value" pairs.
  bool AjouterFilePDF(const std::string& ANom, bool AParDefaut, const std::vector<std::string>& AOptions = {}) {
    std::vector<std::string> ligne{"/usr/sbin/lpadmin", "-h", Serveur(), "-p", ANom, "-E", "-v", "cups-pdf:/", "-P", kPpdPdf};
    for (const std::string& option : AOptions) ligne.insert(ligne.end(), {"-o", option});
    if (!Executer(ligne, std::chrono::seconds(30)).Reussi()) return false;
    return !AParDefaut || Executer({"/usr/sbin/lpadmin", "-h", Serveur(), "-d", ANom}, std::chrono::seconds(30)).Reussi();
  }

  // Removes the PDF files the queues wrote.
  void ViderPDF() const {
    for (const auto& entree : std::filesystem::directory_iterator(DossierPDF())) std::filesystem::remove(entree.path());
  }

  // The PDF files of the queues once there are at least ANombre of them and none grows any more,
  // sorted by name; fewer past ALimite.
  std::vector<std::filesystem::path> AttendrePDF(std::size_t ANombre, std::chrono::seconds ALimite) const {
    const auto fin = std::chrono::steady_clock::now() + ALimite;
    std::vector<std::filesystem::path> fichiers;
    for (;;) {
      fichiers.clear();
      for (const auto& entree : std::filesystem::directory_iterator(DossierPDF()))
        if (entree.path().extension() == ".pdf") fichiers.push_back(entree.path());
      std::sort(fichiers.begin(), fichiers.end());
      // Ghostscript writes the end mark last.
      const bool finis = std::all_of(fichiers.begin(), fichiers.end(), [](const std::filesystem::path& AFichier) {
        std::ifstream lecture(AFichier, std::ios::binary);
        const std::string octets((std::istreambuf_iterator<char>(lecture)), std::istreambuf_iterator<char>());
        return octets.find("%%EOF") != std::string::npos;
      });
      if ((fichiers.size() >= ANombre && finis) || std::chrono::steady_clock::now() >= fin) return fichiers;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

 private:
  std::filesystem::path FDossier;
  int FPort;
  std::unique_ptr<TProgrammeEnFond> FServeur;
  bool FPret = false;
};

}  // namespace essai
