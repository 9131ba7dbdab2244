// The built controller killed (SIGKILL) at random points of a burst of administration changes,
// many times over: after each restart every acknowledged change is there, no call is half
// applied (the two ports of one publication call come back together), and no temporary file of
// the program is left in the data root.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/String.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// kTours rounds, each a start of the controller killed in a burst; past kDureeMaximum (under its
// ctest limit) the rounds left are not run. A machine loaded many times over (the whole suite beside
// other work on two cores) may not fit them all: the rounds run are printed, and fewer than
// kToursMinimum fail the test.
constexpr int kTours = 50;
constexpr int kToursMinimum = 10;
constexpr auto kDureeMaximum = std::chrono::seconds(540);
constexpr int kPremierPortUdp = 40000;

class ArretBrutal : public ControleurSV {
 protected:
  // The files of the data root that are temporary files of a write: named the program's way, or
  // the ways it named them before (a GUID with the base's extension, six characters after a
  // settings file's name).
  std::vector<std::string> Temporaires() const {
    std::vector<std::string> noms;
    for (const auto& e : fs::recursive_directory_iterator(FRacine)) {
      if (!e.is_regular_file()) continue;
      const std::string nom = e.path().filename().string();
      const bool guid = nom.size() > 38 && nom[0] == '{' && nom.find("}.") == 37;
      const std::size_t point = nom.rfind('.');
      const bool ancien = point != std::string::npos && nom.size() - point == 7 &&
                          (nom.find(".xcfg.") != std::string::npos || nom.find(".profils.") != std::string::npos);
      if (guid || ancien || EstTemporaireRemplacement(Utf8Decode(nom))) noms.push_back(e.path().string());
    }
    return noms;
  }
};

// Call k of the burst publishes on the UDP port kPremierPortUdp + k and on one of two TCP ports by
// the parity of k, then sets the blacklisting mode to k odd and the supervisor's password.
std::string PortUdp(int AK) { return std::to_string(kPremierPortUdp + AK); }

}  // namespace

TEST_F(ArretBrutal, ToutChangementAcquitteSurvitAUnKillEtAucunTemporaireNeReste) {
  const int console = PortLibre();
  const std::string portsTcp[2] = {std::to_string(FPort), std::to_string(PortLibre())};
  PoserParametres(false, SectionConsole(console));
  std::mt19937 hasard(std::random_device{}());
  const auto debut = std::chrono::steady_clock::now();
  int k = 0;                 // the last call made
  int dernierAcquitte = -1;  // the last publication acknowledged
  bool modeAcquitte = false;
  int tours = 0;
  int publicationsAcquittees = 0;
  for (; tours < kTours && std::chrono::steady_clock::now() - debut < kDureeMaximum; ++tours) {
    SCOPED_TRACE("round " + std::to_string(tours));
    const std::string erreurs = FRacine + "/erreurs" + std::to_string(tours % 2);
    const pid_t controleur = Lancer({}, erreurs, "motdepasse-initial\n");
    ASSERT_TRUE(AttendreConsole(console)) << Lire(erreurs);

    // What the last run acknowledged is there, whole.
    EXPECT_TRUE(Temporaires().empty()) << Temporaires().front();
    if (dernierAcquitte >= 0) {
      const std::string publication = AppelAdmin(console, "ISWPublicationControleur", "GetParametresPublication");
      const int udp = std::atoi(ValeurDe(publication, "PortUdp").c_str()) - kPremierPortUdp;
      // The last acknowledged call, or the one in flight when the kill came.
      ASSERT_TRUE(udp == dernierAcquitte || udp == k) << publication;
      EXPECT_EQ(ValeurDe(publication, "PortTcp"), portsTcp[udp % 2]) << "call " << udp << " half applied";
      const bool mode = ValeurDe(AppelAdmin(console, "ISWParametresSecurite", "GetModePasDeBlacklistage"), "return") == "true";
      // The mode of call k was sent only once its publication was acknowledged; it may have been
      // saved without its answer reaching us.
      const bool modeEnVol = dernierAcquitte == k && mode == (k % 2 == 1);
      EXPECT_TRUE(mode == modeAcquitte || modeEnVol) << "call " << k << ", publication " << udp;
      // What was saved without being acknowledged is what the next rounds must find.
      dernierAcquitte = udp;
      modeAcquitte = mode;
    }
    const auto avantAppel = std::chrono::steady_clock::now();
    ASSERT_TRUE(Reussi(AppelAdmin(console, "ISWPublicationControleur", "ArreterMiseEnService",
                                  "<AContexte>" + ParametreBooleen("ForcerArret", true) + "</AContexte>")));
    // A loaded machine answers slowly: the kill's delay follows the time of one call, so that the
    // bursts still get calls acknowledged.
    const auto dureeAppel =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - avantAppel).count();

    // The burst, killed after a random delay from another thread.
    const int delaiMs = std::uniform_int_distribution<int>(0, std::max<int>(400, 12 * dureeAppel))(hasard);
    std::thread tueur([controleur, delaiMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delaiMs));
      ::kill(controleur, SIGKILL);
    });
    for (;;) {
      ++k;
      const std::string reponse = AppelAdmin(console, "ISWPublicationControleur", "SetParametresPublication",
                                             ParametresPublication(false, PortUdp(k), portsTcp[k % 2]));
      if (!Reussi(reponse)) {
        EXPECT_FALSE(EnFaute(reponse)) << reponse.substr(0, 600);  // only the kill may end the burst
        break;
      }
      dernierAcquitte = k;
      ++publicationsAcquittees;
      const std::string mode = AppelAdmin(console, "ISWParametresSecurite", "SetModePasDeBlacklistage",
                                          ParametreBooleen("AValeur", k % 2 == 1));
      if (!Reussi(mode)) {
        EXPECT_FALSE(EnFaute(mode)) << mode.substr(0, 600);
        break;
      }
      modeAcquitte = k % 2 == 1;
      const std::string mdp = AppelAdmin(console, "ISWGestionUtilisateurs", "SetMotDePasseSPR",
                                         ParametreTexte("AMotDePasse", "motdepasse-" + std::to_string(k)));
      if (!Reussi(mdp)) {
        EXPECT_FALSE(EnFaute(mdp)) << mdp.substr(0, 600);
        break;
      }
    }
    tueur.join();
    Attendre(controleur);
  }
  std::printf("%d rounds of %d in %lld s\n", tours, kTours,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut).count()));
  EXPECT_GE(tours, kToursMinimum) << "too few rounds fitted in the time allowed";
  EXPECT_GT(publicationsAcquittees, tours);

  // A last start, stopped cleanly: still nothing left behind.
  const pid_t controleur = Lancer({}, FRacine + "/erreurs-fin");
  ASSERT_TRUE(AttendreConsole(console)) << Lire(FRacine + "/erreurs-fin");
  EXPECT_TRUE(Temporaires().empty());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}
