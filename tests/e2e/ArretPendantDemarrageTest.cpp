// An administrator's stop acknowledged by the console while the controller is still starting holds
// once start-up ends: the console serves its calls whenever start-up turns the loop (waiting for a
// thread, the supervisor's identification dialog), before start-up puts the server in service.
// The wait for a thread is too short for a test to aim at; the dialog waits for the test.
#include <signal.h>

#include <string>

#include "tests/e2e/ConsoleControleurEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

std::string ArreterParLaConsole(int AConsole) {
  return AppelAdmin(AConsole, "ISWPublicationControleur", "ArreterMiseEnService",
                    "<AContexte>" + ParametreBooleen("ForcerArret", true) + "</AContexte>");
}

// The stop holds: nothing listens on the controller's TCP port and its publication may change,
// which the console refuses while the controller is active.
void VerifierArretTenu(ControleurLance& AControleur, int AConsole) {
  EXPECT_FALSE(Repond(AControleur.FPort));
  const std::string changement =
      AppelAdmin(AConsole, "ISWPublicationControleur", "SetParametresPublication",
                 ParametresPublication(false, "49300", std::to_string(AControleur.FPort)));
  EXPECT_TRUE(Reussi(changement)) << changement.substr(0, 800);
}

}  // namespace

// Started by hand, the controller goes in service once the supervisor identified himself in the
// dialog start-up shows; a stop the console acknowledged while the dialog waited stands.
TEST_F(FenetreControleur, UnArretAcquittePendantLIdentificationDuDemarrageTient) {
  const int console = PortLibre();
  const std::optional<TBitmap> verrouillee = LancerVerrouille(*FXvfb, "motdepasse-spr", SectionConsole(console));
  ASSERT_TRUE(verrouillee) << Erreurs();
  ASSERT_TRUE(AttendreConsole(console)) << Erreurs();
  const std::string arret = ArreterParLaConsole(console);
  ASSERT_TRUE(Reussi(arret)) << arret.substr(0, 800);
  AuDialogue(*FXvfb, {"type", "--delay", "50", FMotDePasse});
  AuDialogue(*FXvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  // The dialog gone, start-up ended.
  ASSERT_TRUE(EcranSuivant(FXvfb->Affichage(), {&*verrouillee})) << Erreurs();
  VerifierArretTenu(*this, console);
  Arreter();
}
