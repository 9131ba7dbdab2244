// The console's settings come from the published web-administration settings, and from nothing
// else: unpublished, the console never starts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "controleur/demarrage/Publications.h"
#include "controleur/web/ComposantsWebControleur.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/String.h"
#include "web/administration/ParametresServiceWebAdmin.h"

namespace fs = std::filesystem;

TEST(ComposantsWebControleur, LaConsoleLitLesParametresPubliesEtRienSansEux) {
  char modele[] = "/tmp/webdemarrageXXXXXX";
  // mkdtemp writes the folder's final name over the six X, so the template is a local array and
  // not a pointer to a literal.
  const fs::path racine = ::mkdtemp(modele);
  // The stream is a temporary: the file is flushed and closed at the end of this statement, before
  // anything reads it.
  std::ofstream(racine / "essai.xcfg")
      << "<ROOT><PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>8123</PORTTCP>"
         "<ADRESSEECOUTE>::1</ADRESSEECOUTE><PROXIESAUTORISES><PLAGE>10.0.0.0/8</PLAGE><PLAGE>192.168.1.4</PLAGE>"
         "</PROXIESAUTORISES><NOMSHOTE><NOM>console.example</NOM></NOMSHOTE></PARAMETRESSERVICEWEBADMIN></ROOT>";
  EXPECT_FALSE(ParametresConsolePublies().has_value());
  {
    Ref<IGestionParametresServiceWebAdmin> parametres(Creer<TParametresServiceWebAdmin>(
        TPersistanceParametresApplicatif::Creer(Utf8Decode((racine / "essai.xcfg").string()), nullptr)));
    // The local reference ends with the block, so the reading below can reach the settings only
    // through the publication.
    Publier({GuidsControleur::IGestionParametresServiceWebAdmin}, parametres.get());
  }
  const std::optional<TParametresConsoleHttp> lus = ParametresConsolePublies();
  // Stops here when nothing was read, as the lines below dereference the optional.
  ASSERT_TRUE(lus.has_value());
  EXPECT_TRUE(lus->Administrable);
  EXPECT_EQ(lus->PortTcp, u"8123");
  EXPECT_EQ(lus->AdresseEcoute, u"::1");
  EXPECT_EQ(lus->ProxiesAutorises, (std::vector<String>{u"10.0.0.0/8", u"192.168.1.4"}));
  EXPECT_EQ(lus->NomsHote, (std::vector<String>{u"console.example"}));
  // Taking the publication back must empty the answer again, although the file is still on disk.
  Retirer(GuidsControleur::IGestionParametresServiceWebAdmin);
  EXPECT_FALSE(ParametresConsolePublies().has_value());
  fs::remove_all(racine);
}
