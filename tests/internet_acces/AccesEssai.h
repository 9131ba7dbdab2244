#pragma once
// The fixture of the access test's tests: the HTTP client's fixture (folder, machine configuration,
// python3 servers over http and https on loopback), the test sites moved onto those servers, a
// resolver of the test's own (no query leaves the machine), and a user without proxy settings.
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "internet/acces/TestAccesInternet.h"
#include "platform/winhttp/DecouverteProxy.h"
#include "platform/winhttp/ResolutionNoms.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/internet_http/HttpEssai.h"

class AccesEssai : public HttpEssai {
 protected:
  void SetUp() override {
    HttpEssai::SetUp();
    for (const char* nom : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "XDG_CONFIG_HOME"})
      ::unsetenv(nom);
    FHomeAvant = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    std::filesystem::create_directories(FDossier / "home");
    ::setenv("HOME", (FDossier / "home").c_str(), 1);
    DossiersProfilsNavigateur().clear();
    SitesTestAcces() = TypeSitesTestAcces();
    WinHttpDefinirDecouverte({"essai.example"}, 0);
    // Names of the test only: the maker's and the public hosts are loopback, anything else unknown.
    WinHttpDefinirResolveur([this](const std::string& AHote) {
      const std::lock_guard<std::mutex> verrou(FVerrou);
      ++FDemandes[AHote];
      TResolutionNom r;
      const auto connu = FNoms.find(AHote);
      if (!FEchec && connu != FNoms.end()) {
        r.Resolu = true;
        r.Adresse = connu->second;
      } else {
        r.CodeErreur = -2;
        r.Message = "Name or service not known";
      }
      return r;
    });
    Connaitre("127.0.0.1");
  }
  void TearDown() override {
    WinHttpDefinirResolveur(nullptr);
    WinHttpDefinirFichierAutorites(std::string());
    WinHttpDefinirDecouverte({}, 0);
    SitesTestAcces() = TypeSitesTestAcces();
    ::setenv("HOME", FHomeAvant.c_str(), 1);
    HttpEssai::TearDown();
  }

  void Connaitre(const std::string& ANom, const std::string& AAdresse = "127.0.0.1") {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    FNoms[ANom] = AAdresse;
  }
  void EchecResolution(bool AEchec) {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    FEchec = AEchec;
  }
  int Demandes(const std::string& APrefixe) {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    int n = 0;
    for (const auto& [nom, nombre] : FDemandes)
      if (nom.rfind(APrefixe, 0) == 0) n += nombre;
    return n;
  }

  // A site on both servers, its test page "fichier/trs.html" written in both folders.
  TypeSiteTestAcces SiteLocal() {
    for (const char* dossier : {"http", "https"}) {
      std::filesystem::create_directories(FDossier / dossier);
      std::ofstream(FDossier / dossier / "trs.html") << "<html>ok</html>";
    }
    TypeSiteTestAcces site{u"127.0.0.1", Port(false), Port(true)};
    WinHttpDefinirFichierAutorites(Serveur(true).Certificat());
    return site;
  }
  // All three sites on the servers.
  void SitesLocaux() {
    SitesTestAcces().SiteKelvane = SiteLocal();
    SitesTestAcces().PageTest = u"fichier/trs.html";
    SitesTestAcces().Secours[0] = SiteLocal();
    SitesTestAcces().Secours[1] = SiteLocal();
  }
  // A port where nobody listens.
  static Word PortFerme() { return 1; }

  void EcrireFichier(const std::filesystem::path& AFichier, const std::string& ATexte) {
    std::filesystem::create_directories(AFichier.parent_path());
    std::ofstream(AFichier) << ATexte;
  }

 private:
  std::string FHomeAvant;
  std::mutex FVerrou;
  std::map<std::string, std::string> FNoms;
  std::map<std::string, int> FDemandes;
  bool FEchec = false;
};
