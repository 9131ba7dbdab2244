// The controller's connection settings: the section of a real settings file, exact flag texts,
// and the takeover of an older controller's registry values (a registry folder of the test).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/support/Exception.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/parametres/DossierParametres.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"

namespace {

// The settings of a server as the store sees them, with the calls recorded.
class ServeurParametres final : public IParametresConnexionServeur {
 public:
  bool DeconnecterClientsMorts = false;
  bool UdpAutorise = false;
  String PortUdp = u"49300", PortTcp = u"49300", Adresse = u"0.0.0.0";
  std::vector<String> Appels;

  bool GetDeconnecterClientsMorts() override { return DeconnecterClientsMorts; }
  void SetDeconnecterClientsMorts(bool A) override { DeconnecterClientsMorts = A; }
  bool GetUdpAutorise() override { return UdpAutorise; }
  void SetUdpAutorise(bool A) override { UdpAutorise = A; }
  String GetPortLocalUdp() override { return PortUdp; }
  void SetPortLocalUdp(const String& A) override { PortUdp = A, Appels.push_back(u"PortLocalUdp=" + A); }
  String GetPortLocalTcp() override { return PortTcp; }
  void SetPortLocalTcp(const String& A) override { PortTcp = A, Appels.push_back(u"PortLocalTcp=" + A); }
  String GetAdresseLocaleTcp() override { return Adresse; }
  void SetAdresseLocaleTcp(const String& A) override { Adresse = A, Appels.push_back(u"Adresse=" + A); }
  void SetPortUdp(const String& A) override { PortUdp = A, Appels.push_back(u"PortUdp=" + A); }
  void SetPortTcp(const String& A) override { PortTcp = A, Appels.push_back(u"PortTcp=" + A); }
};

class StockageParametresConnexion : public DossierParametres {
 protected:
  void SetUp() override {
    DossierParametres::SetUp();
    std::filesystem::create_directory(FDossier / "registre");
    chmod((FDossier / "registre").c_str(), 0755);
    RegDefinirDossier((FDossier / "registre").string());
  }
  void TearDown() override {
    RegDefinirDossier(std::string());
    DossierParametres::TearDown();
  }

  Ref<IPersistanceParametresApplicatif> Fichier() {
    return TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
  }
  template <class T = TStockageParametresConnexionControleur>
  Ref<IStockageParametresConnexionServeur> Stockage(Ref<IPersistanceParametresApplicatif> AFichier) {
    return Ref<IStockageParametresConnexionServeur>(Creer<T>(std::move(AFichier)));
  }
  void PoserSection(const std::string& AContenu) {
    Poser("ControleurSV.xcfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT>" + AContenu + "</ROOT>");
  }
  static void EcrireRegistre(HKEY AHive, const char16_t* ANom, const String& ATexte) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExW(AHive, TStockageParametresConnexionControleur::CleRegistre, KEY_ALL_ACCESS, &h, nullptr),
              LONG(ERROR_SUCCESS));
    std::string octets;
    for (char16_t c : ATexte + u'\0') octets += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    ASSERT_EQ(RegSetValueExW(h, ANom, 0, REG_SZ, reinterpret_cast<const BYTE*>(octets.data()), DWORD(octets.size())),
              LONG(ERROR_SUCCESS));
    RegCloseKey(h);
  }
  static void EcrireRegistreEntier(HKEY AHive, const char16_t* ANom, std::uint32_t AValeur) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExW(AHive, TStockageParametresConnexionControleur::CleRegistre, KEY_ALL_ACCESS, &h, nullptr),
              LONG(ERROR_SUCCESS));
    const BYTE o[4] = {BYTE(AValeur), BYTE(AValeur >> 8), BYTE(AValeur >> 16), BYTE(AValeur >> 24)};
    ASSERT_EQ(RegSetValueExW(h, ANom, 0, REG_DWORD, o, 4), LONG(ERROR_SUCCESS));
    RegCloseKey(h);
  }
  size_t Occurrences(const std::string& AMorceau) {
    const std::string texte = Octets("ControleurSV.xcfg");
    size_t n = 0;
    for (size_t p = texte.find(AMorceau); p != std::string::npos; p = texte.find(AMorceau, p + 1)) ++n;
    return n;
  }
};

