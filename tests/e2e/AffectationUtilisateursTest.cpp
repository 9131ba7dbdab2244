// The assignment of users to a profile in the built controller under an X server of the test's own,
// both ways the window offers it: the tab "Affectation des utilisateurs" of a planning, and the
// third view of the tab "Utilisateurs du réseau". A click on a profile row opens the user selection
// dialog; the user picked and "Valider": the screen, refreshed by the assignment while the dialog is
// open, shows the user under the profile and the controller goes on (it used to die there). The
// dialog opens inside the main window, whichever list it is opened for, and once it closes the
// keyboard is the list's again (Tab and Shift+Tab move on from it).
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* KMotDePasseAffectation = "Affecter55";
// On a screen of 1024 × 768. The users tab (from the connection tab, then from the plannings tab),
// its assignment view, the creation row of its list.
constexpr int KUtilisateursX = 240, KUtilisateursDepuisPlanningsX = 278, KOngletsY = 222;
constexpr int KVueAffectationX = 384, KVuesY = 226;
constexpr int KCreationX = 160, KCreationY = 306;
// The plannings tab, its view "LISTE", the list's "+" button and the planning's tab "Affectation des
// utilisateurs".
constexpr int KPlanningsX = 150, KVuePlanningsX = 144, KVuePlanningsY = 254, KPlusX = 397, KPlusY = 264;
constexpr int KOngletAffectationX = 650, KOngletAffectationY = 262;
// The profile "Consultation" in the planning's tab; the planning, then the profile "Modification"
// (below the user then assigned to "Consultation") in the users tab's view.
constexpr int KConsultationX = 480, KConsultationY = 326;
constexpr int KPlanningX = 180, KPlanningY = 310, KModificationX = 420, KModificationY = 365;
// The dialog's first user and its "Valider": beside the planning's list, centred on the window for
// the users tab's (beside it, it would lie half outside the window).
constexpr int KDialoguePlanningX = 170, KDialoguePlanningY = 305, KValiderPlanningX = 333, KValiderPlanningY = 564;
constexpr int KDialogueVueX = 400, KDialogueVueY = 262, KValiderVueX = 590, KValiderVueY = 521;

