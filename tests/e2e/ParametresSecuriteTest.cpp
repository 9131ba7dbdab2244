// The built controller on an X server of the test's own, unlocked by the supervisor and deactivated
// (through its console), shows the security parameters editor in the tab "Sécurité": level 4 chosen on
// the slider and a privileged range entered in the creation row are handed to the connection
// security at once, which the console's ISWParametresSecurite then reads back (SOAP on the
// loopback); the screen with the editor matches its reference. The administration journal names
// each change for a person: the level's old and new name, the range added to its list.
#include "tests/e2e/ConsoleControleurEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseSecurite = "Secret93";
// Where the editor's controls are on the screen of 1024 × 768 (the window centred): the slider at
// its last step, the creation row of the privileged list under "De".
constexpr int KSliderNiveau4X = 352, KSliderY = 598;
constexpr int KCreationPrivilegieesX = 172, KCreationPrivilegieesY = 326;

class EcranSecurite : public FenetreControleur {};

TEST_F(EcranSecurite, LEditeurDonneNiveauEtPlageALaSecuriteQueLaConsoleRelit) {
  const essai::TXvfb& xvfb = *FXvfb;
  const int console = PortLibre();
  // The supervisor's password in the dialog: unlocked and active.
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasseSecurite, SectionConsole(console));
  ASSERT_TRUE(active.has_value());
  ASSERT_TRUE(AttendreConsole(console)) << Erreurs();

  // Deactivated through the console's publication service (the window follows the server's
  // activation events), then the tab "Sécurité", whose first view is the editor.
  ASSERT_TRUE(Reussi(AppelAdmin(console, "ISWPublicationControleur", "ArreterMiseEnService",
                                "<AContexte>" + ParametreBooleen("ForcerArret", true) + "</AContexte>")));
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  const std::optional<TBitmap> desactive = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(desactive.has_value());
  Cliquer(xvfb, 516, 222);
  const std::optional<TBitmap> editeur = EcranSuivant(xvfb.Affichage(), {&*desactive});
  ASSERT_TRUE(editeur.has_value());

  EXPECT_EQ(ValeurDe(AppelAdmin(console, "ISWParametresSecurite", "GetParametres"), "return"),
            "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;");

  // The slider's last step, then "10.0.0.1" and "10.0.0.9" in the creation row of the privileged
  // list (the entry of "A" starts from "De", selected).
  Cliquer(xvfb, KSliderNiveau4X, KSliderY);
  Cliquer(xvfb, KCreationPrivilegieesX, KCreationPrivilegieesY);
  Saisir(xvfb, "10.0.0.1");
  Xdo(xvfb, {"key", "Return", "sleep", "0.5", "type", "--delay", "50", "10.0.0.9"});
  Xdo(xvfb, {"key", "Return", "sleep", "0.5", "mousemove", "1000", "750"});

  const std::string attendu =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"
      "IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;;";
  std::string lu;
  for (int i = 0; i < 100; ++i) {
    lu = ValeurDe(AppelAdmin(console, "ISWParametresSecurite", "GetParametres"), "return");
    if (lu == attendu) break;
    ::poll(nullptr, 0, 200);
  }
  EXPECT_EQ(lu, attendu) << Erreurs();

  const std::optional<TBitmap> apres = AttendreEcran(xvfb, {&*editeur}, "FenetrePrincipaleParametresSecurite.png");
  ASSERT_TRUE(apres.has_value());

  const std::string journal = AttendreJournalAdmin("adresses privilégiées : ajout");
  EXPECT_NE(journal.find("Modification des paramètres de sécurité : niveau de sécurité : Moyen → Élevé (compte SPR"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Modification des paramètres de sécurité : adresses privilégiées : ajout de 10.0.0.1 - 10.0.0.9 "
                         "(compte SPR"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("NiveauSecurite:"), std::string::npos) << journal;
  Arreter();
}

}  // namespace
