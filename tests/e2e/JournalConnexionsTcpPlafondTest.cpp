// The journal of the TCP connections ("Journaux/Communication/<date>.log", 100 MiB at most) against
// peers that connect again and again without logging in, one address after another: they take only
// a bounded share of the day's file, so that a file found nearly full is not filled by them and
// the controller's own lines still go in, within the cap.
#include <gtest/gtest.h>

#include <poll.h>

#include <fstream>
#include <iterator>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr std::uintmax_t kPlafond = 100u << 20;
constexpr char kPlein[] = "Journal plein : ce fichier a atteint la limite de 100 Mio";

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
  // A connection from 127.0.0.<AOctet>, closed once the controller gave it its identifier; false
  // when it gave none.
  bool ConnecterPuisFermer(int AOctet) const {
    const std::string source = "127.0.0." + std::to_string(AOctet);
    essai::ClientBloquant c(static_cast<Word>(FPort), {}, "127.0.0.1", source.c_str());
    c.DelaiMs = 60000;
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

}  // namespace
