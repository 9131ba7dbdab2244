// The shared sessions: opened once, their finaliser registered once, their proxy settings changed
// in place, and the re-initialisation subscribers; requests through tinyproxy as a real proxy.
#include "internet/http/SessionWinHttp.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/NombreFinaliseurs.h"
#include "internet/http/ClientHttp.h"
#include "platform/winhttp/SessionCurl.h"
#include "tests/commun/Leve.h"
#include "tests/commun/ProxyEssai.h"
#include "tests/commun/Requis.h"
#include "tests/internet_http/HttpEssai.h"

namespace {

using SessionWinHttp = HttpEssai;

// A subscriber to the re-initialisation that counts its calls and, when asked, raises from each
// one.
class TAbonneEssai : public TObjetInterfacable, public IAbonneReinitWinhttp {
  DECLARE_CLASS(TAbonneEssai, TObjetInterfacable)
  INTERFACES(TAbonneEssai, TObjetInterfacable, IAbonneReinitWinhttp)
 public:
  explicit TAbonneEssai(bool ALeve) : TObjetInterfacable(true), FLeve(ALeve) {}
  void SurReinitParamWinhttp() override {
    // Counted before the raise, so a call that fails is counted too.
    ++Appels;
    if (FLeve) throw Exception(u"abonné en échec");
  }
  int Appels = 0;

