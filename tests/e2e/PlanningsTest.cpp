// The plannings tab of the built controller under an X server of the test's own: unlocked by the
// supervisor, the tab "PLANGS" shows its empty list; "Ajouter un planning" chosen from the menu of
// the list's "+" button creates the data server "Sans nom", which a client logged in over the loopback
// beforehand receives through the replication. The screen then matches its reference picture, and
// the new planning's row (its expand box, its stopped server's picture) its own.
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

constexpr const char* KMotDePassePlannings = "Plannings98";
// On a screen of 1024 × 768: the tab "PLANGS", its view "LISTE" in the menu shown under it, and
// the list's "+" button.
constexpr int KOngletX = 150, KOngletY = 222;
constexpr int KVueX = 144, KVueY = 254;
constexpr int KPlusX = 397, KPlusY = 264;
// The list's first row.
constexpr int KLigneGauche = 114, KLigneHaut = 256, KLigneDroite = 376, KLigneBas = 278;

class Plannings : public ControleurSV {
 protected:
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> AArguments) {
    const essai::TResultatProgramme r = Xdotool(AXvfb, AArguments);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  std::optional<TBitmap> Stable(const TXvfb& AXvfb, const TBitmap& AAvant) {
    return CapturerEcranStable(AXvfb.Affichage(), {&AAvant}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
  // The names of the data servers the controller replicated to AClient as created, until ANom
  // comes or nothing more does.
  static std::vector<String> PlanningsCrees(ClientBloquant& AClient, const String& ANom) {
    std::vector<String> noms;
    while (noms.empty() || noms.back() != ANom) {
      const auto m = AClient.Recevoir();
      if (!m) break;
      if (m->Ordre != OrdreEnvoyerOrdreReseau || m->Parametre.size() <= 277) continue;
      const TBytes octets(m->Parametre.begin() + 277, m->Parametre.end());
      if (!SameText(NomClasseRequete(octets), u"TOrdreModificationServeurDonnees")) continue;
      bool attendue = false;
      TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
      auto& modification = static_cast<TOrdreModificationServeurDonnees&>(*ordre);
      if (modification.Genre() == GM_Creation) noms.push_back(modification.Article.NomSysteme);
    }
    return noms;
  }
  // The list's first row on the screen: a part small enough that its pictures (the expand box, the
  // server's) weigh in the comparison.
  static TBitmap PremiereLigne(const TBitmap& AEcran) {
    const TRect zone = Rect(KLigneGauche, KLigneHaut, KLigneDroite, KLigneBas);
    TBitmap ligne(zone.Right - zone.Left, zone.Bottom - zone.Top);
    for (int y = zone.Top; y < zone.Bottom; ++y)
      for (int x = zone.Left; x < zone.Right; ++x) ligne.ScanLine(y - zone.Top)[x - zone.Left] = AEcran.ScanLine(y)[x];
    return ligne;
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
  pid_t FControleur = 0;
};

TEST_F(Plannings, UnPlanningCreeDepuisLeMenuParvientAuClientConnecte) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  DeclarerOrdresLogin();
  AccepterOrdresReplication();
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, xvfb, false);
  PoserParametres(false);
  FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePassePlannings) + "\n");
  const std::optional<TBitmap> verrouillee =
      CapturerEcranStable(xvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  ASSERT_TRUE(verrouillee.has_value());
  // The supervisor unlocks: the controller activates.
  Taper(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePassePlannings});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active = Stable(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());

  // A client logged in as the supervisor over the loopback.
  ClientBloquant client(static_cast<Word>(FPort));
  client.DelaiMs = 5000;
  const auto ident = AnnoncerClient(client, GP_Client);
  ASSERT_TRUE(ident);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(KMotDePassePlannings), u"", u"");
  ASSERT_TRUE(SeLoguer(client, *ident, etat, u"SPR")) << Lire(FRacine + "/erreurs");

  // The tab "PLANGS", then its view "LISTE".
  Taper(xvfb, {"mousemove", std::to_string(KOngletX), std::to_string(KOngletY), "sleep", "0.3", "click", "1", "sleep", "1"});
  Taper(xvfb, {"mousemove", std::to_string(KVueX), std::to_string(KVueY), "sleep", "0.3", "click", "1"});
  const std::optional<TBitmap> liste = Stable(xvfb, *active);
  ASSERT_TRUE(liste.has_value());
  // The "+" button's menu, opened at the mouse, then its first item.
  Taper(xvfb, {"mousemove", std::to_string(KPlusX), std::to_string(KPlusY), "sleep", "0.5", "mousedown", "1", "sleep", "0.2",
               "mouseup", "1", "sleep", "1"});
  const std::optional<TBitmap> menu = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(menu.has_value());
  Taper(xvfb, {"mousemove", std::to_string(KPlusX + 40), std::to_string(KPlusY + 10), "sleep", "0.3", "click", "1"});

  EXPECT_EQ(PlanningsCrees(client, u"Sans nom"), std::vector<String>{u"Sans nom"}) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> cree = Stable(xvfb, *menu);
  ASSERT_TRUE(cree.has_value());
  ComparerEcran(*cree, "Plannings.png");
  ComparerEcran(PremiereLigne(*cree), "PlanningsPremiereLigne.png");
  ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(FControleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
