// The built controller with a display of its own (an Xvfb the test starts) shows its skinned wait
// window when a call over a pipe lasts: its update client asks the stand-in update service for the
// latest version at start, the service holds the call, the window appears after a second, and a
// its "&Interrompre" (Alt+I) ends the call, so start-up goes on while the service still holds it.
#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/ServiceMajAcote.h"

using namespace e2e;

namespace {

// A top-level window shown on the X server: its place and size.
struct TFenetreX {
  xcb_window_t Id = 0;
  int X = 0, Y = 0, Largeur = 0, Hauteur = 0;
};

class TEcranX {
 public:
  explicit TEcranX(const std::string& AAffichage) : FConnexion(xcb_connect(AAffichage.c_str(), nullptr)) {}
  ~TEcranX() { xcb_disconnect(FConnexion); }
  bool Connecte() const { return xcb_connection_has_error(FConnexion) == 0; }

  // The first viewable top-level window of that size.
  std::optional<TFenetreX> Chercher(int ALargeur, int AHauteur) {
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(FConnexion)).data->root;
    xcb_query_tree_reply_t* arbre = xcb_query_tree_reply(FConnexion, xcb_query_tree(FConnexion, racine), nullptr);
    if (arbre == nullptr) return std::nullopt;
    std::optional<TFenetreX> trouvee;
    const xcb_window_t* enfants = xcb_query_tree_children(arbre);
    for (int i = 0; i < xcb_query_tree_children_length(arbre) && !trouvee; ++i) {
      xcb_get_window_attributes_reply_t* attributs =
          xcb_get_window_attributes_reply(FConnexion, xcb_get_window_attributes(FConnexion, enfants[i]), nullptr);
      const bool visible = attributs != nullptr && attributs->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attributs);
      if (!visible) continue;
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConnexion, xcb_get_geometry(FConnexion, enfants[i]), nullptr);
      if (g != nullptr && g->width == ALargeur && g->height == AHauteur) trouvee = TFenetreX{enfants[i], g->x, g->y, g->width, g->height};
      free(g);
    }
    free(arbre);
    return trouvee;
  }

 private:
  xcb_connection_t* FConnexion;
};

}  // namespace

TEST_F(ServiceMajAcote, UnAppelRetenuAfficheLaFenetreDePatienceSkinneeEtSonBoutonInterrompLAppel) {
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  TEcranX ecran(xvfb.Affichage());
  ASSERT_TRUE(ecran.Connecte());
  // The main window then activates the controller without asking for a password.
  Afficher(*this, xvfb, true);
  FStand.Demarrer();
  bool retenu = false, fenetreVue = false, touche = false, demarre = false;
  std::chrono::milliseconds avantFenetre{0};
  std::string sortieTouche;
  // The service holds the request for the latest version: the loop of this process turns inside
  // the call, while the test looks at the screen.
  std::function<void()> retenir = [&] {
    if (FStand.Service->Appels.back().rfind("ChercherDerniereVersionEx", 0) != 0) {
      FStand.Service->Lever = retenir;
      return;
    }
    retenu = true;
    const auto debut = std::chrono::steady_clock::now();
    std::optional<TFenetreX> fenetre;
    // The default wait window: 416 x 96 with the default text.
    fenetreVue = Pomper([&] { return (fenetre = ecran.Chercher(416, 96)).has_value(); }, 30000);
    avantFenetre = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
    if (!fenetreVue) return;
    // The pointer over the window gives it the keyboard (no window manager); Alt+I is the
    // accelerator of its "&Interrompre".
    Pomper([] { return false; }, 500);
    const essai::TResultatProgramme r = essai::Executer(
        {"/usr/bin/env", "DISPLAY=" + xvfb.Affichage(), "/usr/bin/xdotool", "mousemove", std::to_string(fenetre->X + 40),
         std::to_string(fenetre->Y + 40), "sleep", "0.3", "key", "alt+i"},
        std::chrono::seconds(20), true);
    sortieTouche = r.Sortie;
    touche = r.Reussi();
    // The call ends on the controller's side: its start-up goes on and it answers.
    demarre = Pomper([&] { return Repond(FPort, FAdresseEcoute.c_str()); }, 30000);
  };
  FStand.Service->Lever = retenir;
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(Pomper([&] { return retenu; }, 60000)) << Lire(FRacine + "/erreurs");
  EXPECT_TRUE(fenetreVue) << Lire(FRacine + "/erreurs");
  EXPECT_GE(avantFenetre.count(), 1000);
  EXPECT_TRUE(touche) << sortieTouche;
  EXPECT_TRUE(demarre) << Lire(FRacine + "/erreurs");
  // Hidden when the call ended.
  EXPECT_TRUE(Pomper([&] { return !ecran.Chercher(416, 96).has_value(); }, 10000));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}
