// The built controller on a data folder it cannot use (the company folder given to another
// account, which root meets too): without a display it stops at once with "Droits insuffisants";
// with one it first offers to have the rights corrected by an administrator, and a refusal gives
// the same error and the same end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/commun/Requis.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/AttenteReference.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

// The question names the folder: the data root is at a fixed path, so that it is the same picture
// in every run. One test at a time holds that root (the lock beside it goes with the process).
class DroitsDossiers : public ControleurSV {
 protected:
  bool PrendreRacineFixe() {
    FVerrou = ::open("/tmp/e2e-droits-dossiers.verrou", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FVerrou < 0) return false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::flock(FVerrou, LOCK_EX | LOCK_NB) != 0)
      if (std::chrono::steady_clock::now() > limite) return false;
      else ::usleep(100000);
    fs::remove_all(FRacine);
    FRacine = "/tmp/e2e-droits-dossiers";
    fs::remove_all(FRacine);
    fs::create_directories(FRacine);
    return true;
  }
  void TearDown() override {
    Nettoyer();
    if (FVerrou >= 0) ::close(FVerrou);
  }
  // The company folder, two levels above the application's.
  fs::path DossierSociete() const { return DossierApplication(false).parent_path().parent_path(); }

  int FVerrou = -1;
};

}  // namespace

TEST_F(DroitsDossiers, UnDossierInutilisableProposeLaCorrectionDesDroitsEtUnRefusArreteLeControleur) {
  EXIGER(essai::ProgrammePresent("/usr/bin/xdotool"), "xdotool (/usr/bin/xdotool)");
  ASSERT_TRUE(PrendreRacineFixe());
  PoserParametres(false);
  ASSERT_EQ(::chown(DossierSociete().c_str(), 65534, 65534), 0);

  // Nobody to ask: the error at once.
  const pid_t sansAffichage = Lancer({}, FRacine + "/erreurs0");
  EXPECT_EQ(Attendre(sansAffichage), 1);
  const std::string erreurs = Lire(FRacine + "/erreurs0");
  EXPECT_NE(erreurs.find("[Erreur] Droits insuffisants"), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find("Voulez-vous corriger"), std::string::npos) << erreurs;

  essai::TXvfb xvfb("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, xvfb, false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  // The offer, naming the folder.
  const auto journal = [&] { return Lire(FRacine + "/erreurs"); };
  const std::optional<TBitmap> question =
      AttendreReference(xvfb.Affichage(), {&*vide}, "ElevationNecessaire.png", {}, journal, std::chrono::seconds(120));
  ASSERT_TRUE(question.has_value());
  AuDialogue(xvfb, {"key", "alt+n"});
  // Refused: the error of today, then the end.
  ASSERT_TRUE(AttendreReference(xvfb.Affichage(), {&*vide, &*question}, "DroitsInsuffisants.png", {}, journal, std::chrono::seconds(120))
                  .has_value());
  AuDialogue(xvfb, {"key", "Return"});
  EXPECT_EQ(Attendre(controleur), 1) << Lire(FRacine + "/erreurs");
}
