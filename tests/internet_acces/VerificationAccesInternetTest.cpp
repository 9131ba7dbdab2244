// The check before an exchange: what it shows and answers, what it applies, and that its wait
// window closes in every case; the administration screen's test of the settings it shows; the
// placement routines; the user's trace file.
#include "internet/acces/VerificationAccesInternet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ClasseFinalisable.h"
#include "foundation/support/String.h"
#include "internet/acces/MessagesAccesInternet.h"
#include "internet/acces/TestParametresAffiches.h"
#include "internet/acces/TraceTestAcces.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Control.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/commun/ProgressionEssai.h"
#include "tests/internet_acces/AccesEssai.h"
#include "platform/winhttp/ErreursWinHttp.h"
#include "web/serveur/UrlDecomposee.h"

namespace {

// A wait window without a screen: it stores the title, the options and whether it is shown, so a
// test can read them once the check has returned.
class TFenetreEssai : public TProgressionEssai {
 public:
  void SetChangeTitre(const String& ATexte) override { Titre = ATexte; }
  void Afficher() override { Visible = true; }
  void Masquer() override { Visible = false; }
  bool EstVisible() override { return Visible; }
  void SetOptions(TKvPatienceOptions AOptions) override { Options = AOptions; }
  TKvPatienceOptions GetOptions() override { return Options; }
  String Titre;
  bool Visible = false;
  TKvPatienceOptions Options = 0;
};

class Verification : public AccesEssai {
 protected:
  void SetUp() override {
    AccesEssai::SetUp();
    FFenetre = Ref<TFenetreEssai>(Creer<TFenetreEssai>());
    // Hands out the same window at each call, with the options of the latest one. The fixture
    // holds its own reference, so the window can still be read after the check has let go of it.
    FabriqueFenetrePatienceParDefaut() = [this](TKvPatienceOptions AOptions) {
      FFenetre->Options = AOptions;
      return Ref<IProgression>(FFenetre.get());
    };
    // Records the settings instead of applying them, so the current session stays as it was and a
    // test can count what would have been applied.
    ApplicationProxyTrouve() = [this](const TypeInfoProxyHttp& AInfo) { Appliques.push_back(AInfo); };
    // Starts each test on a direct session, whatever proxy an earlier test left in this
    // process-wide singleton.
    TSingletonSessionWinHttp::Reinitialiser({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
  }
  void TearDown() override {
    // The window factory and the function that applies settings are global and capture this
    // fixture; they must be gone before it is destroyed, or a later call would use a dead object.
    FabriqueFenetrePatienceParDefaut() = nullptr;
    ApplicationProxyTrouve() = nullptr;
    TSingletonSessionWinHttp::Reinitialiser({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
    // The shared sessions closed: their worker ends before the TLS library is cleaned up at exit.
    TClasseFinalisable::FinaliserClasses();
    AccesEssai::TearDown();
  }
  // The current session sent through a proxy that is down.
  void SessionCouranteSansAcces() {
    // Only the session changes; the machine's default configuration is left alone. The two can
    // therefore disagree, which is what the tests of the search rely on.
    TSingletonSessionWinHttp::Reinitialiser({WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"127.0.0.1:1", {}});
  }
  static String Application() { return NomApplicationPourMessages(); }

  TApplication FApplication;
  TPileMessagesEnregistres FMessages;
  Ref<TFenetreEssai> FFenetre;
  std::vector<TypeInfoProxyHttp> Appliques;
};

TEST_F(Verification, AccessShowsNothingUnlessAskedAndAnswersTrue) {
  SitesLocaux();
  EXPECT_TRUE(VerifierAccesInternet(false));
  EXPECT_TRUE(FMessages.Gestion->Recus.empty());
  EXPECT_EQ(FFenetre->Titre, u"Vérification de la connexion Internet");
  EXPECT_NE(FFenetre->Options & KvPOInfinie, 0);
  // The title above shows that the window was used; it must be hidden again by the time the check
  // returns.
  EXPECT_FALSE(FFenetre->Visible);

  EXPECT_TRUE(VerifierAccesInternet(true));
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(FMessages.Gestion->Recus[0].Message, Application() + u" parvient à accéder à internet.");
}

// The machine's default configuration works where the current session does not.
TEST_F(Verification, FoundSettingsOfTheSystemAnsweredYesAreTrueAndApplyNothing) {
  SitesLocaux();
  SessionCouranteSansAcces();
  // The answer that the recorder gives to a question; it stays in force until the test changes it.
  FMessages.Gestion->Reponse = mrYes;
  EXPECT_TRUE(VerifierAccesInternet(false));
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(FMessages.Gestion->Recus[0].Message,
            Application() + u" ne parvient pas à accéder à internet mais des paramètres de proxy corrigeant cela ont "
                            u"été trouvés.\r\nVoulez-vous les appliquer ?");
  // The settings found are those the machine already has, so Yes counts as access without handing
  // them over, and the current session keeps its dead proxy.
  EXPECT_TRUE(Appliques.empty());
  EXPECT_EQ(TSingletonSessionWinHttp::InfoProxyCourante().ServeurProxy, u"127.0.0.1:1");
  EXPECT_NE(FFenetre->Options & KvPOInfoSecondaire, 0);
  EXPECT_FALSE(FFenetre->Visible);
}

TEST_F(Verification, OtherFoundSettingsAreAppliedOnYesOnly) {
  SitesLocaux();
  SessionCouranteSansAcces();
  // The machine's default proxy is now down as well, so the system's settings fail too and the
  // search ends on "no proxy". That differs from the machine's configuration, so this time there
  // is something to apply.
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "127.0.0.1:1", ""}));
  FMessages.Gestion->Reponse = mrNo;
  // Refusing leaves the session on the dead proxy. The second check therefore starts from the same
  // state, finds the same settings and asks again.
  EXPECT_FALSE(VerifierAccesInternet(false));
  EXPECT_TRUE(Appliques.empty());
  FMessages.Gestion->Reponse = mrYes;
  EXPECT_TRUE(VerifierAccesInternet(false));
  ASSERT_EQ(Appliques.size(), 1u);
  EXPECT_EQ(Appliques[0].GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  // Without the elevated run installed, this process's sessions take them.
  ApplicationProxyTrouve() = nullptr;
  // Put back on the dead proxy, so that the direct session read at the end can only come from this
  // last check.
  SessionCouranteSansAcces();
  EXPECT_TRUE(VerifierAccesInternet(false));
  EXPECT_EQ(TSingletonSessionWinHttp::InfoProxyCourante().GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
}

TEST_F(Verification, NoResolutionNamesTheMakersHostInTheError) {
  SitesLocaux();
  // Gives the maker's site a host of its own, to tell it from the fallbacks, which stay on
  // 127.0.0.1. All lookups fail, yet the message must name this host.
  SitesTestAcces().SiteKelvane.Hote = u"www.kelvane.essai";
  EchecResolution(true);
  EXPECT_FALSE(VerifierAccesInternet(true));
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(FMessages.Gestion->Recus[0].Titre, Application() + u" ne parvient pas à accéder à internet.");
  EXPECT_EQ(FMessages.Gestion->Recus[0].Message,
            u"Votre serveur DNS ne connaît pas l'adresse www.kelvane.essai.\r\n"
            u"Veuillez contacter votre administrateur réseau.");
}

TEST_F(Verification, ResolvedButUnreachableGivesTheCheckList) {
  SitesLocaux();
  // Https is closed on the three sites while names and http still work, so no fallback gives
  // access. No proxy setting can help either, so the single message is the check list and not the
  // question.
  for (TypeSiteTestAcces* site : {&SitesTestAcces().SiteKelvane, &SitesTestAcces().Secours[0], &SitesTestAcces().Secours[1]})
    site->PortHttps = PortFerme();
  EXPECT_FALSE(VerifierAccesInternet(false));
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  // rfind(text, 0) looks at position 0 alone, so a result of 0 means that the message begins with
  // the text.
  EXPECT_EQ(FMessages.Gestion->Recus[0].Message.rfind(u"- Vérifiez que toutes les mises à jour Windows", 0), 0u);
  EXPECT_NE(FMessages.Gestion->Recus[0].Message.find(u"ports http (80) et https (443)."), String::npos);
}

TEST_F(Verification, AClientExceptionIsShownWithItsMessageAndTheWindowCloses) {
  // The exception is thrown from inside the name lookup, in the middle of the check while the wait
  // window is in use.
  WinHttpDefinirResolveur([](const std::string&) -> TResolutionNom { throw EExceptionWinhttp(ERROR_WINHTTP_INTERNAL_ERROR); });
  // Built from the same exception rather than written out, so the test follows the client's
  // wording of this error.
  const String attendu = EExceptionWinhttp(ERROR_WINHTTP_INTERNAL_ERROR).Message();
  EXPECT_FALSE(VerifierAccesInternet(true));
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(FMessages.Gestion->Recus[0].Message, attendu);
  // The error goes out under an empty title, unlike the failed name lookup, whose message is
  // titled with the sentence about having no access.
  EXPECT_TRUE(FMessages.Gestion->Recus[0].Titre.empty());
  EXPECT_FALSE(FFenetre->Visible);
}

// The screen's test of the shown settings: the verdict on the test page after access; a search,
// for an administrator only, whose settings are handed over on Yes and end the test silently on
// No; the details of a test page that answers badly.
TEST_F(Verification, TheScreensTestOfTheShownSettingsGivesItsVerdict) {
  SitesLocaux();
  std::vector<TypeInfoProxyHttp> donnes;
  // Keeps a copy of what the screen would receive; donnes.size() then tells whether the settings
  // were handed over.
  const TAppliquerProxyTrouve appliquer = [&](const TypeInfoProxyHttp& A) { donnes.push_back(A); };
  const TypeInfoProxyHttp direct{WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  const TypeInfoProxyHttp enPanne{WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"127.0.0.1:1", {}};
  const String ok = Application() + u" parvient à accéder à internet.";
  const String question = Application() + u" ne parvient pas à accéder à internet mais des paramètres de proxy corrigeant "
                                          u"cela ont été trouvés.\r\nVoulez-vous les appliquer ?";
  // Messages lists the expected messages in order, each by its beginning; Donnes is the number of
  // settings handed over. For "found settings taken", the dead proxy fails, the search finds
  // working settings, Yes hands them over once, and the test page then gives the second message.
  const struct {
    const char* Cas;
    TypeInfoProxyHttp Affiches;
    bool Administrateur;
    Integer Reponse;
    std::vector<String> Messages;
    std::size_t Donnes;
  } cas[] = {
      {"access", direct, true, mrYes, {ok}, 0},
      // The test page is then tried with the settings taken.
      {"found settings taken", enPanne, true, mrYes, {question, ok}, 1},
      {"found settings refused", enPanne, true, mrNo, {question}, 0},
      {"no search without the rights", enPanne, false, mrYes, {u"- Vérifiez que toutes les mises à jour Windows"}, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // The two records and the answer are shared by the cases, so they are reset before each one.
    donnes.clear();
    FMessages.Gestion->Recus.clear();
    FMessages.Gestion->Reponse = c.Reponse;
    TesterParametresAffiches(c.Affiches, c.Administrateur, false, appliquer);
    // Must stop the test when it fails: the loop below indexes Recus with the positions of
    // Messages.
    ASSERT_EQ(FMessages.Gestion->Recus.size(), c.Messages.size());
    // Each message begins as expected (the check list goes on).
    for (std::size_t i = 0; i < c.Messages.size(); ++i)
      EXPECT_EQ(FMessages.Gestion->Recus[i].Message.substr(0, c.Messages[i].size()), c.Messages[i]);
    ASSERT_EQ(donnes.size(), c.Donnes);
    if (!donnes.empty()) {
      // The search may end on the machine's default or on no proxy; the one thing ruled out is a
      // named proxy like the dead one shown.
      EXPECT_NE(donnes[0].GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
    }
    EXPECT_FALSE(FFenetre->Visible);
  }
  // The test page missing on the maker's site while the others answer.
  SitesTestAcces().PageTest = u"fichier/absent.html";
  FMessages.Gestion->Recus.clear();
  // The site answers and access is found, but the page does not exist. One error message then
  // carries the details of the test page, in place of the sentence that says all is well.
  TesterParametresAffiches(direct, true, false, appliquer);
  ASSERT_EQ(FMessages.Gestion->Recus.size(), 1u);
  EXPECT_EQ(FMessages.Gestion->Recus[0].Genre, kGenreErreur);
  EXPECT_NE(FMessages.Gestion->Recus[0].Message.find(u"Test protocole http : Code retour = 404 (Not Found)"), String::npos)
      << Utf8Encode(FMessages.Gestion->Recus[0].Message);
}

TEST(Placement, RightOfAReferenceOrByTheGapAlone) {
  TWinControl parent;
  // An odd width, so that centring a control of 30 leaves an odd difference.
  parent.SetBounds(0, 0, 301, 100);
  TWinControl reference(&parent), controle(&parent);
  reference.SetBounds(10, 5, 50, 20);
  controle.SetBounds(0, 7, 30, 20);
  PlacerControleADroiteDe(&controle, &reference, 4);
  // 10 (left) + 50 (width) + 4 (gap) = 64. Without a reference the gap alone gives the position,
  // hence 4 further down.
  EXPECT_EQ(controle.Left(), 64);
  PlacerControleADroiteDe(&controle, nullptr, 4);
  EXPECT_EQ(controle.Left(), 4);
  // Placing moves the control sideways only; its top of 7 is kept.
  EXPECT_EQ(controle.Top(), 7);
  // Centred: on the reference (50 - 30 = 20), in the parent (an odd difference loses its half).
  CentrerControleHorizontalement(&controle, &reference);
  // 10 + (50 - 30) / 2 = 20: the reference's left edge counts, not just the two widths.
  EXPECT_EQ(controle.Left(), 20);
  CentrerControleHorizontalement(&controle, nullptr);
  // The integer division drops the half: a client width of 301 would give 271 / 2 = 135.
  EXPECT_EQ(controle.Left(), (parent.ClientRect().Width() - 30) / 2);
}

// Points TMPDIR at the test's own folder, so the trace file is created there and a real one of the
// user is not touched.
class TraceUtilisateur : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    ::setenv("TMPDIR", FDossier.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    DossierTemporaire::TearDown();
  }
  // lstat looks at the entry itself and does not follow a link. The structure starts at zero, so a
  // missing file gives mode 0, which cannot pass for 0600. The mask keeps the permission bits and
  // drops the file type.
  mode_t Mode() const {
    struct stat etat {};
    ::lstat((FDossier / "TestParametresInternet.log").c_str(), &etat);
    return etat.st_mode & 0777;
  }
};

// Readable by its owner only, whatever the umask or an earlier file; never through a link.
TEST_F(TraceUtilisateur, TheTraceFileIsTheOwnersOnly) {
  // Under 022 a file created with the usual 0666 would end up 0644, so the 0600 expected below has
  // to come from the opening itself. The umask belongs to the whole process, hence the old value
  // put back at the end.
  const mode_t masque = ::umask(022);
  {
    auto trace = OuvrirTraceTestParametresInternet();
    ASSERT_NE(trace, nullptr);
    // Leaves some content behind, so that the size of 0 checked after the second opening shows
    // that the file was emptied.
    trace->TracerChaine(u"ligne");
  }
  EXPECT_EQ(Mode(), 0600u);
  ::chmod((FDossier / "TestParametresInternet.log").c_str(), 0644);
  {
    // Opens a file that already exists and was just widened to 0644: it must be narrowed again,
    // not merely created with the right mode.
    auto trace = OuvrirTraceTestParametresInternet();
    ASSERT_NE(trace, nullptr);
  }
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(std::filesystem::file_size(FDossier / "TestParametresInternet.log"), 0u);
  // The name must be free: creating a symbolic link over an existing file fails.
  std::filesystem::remove(FDossier / "TestParametresInternet.log");
  Poser("cible", "à garder");
  std::filesystem::create_symlink(FDossier / "cible", FDossier / "TestParametresInternet.log");
  // The opening refuses the link and returns null; the target must keep its content, neither
  // emptied nor written to.
  EXPECT_EQ(OuvrirTraceTestParametresInternet(), nullptr);
  EXPECT_EQ(Octets("cible"), "à garder");
  ::umask(masque);
}

}  // namespace
