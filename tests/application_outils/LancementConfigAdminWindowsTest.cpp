// The launch of the administration tool from the program's windows: a recording stand-in for
// pkexec put first on PATH, the window of this process replaced by a recorder (or the tool's own
// pages, offscreen), the proxy hook recorded.
#include "application/outils/LancementConfigAdminWindows.h"

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "application/outils/ReinitialisationProxy.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Control.h"
#include "platform/vcl/controles/Interface.h"
#include "tests/application_outils/OutilsFixture.h"
#include "tests/commun/PolicesHorsFuites.h"

namespace {

class LancementConfigAdminWindows : public OutilsFixture {
 protected:
  void SetUp() override {
    OutilsFixture::SetUp();
    FExecutable = FDossier / "ControleurSV";
    DefinirCheminExecutable(Utf8Decode(FExecutable.string()));
    // The stand-in writes its arguments, each ended by a NUL, and ends with the code asked.
    FPkexec = FDossier / "pkexec-essai";
    std::filesystem::create_directories(FPkexec);
    std::ofstream(FPkexec / "pkexec") << "#!/bin/sh\nd=$(dirname \"$0\")\n: > \"$d/arguments\"\n"
                                         "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$d/arguments\"; done\n"
                                         "sleep \"$(cat \"$d/duree\" 2>/dev/null || echo 0)\"\n"
                                         "exit \"$(cat \"$d/code\")\"\n";
    std::filesystem::permissions(FPkexec / "pkexec", std::filesystem::perms::owner_all);
    const char* chemin = ::getenv("PATH");
    FAncienPath = chemin != nullptr ? chemin : "";
    // Without a display or a locale's settings the elevated run is pkexec, the program and its
    // request, nothing more.
    for (const char* nom : {"DISPLAY", "XAUTHORITY", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME",
                            "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                            "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
      if (const char* valeur = ::getenv(nom)) FAffichage.emplace_back(nom, valeur);
      ::unsetenv(nom);
    }
    DefinirPkexec(true);
    FAncienneFenetre = DefinirFenetreConfigAdminLocale([this](TWinControl* AFenetre, const TypeParamConfigAdminWindows& A) {
      FFenetres.push_back(A);
      FParents.push_back(AFenetre);
    });
    FAncienProxy = DefinirReinitialisationProxy([this](Integer AGenre, const String& AServeur, const String& APasDe) {
      FProxys.push_back(Utf8Encode(Format(u"%d|%s|%s", {AGenre, AServeur, APasDe})));
    });
    DefinirTestAdministrateur(false);
  }
  void TearDown() override {
    DefinirReinitialisationProxy(FAncienProxy);
    DefinirFenetreConfigAdminLocale(FAncienneFenetre);
    ::setenv("PATH", FAncienPath.c_str(), 1);
    for (const auto& [nom, valeur] : FAffichage) ::setenv(nom.c_str(), valeur.c_str(), 1);
    DefinirCheminExecutable(String());
    OutilsFixture::TearDown();
  }

  // With it, the stand-in comes first on PATH; without it, PATH holds no pkexec at all.
  void DefinirPkexec(bool AAvec) {
    const std::string vide = (FDossier / "vide").string();
    std::filesystem::create_directories(vide);
    ::setenv("PATH", AAvec ? (FPkexec.string() + ":/usr/bin:/bin").c_str() : vide.c_str(), 1);
  }
  void DefinirCode(int ACode) const { std::ofstream(FPkexec / "code") << ACode; }
  // The arguments the stand-in received, none when it did not run.
  std::vector<std::string> Arguments() const {
    std::ifstream f(FPkexec / "arguments", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string a; std::getline(f, a, '\0');) arguments.push_back(a);
    return arguments;
  }
  void Oublier() {
    std::filesystem::remove(FPkexec / "arguments");
    FFenetres.clear();
    FParents.clear();
    FProxys.clear();
  }

  // A request whose texts hold quotes, blanks, dashes and the record's own separators.
  static TypeParamConfigAdminWindows Requete() {
    TypeParamConfigAdminWindows p;
    p.Affichages = BitAffichage(cawProxyWinhttp) | BitAffichage(cawServices);
    p.Titre = u"Réglages \"du\" serveur -x --help";
    p.DossierConfig = u"/var/lib/Kelvane/un dossier -x";
    p.InfoProxyHttp.GenreConfig = 3;
    p.InfoProxyHttp.ServeurProxy = u"proxy.local:3128; -y";
    p.InfoProxyHttp.PasDeProxyPour = u"\\\\serveur 'a' \"b\"";
    return p;
  }

  std::filesystem::path FExecutable;
  std::filesystem::path FPkexec;
  std::string FAncienPath;
  std::vector<std::pair<std::string, std::string>> FAffichage;
  TFenetreConfigAdminLocale FAncienneFenetre;
  TReinitialisationProxy FAncienProxy;
  std::vector<TypeParamConfigAdminWindows> FFenetres;
  std::vector<TWinControl*> FParents;
  std::vector<std::string> FProxys;
};

}  // namespace

TEST_F(LancementConfigAdminWindows, WithoutTheRightsTheRequestGoesToPkexecAsOneArgumentOrElseToAWindowHere) {
  const TypeParamConfigAdminWindows requete = Requete();
  const struct {
    const char* Cas;
    bool Administrateur;
    bool AvecPkexec;
    int Code;          // pkexec's exit code
    bool Eleve;        // pkexec was asked
    bool FenetreIci;   // the request was shown in this process
  } cas[] = {
      {"elevated run done", false, true, 0, true, false},
      {"elevated run ended in error: done all the same", false, true, 1, true, false},
      {"elevation dismissed by the user", false, true, 126, true, true},
      {"elevation refused", false, true, 127, true, true},
      {"no pkexec on the machine", false, false, 0, false, true},
      {"already administrator", true, true, 0, false, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Oublier();
    DefinirTestAdministrateur(c.Administrateur);
    DefinirPkexec(c.AvecPkexec);
    DefinirCode(c.Code);
    LancerConfigAdminWindows(nullptr, requete);
    if (c.Eleve) {
      const std::vector<std::string> arguments = Arguments();
      ASSERT_EQ(arguments.size(), 3u);
      EXPECT_EQ(arguments[0], FExecutable.string());
      EXPECT_EQ(arguments[1], "CONFIG_ADMIN_WINDOWS");
      EXPECT_EQ(arguments[2], Utf8Encode(ParamConfigAdminWindowsEnChaine(requete)));
      // The run mode reads back the very request.
      EXPECT_EQ(ChaineEnParamConfigAdminWindows(Utf8Decode(arguments[2])), requete);
    } else {
      EXPECT_TRUE(Arguments().empty());
    }
    EXPECT_EQ(FFenetres, c.FenetreIci ? std::vector<TypeParamConfigAdminWindows>{requete}
                                      : std::vector<TypeParamConfigAdminWindows>{});
    // This process takes the request's proxy in every case.
    EXPECT_EQ(FProxys, (std::vector<std::string>{"3|proxy.local:3128; -y|\\\\serveur 'a' \"b\""}));
  }
}

TEST_F(LancementConfigAdminWindows, OnlyARequestAboutTheProxyChangesThisProcesssProxy) {
  DefinirTestAdministrateur(true);
  const struct {
    TypeAffichagesConfigAdminWindows Affichages;
    Cardinal Genre;
    std::vector<std::string> Attendus;
  } cas[] = {
      {BitAffichage(cawServices), 0, {}},
      {BitAffichage(cawServeurHttp), 0, {}},
      {BitAffichage(cawProxyWinhttp), 0, {"0|p|q"}},
      {BitAffichage(cawServices), 1, {"1|p|q"}},
  };
  for (const auto& c : cas) {
    Oublier();
    TypeParamConfigAdminWindows p;
    p.Affichages = c.Affichages;
    p.InfoProxyHttp = {c.Genre, u"p", u"q"};
    LancerConfigAdminWindows(nullptr, p);
    EXPECT_EQ(FProxys, c.Attendus) << int(c.Affichages) << " " << c.Genre;
  }
  // A window that fails still leaves the proxy taken, and its error goes to the caller.
  Oublier();
  DefinirFenetreConfigAdminLocale([](TWinControl*, const TypeParamConfigAdminWindows&) { throw Exception(u"échec"); });
  EXPECT_THROW(LancerConfigAdminWindows(nullptr, Requete()), Exception);
  EXPECT_EQ(FProxys.size(), 1u);
}

TEST_F(LancementConfigAdminWindows, FromAWindowTheElevatedRunIsWaitedForWithTheLoopRunning) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ASSERT_TRUE(InitialiserInterface());
  essai::ChargerPolicesHorsFuites();
  TApplication application;
  TWinControl fenetre;
  DefinirCode(0);
  std::ofstream(FPkexec / "duree") << "0.3";
  bool traite = false;
  TApplication::PosterAppel([&] { traite = true; });
  LancerConfigAdminWindows(&fenetre, Requete());
  EXPECT_EQ(Arguments().size(), 3u);
  EXPECT_TRUE(traite);
  // Refused, the window of this process gets the caller's window.
  DefinirCode(126);
  LancerConfigAdminWindows(&fenetre, Requete());
  EXPECT_EQ(FParents, std::vector<TWinControl*>{&fenetre});
}

TEST_F(LancementConfigAdminWindows, WhenTheElevationIsRefusedTheToolsPagesOpenInThisProcess) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ASSERT_TRUE(InitialiserInterface());
  essai::ChargerPolicesHorsFuites();
  DefinirFenetreConfigAdminLocale(nullptr);
  DefinirCode(126);
  TypeParamConfigAdminWindows p;
  p.Affichages = BitAffichage(cawServices);
  p.Titre = u"Administration <b>locale</b>";
  // Every modal window that opens (the read-only notice, then the pages) is noted and closed.
  std::vector<QString> titres;
  std::vector<QString> classes;
  QTimer fermeture;
  QObject::connect(&fermeture, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      titres.push_back(w->windowTitle());
      classes.push_back(QString::fromLatin1(w->metaObject()->className()));
      w->close();
    }
  });
  fermeture.start(20);
  LancerConfigAdminWindows(nullptr, p);
  fermeture.stop();
  EXPECT_EQ(Arguments().size(), 3u);
  ASSERT_FALSE(titres.empty());
  EXPECT_EQ(titres.back(), QString::fromUtf8("Administration <b>locale</b>"));
  EXPECT_NE(classes.back(), QString::fromLatin1("QMessageBox"));
}

