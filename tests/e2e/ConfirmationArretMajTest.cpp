// The built controller started by hand on an X server of the test's own, beside a stand-in update
// service: asked to stop for an installation, it shows its stop confirmation over the main window;
// "Annuler" (typed with xdotool) keeps it running, and the service reads why the stop is refused.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "application/information/InformationApplication.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ServiceMajAcote.h"

using namespace e2e;

namespace {

// A value of xdotool's "--shell" output ("X=12"), -1 when missing.
int ValeurShell(const std::string& ASortie, const std::string& ANom) {
  const std::size_t p = ASortie.find(ANom + "=");
  return p == std::string::npos ? -1 : std::atoi(ASortie.c_str() + p + ANom.size() + 1);
}

// The rectangle of AImage that the window of that geometry covers (the whole picture when the
// geometry is missing or outside it).
TBitmap Partie(const TBitmap& AImage, const std::string& AGeometrie) {
  const int x = ValeurShell(AGeometrie, "X"), y = ValeurShell(AGeometrie, "Y");
  const int l = ValeurShell(AGeometrie, "WIDTH"), h = ValeurShell(AGeometrie, "HEIGHT");
  if (x < 0 || y < 0 || l <= 0 || h <= 0 || x + l > AImage.Width() || y + h > AImage.Height()) return AImage;
  TBitmap partie(l, h);
  for (int r = 0; r < h; ++r) std::copy(AImage.ScanLine(y + r) + x, AImage.ScanLine(y + r) + x + l, partie.ScanLine(r));
  return partie;
}

}  // namespace

TEST_F(ServiceMajAcote, LaConfirmationDArretAnnuleeGardeLeControleurEtLeServiceEnLitLaRaison) {
  EXIGER(essai::ProgrammePresent("/usr/bin/xdotool"), "xdotool (/usr/bin/xdotool)");
  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  FStand.Demarrer();
  FStand.Service->DerniereVersion = VersionControleur();
  // Started again by the service: the main window activates without the supervisor's dialog.
  Afficher(*this, xvfb, true);
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(Pomper([&] { return FStand.Service->Compte("ChercherDerniereVersionEx") == 1; }, 60000))
      << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(Pomper([&] { return Repond(FPort, FAdresseEcoute.c_str()); }, 60000)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> fenetre =
      CapturerEcranStable(xvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  ASSERT_TRUE(fenetre.has_value());

  // The service's question waits in this process's loop while the controller asks its user: the
  // screen is grabbed and the answer typed from a thread, until the question is answered. The
  // program answers it by itself 5 s after showing it, however loaded the machine: the answer
  // follows the grab at once, as soon as the window's part of it shows the whole question; the
  // keyboard is given to the window by xdotool, without the pointer's move and its pause.
  std::optional<TBitmap> question;
  essai::TResultatProgramme touche;
  std::atomic<bool> repondu = false;
  // A grab taken while the question is still being mapped or painted is taken again while it waits.
  std::string difference;
  std::thread utilisateur([&] {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!repondu && std::chrono::steady_clock::now() < limite) {
      question = CapturerEcranStable(xvfb.Affichage(), {&*fenetre}, std::chrono::seconds(1), std::chrono::milliseconds(300));
      if (!question) continue;
      touche = Xdotool(xvfb, {"search", "--name", "^Confirmation - ", "getwindowgeometry", "--shell", "%1"});
      if (!touche.Reussi()) continue;
      difference = ComparerAuxReferences(Partie(*question, touche.Sortie), "ConfirmationArretMaj.png");
      if (!difference.empty()) continue;
      // Typed as a user types, to the window that has the keyboard: keys sent to the window itself
      // would reach it after it closed on the key's press (X's BadWindow, on an idle machine).
      touche = Xdotool(xvfb, {"search", "--name", "^Confirmation - ", "windowfocus", "--sync", "%1"});
      if (touche.Reussi()) touche = Xdotool(xvfb, {"key", "alt+a"});
      return;
    }
  });
  bool relancer = false;
  String raison;
  const bool accorde = FStand.ArreterPourMaj(relancer, raison);
  repondu = true;
  utilisateur.join();
  ASSERT_TRUE(question.has_value());
  // The confirmation's own window, over the main window.
  EXPECT_TRUE(touche.Reussi()) << touche.Sortie;
  EXPECT_EQ(difference, "");
  EXPECT_FALSE(accorde);
  EXPECT_EQ(raison, u"L'installation a été annulée par l'utilisateur.");
  // Still running and answering.
  EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str()));
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}
