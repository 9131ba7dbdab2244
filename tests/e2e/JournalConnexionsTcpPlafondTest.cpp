// The journal of the TCP connections ("Journaux/Communication/<date>.log", 100 MiB at most for the
// folder, a fifth of it for a day's file) against peers that connect again and again without
// logging in, one address after another or many addresses at once: those that go without a word
// are counted, those that speak (relays announcing themselves) take only a bounded share of the
// day's file, each address its own, so that a file found nearly full is not filled by them, the
// controller's own lines still go in, within the cap, another address's connections are all
// written, and the count of the lines left out comes within the minute by itself; a full day's
// file leaves the days before it whole.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "tests/commun/Occurrences.h"

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

// What a day's file may take: a fifth of the 100 MiB of the folder.
constexpr std::uintmax_t kPlafond = (100u << 20) / 5;
constexpr char kPlein[] = "Journal plein : ce fichier a atteint la limite de 20480 Kio (part d'un fichier dans le plafond de 100 Mio)";

// The last bytes of a file (the journal's are mostly a hole: only its end is read).
std::string Fin(const fs::path& AFichier, std::streamoff ATaille) {
  std::ifstream f(AFichier, std::ios::binary);
  f.seekg(0, std::ios::end);
  f.seekg(std::max<std::streamoff>(0, static_cast<std::streamoff>(f.tellg()) - ATaille));
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::size_t Pleins(const std::string& ATexte) {
  std::size_t n = 0;
  for (std::size_t p = ATexte.find(kPlein); p != std::string::npos; p = ATexte.find(kPlein, p + 1)) ++n;
  return n;
}

class JournalConnexionsTcp : public ControleurSV {
 protected:
  fs::path Dossier() const { return DossierDonnees() / "Journaux" / "Communication"; }
  // The day's file the controller writes (whichever date its clock gives it), once it has a line.
  fs::path FichierEcrit() const {
    for (int i = 0; i < 3000; ++i) {
      std::error_code erreur;
      for (const auto& f : fs::directory_iterator(Dossier(), erreur))
        if (f.path().extension() == ".log" && fs::file_size(f.path(), erreur) > 0) return f.path();
      ::poll(nullptr, 0, 20);
    }
    return {};
  }
  // A connection from 127.0.0.<AOctet>, closed once the controller gave it its identifier (and,
  // with AGenre, answered its announcement as that kind); false when it gave none.
  bool ConnecterPuisFermer(int AOctet, std::optional<TypeGenreProcess> AGenre = std::nullopt) const {
    const std::string source = "127.0.0." + std::to_string(AOctet);
    essai::ClientBloquant c(static_cast<Word>(FPort), {}, "127.0.0.1", source.c_str());
    c.DelaiMs = 60000;
    if (AGenre) return essai::AnnoncerClient(c, *AGenre).has_value();
    const auto m = c.Recevoir();
    return m && m->Ordre == OrdreIdentConnexion;
  }
};

TEST_F(JournalConnexionsTcp, LesConnexionsRepeteesSansLoginNeRemplissentPasLeFichierDuJour) {
  // A first run writes the day's file (whichever date the controller's clock gives it).
  PoserParametres(false);
  pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const fs::path dossier = DossierDonnees() / "Journaux" / "Communication";
  fs::path fichier;
  for (int i = 0; i < 3000 && fichier.empty(); ++i) {
    std::error_code erreur;
    for (const auto& f : fs::directory_iterator(dossier, erreur))
      if (f.path().extension() == ".log" && fs::file_size(f.path(), erreur) > 0) fichier = f.path();
    if (fichier.empty()) ::poll(nullptr, 0, 20);
  }
  ASSERT_FALSE(fichier.empty());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  // Stretched (a hole, no disk taken) until 2 KiB short of what its lines may take under the cap,
  // the 4 KiB kept for the line saying it is full aside.
  fs::resize_file(fichier, kPlafond - 4096 - 2048);

  controleur = Lancer({}, FRacine + "/erreurs2");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs2");
  // Each connection would write two lines of about 100 bytes; 200 of them would take 40 KB, far
  // more than the file has left. What the file held already is counted as their share: none of
  // their lines goes in.
  int acceptees = 0;
  for (int connexions = 0; connexions < 200; ++connexions)
    if (ConnecterPuisFermer(2 + connexions % 240)) ++acceptees;
  EXPECT_GT(acceptees, 0);
  EXPECT_EQ(Pleins(Fin(fichier, 65536)), 0u);
  // The lines of the stop are the controller's own: written.
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs2");
  EXPECT_LE(fs::file_size(fichier), kPlafond);
  const std::string fin = Fin(fichier, 65536);
  EXPECT_EQ(Pleins(fin), 0u);
  EXPECT_TRUE(fin.ends_with("[00-01]Finalisation de la liste des clients connect\xC3\xA9s\r\n")) << fin.substr(fin.size() - 300);
  EXPECT_EQ(fin.find("[00-02]Connexion \xC3\xA9tablie"), std::string::npos);
}


// Many addresses flood the controller with relays that announce themselves and go, more than a
// minute's share each; the owner's relays from another address meanwhile are all in the day's
// file, and the count of the lines left out comes within the minute, no other line coming after it.
TEST_F(JournalConnexionsTcp, UneInondationDeNombreusesAdressesLaisseLesConnexionsDUneAutre) {
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const fs::path fichier = FichierEcrit();
  ASSERT_FALSE(fichier.empty());
  // 40 addresses, 45 connections each (90 lines, past the 60 of a minute), 8 at a time.
  std::atomic<int> acceptees{0};
  const auto debut = std::chrono::steady_clock::now();
  {
    std::vector<std::thread> fils;
    for (int f = 0; f < 8; ++f)
      fils.emplace_back([&, f] {
        for (int adresse = 2 + f; adresse < 42; adresse += 8)
          for (int i = 0; i < 45; ++i)
            if (ConnecterPuisFermer(adresse, GP_Relais)) ++acceptees;
      });
    for (std::thread& t : fils) t.join();
  }
  // The owner's five, from another address, while the flood's minute is not over.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ConnecterPuisFermer(250, GP_Relais));
  ASSERT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(55)) << "the flood took longer than its minute";
  EXPECT_GT(acceptees.load(), 40 * 31);
  std::string texte;
  for (int i = 0; i < 3000 && Occurrences(texte = Lire(fichier.string()), "(@127.0.0.250)") < 5; ++i) ::poll(nullptr, 0, 20);
  EXPECT_EQ(Occurrences(texte, "(@127.0.0.250)"), 5u) << texte.substr(texte.size() > 3000 ? texte.size() - 3000 : 0);
  // Each flooding address had its minute's lines (its establishments and ends), no more.
  for (int adresse = 2; adresse < 42; ++adresse)
    EXPECT_LE(Occurrences(texte, "(@127.0.0." + std::to_string(adresse) + ")"), 60u) << adresse;
  // With the controller's own (the test's probe at its start among them).
  EXPECT_LE(Occurrences(texte, "[00-02]Connexion \xC3\xA9tablie") + Occurrences(texte, "[00-03]Connexion ferm\xC3\xA9" "e"),
            40u * 60 + 10 + 20);
  // The count of the others comes by itself within the minute after the first left out.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(75);
  while (Lire(fichier.string()).find(" lignes non journalis\xC3\xA9" "es depuis ") == std::string::npos &&
         std::chrono::steady_clock::now() < limite)
    ::poll(nullptr, 0, 100);
  texte = Lire(fichier.string());
  const std::size_t compte = texte.find(" lignes non journalis\xC3\xA9" "es depuis ");
  ASSERT_NE(compte, std::string::npos) << texte.substr(texte.size() > 2000 ? texte.size() - 2000 : 0);
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(80));
  // One line, the last of the file.
  EXPECT_EQ(texte.find("\r\n", compte), texte.size() - 2);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

