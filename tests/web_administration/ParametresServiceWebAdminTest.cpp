/*
 * Checks that the web administration settings reach an XML file and come back from it. Each
 * Parametres(Ouvrir()) sets up persistence again over the same essai.xcfg in the test's folder, so
 * a second one shows what is on disk and not what the first holds in memory. One test goes through
 * the setters and reads back; the other writes the file by hand and checks how the flag is
 * interpreted.
 */
#include "AdministrationEssai.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "web/administration/ParametresServiceWebAdmin.h"

namespace {

using namespace essai;

struct ParametresWebAdmin : DossierEssai {
  String Fichier() const { return Utf8Decode((Racine / "essai.xcfg").string()); }
  Ref<IPersistanceParametresApplicatif> Ouvrir() { return TPersistanceParametresApplicatif::Creer(Fichier(), nullptr); }
  Ref<IGestionParametresServiceWebAdmin> Parametres(const Ref<IPersistanceParametresApplicatif>& AFichier) {
    return Ref<IGestionParametresServiceWebAdmin>(Creer<TParametresServiceWebAdmin>(AFichier));
  }
};

TEST_F(ParametresWebAdmin, ValuesSurviveAReloadAndFalseRemovesTheFlag) {
  Ref<IGestionParametresServiceWebAdmin> p = Parametres(Ouvrir());
  EXPECT_FALSE(p->GetAdministrable());
  EXPECT_EQ(p->GetPortTcp(), u"");
  EXPECT_EQ(p->GetAdresseEcoute(), u"127.0.0.1") << "loopback when absent";
  EXPECT_TRUE(p->GetProxiesAutorises().empty());
  EXPECT_TRUE(p->GetNomsHote().empty());
  p->SetPortTcp(u"8081");
  p->SetAdministrable(true);
  // The empty entry is dropped: three values go in, and the two others come back in the same
  // order.
  p->SetProxiesAutorises({u"10.0.0.0/8", u"", u"192.168.1.4"});
  p->SetNomsHote({u"console.example", u""});
  // Nothing saves explicitly before this read, so each setter must have written the file by the
  // time it returns.
  std::string xml = Lire(Racine / "essai.xcfg");
  EXPECT_NE(xml.find("<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8081</PORTTCP>"),
            std::string::npos)
      << xml;
  Ref<IGestionParametresServiceWebAdmin> relu = Parametres(Ouvrir());
  EXPECT_TRUE(relu->GetAdministrable());
  EXPECT_EQ(relu->GetPortTcp(), u"8081");
  EXPECT_EQ(relu->GetProxiesAutorises(), (std::vector<String>{u"10.0.0.0/8", u"192.168.1.4"}));
  EXPECT_EQ(relu->GetNomsHote(), (std::vector<String>{u"console.example"}));

  relu->SetAdministrable(false);
  xml = Lire(Racine / "essai.xcfg");
  // False is stored as the absence of the element, not as 0. The section's own name holds ADMIN
  // but not the whole word, so it cannot satisfy this search.
  EXPECT_EQ(xml.find("ADMINISTRABLE"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<PORTTCP>8081</PORTTCP>"), std::string::npos);
  EXPECT_FALSE(Parametres(Ouvrir())->GetAdministrable());
}

TEST_F(ParametresWebAdmin, TheFlagIsReadAsAnInteger) {
  struct Cas {
    const char* Element;
    bool Attendu;
  } cas[] = {{"<ADMINISTRABLE>1</ADMINISTRABLE>", true},   {"<ADMINISTRABLE>2</ADMINISTRABLE>", true},
             {"<ADMINISTRABLE>0</ADMINISTRABLE>", false},  {"<ADMINISTRABLE>oui</ADMINISTRABLE>", false},
             {"<ADMINISTRABLE>true</ADMINISTRABLE>", false}, {"", false}};
  for (const Cas& c : cas) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Ouvrir reads it. Opening it truncates the previous case's content.
    std::ofstream(Racine / "essai.xcfg") << "<ROOT><PARAMETRESSERVICEWEBADMIN VERSION=\"1\">" << c.Element
                                         << "<PORTTCP>90</PORTTCP></PARAMETRESSERVICEWEBADMIN></ROOT>";
    Ref<IGestionParametresServiceWebAdmin> p = Parametres(Ouvrir());
    EXPECT_EQ(p->GetAdministrable(), c.Attendu) << c.Element;
    // Finding the port shows that the section was read, so a false flag does not come from a file
    // that failed to load.
    EXPECT_EQ(p->GetPortTcp(), u"90");
  }
}

}  // namespace
