// The controller's text journals are its data: the TCP connections' journal
// ("Journaux/Communication/*.log", written as soon as the server goes in service) and its folders
// are closed to every other account.
#include <sys/stat.h>

#include <string>

#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

TEST_F(ControleurSV, LesJournauxTexteSontFermesAuxAutresComptes) {
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const fs::path journaux = DossierApplication(false) / "VERSION 12-0 (2014)/FR/Journaux";
  fs::path fichier;
  for (int i = 0; i < 3000 && fichier.empty(); ++i) {
    std::error_code erreur;
    for (const auto& f : fs::directory_iterator(journaux / "Communication", erreur))
      if (f.path().extension() == ".log" && fs::file_size(f.path(), erreur) > 0) fichier = f.path();
    if (fichier.empty()) ::poll(nullptr, 0, 20);
  }
  ASSERT_FALSE(fichier.empty());
  struct stat etatFichier {}, etatDossier {}, etatJournaux {};
  ASSERT_EQ(::stat(fichier.c_str(), &etatFichier), 0);
  ASSERT_EQ(::stat((journaux / "Communication").c_str(), &etatDossier), 0);
  ASSERT_EQ(::stat(journaux.c_str(), &etatJournaux), 0);
  EXPECT_EQ(etatFichier.st_mode & 07777, 0600u) << fichier;
  EXPECT_EQ(etatDossier.st_mode & 07777, 0700u);
  EXPECT_EQ(etatJournaux.st_mode & 07777, 0700u);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}
