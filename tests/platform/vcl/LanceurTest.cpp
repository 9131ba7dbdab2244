// The launcher: argument vectors through the double, and real processes started, waited for and
// ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "platform/vcl/Application.h"
#include "tests/platform/vcl/LanceurDouble.h"
#include "tests/platform/vcl/ProcessusEssai.h"

namespace {

// Puts the double in place for one test and the system's launcher back afterwards.
struct TAvecDouble {
  TAvecDouble() {
    auto double_ = std::make_unique<TLanceurDouble>();
    Double = double_.get();
    SetLanceur(std::move(double_));
  }
  ~TAvecDouble() { SetLanceur(nullptr); }
  TLanceurDouble* Double;
};

// An environment variable set (or removed, for nullptr) while it lives, then put back.
class TVariable {
 public:
  TVariable(const char* ANom, const char* AValeur) : FNom(ANom) {
    if (const char* avant = std::getenv(ANom)) FAvant = avant;
    if (AValeur != nullptr) ::setenv(ANom, AValeur, 1);
    else ::unsetenv(ANom);
  }
  ~TVariable() {
    if (FAvant) ::setenv(FNom, FAvant->c_str(), 1);
    else ::unsetenv(FNom);
  }

 private:
  const char* FNom;
  std::optional<std::string> FAvant;
};

// The locale's settings, all removed while it lives (then put back), but those given.
class TLocale {
 public:
  explicit TLocale(std::vector<std::pair<const char*, const char*>> AValeurs = {}) {
    for (const char* nom : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                            "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT",
                            "LC_IDENTIFICATION"}) {
      const char* valeur = nullptr;
      for (const auto& [n, v] : AValeurs)
        if (std::string(n) == nom) valeur = v;
      FVariables.emplace_back(std::make_unique<TVariable>(nom, valeur));
    }
  }

 private:
  std::vector<std::unique_ptr<TVariable>> FVariables;
};

}  // namespace

TEST(LanceurTest, TheDoubleRecordsTheArgumentVectorsOfOpeningElevationAndWaiting) {
  TAvecDouble avec;
  const TVariable sansAffichage("DISPLAY", nullptr), sansAutorite("XAUTHORITY", nullptr);
  const TLocale sansLocale;
  // A blank, a quote and a semicolon stay inside their one argument.
  OuvrirDocument("http://exemple.fr/a b?x=\"1\";rm -rf");
  ExplorerDossier("/var/lib/dossier avec espace");
  DemarrerEleve(TCommande{"/usr/bin/ControleurSV", {"CONFIG_ADMIN_WINDOWS", "\"titre=a b\""}, "/tmp"});
  avec.Double->CodesSortie["outil"] = 3;
  int code = -1;
  EXPECT_TRUE(ExecuterEtAttendre(TCommande{"outil", {"--x"}, {}}, 1000, code));
  EXPECT_EQ(code, 3);
  const std::vector<TCommande> attendues = {
      {"xdg-open", {"http://exemple.fr/a b?x=\"1\";rm -rf"}, {}},
      {"xdg-open", {"/var/lib/dossier avec espace"}, {}},
      {"pkexec", {"/usr/bin/ControleurSV", "CONFIG_ADMIN_WINDOWS", "\"titre=a b\""}, "/tmp"},
      {"outil", {"--x"}, {}},
  };
  EXPECT_EQ(avec.Double->Commandes, attendues);
  // The openers are let go at once; the waited program was not ended.
  EXPECT_EQ(avec.Double->Liberes, (std::vector<TIdProcessus>{1, 2}));
  EXPECT_TRUE(avec.Double->Termines.empty());
  // Past its delay a program is ended and the answer is false.
  avec.Double->Bloque = true;
  EXPECT_FALSE(ExecuterEtAttendre(TCommande{"long", {}, {}}, 10, code));
  EXPECT_EQ(avec.Double->Termines, (std::vector<TIdProcessus>{5}));
}

// pkexec clears the environment: the elevated program gets the user's display through env, unless
// its path would read as one more variable.
TEST(LanceurTest, TheElevatedProgramKeepsTheDisplayAndItsAuthority) {
  TAvecDouble avec;
  const TLocale sansLocale;
  const TVariable affichage("DISPLAY", ":7"), autorite("XAUTHORITY", "/home/essai/.Xauthority");
  DemarrerEleve(TCommande{"/usr/bin/ControleurSV", {"CONFIG_ADMIN_WINDOWS", "x"}, {}});
  DemarrerEleve(TCommande{"/opt/a=b/ControleurSV", {"x"}, {}});
  {
    const TVariable sansAutorite("XAUTHORITY", nullptr);
    DemarrerEleve(TCommande{"/usr/bin/ControleurSV", {}, {}});
  }
  const std::vector<TCommande> attendues = {
      {"pkexec", {"/usr/bin/env", "DISPLAY=:7", "XAUTHORITY=/home/essai/.Xauthority", "/usr/bin/ControleurSV", "CONFIG_ADMIN_WINDOWS", "x"}, {}},
      {"pkexec", {"/opt/a=b/ControleurSV", "x"}, {}},
      {"pkexec", {"/usr/bin/env", "DISPLAY=:7", "/usr/bin/ControleurSV"}, {}},
  };
  EXPECT_EQ(avec.Double->Commandes, attendues);
}