// A day's file stops at its fifth of the folder's cap (the line saying so written once), and the
// next day's start leaves the six days before it whole.
TEST_F(JournalConnexionsTcp, UnJourPleinLaisseLesJoursPrecedents) {
  PoserParametres(false);
  pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const fs::path fichier = FichierEcrit();
  ASSERT_FALSE(fichier.empty());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  // Six earlier days of 9 MiB (holes: no disk taken), and the day's file a few lines short of its
  // part of the cap.
  const std::string jour = fichier.stem().string();
  std::vector<fs::path> precedents;
  for (int i = 1; i <= 6; ++i) {
    precedents.push_back(Dossier() / ("2000-01-0" + std::to_string(i) + ".log"));
    std::ofstream(precedents.back(), std::ios::binary) << "x";
    fs::resize_file(precedents.back(), 9u << 20);
  }
  fs::resize_file(fichier, kPlafond - 4096 - 200);
  // The controller's own lines at its start and stop fill it: the line saying so, then nothing.
  controleur = Lancer({}, FRacine + "/erreurs2");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs2");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs2");
  EXPECT_LE(fs::file_size(fichier), kPlafond);
  EXPECT_EQ(Pleins(Fin(fichier, 65536)), 1u) << Fin(fichier, 600);
  // The next day, as the folder sees it: the full day one day older, the new day's file to start.
  const fs::path veille = Dossier() / "2000-01-07.log";
  fs::rename(fichier, veille);
  controleur = Lancer({}, FRacine + "/erreurs3");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs3");
  const fs::path nouveau = Dossier() / (jour + ".log");
  for (int i = 0; i < 3000 && !(fs::exists(nouveau) && fs::file_size(nouveau) > 0); ++i) ::poll(nullptr, 0, 20);
  ASSERT_TRUE(fs::exists(nouveau));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  ASSERT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs3");
  for (const fs::path& p : precedents) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(fs::file_size(p), 9u << 20) << p;
  }
  EXPECT_TRUE(fs::exists(veille));
}

}  // namespace