namespace {

// The program installed in a prefix of the test's, with or without the action file make install
// writes beside it; the elevated command built for it with a display.
TEST_F(LancementConfigAdminWindows, UnderItsPolkitActionPkexecRunsTheProgramItNames) {
  const std::filesystem::path programme = FDossier / "prefixe/bin/ControleurSV";
  const std::filesystem::path actions = FDossier / "prefixe/share/polkit-1/actions";
  std::filesystem::create_directories(programme.parent_path());
  DefinirCheminExecutable(Utf8Decode(programme.string()));
  ::setenv("DISPLAY", ":7", 1);
  TypeParamConfigAdminWindows p;
  p.Titre = u"Essai";
  const std::string requete = Utf8Encode(ParamConfigAdminWindowsEnChaine(p));
  const auto action = [&](const std::string& AChemin) {
    return "<policyconfig><action id=\"x\"><annotate key=\"org.freedesktop.policykit.exec.path\">" + AChemin +
           "</annotate></action></policyconfig>";
  };
  const struct {
    const char* Cas;
    std::optional<std::string> Fichier;
    std::vector<std::string> Arguments;
  } cas[] = {
      {"its action", action(programme.string()), {programme.string(), "CONFIG_ADMIN_WINDOWS", requete}},
      {"no action", std::nullopt, {"/usr/bin/env", "DISPLAY=:7", programme.string(), "CONFIG_ADMIN_WINDOWS", requete}},
      {"another program's action", action("/usr/bin/ControleurSV"),
       {"/usr/bin/env", "DISPLAY=:7", programme.string(), "CONFIG_ADMIN_WINDOWS", requete}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    std::filesystem::remove_all(actions);
    if (c.Fichier) {
      std::filesystem::create_directories(actions);
      std::ofstream(actions / KFichierActionPolkit) << *c.Fichier;
    }
    const TCommande commande = CommandeConfigAdminWindowsElevee(p);
    EXPECT_EQ(commande.Programme, "pkexec");
    EXPECT_EQ(commande.Arguments, c.Arguments);
  }
  ::unsetenv("DISPLAY");
}

}  // namespace