 private:
  bool FLeve;
};

TEST_F(SessionWinHttp, EachSessionOpensOnceAndRegistersOneFinaliser) {
  // The sessions are shared by the whole process and an earlier test may have opened them. Closing
  // them first gives a known count to start from.
  TClasseFinalisable::FinaliserClasses();
  const std::size_t avant = NombreFinaliseursEnregistres();
  const HSessionWinHttp synchrone = TSingletonSessionWinHttp::GetSession(false);
  EXPECT_EQ(TSingletonSessionWinHttp::GetSession(false), synchrone);
  EXPECT_EQ(NombreFinaliseursEnregistres(), avant + 1);
  const HSessionWinHttp asynchrone = TSingletonSessionWinHttp::GetSession(true);
  EXPECT_NE(asynchrone, synchrone);
  EXPECT_TRUE(asynchrone->Asynchrone());
  // The second session adds nothing to the count: one finaliser serves both.
  EXPECT_EQ(NombreFinaliseursEnregistres(), avant + 1);
  // The finaliser closes both and clears the registration: the next use registers it again.
  TClasseFinalisable::FinaliserClasses();
  TSingletonSessionWinHttp::GetSession(true);
  EXPECT_EQ(NombreFinaliseursEnregistres(), avant + 1);
}

TEST_F(SessionWinHttp, TwoThreadsOpeningAtOnceGetOneSession) {
  // Without this the threads could find a session already open and would not compete to open it.
  TClasseFinalisable::FinaliserClasses();
  // Eight threads each write their own slot, and the slots are read only after the joins, so the
  // array needs no lock.
  HSessionWinHttp sessions[8] = {};
  std::vector<std::thread> fils;
  for (HSessionWinHttp& s : sessions) fils.emplace_back([&s] { s = TSingletonSessionWinHttp::GetSession(false); });
  for (std::thread& f : fils) f.join();
  for (HSessionWinHttp s : sessions) EXPECT_EQ(s, sessions[0]);
}

TEST_F(SessionWinHttp, SettingsGivenBeforeTheOpeningAreTheSessionsOwn) {
  TClasseFinalisable::FinaliserClasses();
  // No session is open at this point, so the settings have to be kept until GetSession opens one.
  TSingletonSessionWinHttp::Reinitialiser({3, u"127.0.0.1:3128", u"<local>"});
  const TProxyWinHttp proxy = TSingletonSessionWinHttp::GetSession(false)->ProxyEffectif();
  EXPECT_EQ(proxy.TypeAcces, 3u);
  EXPECT_EQ(proxy.Proxy, "127.0.0.1:3128");
  EXPECT_EQ(proxy.PasDeProxyPour, "<local>");
  // The settings outlive the test, so access type 1, without proxy, is put back.
  TSingletonSessionWinHttp::Reinitialiser({1, String(), String()});
}

TEST_F(SessionWinHttp, ARaisingSubscriberStopsNeitherTheOthersNorTheCaller) {
  Ref<TAbonneEssai> leve(Creer<TAbonneEssai>(true));
  Ref<TAbonneEssai> suivant(Creer<TAbonneEssai>(false));
  // The raising subscriber is registered ahead of the other, whose count of 1 then shows that the
  // exception did not end the round, and also that subscribing it twice had no effect.
  TSingletonSessionWinHttp::AbonnerPourReinit(leve.get());
  TSingletonSessionWinHttp::AbonnerPourReinit(suivant.get());
  TSingletonSessionWinHttp::AbonnerPourReinit(suivant.get());  // once only
  EXPECT_EQ(Leve([] { TSingletonSessionWinHttp::Reinitialiser({1, String(), String()}); }), "rien");
  EXPECT_EQ(leve->Appels, 1);
  EXPECT_EQ(suivant->Appels, 1);
  TSingletonSessionWinHttp::DesabonnerPourReinit(leve.get());
  TSingletonSessionWinHttp::Reinitialiser({1, String(), String()});
  EXPECT_EQ(leve->Appels, 1);
  EXPECT_EQ(suivant->Appels, 2);
  // Both are unsubscribed before their Ref go out of scope, since they were subscribed by plain
  // pointer.
  TSingletonSessionWinHttp::DesabonnerPourReinit(suivant.get());
}

TEST(ProxyWinHttp, BypassEntriesAreMatchedByTheirPatterns) {
  const struct {
    const char* Hote;
    const char* Liste;
    bool Contourne;
  } cas[] = {
      {"serveur", "<local>", true},          {"serveur.exemple.fr", "<local>", false},
      {"a.exemple.fr", "*.exemple.fr", true}, {"exemple.fr", "*.exemple.fr", false},
      {"A.Exemple.FR", "*.exemple.fr", true}, {"10.1.2.3", "10.*", true},
      {"110.1.2.3", "10.*", false},           {"h", "x; *.y  h", true},
      {"h", "", false},                       {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
  };
  for (const auto& c : cas) EXPECT_EQ(WinHttpHoteContourneProxy(c.Hote, c.Liste), c.Contourne) << c.Hote << " / " << c.Liste;
  // A list by scheme gives each kind of request its own proxy, the last argument being true for
  // https. An address without scheme serves https as well, and access type 1 gives no proxy even
  // though the address is still set.
  TProxyWinHttp proxy{3, "http=p1:1;https=p2:2", ""};
  EXPECT_EQ(WinHttpProxyPour(proxy, "h", false), "p1:1");
  EXPECT_EQ(WinHttpProxyPour(proxy, "h", true), "p2:2");
  proxy.Proxy = "p:3";
  EXPECT_EQ(WinHttpProxyPour(proxy, "h", true), "p:3");
  proxy.TypeAcces = 1;
  EXPECT_EQ(WinHttpProxyPour(proxy, "h", true), "");
}

// Requests through a real proxy: access type 3 goes through it (its log holds the request), a
// bypassed host and access type 1 go straight, type 0 follows the machine's configuration, which
// a re-initialisation reads anew for the open sessions.
class SessionAvecProxy : public HttpEssai {
 protected:
  void SetUp() override {
    HttpEssai::SetUp();
    EXIGER(TProxyEssai::Disponible(), essai::kManqueTinyproxy);
    FProxy = std::make_unique<TProxyEssai>(FDossier / "proxy");
    ASSERT_TRUE(FProxy->Pret());
  }
  void TearDown() override {
    // The sessions leave the proxy before it stops, so that no later request is sent to a closed
    // port.
    TSingletonSessionWinHttp::Reinitialiser({1, String(), String()});
    FProxy.reset();
    HttpEssai::TearDown();
  }
  // Whether a GET of AChemin went through the proxy.
  bool ParLeProxy(const std::string& AChemin) {
    TClientHttp client(nullptr, u"127.0.0.1", Port());
    TRequeteHttp requete(client, u"GET", Utf8Decode(AChemin), false, false, u"HTTP/1.1");
    requete.Executer({}, String(), true);
    EXPECT_EQ(requete.StatutReponse(), u"200");
    // The log grows during the test, so each caller passes a different query. The space after the
    // path marks its end in the log line and keeps a path from matching a longer one.
    return FProxy->Journal().find(AChemin + " ") != std::string::npos;
  }
  std::unique_ptr<TProxyEssai> FProxy;
};

TEST_F(SessionAvecProxy, AccessTypesChooseTheRoute) {
  const String proxy = Utf8Decode(FProxy->Adresse());
  TSingletonSessionWinHttp::Reinitialiser({3, proxy, String()});
  EXPECT_TRUE(ParLeProxy("/vide?type3"));
  TSingletonSessionWinHttp::Reinitialiser({3, proxy, u"<local>;127.0.0.*"});
  EXPECT_FALSE(ParLeProxy("/vide?contourne"));
  TSingletonSessionWinHttp::Reinitialiser({1, proxy, String()});
  EXPECT_FALSE(ParLeProxy("/vide?type1"));
}

TEST_F(SessionAvecProxy, TheMachineConfigurationIsReadAgainAtAReinitialisation) {
  // The fixture keeps the machine's configuration in a fresh folder, so none is there yet and type
  // 0 goes straight. This first request also leaves a session open, which the steps below need.
  TSingletonSessionWinHttp::Reinitialiser({0, String(), String()});
  EXPECT_FALSE(ParLeProxy("/vide?sans-fichier"));
  EcrireConfigurationProxyParDefautWinHttp({3, Utf8Decode(FProxy->Adresse()), String()});
  EXPECT_EQ(LireConfigurationProxyParDefautWinHttp().ServeurProxy, Utf8Decode(FProxy->Adresse()));
  EXPECT_FALSE(ParLeProxy("/vide?avant")) << "the open session keeps its settings until told";
  // What the remote administration calls.
  WinHttpReinitialiserSessions();
  EXPECT_TRUE(ParLeProxy("/vide?apres"));
}

}  // namespace
