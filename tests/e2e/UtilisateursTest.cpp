// The users tab of the built controller under an X server of the test's own: unlocked by the
// supervisor, the tab "Utilisateurs du réseau" shows its list; a user typed on the creation row with
// xdotool (login, Tab, name, Tab, first name, Enter, then Escape to end the next creation) is made in
// the user base, and a client logged in over the loopback beforehand receives it through the
// replication. The screen then matches its reference picture, every column title whole. The "..."
// button that looks for the users of an earlier version opens its file dialog without creating any
// folder of that version.
#include <poll.h>

#include <set>

#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/UtilisateursRepliques.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasse = "Secret96";
// On a screen of 1024 × 768: the tab "Utilisateurs du réseau", a cell of the list's creation row.
constexpr int KOngletUtilisateursX = 240, KOngletUtilisateursY = 222;
constexpr int KCreationX = 160, KCreationY = 306;
// The "..." button beside the earlier versions' combo.
constexpr int KRecupererX = 511, KRecupererY = 675;

class Utilisateurs : public FenetreControleur {};

TEST_F(Utilisateurs, UnUtilisateurSaisiSurLaLigneDeCreationParvientAuClientConnecte) {
  const essai::TXvfb& xvfb = *FXvfb;
  std::unique_ptr<essai::ClientBloquant> client;
  const std::optional<TBitmap> active = LancerAvecClientConnecte(xvfb, KMotDePasse, client);
  ASSERT_TRUE(active.has_value());
  ASSERT_FALSE(HasFailure()) << Erreurs();

  // The tab "Utilisateurs du réseau", whose first view is the list.
  Cliquer(xvfb, KOngletUtilisateursX, KOngletUtilisateursY);
  const std::optional<TBitmap> liste = AttendreEcran(xvfb, {&*active}, "UtilisateursListe.png");
  ASSERT_TRUE(liste.has_value());
  // The creation row, then the chained entry.
  SaisirUtilisateur(xvfb, KCreationX, KCreationY, "dupuis", "Dupuis", "Paul");
  Xdo(xvfb, {"key", "Escape"});
  EXPECT_EQ(UtilisateursCrees(*client, u"dupuis"), std::vector<String>{u"dupuis"}) << Erreurs();
  const std::optional<TBitmap> cree = AttendreEcran(xvfb, {&*liste}, "UtilisateursCree.png");
  ASSERT_TRUE(cree.has_value());
  Arreter();
}

// The folders below ARacine whose path names a version of the program.
std::set<std::string> DossiersDeVersion(const std::string& ARacine) {
  std::set<std::string> dossiers;
  std::error_code e;
  for (auto it = fs::recursive_directory_iterator(ARacine, e); !e && it != fs::recursive_directory_iterator(); it.increment(e))
    if (it->is_directory(e) && it->path().string().find("VERSION ") != std::string::npos) dossiers.insert(it->path().string());
  return dossiers;
}

TEST_F(Utilisateurs, ChercherUneVersionPrecedenteNeCreeAucunDossier) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  Cliquer(xvfb, KOngletUtilisateursX, KOngletUtilisateursY);
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*active}).has_value());
  const std::set<std::string> avant = DossiersDeVersion(FRacine);

  Cliquer(xvfb, KRecupererX, KRecupererY);
  // Its title, "Récupération des utilisateurs ...", by its ASCII part (xdotool's patterns).
  const std::string titre = "des utilisateurs \\.\\.\\.$";
  const auto dialogue = [&] { return Xdotool(xvfb, {"search", "--onlyvisible", "--name", titre}).Reussi(); };
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!dialogue() && std::chrono::steady_clock::now() < limite) ::poll(nullptr, 0, 200);
  ASSERT_TRUE(dialogue()) << Erreurs();
  EXPECT_EQ(DossiersDeVersion(FRacine), avant);
  Xdo(xvfb, {"search", "--onlyvisible", "--name", titre, "windowfocus", "--sync", "%1", "key", "Escape"});
  while (dialogue() && std::chrono::steady_clock::now() < limite) ::poll(nullptr, 0, 200);
  EXPECT_FALSE(dialogue());
  EXPECT_EQ(DossiersDeVersion(FRacine), avant);
  Arreter();
}

}  // namespace
