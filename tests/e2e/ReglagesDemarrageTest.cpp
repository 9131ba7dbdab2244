// What the built controller reads when it starts and what it tells the system log: its option
// files, the fixed key of its named-pipe channels from the settings file, and the events of its
// journal with their identifier and category.
#include <gtest/gtest.h>

#include <poll.h>

#include "comm/canal/InterfacesServiceCommunication.h"
#include "comm/distant/EnveloppeAppel.h"
#include "foundation/support/String.h"
#include "internet/majclient/ClientBasNiveauSvcMaj.h"
#include "platform/pipes/Tubes.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/ProgrammeAPart.h"

using namespace e2e;

namespace {

// The first message a client writes on an accepted channel of AEcoute, within 20 s; empty when none.
TBytes PremierMessage(TEcouteTube& AEcoute) {
  pollfd attente{AEcoute.Descripteur(), POLLIN, 0};
  if (::poll(&attente, 1, 20000) != 1) return {};
  int canal = -1;
  if (AEcoute.Accepter(canal) != 0) return {};
  pollfd lecture{canal, POLLIN, 0};
  TBytes message(65536);
  ssize_t n = -1;
  if (::poll(&lecture, 1, 20000) == 1) n = ::recv(canal, message.data(), message.size(), 0);
  ::close(canal);
  message.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return message;
}

// The request a message carries, deciphered under the fixed key ACle; raises when it does not read.
TRequeteAppel RequeteSousCle(const TBytes& AMessage, const TGUID& ACle) {
  TCodecEnveloppe codec;
  codec.SetCleFixe(ACle);
  return DecoderRequete(codec.Deballer(AMessage).Corps);
}

}  // namespace

// Started with an argument, the controller applies the option file beside it before anything
// else and journals each option applied; its start is told to the system log with the event's
// identifier (10 for "Application") and category (0) as structured data; and the settings file
// gets the pipes' fixed key, the default one, as a setting.
TEST_F(ControleurSV, LesOptionsSontAppliqueesAuDemarrageEtLesEvenementsPortentLeurIdentifiant) {
  // Beside a program of the test's own: every run mode reads the option files beside its program,
  // and the other tests of this build may start theirs meanwhile.
  FProgramme = InstallerProgrammeAPart(fs::path(FRacine) / "programme").string();
  EcrireFichierOptions(FProgramme, "Options Librairies", "<Boolean nom=\"xi.IgnoreCheckCurrent\" val=\"-1\"/>");
  PoserJournalSysteme();
  ASSERT_GE(FJournalSysteme, 0);
  PoserParametres(false);
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", "Mot de passe SPR\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);

  EXPECT_NE(Lire(FRacine + "/erreurs").find("Option appliquée (Options Librairies) : Xi.IgnoreCheckCurrent = True"),
            std::string::npos)
      << Lire(FRacine + "/erreurs");
  const std::string systeme = JournalSysteme();
  EXPECT_NE(systeme.find("]: [evenement@32473 id=\"10\" categorie=\"0\"] Application\r\nLancement application\r\n"
                         "Lancement de l'application"),
            std::string::npos)
      << systeme;
  EXPECT_NE(systeme.find("]: [evenement@32473 id=\"10\" categorie=\"0\"] Application\r\nArrêt application"),
            std::string::npos)
      << systeme;
  EXPECT_NE(Lire(DossierApplication(false) / "ControleurSV.xcfg")
                .find("<ParametresCanalTubesNommes VERSION=\"1\"><CleFixe>{5E61D2B7-A4F3-4C19-8D07-3B6E92F4C0A8}"
                      "</CleFixe></ParametresCanalTubesNommes>"),
            std::string::npos)
      << Lire(DossierApplication(false) / "ControleurSV.xcfg");
}

// The key of the settings file is the one the controller's channels speak: its update client,
// connecting to a service end standing for the update service, asks for the service's proxies
// under that key, which a party holding the default key cannot read.
TEST_F(ControleurSV, LaCleFixeDesTubesEstCelleDuFichierDeParametres) {
  const TGUID cle = TGUID::Parse("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  PoserParametres(false, "<ParametresCanalTubesNommes VERSION=\"1\"><CleFixe>" + Utf8Encode(cle.ToString()) +
                             "</CleFixe></ParametresCanalTubesNommes>");
  const std::string tubes = FRacine + "/tubes";
  FEnvironnement.push_back("SOLVARA_TUBES=" + tubes);
  DefinirDossierTubes(tubes);
  const std::string chemin = CheminTube(Utf8Encode(NOM_TUBE_SERVICE_MISE_A_JOUR));
  DefinirDossierTubes(std::string());
  TEcouteTube service;
  ASSERT_EQ(service.Ouvrir(chemin, TModeTube::Messages, TAccesTube{}), 0);

  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  const TBytes message = PremierMessage(service);
  ASSERT_FALSE(message.empty()) << Lire(FRacine + "/erreurs");
  EXPECT_NO_THROW(RequeteSousCle(message, cle));
  EXPECT_ANY_THROW(RequeteSousCle(message, CLE_FIXE_CANAL_PAR_DEFAUT));
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}
