// The built controller started with its window while its TCP port is taken, by another program
// listening on it or as the local end of an established connection: before the identification, the
// error is a line "[Erreur]" of the standard error, an anomaly of the event journal and a box; the
// window then asks who is there and stays out of service, the port freed meanwhile; "Activer le
// contrôleur" puts it in service.
#include "tests/e2e/AnomaliesEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"
#include "tests/e2e/PortTenu.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePassePortPris = "Secret65";
// The error box and the identification dialog (xdotool matches bytes: no accented letter).
constexpr const char* KBoiteErreurPortPris = "^Information - Contr";
constexpr const char* KIdentificationPortPris = "^Confirmation du mot de passe$";
// On a screen of 1024 × 768: the activation button.
constexpr int KActivationPortPrisX = 849, KActivationPortPrisY = 185;

TEST_F(FenetreControleur, UnPortPrisEstDitAvantLIdentificationEtActiverLeMetEnServiceUneFoisLibre) {
  const essai::TXvfb& xvfb = *FXvfb;
  for (const TPortTenu::TGenre genre : {TPortTenu::Ecoute, TPortTenu::ConnexionEtablie}) {
    const bool ecoute = genre == TPortTenu::Ecoute;
    SCOPED_TRACE(ecoute ? "another program listening" : "an established connection's local end");
    TPortTenu port(FPort, genre);
    ASSERT_TRUE(port.Tenu());
    const std::string attendu = MessagePortPris(FPort, ecoute);
    const std::string anomalies = Anomalies(*this);
    FMotDePasse = KMotDePassePortPris;
    Afficher(*this, xvfb, false);
    PoserParametres(false);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", FMotDePasse + "\n");

    // The box first, the error already written where it is read without a screen.
    ASSERT_TRUE(AttendreFenetre(xvfb, KBoiteErreurPortPris))
        << Erreurs() << Xdotool(xvfb, {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}).Sortie;
    EXPECT_FALSE(Xdotool(xvfb, {"search", "--onlyvisible", "--name", KIdentificationPortPris}).Reussi());
    EXPECT_NE(Erreurs().find("[Erreur] " + attendu), std::string::npos) << Erreurs();
    EXPECT_NE(Anomalies(*this).find(attendu, anomalies.size()), std::string::npos) << Anomalies(*this);

    // Read, the identification follows; the port freed meanwhile, the supervisor identified, the
    // controller stays out of service: the button puts it in service (a controller in service
    // would be taken out of it).
    AuDialogue(xvfb, {"key", "Return"});
    ASSERT_TRUE(AttendreFenetre(xvfb, KIdentificationPortPris)) << Erreurs();
    port.Liberer();
    AuDialogue(xvfb, {"type", "--delay", "50", FMotDePasse});
    AuDialogue(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
    ASSERT_TRUE(AttendreFenetreFermee(xvfb, KIdentificationPortPris)) << Erreurs();
    Cliquer(xvfb, KActivationPortPrisX, KActivationPortPrisY);
    EXPECT_TRUE(AttendreReponse(FControleur)) << Erreurs();
    Arreter();
  }
}

}  // namespace