class AffectationUtilisateurs : public FenetreControleur {
 protected:
  // A user typed on the creation row of the users list (login, name, first name), each key once the
  // screen shows what the one before did (a field's entry opened, its text typed): keys sent while
  // the list moves its entry to the next field are lost on a loaded machine. The screen afterwards.
  std::optional<TBitmap> CreerUtilisateur(const TXvfb& AXvfb, const std::vector<std::string>& AChamps, TBitmap AEcran) {
    std::optional<TBitmap> ecran = CliquerPuisAttendre(AXvfb, KCreationX, KCreationY, AEcran);
    for (std::size_t i = 0; ecran && i < AChamps.size(); ++i) {
      Saisir(AXvfb, AChamps[i]);
      ecran = EcranSuivant(AXvfb.Affichage(), {&*ecran});
      if (!ecran) break;
      Xdo(AXvfb, {"key", i + 1 == AChamps.size() ? "Return" : "Tab"});
      ecran = EcranSuivant(AXvfb.Affichage(), {&*ecran});
    }
    if (!ecran) return std::nullopt;
    Xdo(AXvfb, {"key", "Escape"});
    return CapturerEcranStable(AXvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
  // A click that changes the screen: the new one.
  std::optional<TBitmap> CliquerPuisAttendre(const TXvfb& AXvfb, int X, int Y, const TBitmap& AAvant) {
    Cliquer(AXvfb, X, Y);
    return EcranSuivant(AXvfb.Affichage(), {&AAvant});
  }
  // The dialog's first user picked and validated: the screen once refreshed to the reference picture
  // AReference.
  std::optional<TBitmap> Affecter(const TXvfb& AXvfb, int AProfilX, int AProfilY, int AUtilisateurX, int AUtilisateurY,
                                  int AValiderX, int AValiderY, const TBitmap& AAvant, const std::string& AReference) {
    const std::optional<TBitmap> dialogue = CliquerPuisAttendre(AXvfb, AProfilX, AProfilY, AAvant);
    if (!dialogue) return std::nullopt;
    // The dialog lies inside the main window.
    const TRect fenetre = GeometrieFenetre(AXvfb, "SOLVARA 2014 - "), choix = GeometrieFenetre(AXvfb, "^Utilisateurs$");
    EXPECT_TRUE(choix.Left >= fenetre.Left && choix.Right <= fenetre.Right && choix.Top >= fenetre.Top &&
                choix.Bottom <= fenetre.Bottom)
        << "dialog " << choix.Left << "," << choix.Top << " - " << choix.Right << "," << choix.Bottom << "; window "
        << fenetre.Left << "," << fenetre.Top << " - " << fenetre.Right << "," << fenetre.Bottom;
    Cliquer(AXvfb, AUtilisateurX, AUtilisateurY);
    Cliquer(AXvfb, AValiderX, AValiderY);
    return AttendreEcran(AXvfb, {&*dialogue}, AReference);
  }
};

TEST_F(AffectationUtilisateurs, AffecterDepuisLePlanningPuisDepuisLOngletUtilisateurs) {
  const TXvfb& xvfb = *FXvfb;
  std::optional<TBitmap> ecran = LancerDeverrouille(xvfb, KMotDePasseAffectation);
  ASSERT_TRUE(ecran.has_value());
  // Two users, then a planning.
  ecran = CliquerPuisAttendre(xvfb, KUtilisateursX, KOngletsY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = CreerUtilisateur(xvfb, {"dupuis", "Dupuis", "Paul"}, *ecran);
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  ecran = CreerUtilisateur(xvfb, {"martin", "Martin", "Anne"}, *ecran);
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  ecran = CliquerPuisAttendre(xvfb, KPlanningsX, KOngletsY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = CliquerPuisAttendre(xvfb, KVuePlanningsX, KVuePlanningsY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  Xdo(xvfb, {"mousemove", std::to_string(KPlusX), std::to_string(KPlusY), "sleep", "0.5", "mousedown", "1", "sleep", "0.2",
             "mouseup", "1", "sleep", "1"});
  ecran = CliquerPuisAttendre(xvfb, KPlusX + 40, KPlusY + 10, *ecran);
  ASSERT_TRUE(ecran.has_value());

  // The planning's tab: "dupuis" in "Consultation".
  ecran = CliquerPuisAttendre(xvfb, KOngletAffectationX, KOngletAffectationY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = Affecter(xvfb, KConsultationX, KConsultationY, KDialoguePlanningX, KDialoguePlanningY, KValiderPlanningX,
                   KValiderPlanningY, *ecran, "AffectationDepuisLePlanning.png");
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str())) << Erreurs();

  // The users tab's third view: "martin" in "Modification".
  ecran = CliquerPuisAttendre(xvfb, KUtilisateursDepuisPlanningsX, KOngletsY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = CliquerPuisAttendre(xvfb, KVueAffectationX, KVuesY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = CliquerPuisAttendre(xvfb, KPlanningX, KPlanningY, *ecran);
  ASSERT_TRUE(ecran.has_value());
  ecran = Affecter(xvfb, KModificationX, KModificationY, KDialogueVueX, KDialogueVueY, KValiderVueX, KValiderVueY, *ecran,
                   "AffectationDepuisLesUtilisateurs.png");
  ASSERT_TRUE(ecran.has_value()) << Erreurs();
  EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str())) << Erreurs();
  // The picker closed, the keyboard is the list's again (its rows refreshed, none chosen, so none
  // framed): Tab moves the focus on (to the plannings' list, which frames its chosen row),
  // Shift+Tab brings it back.
  Touches(xvfb, {"Tab"});
  const std::optional<TBitmap> apresTab = EcranSuivant(xvfb.Affichage(), {&*ecran});
  ASSERT_TRUE(apresTab.has_value()) << "Tab does nothing after the picker";
  Touches(xvfb, {"shift+Tab"});
  EXPECT_TRUE(EcranSuivant(xvfb.Affichage(), {&*apresTab}).has_value()) << "Shift+Tab does nothing after the picker";
  // The normal stop: nothing died on the way.
  Arreter();
}

}  // namespace