TEST_F(StockageParametresConnexion, WritesTheFiveElementsInOrderUnderVersionOneAndReadsThemBack) {
  ServeurParametres serveur;
  serveur.DeconnecterClientsMorts = true;
  serveur.UdpAutorise = false;
  serveur.PortUdp = u"49310";
  serveur.PortTcp = u"49311";
  serveur.Adresse = u"127.0.0.1";
  Stockage<TStockageParametresConnexionServeur>(Fichier())->Ecrire(serveur);
  Stockage<TStockageParametresConnexionServeur>(Fichier())->Ecrire(serveur);  // rebuilt, not added

  EXPECT_EQ(Occurrences("<ParametresConnexionServeur"), 1u);
  const std::string texte = Octets("ControleurSV.xcfg");
  const size_t debut = texte.find("<ParametresConnexionServeur");
  ASSERT_NE(debut, std::string::npos);
  EXPECT_NE(texte.find("VERSION=\"1\"", debut), std::string::npos);
  size_t position = debut;
  for (const char* element : {"<DeconnexionClientsTcpMorts>true<", "<ActivationUDP>false<", "<PortUDP>49310<",
                              "<PortTCP>49311<", "<AdresseEcoute>127.0.0.1<"}) {
    const size_t p = texte.find(element, position);
    ASSERT_NE(p, std::string::npos) << element;
    position = p;
  }

  ServeurParametres relu;
  relu.UdpAutorise = true;
  Stockage<TStockageParametresConnexionServeur>(Fichier())->Lire(relu);
  EXPECT_TRUE(relu.DeconnecterClientsMorts);
  EXPECT_FALSE(relu.UdpAutorise);
  EXPECT_EQ(relu.PortUdp, u"49310");
  EXPECT_EQ(relu.PortTcp, u"49311");
  EXPECT_EQ(relu.Adresse, u"127.0.0.1");
}

TEST_F(StockageParametresConnexion, FlagTextsCompareExactlyAndEmptyOrMissingElementsChangeNothing) {
  struct Cas {
    const char* Section;
    bool Deconnecter, Udp;
    const char16_t* PortTcp;
  };
  const Cas cas[] = {
      {"<DeconnexionClientsTcpMorts>TRUE</DeconnexionClientsTcpMorts><ActivationUDP>False</ActivationUDP>", false, true,
       u"49300"},
      {"<DeconnexionClientsTcpMorts>true</DeconnexionClientsTcpMorts><ActivationUDP>false</ActivationUDP>", true, false,
       u"49300"},
      {"<ActivationUDP>0</ActivationUDP><PortTCP></PortTCP>", false, true, u"49300"},
      {"<PortTCP>50000</PortTCP>", false, false, u"50000"},
  };
  for (const Cas& c : cas) {
    PoserSection(std::string("<ParametresConnexionServeur VERSION=\"7\">") + c.Section + "</ParametresConnexionServeur>");
    ServeurParametres serveur;
    Stockage<TStockageParametresConnexionServeur>(Fichier())->Lire(serveur);
    EXPECT_EQ(serveur.DeconnecterClientsMorts, c.Deconnecter) << c.Section;
    EXPECT_EQ(serveur.UdpAutorise, c.Udp) << c.Section;
    EXPECT_EQ(serveur.PortTcp, c.PortTcp) << c.Section;
    EXPECT_EQ(serveur.PortUdp, u"49300") << c.Section;
    EXPECT_EQ(serveur.Adresse, u"0.0.0.0") << c.Section;
  }
}

TEST_F(StockageParametresConnexion, WithoutSectionNorRegistryOnlyTheUdpDefaultAppliesAndNothingIsWritten) {
  PoserSection("<Autre/>");
  ServeurParametres serveur;
  Stockage(Fichier())->Lire(serveur);
  EXPECT_TRUE(serveur.UdpAutorise);
  EXPECT_TRUE(serveur.Appels.empty());
  EXPECT_EQ(Occurrences("ParametresConnexionServeur"), 0u);
}

