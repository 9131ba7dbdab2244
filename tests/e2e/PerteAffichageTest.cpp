// The built controller's X server stopped under its window, unlocked, locked at the start's
// identification, and with a question open over it: the controller ends as a stop ends it (an
// exit, not a signal, with the stop's status 0 and no leak under the sanitizers; the journal's stop
// line after the display's loss; the server closed; the mark of a run in progress removed), within
// a bound only a hang passes.
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>

#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePassePerte = "Secret64";
constexpr auto KBornePerte = std::chrono::seconds(30);

class PerteAffichage : public FenetreControleur {
 protected:
  // The X server stopped, then the controller's end awaited: its wait status, none when it still
  // runs past the bound.
  std::optional<int> ArreterAffichage() {
    FXvfb.reset();
    const auto limite = std::chrono::steady_clock::now() + KBornePerte;
    for (;;) {
      int statut = 0;
      if (::waitpid(FControleur, &statut, WNOHANG) == FControleur) {
        std::erase(FProcessus, FControleur);
        return statut;
      }
      if (std::chrono::steady_clock::now() > limite) return std::nullopt;
      ::poll(nullptr, 0, 10);
    }
  }
  fs::path Temoin() const { return DossierDonnees() / "ExecutionEnCours"; }
  std::string Journal() const { return Lire(DossierApplication(false) / "JournalEvenements/Journal.log"); }
  // The controller ran, its mark made, its server answering when AEnService; then the display lost.
  void VerifierFinCommeUnArret(bool AEnService) {
    ASSERT_TRUE(fs::exists(Temoin()));
    if (AEnService) {
      ASSERT_TRUE(Repond(FPort)) << Erreurs();
    }
    const std::optional<int> statut = ArreterAffichage();
    ASSERT_TRUE(statut.has_value()) << "still running " << KBornePerte.count() << " s after its display stopped\n"
                                    << Erreurs();
    ASSERT_FALSE(WIFSIGNALED(*statut)) << "ended by signal " << WTERMSIG(*statut) << "\n" << Erreurs();
    ASSERT_TRUE(WIFEXITED(*statut));
    EXPECT_EQ(WEXITSTATUS(*statut), 0) << Erreurs();
    const std::string journal = Journal();
    const std::size_t perte = journal.find("\"Affichage perdu\"");
    EXPECT_NE(perte, std::string::npos) << journal;
    EXPECT_NE(journal.find("\"Arrêt application\"", perte == std::string::npos ? 0 : perte), std::string::npos)
        << journal;
    EXPECT_FALSE(fs::exists(Temoin()));
    EXPECT_FALSE(Repond(FPort));
  }
};

TEST_F(PerteAffichage, SousLaFenetreDeverrouilleeLeControleurSArreteCommeUnArret) {
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePassePerte).has_value()) << Erreurs();
  VerifierFinCommeUnArret(true);
}

TEST_F(PerteAffichage, SousLIdentificationDuLancementLeControleurSArreteCommeUnArret) {
  ASSERT_TRUE(LancerVerrouille(*FXvfb, KMotDePassePerte).has_value()) << Erreurs();
  VerifierFinCommeUnArret(false);
}

TEST_F(PerteAffichage, SousUneQuestionOuverteLeControleurSArreteCommeUnArret) {
  DeclarerOrdresLogin();
  // The window unlocked, a data server logged in: the close button asks whether to stop.
  const std::optional<TBitmap> active = LancerDeverrouille(*FXvfb, KMotDePassePerte);
  ASSERT_TRUE(active.has_value()) << Erreurs();
  std::unique_ptr<essai::ClientBloquant> serveur = ConnecterSuperviseur(GP_Serveur);
  ASSERT_NE(serveur, nullptr);
  Presser(*FXvfb, KFermerX, KFermerY);
  ASSERT_TRUE(AttendreEcranPrincipal(*FXvfb, {&*active}, "FenetrePrincipaleFermetureClientsConnectes.png").has_value())
      << Erreurs();
  VerifierFinCommeUnArret(true);
}

}  // namespace
