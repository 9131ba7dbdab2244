/*
 * Checks how configuration models pass settings from one application version to the next. A
 * TRecuperateurConfiguration finds the models folder through IDossierSpecial, moves older models
 * into it when it is built, and picks the newest model older than the running version. Handed to a
 * settings file, it supplies sections the file lacks and writes the current version's model when
 * the file is saved. The fixture keeps this below a temporary root.
 */
#include "application/modeles/RecuperateurConfiguration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "foundation/parametres/JournalParametres.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Traceur.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Special folders that cannot give any folder.
class TDossierSpecialEnPanne : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES(TDossierSpecialEnPanne, TObjetInterfacable, IDossierSpecial)

 public:
  TDossierSpecialEnPanne() : TObjetInterfacable(true) {}
  String Dossier(Byte, TypeNiveauDossierSpecial, Byte, const String&) override { throw Exception(u"panne"); }
  String DossierApplication(const String&, Byte, TypeNiveauDossierSpecial, Byte, const String&) override {
    throw Exception(u"panne");
  }
  String DossierContexte(Ref<IContexteExecution>) override { throw Exception(u"panne"); }
  String GetDossierDonnees() override { return String(); }
  bool SetDossierDonnees(const String&) override { return false; }

 protected:
  ~TDossierSpecialEnPanne() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

const char* const ModeleValide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"12.0.2\"><S/></ROOT>\n";

class ModelesConfiguration : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    ::setenv("SOLVARA_RACINE", FDossier.c_str(), 1);
    // TDossierSpecial also takes folder overrides from the registry; an empty test registry keeps
    // the machine's own settings out of the paths.
    RegDefinirDossier((FDossier / "registre").string());
    Modeles = FDossier / "var/lib/Kelvane/SOLVARA/CONTROLEUR/TOUTES VERSIONS/Modeles";
  }
  void TearDown() override {
    ::unsetenv("SOLVARA_RACINE");
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }
  Ref<IInformationApplication> Information(TypeVersion AVersion) {
    return Ref<IInformationApplication>(::Creer<TInformationApplicationSV>(GAI_Controleur, AVersion));
  }
  Ref<TRecuperateurConfiguration> Recuperateur(TypeVersion AVersion) {
    Ref<IInformationApplication> information = Information(AVersion);
    Ref<IDossierSpecial> dossiers(::Creer<TDossierSpecial>(information, nullptr));
    return Ref<TRecuperateurConfiguration>(::Creer<TRecuperateurConfiguration>(information, dossiers));
  }
  void PoserModele(const std::string& ANom, const std::string& AContenu) {
    std::filesystem::create_directories(Modeles);
    std::ofstream(Modeles / ANom, std::ios::binary) << AContenu;
  }
  // Gives the file name of the chosen model, or "aucun". A new object is built at each call, so
  // models written just before are taken into account.
  std::string Choisi(TypeVersion AVersion) {
    String chemin;
    if (!Recuperateur(AVersion)->ChercherModele(chemin)) return "aucun";
    return std::filesystem::path(Utf8Encode(chemin)).filename().string();
  }

  std::filesystem::path Modeles;
};

}  // namespace

TEST_F(ModelesConfiguration, NewestModelOlderThanTheRunningVersionIsChosen) {
  EXPECT_EQ(Choisi({12, 1, 3}), "aucun");
  PoserModele("12- 1.mxcfg", ModeleValide);
  EXPECT_EQ(Choisi({12, 1, 3}), "aucun");  // the running version's own model
  PoserModele("11- 5.mxcfg", ModeleValide);
  PoserModele("12- 0.mxcfg", ModeleValide);
  // The next five must not be chosen: a name without numbers, one without a dash, one with a
  // letter after the number, a wrong extension, and a folder instead of a file.
  PoserModele("readme-x.mxcfg", ModeleValide);
  PoserModele("12.mxcfg", ModeleValide);
  PoserModele("12-0x.mxcfg", ModeleValide);
  PoserModele("12- 0.xcfg", ModeleValide);
  std::filesystem::create_directories(Modeles / "12- 0 bis-0.mxcfg");
  EXPECT_EQ(Choisi({12, 1, 3}), "12- 0.mxcfg");
  EXPECT_EQ(Choisi({12, 0, 9}), "11- 5.mxcfg");
  // A model with the same first two numbers as the running version does not count as older, and
  // the third number plays no part.
  EXPECT_EQ(Choisi({11, 5}), "aucun");
  EXPECT_EQ(Choisi({13, 0}), "12- 1.mxcfg");
  // Numbers are kept in one byte: 268 is 12.
  PoserModele("268- 5.mxcfg", ModeleValide);
  // 268 - 256 = 12, so this model counts as 12.5: it beats 12.1 for version 13.0 but is too new
  // for 12.2.
  EXPECT_EQ(Choisi({13, 0}), "268- 5.mxcfg");
  EXPECT_EQ(Choisi({12, 2}), "12- 1.mxcfg");
}

