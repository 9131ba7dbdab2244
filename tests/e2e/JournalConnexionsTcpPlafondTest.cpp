// The journal of the TCP connections ("Journaux/Communication/<date>.log", 100 MiB at most) against
// peers that connect again and again, one address after another: the day's file found nearly full
// takes their lines until one line says it is full, then nothing more.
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

TEST_F(JournalConnexionsTcp, LesConnexionsRepeteesNeFontPasPasserLeFichierDuJourAuDelaDeSonPlafond) {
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
  // Each connection writes two lines of about 100 bytes; 200 of them would take 40 KB.
  int connexions = 0, acceptees = 0;
  for (; connexions < 200 && Pleins(Fin(fichier, 65536)) == 0; ++connexions)
    if (ConnecterPuisFermer(2 + connexions % 240)) ++acceptees;
  EXPECT_EQ(Pleins(Fin(fichier, 65536)), 1u) << connexions << " connections, " << acceptees << " accepted, "
                                             << fs::file_size(fichier) << " bytes";
  EXPECT_GT(acceptees, 0);
  const std::uintmax_t taillePlein = fs::file_size(fichier);
  // Full, it takes nothing more: neither the next connections, nor the lines of the stop.
  for (int i = 0; i < 20; ++i) ConnecterPuisFermer(2 + (connexions + i) % 240);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs2");

  EXPECT_LE(fs::file_size(fichier), kPlafond);
  EXPECT_EQ(fs::file_size(fichier), taillePlein);
  const std::string fin = Fin(fichier, 65536);
  EXPECT_EQ(Pleins(fin), 1u);
  // The last line says it, stamped as the others.
  const std::size_t derniere = fin.rfind("\r\n", fin.size() - 3);
  ASSERT_NE(derniere, std::string::npos);
  const std::string ligne = fin.substr(derniere + 2);
  EXPECT_EQ(ligne.find(kPlein), 26u) << ligne;
  EXPECT_EQ(ligne.substr(23, 3), " : ") << ligne;
  EXPECT_TRUE(ligne.ends_with("les lignes suivantes n'y sont pas \xC3\xA9" "crites.\r\n")) << ligne;
}

}  // namespace
