// The built controller when its start goes wrong, as its administrator sees it: a damaged user
// base or a settings file that cannot be read is set aside and the controller runs, each said as an
// error naming the file kept aside; a start that fails (port taken, by a program listening on it,
// named, or as a connection's local end, which names none; base held by another process; second
// copy) ends with a failure status. Every failure is an "Anomalie" of the event journal and
// an "[Erreur]" line of the standard error, never an "[Information]" one.
#include <fcntl.h>

#include "tests/e2e/AnomaliesEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"
#include "tests/e2e/PortTenu.h"

using namespace e2e;

namespace {

class DemarrageEnErreur : public ControleurSV {
 protected:
  std::string Anomalies() const { return e2e::Anomalies(*this); }
  // The user-base file of a first run (started and stopped to create it).
  fs::path CreerBase() {
    const pid_t premier = Lancer({}, FRacine + "/erreurs0");
    EXPECT_TRUE(AttendreReponse(premier)) << Lire(FRacine + "/erreurs0");
    ::kill(premier, SIGTERM);
    EXPECT_EQ(Attendre(premier), 0);
    for (const auto& f : fs::recursive_directory_iterator(FRacine))
      if (f.path().filename() == "SrvLicSV.profils") return f.path();
    ADD_FAILURE() << "no user-base file";
    return fs::path();
  }
  // The files of AFichier's folder whose name starts with AFichier's and then APrefixe.
  static std::vector<fs::path> MisDeCote(const fs::path& AFichier) {
    std::vector<fs::path> resultat;
    const std::string prefixe = AFichier.filename().string() + ".illisible-";
    for (const auto& f : fs::directory_iterator(AFichier.parent_path()))
      if (f.path().filename().string().rfind(prefixe, 0) == 0) resultat.push_back(f.path());
    return resultat;
  }
  static void SansInformation(const std::string& AErreurs) {
    EXPECT_EQ(AErreurs.find("[Information]"), std::string::npos) << AErreurs;
  }
};

}  // namespace

TEST_F(DemarrageEnErreur, UneBaseAbimeeEstMiseDeCoteEtLeSuperviseurAUnMotDePasseAussitot) {
  PoserParametres(false);
  const fs::path base = CreerBase();
  ASSERT_FALSE(base.empty());
  std::ofstream(base, std::ios::binary | std::ios::trunc) << "ceci n'est pas une base";
  const int console = PortLibre();
  PoserParametres(false, SectionConsole(console));

  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(console)) << Lire(FRacine + "/erreurs");
  // The new base has its supervisor at once.
  const std::string reponse =
      AppelAdmin(console, "ISWGestionUtilisateurs", "SetMotDePasseSPR", ParametreTexte("AMotDePasse", "Nouveau#2026"));
  EXPECT_TRUE(Reussi(reponse)) << reponse;

  const std::vector<fs::path> deCote = MisDeCote(base);
  ASSERT_EQ(deCote.size(), 1u);
  EXPECT_EQ(Lire(deCote[0]), "ceci n'est pas une base");
  const std::string nom = deCote[0].filename().string();
  EXPECT_NE(Anomalies().find(nom), std::string::npos) << Anomalies();
  const std::string erreurs = Lire(FRacine + "/erreurs");
  EXPECT_NE(erreurs.find("[Erreur]"), std::string::npos) << erreurs;
  EXPECT_NE(erreurs.find(nom), std::string::npos) << erreurs;
  SansInformation(erreurs);

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

TEST_F(DemarrageEnErreur, UnFichierDeParametresIllisibleEstMisDeCoteEtLesValeursParDefautSAppliquent) {
  PoserParametres(false);
  const fs::path config = DossierApplication(false) / "VERSION 12-0 (2014)/FR/config.xcfg";
  fs::create_directories(config.parent_path());
  std::ofstream(config, std::ios::binary) << "ceci n'est pas du XML <";

  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const std::vector<fs::path> deCote = MisDeCote(config);
  ASSERT_EQ(deCote.size(), 1u);
  const std::string attendu = "mis de côté sous \"" + deCote[0].string() + "\", les valeurs par défaut s'appliquent";
  const std::string erreurs = Lire(FRacine + "/erreurs");
  EXPECT_NE(erreurs.find("[Erreur] Fichier de paramètres \"" + config.string() + "\" illisible"), std::string::npos)
      << erreurs;
  EXPECT_NE(erreurs.find(attendu), std::string::npos) << erreurs;
  EXPECT_NE(Anomalies().find(attendu), std::string::npos) << Anomalies();
  SansInformation(erreurs);

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

TEST_F(DemarrageEnErreur, UnDemarrageQuiEchoueSortEnErreurEtLeJournalise) {
  const struct {
    const char* Nom;
    const char* Attendu;  // in the journal's anomaly and on the standard error; none: the port's
  } cas[] = {
      {"port écouté par un autre programme", nullptr},
      {"port tenu par une connexion établie", nullptr},
      {"base tenue par un autre processus", "/SrvLicSV.profils est en cours d'utilisation."},
      {"seconde copie", "Cette application ne peut être lancée qu'une seule fois sur ce poste."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Nettoyer();
    Preparer();
    PoserParametres(false);
    const std::string nom(c.Nom);
    int tenu = -1;
    pid_t premier = -1;
    std::unique_ptr<TPortTenu> port;
    if (c.Attendu == nullptr) {
      // Another program listens on the controller's port, or holds it as a connection's end.
      port = std::make_unique<TPortTenu>(FPort, nom == "port écouté par un autre programme" ? TPortTenu::Ecoute
                                                                                          : TPortTenu::ConnexionEtablie);
      ASSERT_TRUE(port->Tenu());
    } else if (nom == "seconde copie") {
      premier = Lancer({}, FRacine + "/erreurs0");
      ASSERT_TRUE(AttendreReponse(premier)) << Lire(FRacine + "/erreurs0");
    } else {
      // Another process holds the whole file.
      const fs::path base = CreerBase();
      ASSERT_FALSE(base.empty());
      tenu = ::open(base.c_str(), O_RDWR | O_CLOEXEC);
      struct flock v {};
      v.l_type = F_WRLCK;
      v.l_whence = SEEK_SET;
      ASSERT_EQ(::fcntl(tenu, F_OFD_SETLK, &v), 0);
    }
    const std::string attendu = c.Attendu != nullptr ? c.Attendu : MessagePortPris(FPort, nom == "port écouté par un autre programme");
    const std::string avant = Anomalies();
    const pid_t controleur = Lancer({}, FRacine + "/erreurs");
    EXPECT_EQ(Attendre(controleur), 1);
    const std::string erreurs = Lire(FRacine + "/erreurs");
    EXPECT_NE(erreurs.find("[Erreur]"), std::string::npos) << erreurs;
    // The port's message is the whole line.
    EXPECT_NE(erreurs.find(c.Attendu != nullptr ? attendu : "[Erreur] " + attendu + "\n"), std::string::npos) << erreurs;
    SansInformation(erreurs);
    const std::string anomalies = Anomalies();
    EXPECT_NE(anomalies.find(attendu, avant.size()), std::string::npos) << Anomalies();
    for (const char* interne : {"TNetFichier", "LireBaseDepuisFichiers"})
      EXPECT_EQ(anomalies.find(interne), std::string::npos) << anomalies;
    if (tenu >= 0) ::close(tenu);
    if (premier > 0) {
      ::kill(premier, SIGTERM);
      EXPECT_EQ(Attendre(premier), 0);
    }
  }
}