TEST_F(ModelesConfiguration, ModelFileNameOfTheRunningVersion) {
  const String dossier = Utf8Decode(Modeles.string()) + u"/";
  // The second number is padded with a space to two characters, giving "12- 0" but "12-10".
  // Without application information only the folder is left.
  EXPECT_EQ(Recuperateur({12, 0, 2})->NomModeleCourant(), dossier + u"12- 0.mxcfg");
  EXPECT_EQ(Recuperateur({12, 10})->NomModeleCourant(), dossier + u"12-10.mxcfg");
  Ref<TRecuperateurConfiguration> sansInformation(
      ::Creer<TRecuperateurConfiguration>(nullptr, Ref<IDossierSpecial>(::Creer<TDossierSpecial>(Information({12}), nullptr))));
  EXPECT_EQ(sansInformation->NomModeleCourant(), dossier);
  String chemin;
  PoserModele("3- 0.mxcfg", ModeleValide);
  // A model is there, but without a running version there is nothing to compare it with, so none
  // is chosen.
  EXPECT_FALSE(sansInformation->ChercherModele(chemin));
}

TEST_F(ModelesConfiguration, UnreadableModelsGiveNone) {
  // A model must be well-formed XML whose root element is ROOT in capitals. Anything else gives an
  // empty document instead of an exception.
  const std::pair<const char*, bool> cas[] = {{ModeleValide, true},
                                              {"<?xml version=\"1.0\"?><CONFIG/>", false},
                                              {"<?xml version=\"1.0\"?><root/>", false},
                                              {"pas du XML", false},
                                              {"", false}};
  for (auto [contenu, valide] : cas) {
    PoserModele("12- 0.mxcfg", contenu);
    DomDocument modele = Recuperateur({12, 1})->ChargerModele();
    EXPECT_EQ(static_cast<bool>(modele), valide) << contenu;
  }
}

TEST_F(ModelesConfiguration, SettingsSavedAsModelAreTakenByTheNextVersion) {
  {
    Ref<IPersistanceParametresApplicatif> fichier =
        TPersistanceParametresApplicatif::Creer(Chemin("v12-0.xcfg"), Recuperateur({12, 0, 2}));
    fichier->ObtenirSection(u"ParametresConnexionServeur", 3, false).setAttribute(u"Port", u"49300");
    ASSERT_TRUE(fichier->Sauvegarder());
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(Modeles / "12- 0.mxcfg"));

  // This settings file is new, so the section can only come from the model that saving under
  // 12.0.2 produced. Both the section's version, 3, and its attribute are carried over.
  Ref<IPersistanceParametresApplicatif> suivant =
      TPersistanceParametresApplicatif::Creer(Chemin("v12-1.xcfg"), Recuperateur({12, 1}));
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  ASSERT_TRUE(suivant->ChercherSection(u"ParametresConnexionServeur", section, depuisModele, version));
  EXPECT_TRUE(depuisModele);
  EXPECT_EQ(version, 3);
  EXPECT_EQ(section.getAttribute(u"Port"), u"49300");
}

TEST_F(ModelesConfiguration, OlderModelsAreMovedIntoTheModelsFolder) {
  const std::filesystem::path ancien = FDossier / "var/lib/Kelvane/SOLVARA/CONTROLEUR";
  std::filesystem::create_directories(ancien);
  std::ofstream(ancien / "11- 0.mxcfg") << ModeleValide;
  std::ofstream(ancien / "ControleurSV.xcfg") << ModeleValide;
  PoserModele("11- 0.mxcfg", "ancien");
  // Building the object is enough to move the models, so the result is not kept. The moved file
  // replaces the one of the same name already in the folder, and files with another extension stay
  // where they are.
  Recuperateur({12, 0});
  EXPECT_FALSE(std::filesystem::exists(ancien / "11- 0.mxcfg"));
  EXPECT_TRUE(std::filesystem::exists(ancien / "ControleurSV.xcfg"));
  std::ifstream f(Modeles / "11- 0.mxcfg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), ModeleValide);
}

TEST_F(ModelesConfiguration, WithoutAModelsFolderNothingIsWritten) {
  Ref<IDossierSpecial> enPanne(::Creer<TDossierSpecialEnPanne>());
  Ref<TRecuperateurConfiguration> r(::Creer<TRecuperateurConfiguration>(Information({12, 0}), enPanne));
  EXPECT_EQ(r->DossierModeles(), u"");
  String chemin;
  EXPECT_FALSE(r->ChercherModele(chemin));
  EXPECT_FALSE(static_cast<bool>(r->ChargerModele()));

  String journal;
  // The function refers to the local journal, so it is removed below before that variable goes out
  // of scope.
  DefinirJournalParametres([&](const String& ALigne) { journal += ALigne; });
  Ref<IPersistanceParametresApplicatif> fichier = TPersistanceParametresApplicatif::Creer(Chemin("a.xcfg"), r);
  EXPECT_TRUE(fichier->Sauvegarder());
  DefinirJournalParametres(nullptr);
  EXPECT_NE(journal.find(u"modèles"), String::npos) << Utf8Encode(journal);
  // Saving succeeds without the model, and the settings file must be the only trace. Even the
  // fixture's registry folder would fail this check, as its name has no extension.
  for (const auto& entree : std::filesystem::directory_iterator(FDossier))
    EXPECT_EQ(entree.path().extension(), ".xcfg") << entree.path();
  // An empty folder joined to the model's name would point to the root of the file system.
  EXPECT_FALSE(std::filesystem::exists("/12- 0.mxcfg"));
}
