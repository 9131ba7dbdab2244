// The pieces of the proxy search that the platform layer holds: the script's answer, the names
// discovery asks for, and the user's own settings (environment, desktop file).
#include "platform/winhttp/DecouverteProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/winhttp/ConfigProxyUtilisateur.h"

namespace {

TEST(DecouverteProxy, TheScriptsAnswerGivesItsFirstUsableEntry) {
  struct Cas {
    const char* Reponse;
    bool Connu;
    std::uint32_t Type;
    const char* Proxy;
  };
  const Cas cas[] = {
      {"PROXY p:3128; DIRECT", true, WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:3128"},
      {"DIRECT", true, WINHTTP_ACCESS_TYPE_NO_PROXY, ""},
      {"SOCKS s:1080; PROXY p:8080", true, WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:8080"},
      {" direct ;PROXY p:1", true, WINHTTP_ACCESS_TYPE_NO_PROXY, ""},
      {"SOCKS s:1080", false, 0, ""},
      {"PROXY", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Reponse);
    TProxyWinHttp proxy;
    ASSERT_EQ(WinHttpProxyDepuisReponseScript(c.Reponse, proxy), c.Connu);
    if (!c.Connu) continue;
    EXPECT_EQ(proxy.TypeAcces, c.Type);
    EXPECT_EQ(proxy.Proxy, c.Proxy);
  }
}

// Never "wpad." before a top-level domain alone: whoever holds that name would serve the script.
TEST(DecouverteProxy, DiscoveryAsksFromTheMostSpecificNameDownToTwoLabels) {
  WinHttpDefinirDecouverte({"Bureau.Paris.Exemple.fr."}, 0);
  EXPECT_EQ(WinHttpNomsDecouverte(),
            (std::vector<std::string>{"wpad.bureau.paris.exemple.fr", "wpad.paris.exemple.fr", "wpad.exemple.fr"}));
  WinHttpDefinirDecouverte({"local"}, 0);
  EXPECT_TRUE(WinHttpNomsDecouverte().empty());
  WinHttpDefinirDecouverte({}, 0);
}

TEST(DecouverteProxy, AProxyVariableGivesItsServerWithoutCredentials) {
  const std::pair<const char*, const char*> cas[] = {
      {"http://proxy:3128/", "proxy:3128"},
      {"http://moi:secret@proxy:3128", "proxy:3128"},
      {"proxy:3128", "proxy:3128"},
      {" https://p.example ", "p.example"},
      {"proxy 8080", "proxy:8080"},
  };
  for (const auto& [valeur, attendu] : cas) EXPECT_EQ(WinHttpServeurDeVariableProxy(valeur), attendu) << valeur;
}

class ConfigUtilisateur : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "solvaraXXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    FDossier = modele;
    for (const char* nom : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) ::unsetenv(nom);
    ::setenv("XDG_CONFIG_HOME", FDossier.c_str(), 1);
  }
  void TearDown() override {
    for (const char* nom : {"http_proxy", "https_proxy", "no_proxy", "XDG_CONFIG_HOME"}) ::unsetenv(nom);
    std::filesystem::remove_all(FDossier);
  }
  void Poser(const char* ANom, const std::string& ATexte) const { std::ofstream(FDossier / ANom) << ATexte; }
  std::filesystem::path FDossier;
};

TEST_F(ConfigUtilisateur, TheEnvironmentComesBeforeTheDesktop) {
  Poser("kioslaverc", "[Proxy Settings]\nProxyType=1\nhttpProxy=http://bureau 3128\nNoProxyFor=.interne,localhost\n");
  TConfigProxyUtilisateur configuration;
  ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(configuration));
  EXPECT_EQ(configuration.Proxy, "bureau:3128");
  EXPECT_EQ(configuration.PasDeProxyPour, "*.interne;localhost");

  ::setenv("http_proxy", "http://env:8080/", 1);
  ::setenv("https_proxy", "http://env-s:8443", 1);
  ::setenv("no_proxy", "a.b, .c", 1);
  ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(configuration));
  EXPECT_EQ(configuration.Proxy, "http=env:8080;https=env-s:8443");
  EXPECT_EQ(configuration.PasDeProxyPour, "a.b;*.c");
}

TEST_F(ConfigUtilisateur, TheDesktopsScriptAndDetection) {
  TConfigProxyUtilisateur configuration;
  EXPECT_FALSE(WinHttpGetIEProxyConfigForCurrentUser(configuration));
  Poser("kioslaverc", "[Autre]\nProxyType=1\n[Proxy Settings]\nProxyType=2\nProxy Config Script=http://pac/p.pac\n");
  ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(configuration));
  EXPECT_EQ(configuration.UrlScript, "http://pac/p.pac");
  EXPECT_TRUE(configuration.Proxy.empty());
  Poser("kioslaverc", "[Proxy Settings]\nProxyType=3\n");
  ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(configuration));
  EXPECT_TRUE(configuration.DetectionAutomatique);
}

}  // namespace
