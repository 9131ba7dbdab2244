// The practical guide over a registry folder of the test's own and the launcher's double: the
// key and the download address built from the application information, the registered file
// opened, and a missing file turned into the question and the download page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "internet/assistance/GuidePratique.h"
#include "internet/assistance/ParametresAssistance.h"
#include "platform/registry/Registry.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/platform/vcl/LanceurDouble.h"

namespace {

namespace fs = std::filesystem;

// Checks how the guide is located and opened. The fixture replaces the shared registry folder and
// launcher before it creates the application information, whose version and language determine the
// registry key and the download address. Opening goes from that key to the registered path and, if
// no file is there, to a question whose answer decides on the download page; the launcher's double
// shows which of the two was opened.
class TInformationEssai : public TInformationApplicationSV {
 public:
  TInformationEssai(const TypeVersion& AVersion, const String& ALangue) : TInformationApplicationSV(GAI_Controleur, AVersion) {
    // FLangue belongs to the base class, so it can be assigned only in the body, not in the
    // initialiser list.
    FLangue = ALangue;
  }

 protected:
  ~TInformationEssai() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

class GuidePratique : public ::testing::Test {
 protected:
  void SetUp() override {
    Dossier = fs::temp_directory_path() / ("solvara-guide-" + std::to_string(::getpid()));
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    AncienRegistre = RegDossier();
    RegDefinirDossier((Dossier / "registre").string());
    auto lanceur = std::make_unique<TLanceurDouble>();
    Lanceur = lanceur.get();
    SetLanceur(std::move(lanceur));
    Information = Ref<IInformationApplication>(Creer<TInformationEssai>(TypeVersion{12, 0, 2}, u"fr"));
  }
  void TearDown() override {
    SetLanceur(nullptr);
    RegDefinirDossier(AncienRegistre);
    fs::remove_all(Dossier);
  }
  // Returns void because the ASSERT macros need it; a failure leaves this function but not the
  // calling test.
  void Enregistrer(const String& ACle, const String& AChemin) {
    HKEY cle = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ACle.c_str(), KEY_WRITE, &cle, nullptr), ERROR_SUCCESS);
    // REG_SZ data is sized in bytes with its terminating null: a path of 3 characters takes (3 +
    // 1) * 2 = 8.
    ASSERT_EQ(RegSetValueExW(cle, u"GuidePratique", 0, REG_SZ, reinterpret_cast<const BYTE*>(AChemin.c_str()),
                             DWORD((AChemin.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(cle);
  }

  fs::path Dossier;
  std::string AncienRegistre;
  TLanceurDouble* Lanceur = nullptr;
  Ref<IInformationApplication> Information;
};

TEST_F(GuidePratique, LaCleEtLAdresseViennentDeLApplication) {
  // The language closes the key in capitals, while the download address uses it in lower case.
  EXPECT_EQ(CleGuidePratique(*Information), u"Software\\Kelvane\\SOLVARA Documentation 2014\\FR");
  struct TCas {
    TypeVersion Version;
    String Langue, Attendu;
  };
  const TCas cas[] = {
      {{15, 0, 2}, u"fr", u"redirect.php?produit=SOLVARA&lg=fr&page=Exe-Manuel&version=15.0.2.0"},
      {{15, 0, 2, 7, 3}, u"fr", u"redirect.php?produit=SOLVARA&lg=fr&page=Exe-Manuel&version=15.0.2.7"},
      {{12}, u"en", u"redirect.php?produit=SOLVARA&lg=en&page=Exe-Manuel&version=12.0.0.0"},
  };
  for (const TCas& c : cas) {
    Ref<IInformationApplication> information(Creer<TInformationEssai>(c.Version, c.Langue));
    // SiteWeb is joined without a separator, so it has to end with a slash.
    EXPECT_EQ(AdresseTelechargementGuide(*information), ParametresAssistance().SiteWeb + c.Attendu);
  }
}

TEST_F(GuidePratique, LeFichierEnregistreSOuvre) {
  // The blank in the name shows that the path is passed on whole.
  const fs::path fichier = Dossier / "Guide pratique.pdf";
  std::ofstream(fichier) << "%PDF";
  Enregistrer(u"Software\\Kelvane\\SOLVARA Documentation 2014\\FR", Utf8Decode(fichier.string()));
  TPileMessagesEnregistres messages;
  EXPECT_TRUE(ConsulterGuidePratique(*Information, nullptr));
  EXPECT_TRUE(messages.Gestion->Recus.empty());
  ASSERT_EQ(Lanceur->Commandes.size(), 1u);
  EXPECT_EQ(Lanceur->Commandes[0], CommandeOuvrir(fichier.string()));
}

TEST_F(GuidePratique, UnFichierAbsentProposeLeTelechargement) {
  // Registered, then deleted; and not registered at all.
  Enregistrer(u"Software\\Kelvane\\SOLVARA Documentation 2014\\FR", Utf8Decode((Dossier / "efface.pdf").string()));
  for (const bool enregistre : {true, false}) {
    SCOPED_TRACE(enregistre);
    // The second round needs a folder without the key, so it must come after the one that relies
    // on the registration.
    if (!enregistre) RegDefinirDossier((Dossier / "registre-vide").string());
    for (const int reponse : {mrNo, mrYes}) {
      Lanceur->Commandes.clear();
      TPileMessagesEnregistres messages;
      messages.Gestion->Reponse = reponse;
      EXPECT_EQ(ConsulterGuidePratique(*Information, nullptr), reponse == mrYes);
      ASSERT_EQ(messages.Gestion->Recus.size(), 1u);
      EXPECT_EQ(messages.Gestion->Recus[0].Message,
                u"Le Guide pratique de SOLVARA n'a pas été trouvé sur votre poste.\r\nSouhaitez-vous l'installer ?");
      if (reponse == mrYes) {
        ASSERT_EQ(Lanceur->Commandes.size(), 1u);
        EXPECT_EQ(Lanceur->Commandes[0], CommandeOuvrir(Utf8Encode(AdresseTelechargementGuide(*Information))));
      } else {
        EXPECT_TRUE(Lanceur->Commandes.empty());
      }
    }
  }
}

TEST_F(GuidePratique, UnSiteQuiNEstPasUneAdresseWebNOuvreRien) {
  const String ancien = ParametresAssistance().SiteWeb;
  ParametresAssistance().SiteWeb = u"file:///etc/";
  EXPECT_FALSE(TelechargerGuidePratique(nullptr, *Information));
  // Restored before the last check; the EXPECT above does not leave the test on failure, so this
  // line is reached.
  ParametresAssistance().SiteWeb = ancien;
  EXPECT_TRUE(Lanceur->Commandes.empty());
}

}  // namespace
