// The built controller with its data root on a file system that fills up: every change whose file
// cannot be written is a SOAP fault, the reads give what the files hold, and once there is room
// again a restart finds every change that was acknowledged and none of those refused. The file
// system is a small tmpfs mounted by the test, which needs root (skipped otherwise).
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

class DisquePlein : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs for the data root needs root";
    ASSERT_EQ(::mount("tmpfs", FRacine.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0700"), 0)
        << std::strerror(errno);
    FMonte = true;
    FConsole = PortLibre();
  }
  void TearDown() override {
    // The controller first (its files are on the mount), then the mount, then the folder.
    for (pid_t p : FProcessus) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    FProcessus.clear();
    if (FMonte) ::umount2(FRacine.c_str(), MNT_DETACH);
    ControleurSV::TearDown();
  }

  // Fills the file system with one file, to the last block.
  void Remplir() {
    const int f = ::open((FRacine + "/remplissage").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(f, 0);
    const std::string bloc(64 * 1024, 'x');
    while (::write(f, bloc.data(), bloc.size()) > 0) {
    }
    // The last bytes, one at a time.
    while (::write(f, "x", 1) == 1) {
    }
    ::close(f);
  }
  void Liberer() { ::unlink((FRacine + "/remplissage").c_str()); }

  pid_t Demarrer(const std::string& AErreurs) {
    const pid_t p = Lancer({}, FRacine + "/" + AErreurs, "motdepasse-initial\n");
    EXPECT_TRUE(AttendreConsole(FConsole)) << Lire(FRacine + "/" + AErreurs);
    return p;
  }
  void Arreter(pid_t AProcessus) {
    ASSERT_EQ(::kill(AProcessus, SIGTERM), 0);
    EXPECT_EQ(Attendre(AProcessus), 0);
  }

  std::string Securite(const std::string& AOperation, const std::string& AParametres = std::string()) {
    return AppelAdmin(FConsole, "ISWParametresSecurite", AOperation, AParametres);
  }
  std::string Publication(const std::string& AOperation, const std::string& AParametres = std::string()) {
    return AppelAdmin(FConsole, "ISWPublicationControleur", AOperation, AParametres);
  }

  bool FMonte = false;
  int FConsole = 0;
};

}  // namespace

TEST_F(DisquePlein, ChaqueChangementNonEnregistreEstUneFauteEtLesLecturesDonnentLesFichiers) {
  PoserParametres(false, SectionConsole(FConsole));
  pid_t controleur = Demarrer("erreurs1");
  // Acknowledged while there is room: they must all be there after the restart.
  ASSERT_TRUE(Reussi(Securite("SetModeBlacklistageMachine", ParametreBooleen("AValeur", true))));
  ASSERT_TRUE(Reussi(AppelAdmin(FConsole, "ISWGestionUtilisateurs", "SetMotDePasseSPR",
                                ParametreTexte("AMotDePasse", "motdepasse-accepte"))));
  ASSERT_TRUE(Reussi(Publication("ArreterMiseEnService", "<AContexte>" + ParametreBooleen("ForcerArret", true) + "</AContexte>")));
  const std::string portTcp = std::to_string(FPort);
  ASSERT_TRUE(Reussi(Publication("SetParametresPublication", ParametresPublication(false, "41001", portTcp))));
  const std::string publicationAvant = Publication("GetParametresPublication");

  Remplir();
  const struct {
    const char* Interface;
    const char* Operation;
    std::string Parametres;
  } refuses[] = {
      {"ISWParametresSecurite", "SetModePasDeBlacklistage", ParametreBooleen("AValeur", true)},
      {"ISWParametresSecurite", "SetModeBlacklistageMachine", ParametreBooleen("AValeur", false)},
      {"ISWPublicationControleur", "SetParametresPublication", ParametresPublication(true, "41002", portTcp)},
      {"ISWGestionUtilisateurs", "SetMotDePasseSPR", ParametreTexte("AMotDePasse", "motdepasse-refuse")},
      {"ISWInfosHebergement", "SetNumeroHeberge", ParametreTexte("ANumeroHeberge", "H-refuse")},
  };
  for (const auto& r : refuses) {
    const std::string reponse = AppelAdmin(FConsole, r.Interface, r.Operation, r.Parametres);
    EXPECT_TRUE(EnFaute(reponse)) << r.Operation << ": " << reponse.substr(0, 600);
    EXPECT_NE(ValeurDe(reponse, "faultstring").find("No space left on device"), std::string::npos) << reponse;
  }
  // The reads give what the files hold.
  EXPECT_EQ(ValeurDe(Securite("GetModePasDeBlacklistage"), "return"), "false");
  EXPECT_EQ(ValeurDe(Securite("GetModeBlacklistageMachine"), "return"), "true");
  const std::string publication = Publication("GetParametresPublication");
  EXPECT_EQ(ValeurDe(publication, "PortUdp"), "41001") << publication;
  EXPECT_EQ(ValeurDe(publication, "ActiverUdp"), "false");
  EXPECT_EQ(ValeurDe(publication, "PortTcp"), portTcp);

  // A kill while the disk is full, then room again: the acknowledged changes are all there.
  ::kill(controleur, SIGKILL);
  Attendre(controleur);
  Liberer();
  controleur = Demarrer("erreurs2");
  EXPECT_EQ(ValeurDe(Securite("GetModePasDeBlacklistage"), "return"), "false");
  EXPECT_EQ(ValeurDe(Securite("GetModeBlacklistageMachine"), "return"), "true");
  EXPECT_EQ(ValeurDe(Publication("GetParametresPublication"), "PortUdp"), "41001");
  EXPECT_NE(Lire(DossierApplication(false) / "ControleurSV.xcfg").find("41001"), std::string::npos);
  EXPECT_EQ(Lire(DossierApplication(false) / "ControleurSV.xcfg").find("H-refuse"), std::string::npos);
  Arreter(controleur);
}