// The elevated program writes its dates as the user's programs do: the locale's settings reach it
// through env, each a locale's name; a value that names a path (or holds anything else) stays
// behind.
TEST(LanceurTest, TheElevatedProgramKeepsTheLocalesSettingsButNoPath) {
  TAvecDouble avec;
  const TVariable sansAffichage("DISPLAY", nullptr), sansAutorite("XAUTHORITY", nullptr);
  {
    const TLocale locale({{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:en_GB"}, {"LC_TIME", "en_US.UTF-8"}, {"LC_PAPER", "de_DE@euro"},
                          {"LC_ALL", ""}});
    DemarrerEleve(TCommande{"/usr/bin/ControleurSV", {"CONFIG_ADMIN_WINDOWS"}, {}});
  }
  {
    const TLocale chemins({{"LANG", "/tmp/locale"}, {"LC_ALL", "../../tmp/x"}, {"LC_TIME", ".cache"}, {"LANGUAGE", "fr:/tmp/x"},
                           {"LC_MESSAGES", "fr FR"}, {"LC_NUMERIC", "C"}});
    DemarrerEleve(TCommande{"/usr/bin/ControleurSV", {}, {}});
  }
  const std::vector<TCommande> attendues = {
      {"pkexec",
       {"/usr/bin/env", "LANG=fr_FR.UTF-8", "LANGUAGE=fr:en_GB", "LC_TIME=en_US.UTF-8", "LC_PAPER=de_DE@euro", "/usr/bin/ControleurSV",
        "CONFIG_ADMIN_WINDOWS"},
       {}},
      {"pkexec", {"/usr/bin/env", "LC_NUMERIC=C", "/usr/bin/ControleurSV"}, {}},
  };
  EXPECT_EQ(avec.Double->Commandes, attendues);
}

TEST(LanceurTest, TargetsThatWouldReadAsOptionsOrHoldControlCharactersAreRefused) {
  TAvecDouble avec;
  for (const std::string& cible : std::vector<std::string>{"", "-h", "--help", "a\nb", "x\x7Fy"})
    EXPECT_THROW(OuvrirDocument(cible), ELanceur) << cible;
  EXPECT_THROW(DemarrerEleve(TCommande{}), ELanceur);
  EXPECT_TRUE(avec.Double->Commandes.empty());
}

TEST(LanceurTest, OnlyWebLinksAreOpenedAsLinks) {
  const struct {
    const char* Url;
    bool Ouvert;
  } cas[] = {
      {"https://exemple.fr/page?a=1", true}, {"HTTP://exemple.fr", true}, {"mailto:nom@exemple.fr", true},
      {"#haut", false}, {"file:///etc/passwd", false}, {"/etc/passwd", false}, {"javascript:alert(1)", false},
      {"ftp://exemple.fr", false}, {"https:", false}, {"https:///etc/passwd", false}, {"mailto:", false},
      {"smb://serveur/partage", false}, {"", false}, {"-https://x", false},
  };
  for (const auto& c : cas) {
    TAvecDouble avec;
    EXPECT_EQ(OuvrirLienWeb(c.Url), c.Ouvert) << c.Url;
    const std::vector<TCommande> attendues =
        c.Ouvert ? std::vector<TCommande>{{"xdg-open", {c.Url}, {}}} : std::vector<TCommande>{};
    EXPECT_EQ(avec.Double->Commandes, attendues) << c.Url;
  }
}

TEST(LanceurTest, TheSystemLauncherRunsRealProgramsAndReadsTheirExitCodes) {
  auto lanceur = CreerLanceurSysteme();
  int code = -1;
  const TIdProcessus vrai = lanceur->Demarrer(TCommande{"/bin/true", {}, {}});
  ASSERT_TRUE(lanceur->Attendre(vrai, -1, code));
  EXPECT_EQ(code, 0);
  const TIdProcessus faux = lanceur->Demarrer(TCommande{"false", {}, {}});
  ASSERT_TRUE(lanceur->Attendre(faux, 5000, code));
  EXPECT_EQ(code, 1);
  // The arguments reach the program as they are, in the folder asked.
  const auto dossier = std::filesystem::temp_directory_path() / ("lanceur-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const TIdProcessus ecrit = lanceur->Demarrer(TCommande{"sh", {"-c", "printf '%s|' \"$@\" > sortie", "sh", "a b", "$HOME", ";x"}, dossier.string()});
  ASSERT_TRUE(lanceur->Attendre(ecrit, 5000, code));
  EXPECT_EQ(code, 0);
  std::ifstream sortie(dossier / "sortie");
  std::string texte((std::istreambuf_iterator<char>(sortie)), std::istreambuf_iterator<char>());
  EXPECT_EQ(texte, "a b|$HOME|;x|");
  std::filesystem::remove_all(dossier);
  // A program that runs on is not waited for past the delay, then ended.
  const TIdProcessus long_ = lanceur->Demarrer(TCommande{"sleep", {"30"}, {}});
  EXPECT_FALSE(lanceur->Attendre(long_, 20, code));
  lanceur->Terminer(long_);
  // A missing program, or a missing folder to start in, raises.
  EXPECT_THROW(lanceur->Demarrer(TCommande{"/inexistant/programme", {}, {}}), ELanceur);
  EXPECT_THROW(lanceur->Demarrer(TCommande{"/bin/true", {}, "/inexistant/dossier"}), ELanceur);
  EXPECT_THROW(lanceur->Demarrer(TCommande{}), ELanceur);
}

