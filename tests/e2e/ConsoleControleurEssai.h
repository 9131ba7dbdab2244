#pragma once
// The built controller with its HTTP console on a free loopback port, for the end-to-end tests of
// the console and of the administration services (the calls themselves: AppelsConsole.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>

#include "tests/commun/Chromium.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/ControleurSVEssai.h"

namespace e2e {

class ConsoleControleur : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    PortConsole = PortLibre();
    PoserParametres(false, SectionConsole(PortConsole));
    Controleur = Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(Controleur)) << Lire(FRacine + "/erreurs");
    ASSERT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
  }
  void TearDown() override {
    if (Controleur > 0 && ::kill(Controleur, SIGTERM) == 0) {
      EXPECT_EQ(Attendre(Controleur), 0);
    }
    ControleurSV::TearDown();
  }

  // The bytes of the user-base file (where the supervisor's password lives); empty when none.
  std::string BaseUtilisateurs() const {
    for (const auto& f : fs::recursive_directory_iterator(FRacine))
      if (f.path().filename() == "SrvLicSV.profils") return Lire(f.path());
    return std::string();
  }
  std::string UrlConsole(const std::string& AHote = "127.0.0.1") const {
    return "http://" + AHote + ":" + std::to_string(PortConsole) + kRacineConsole + "/";
  }

  // An operation called as the suite's clients call it; the whole answer, headers included.
  std::string Appeler(const std::string& APort, const std::string& AOperation, const std::string& AParametres = "") {
    return AppelAdmin(PortConsole, "ISW" + APort, AOperation, AParametres);
  }
  bool ModePasDeBlacklistage() {
    const std::string r = Appeler("ParametresSecurite", "GetModePasDeBlacklistage");
    EXPECT_EQ(r.rfind("HTTP/1.1 200", 0), 0u) << r;
    return r.find(">true<") != std::string::npos;
  }
  // The log page's list, as the test's own account sees it.
  std::string ListeJournaux() { return Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/log.html"); }

  // The journal switched on as the list's form does it, with the token of the page.
  void Activer(const char* ANom) {
    const std::string liste = ListeJournaux();
    std::smatch jeton;
    ASSERT_TRUE(std::regex_search(liste, jeton, std::regex("name=\"jeton\" value=\"([0-9a-f]+)\""))) << liste;
    const std::string corps = std::string("n=") + ANom + "&a=activer&jeton=" + jeton[1].str();
    const std::string reponse =
        Echanger("127.0.0.1", PortConsole,
                 "POST " + std::string(kRacineConsole) + "/log.html HTTP/1.1\r\nHost: " + HoteEtPort("127.0.0.1", PortConsole) +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(corps.size()) +
                     "\r\nConnection: close\r\n\r\n" + corps);
    ASSERT_NE(reponse.find(std::string(ANom) + "</B></a> - Le journal est activé."), std::string::npos) << reponse;
  }
  // The day's period "yyyy-mm-dd" ADecalage days from today.
  static std::string Jour(int ADecalage = 0) {
    char jour[16];
    const std::time_t moment = std::time(nullptr) + static_cast<std::time_t>(ADecalage) * 86400;
    std::strftime(jour, sizeof jour, "%Y-%m-%d", std::localtime(&moment));
    return jour;
  }
  // A file of a console journal (its folder "Evenements", "Traces"...), today's by default (the
  // console's journals are daily).
  fs::path FichierDuJour(const char* ADossier, const char* AExtension, int ADecalage = 0) const {
    return DossierDonnees() / "Journaux/Controleur/Console" / ADossier / (Jour(ADecalage) + AExtension);
  }

  // A day (2026-01-01) of the console's events journal written as AJour, its first page asked of
  // the console and laid out by headless Chromium in a window ALargeur pixels wide, from a file,
  // with a script that writes the laid-out size in the title. Dom empty when a step failed (said).
  struct PageDisposee {
    std::string Dom;
    long Largeur = 0, Hauteur = 0;
  };
  PageDisposee DisposerJourEvenements(const std::string& AJour, int ALargeur) {
    const fs::path dossier = DossierDonnees() / "Journaux/Controleur/Console/Evenements";
    fs::create_directories(dossier);
    std::ofstream(dossier / "2026-01-01.log", std::ios::binary) << AJour;
    const std::string reponse =
        Echanger("127.0.0.1", PortConsole,
                 "GET " + std::string(kRacineConsole) + "/log.html?n=Console_Evenements&d=2026-01-01 HTTP/1.1\r\nHost: " +
                     HoteEtPort("127.0.0.1", PortConsole) + "\r\nAccept: text/html\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Statut(reponse), 200) << reponse.substr(0, 400);
    std::string page = reponse.substr(std::min(reponse.size(), reponse.find("\r\n\r\n") + 4));
    const std::size_t fin = page.rfind("</body>");
    EXPECT_NE(fin, std::string::npos) << page.substr(0, 400);
    if (Statut(reponse) != 200 || fin == std::string::npos) return {};
    page.insert(fin, "<script>document.title = document.documentElement.scrollWidth + 'x' + "
                     "document.documentElement.scrollHeight;</script>");
    const std::string fichier = FRacine + "/page.html";
    std::ofstream(fichier, std::ios::binary) << page;
    PageDisposee disposee;
    disposee.Dom = essai::DomChromium("file://" + fichier, {"--window-size=" + std::to_string(ALargeur) + ",1000"});
    std::smatch taille;
    const bool lue = std::regex_search(disposee.Dom, taille, std::regex("<title>([0-9]+)x([0-9]+)</title>"));
    EXPECT_TRUE(lue) << disposee.Dom.substr(0, 600);
    if (!lue) return {};
    disposee.Largeur = std::stol(taille[1].str());
    disposee.Hauteur = std::stol(taille[2].str());
    return disposee;
  }

  int PortConsole = 0;
  pid_t Controleur = -1;
};

}  // namespace e2e