TEST_F(StockageParametresConnexion, ARegistryPortIsOverriddenByTheXmlOneAndTheSectionWrittenOnce) {
  PoserSection("<ParametresConnexionServeur VERSION=\"1\"><PortTCP>49400</PortTCP></ParametresConnexionServeur>");
  EcrireRegistre(HKEY_CURRENT_USER, u"Port TCP Serveur", u"49500");
  EcrireRegistre(HKEY_CURRENT_USER, u"Port UDP Serveur", u"49501");
  EcrireRegistreEntier(HKEY_CURRENT_USER, u"Activation UDP", 0);

  ServeurParametres serveur;
  serveur.UdpAutorise = true;
  Stockage(Fichier())->Lire(serveur);
  EXPECT_EQ(serveur.Appels, (std::vector<String>{u"PortUdp=49501", u"PortTcp=49500", u"PortLocalTcp=49400"}));
  EXPECT_EQ(serveur.PortTcp, u"49400");
  EXPECT_EQ(serveur.PortUdp, u"49501");
  EXPECT_FALSE(serveur.UdpAutorise);

  // The section now holds all five settings, the XML port kept.
  EXPECT_EQ(Occurrences("<ParametresConnexionServeur"), 1u);
  EXPECT_EQ(Occurrences("<PortTCP>49400</PortTCP>"), 1u);
  EXPECT_EQ(Occurrences("<PortUDP>49501</PortUDP>"), 1u);
  EXPECT_EQ(Occurrences("<ActivationUDP>false</ActivationUDP>"), 1u);
  EXPECT_EQ(Occurrences("<AdresseEcoute>0.0.0.0</AdresseEcoute>"), 1u);

  // The next start reads the same values from both sources and ends on the same settings.
  ServeurParametres encore;
  Stockage(Fichier())->Lire(encore);
  EXPECT_EQ(encore.PortTcp, u"49400");
  EXPECT_EQ(encore.PortUdp, u"49501");
  EXPECT_EQ(Occurrences("<ParametresConnexionServeur"), 1u);
}

TEST_F(StockageParametresConnexion, TheHiveSavedLastGivesTheRegistryValues) {
  EcrireRegistre(HKEY_LOCAL_MACHINE, u"Port TCP Serveur", u"1111");
  EcrireRegistre(HKEY_CURRENT_USER, u"Port TCP Serveur", u"2222");
  struct Cas {
    const char16_t *Machine, *Utilisateur, *Attendu;
  };
  for (const Cas& c : {Cas{u"1/1/2020 00:00:00", u"1/1/2019 00:00:00", u"1111"},
                       Cas{u"1/1/2019 00:00:00", u"1/1/2020 00:00:00", u"2222"},
                       Cas{u"1/1/2020 00:00:00", u"1/1/2020 00:00:00", u"1111"}}) {
    EcrireRegistre(HKEY_LOCAL_MACHINE, u"Derniere Sauvegarde", c.Machine);
    EcrireRegistre(HKEY_CURRENT_USER, u"Derniere Sauvegarde", c.Utilisateur);
    std::filesystem::remove(FDossier / "ControleurSV.xcfg");
    ServeurParametres serveur;
    Stockage(Fichier())->Lire(serveur);
    EXPECT_EQ(serveur.PortTcp, c.Attendu);
    EXPECT_EQ(Occurrences(std::string("<PortTCP>") + Utf8Encode(c.Attendu) + "</PortTCP>"), 1u);
  }
  // A stored date that is no date is a clear error, the settings file untouched.
  EcrireRegistre(HKEY_CURRENT_USER, u"Derniere Sauvegarde", u"hier");
  std::filesystem::remove(FDossier / "ControleurSV.xcfg");
  ServeurParametres serveur;
  EXPECT_THROW(Stockage(Fichier())->Lire(serveur), Exception);
  EXPECT_FALSE(std::filesystem::exists(FDossier / "ControleurSV.xcfg"));
}

}  // namespace