TEST(LanceurTest, ExecuterEtAttendreEndsAProgramPastItsDelay) {
  SetLanceur(nullptr);
  int code = -1;
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_FALSE(ExecuterEtAttendre(TCommande{"sleep", {"30"}, {}}, 50, code));
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
  EXPECT_TRUE(ExecuterEtAttendre(TCommande{"/bin/true", {}, {}}, -1, code));
  EXPECT_EQ(code, 0);
}

namespace {

// A wait object over the program's own loop: each step is one round of the loop; it records the
// state of the windows and counts the steps, and can be made to raise at a given step.
class TAttenteBoucle : public IAttenteExecution {
 public:
  std::vector<bool> Fenetres;  // what DesactiverFenetres was given, in order
  int Etapes = 0;
  int LeverALEtape = 0;  // 0: never

  void DesactiverFenetres(bool ADesactiver) override { Fenetres.push_back(ADesactiver); }
  void Etape() override {
    if (++Etapes == LeverALEtape) throw std::runtime_error("interrompu");
    TApplication::Instance()->HandleMessage();
  }
  void Reveiller() override { TApplication::PosterAppel([] {}); }
};

}  // namespace

TEST(LanceurTest, ExecuterEtAttendreWithAWaitObjectEndsTheProgramPastTheDelayAndWithoutOneLetsItRun) {
  SetLanceur(nullptr);
  TApplication application;
  const struct {
    bool AvecAttente;
    int Secondes;  // how long the program runs
    bool Termine;  // answer: it ended in time
    bool EnVie;    // it still runs afterwards
  } cas[] = {
      {true, 5, false, false},
      {false, 5, false, true},
      {true, 0, true, false},
      {false, 0, true, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.AvecAttente) + " " + std::to_string(c.Secondes));
    essai::ProgrammeSurveille programme(c.Secondes);
    TAttenteBoucle attente;
    int code = -1;
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(ExecuterEtAttendre(programme.Commande(), 1000, code, c.AvecAttente ? &attente : nullptr), c.Termine);
    const auto duree = std::chrono::steady_clock::now() - debut;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(programme.EnVie(), c.EnVie);
    // Bounded by the delay, not by the program.
    EXPECT_LT(duree, std::chrono::milliseconds(4000));
    if (!c.Termine) {
      EXPECT_GE(duree, std::chrono::milliseconds(1000));
    }
    // The windows are disabled for the wait and enabled again; the loop ran meanwhile.
    if (c.AvecAttente) {
      EXPECT_EQ(attente.Fenetres, (std::vector<bool>{true, false}));
      EXPECT_GE(attente.Etapes, 1);
    }
  }
}

TEST(LanceurTest, ExecuterEtAttendreWithAWaitObjectGivesTheExitCodeAndKeepsTheLoopRunning) {
  SetLanceur(nullptr);
  TApplication application;
  TAttenteBoucle attente;
  bool traite = false;
  TApplication::PosterAppel([&] { traite = true; });
  int code = -1;
  EXPECT_TRUE(ExecuterEtAttendre(TCommande{"sh", {"-c", "sleep 0.2; exit 7"}, {}}, -1, code, &attente));
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(traite);
}

TEST(LanceurTest, AWaitEndedByItsObjectLetsTheProgramRunAndEnablesTheWindows) {
  SetLanceur(nullptr);
  TApplication application;
  essai::ProgrammeSurveille programme(5);
  TAttenteBoucle attente;
  attente.LeverALEtape = 3;
  int code = -1;
  EXPECT_THROW(ExecuterEtAttendre(programme.Commande(), -1, code, &attente), std::runtime_error);
  EXPECT_EQ(attente.Fenetres, (std::vector<bool>{true, false}));
  // The shell may not have written its number yet.
  EXPECT_GT(programme.AttendrePid(), 0);
  EXPECT_TRUE(programme.EnVie());
  // A program that cannot start: the error, the windows enabled again.
  TAttenteBoucle autre;
  EXPECT_THROW(ExecuterEtAttendre(TCommande{"/inexistant/programme", {}, {}}, 1000, code, &autre), ELanceur);
  EXPECT_EQ(autre.Fenetres, (std::vector<bool>{true, false}));
}
