// An administrator's stop acknowledged by the console while the controller is still starting holds
// once start-up ends: the console serves its calls whenever start-up turns the loop (waiting for a
// thread, the supervisor's identification dialog), before start-up puts the server in service.
#include <signal.h>

#include <string>

#include "tests/e2e/ConsoleControleurEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

const std::string kWsdl = std::string(kRacineConsole) + "/AdminControleurSV.wsdl";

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

// The service started again and again, the stop sent once the console has answered one more
// request each time (each answer is a turn of the controller's loop): the stop comes at a later
// point of start-up every round, until start-up had ended before it was sent.
TEST_F(ControleurSV, UnArretAcquitteParLaConsolePendantLeDemarrageTient) {
  const int console = PortLibre();
  PoserParametres(true, SectionConsole(console));
  bool apresDemarrage = false;
  for (int tours = 0; !apresDemarrage; ++tours) {
    SCOPED_TRACE("stop after " + std::to_string(tours) + " more answers of the console");
    const std::string erreurs = FRacine + "/erreurs" + std::to_string(tours % 2);
    const pid_t controleur = Lancer({"-svc"}, erreurs);
    ASSERT_TRUE(AttendreConsole(console)) << Lire(erreurs);
    for (int i = 0; i < tours; ++i) ASSERT_EQ(Get("127.0.0.1", console, kWsdl).rfind("HTTP/1.1 200", 0), 0u);
    // Start-up had ended (the service said it runs) before the stop left: the last round.
    apresDemarrage = AttendreNotification("READY=1", 0);
    const std::string arret = ArreterParLaConsole(console);
    ASSERT_TRUE(Reussi(arret)) << arret.substr(0, 800);
    ASSERT_TRUE(apresDemarrage || AttendreNotification("READY=1", 90000)) << Lire(erreurs);
    VerifierArretTenu(*this, console);
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(erreurs);
  }
}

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
