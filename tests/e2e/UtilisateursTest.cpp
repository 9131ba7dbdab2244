// The users tab of the built controller under an X server of the test's own: unlocked by the
// supervisor, the tab "Utilisateurs du réseau" shows its list; a user typed on the creation row with
// xdotool (login, Tab, name, Tab, first name, Enter, then Escape to end the next creation) is made in
// the user base, and a client logged in over the loopback beforehand receives it through the
// replication. The screen then matches its reference picture.
#include <signal.h>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "foundation/support/String.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasse = "Secret96";
// On a screen of 1024 × 768: the tab "Utilisateurs du réseau", a cell of the list's creation row.
constexpr const char* KOngletX = "240";
constexpr const char* KOngletY = "222";
constexpr const char* KCreationX = "160";
constexpr const char* KCreationY = "306";

class Utilisateurs : public ControleurSV {
 protected:
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> AArguments) {
    const essai::TResultatProgramme r = Xdotool(AXvfb, AArguments);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  // The logins of the users the controller replicated to AClient as created, until ALogin comes or
  // nothing more does.
  static std::vector<String> UtilisateursCrees(ClientBloquant& AClient, const String& ALogin) {
    std::vector<String> logins;
    while (logins.empty() || logins.back() != ALogin) {
      const auto m = AClient.Recevoir();
      if (!m) break;
      if (m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() <= 277) continue;
      const TBytes octets(m->Parametre.begin() + 277, m->Parametre.end());
      if (!SameText(NomClasseRequete(octets), u"TOrdreModificationUtilisateur")) continue;
      bool attendue = false;
      TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
      auto& modification = static_cast<TOrdreModificationUtilisateur&>(*ordre);
      if (modification.Genre() == GM_Creation) logins.push_back(modification.Article.LoginUtilisateur.GetValeur());
    }
    return logins;
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
  pid_t FControleur = 0;
};

TEST_F(Utilisateurs, UnUtilisateurSaisiSurLaLigneDeCreationParvientAuClientConnecte) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  DeclarerOrdresLogin();
  AccepterOrdresReplication();
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, xvfb, false);
  PoserParametres(false);
  FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasse) + "\n");
  const std::optional<TBitmap> verrouillee =
      CapturerEcranStable(xvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  ASSERT_TRUE(verrouillee.has_value());
  // The supervisor unlocks: the controller activates.
  Taper(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePasse});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());

  // A client logged in as the supervisor over the loopback.
  ClientBloquant client(static_cast<Word>(FPort));
  client.DelaiMs = 5000;
  const auto ident = AnnoncerClient(client, GP_Client);
  ASSERT_TRUE(ident);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(KMotDePasse), u"", u"");
  ASSERT_TRUE(SeLoguer(client, *ident, etat, u"SPR")) << Lire(FRacine + "/erreurs");

  // The tab "Utilisateurs du réseau", whose first view is the list.
  Taper(xvfb, {"mousemove", KOngletX, KOngletY, "sleep", "0.3", "click", "1"});
  const std::optional<TBitmap> liste =
      CapturerEcranStable(xvfb.Affichage(), {&*active}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(liste.has_value());
  ComparerEcran(*liste, "UtilisateursListe.png");
  // The creation row, then the chained entry.
  Taper(xvfb, {"mousemove", KCreationX, KCreationY, "sleep", "0.3", "click", "1", "sleep", "0.5"});
  // xdotool's "type" takes every argument after it as text: one call per step.
  for (const char* login : {"dupuis", "Dupuis", "Paul"}) {
    Taper(xvfb, {"type", "--delay", "50", login});
    Taper(xvfb, {"sleep", "0.3", "key", std::string(login) == "Paul" ? "Return" : "Tab", "sleep", "0.5"});
  }
  Taper(xvfb, {"key", "Escape"});
  EXPECT_EQ(UtilisateursCrees(client, u"dupuis"), std::vector<String>{u"dupuis"}) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> cree =
      CapturerEcranStable(xvfb.Affichage(), {&*liste}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(cree.has_value());
  ComparerEcran(*cree, "UtilisateursCree.png");
  ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(FControleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
