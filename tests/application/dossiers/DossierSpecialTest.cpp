/*
 * Checks where the application's folders, settings files and registry values end up, with the
 * system folders moved below a temporary root through environment variables. The fixture saves
 * those variables and points the registry at a test folder before a test builds a TDossierSpecial
 * through Dossiers(), with or without an execution context. Expected paths are written out almost
 * in full, so a change to a folder name, the version text or the language code shows up here.
 */
#include "application/dossiers/DossierSpecial.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "application/dossiers/ListePersistanceParametresApplicatif.h"
#include "application/dossiers/RegistreApplication.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "platform/registry/Registry.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Execution context with a fixed name and kind byte. It is made through ::Creer and held in a Ref,
// since its protected destructor rules out a local variable or a plain delete in a test.
class TContexte : public TObjetInterfacable, public IContexteExecution {
  INTERFACES(TContexte, TObjetInterfacable, IContexteExecution)

 public:
  TContexte(String ANom, Byte AGenre) : TObjetInterfacable(true), FNom(std::move(ANom)), FGenre(AGenre) {}
  String GetNom() override { return FNom; }
  Byte GetGenre() override { return FGenre; }

 protected:
  ~TContexte() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  String FNom;
  Byte FGenre;
};

// Environment variables put back as they were when the test ends.
class TEnvironnementSauve {
 public:
  // Takes the copies at construction, so the object must exist before the test's first setenv. A
  // variable that is not set is kept as nullopt, which lets the destructor unset it again instead
  // of leaving it defined and empty.
  explicit TEnvironnementSauve(std::initializer_list<const char*> ANoms) {
    for (const char* nom : ANoms) {
      const char* valeur = ::getenv(nom);
      FValeurs.emplace_back(nom, valeur ? std::optional<std::string>(valeur) : std::nullopt);
    }
  }
  ~TEnvironnementSauve() {
    for (const auto& [nom, valeur] : FValeurs) {
      if (valeur) {
        ::setenv(nom.c_str(), valeur->c_str(), 1);
      } else {
        ::unsetenv(nom.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FValeurs;
};

// The system folders below a test root, the registry in a test folder.
class DossiersSpeciaux : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    // Comes before the setenv calls below; taken later, it would keep the test's values as the
    // ones to restore.
    FEnvironnement = std::make_unique<TEnvironnementSauve>(
        std::initializer_list<const char*>{"SOLVARA_RACINE", "HOME", "XDG_DATA_HOME", "TMPDIR"});
    Racine = Utf8Decode(FDossier.string());
    ::setenv("SOLVARA_RACINE", FDossier.c_str(), 1);
    ::setenv("HOME", "/home/essai", 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("TMPDIR", "/tmp/essai", 1);
    RegDefinirDossier((FDossier / "registre").string());
  }
  void TearDown() override {
    // Destroying the saver is what restores the variables. LibererRegistreApplication then drops
    // the registry root, which RegistryValuesAndTheSessionArea expects to be unset when it starts.
    FEnvironnement.reset();
    RegDefinirDossier(std::string());
    LibererRegistreApplication();
    DossierTemporaire::TearDown();
  }
  Ref<TDossierSpecial> Dossiers(Ref<IContexteExecution> AContexte = nullptr) {
    return Ref<TDossierSpecial>(::Creer<TDossierSpecial>(CreerInformationApplication(), AContexte));
  }
  void EcrireMachine(const char16_t* ACle, const char16_t* ANom, const String& AValeur) {
    HKEY cle = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ACle, KEY_ALL_ACCESS, &cle, nullptr), ERROR_SUCCESS);
    // The size is in bytes and includes the final null: the text /u is passed as (2 + 1) * 2 = 6.
    ASSERT_EQ(RegSetValueExW(cle, ANom, 0, REG_SZ, reinterpret_cast<const BYTE*>(AValeur.c_str()),
                             static_cast<DWORD>((AValeur.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(cle);
  }

  String Racine;
  std::unique_ptr<TEnvironnementSauve> FEnvironnement;
};

}  // namespace

TEST_F(DossiersSpeciaux, ControllersDataFolderIsBelowTheRoot) {
  Ref<TDossierSpecial> d = Dossiers();
  const String attendu = Racine + u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/VERSION 12-0 (2014)/FR/";
  EXPECT_EQ(d->GetDossierDonnees(), attendu);
  EXPECT_TRUE(std::filesystem::is_directory(Utf8Encode(attendu)));
  // The fixture unsets XDG_DATA_HOME, so the user's root falls back to .local/share below HOME.
  EXPECT_EQ(d->RacineDonneesUtilisateur(), Racine + u"/home/essai/.local/share");
}

TEST_F(DossiersSpeciaux, FolderOfEachBaseLevelAndOption) {
  ::setenv("XDG_DATA_HOME", "/xdg/donnees/", 1);
  Ref<TDossierSpecial> d = Dossiers();
  // Base 0 leads to /var/lib, 1 to XDG_DATA_HOME and 2 to TMPDIR. In the options, 2 adds the
  // language folder, as in SOLVARA/FR/x/, and 1 creates the folder. Results end in one slash
  // whether or not the subfolder brought its own: Modeles becomes Modeles/, while x/ stays as it
  // is.
  struct Cas {
    Byte Base;
    TypeNiveauDossierSpecial Niveau;
    Byte Options;
    const char16_t* SousDossier;
    const char16_t* Attendu;
  };
  const Cas cas[] = {
      {0, NDS_Societe, 0, u"", u"/var/lib/Kelvane/"},
      {0, NDS_Produit, 0, u"", u"/var/lib/Kelvane/SOLVARA/"},
      {0, NDS_Application, 0, u"", u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/"},
      {0, NDS_ApplicationCommun, 0, u"Modeles", u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/TOUTES VERSIONS/Modeles/"},
      {0, NDS_AppliVersionnee, 2, u"", u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/VERSION 12-0 (2014)/FR/"},
      {1, NDS_Produit, 2, u"x/", u"/xdg/donnees/Kelvane/SOLVARA/FR/x/"},
      {2, NDS_Societe, 0, u"", u"/tmp/essai/Kelvane/"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(d->Dossier(c.Base, c.Niveau, c.Options, c.SousDossier), Racine + c.Attendu) << Utf8Encode(c.Attendu);
  // Only the create option makes folders.
  EXPECT_FALSE(std::filesystem::exists(FDossier / "xdg"));
  EXPECT_FALSE(std::filesystem::exists(FDossier / "var/lib/Kelvane/SOLVARA/CONTROLEUR/TOUTES VERSIONS"));
  EXPECT_EQ(d->DossierApplication(u"RELAIS", 0, NDS_Application, 0, u""), Racine + u"/var/lib/Kelvane/SOLVARA/RELAIS/");
  ::unsetenv("TMPDIR");
  // The same object sees the change, so the temporary folder is read from the environment at the
  // call, and /tmp is used when TMPDIR is unset.
  EXPECT_EQ(d->Dossier(2, NDS_Societe, 0, u""), Racine + u"/tmp/Kelvane/");
  const String cree = d->Dossier(0, NDS_ApplicationCommun, 1, u"Modeles");
  EXPECT_TRUE(std::filesystem::is_directory(Utf8Encode(cree)));
}

TEST_F(DossiersSpeciaux, RegistryOverridesTheSystemFolders) {
  const String commun = Utf8Decode((FDossier / "D" / "Data").string());
  EcrireMachine(u"SOFTWARE\\Kelvane\\SurchargeRepertoiresWindows", u"CSIDL_COMMON_APPDATA", commun + u"/");
  // An override replaces the system folder as a whole, without the test root in front. commun lies
  // inside the test folder because the data folder gets created; /u is only asked for with options
  // 0, which creates nothing.
  EcrireMachine(u"SOFTWARE\\Kelvane\\SurchargeRepertoiresWindows", u"CSIDL_APPDATA", u"/u");
  Ref<TDossierSpecial> d = Dossiers();
  EXPECT_EQ(d->GetDossierDonnees(), commun + u"/Kelvane/SOLVARA/CONTROLEUR/VERSION 12-0 (2014)/FR/");
  EXPECT_EQ(d->Dossier(1, NDS_Societe, 0, u""), u"/u/Kelvane/");
}

TEST_F(DossiersSpeciaux, FoldersOfExecutionContexts) {
  const String versionne = Racine + u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/VERSION 12-0 (2014)/";
  const std::pair<Byte, String> cas[] = {{0, versionne + u"FR/Serveurs/Base A/"},
                                         {1, versionne + u"FR/Plannings/Base A/"},
                                         {2, versionne + u"FR/Installations/Base A/"},
                                         {3, versionne}};
  // The kind picks the folder between the language and the context's name. Kind 3 has neither a
  // language folder nor a context folder, so its path ends at the version.
  for (const auto& [genre, attendu] : cas) {
    Ref<IContexteExecution> contexte(::Creer<TContexte>(String(u"Base A"), genre));
    EXPECT_EQ(Dossiers(contexte)->GetDossierDonnees(), attendu) << int(genre);
  }
  // A context name never leads out of its folder.
  for (const char16_t* nom : {u"", u".", u"..", u"../../etc", u"a/b"}) {
    Ref<IContexteExecution> contexte(::Creer<TContexte>(String(nom), Byte(0)));
    // The name is refused while the object is being built, before it can be asked for a folder.
    EXPECT_THROW(Dossiers(contexte), Exception) << Utf8Encode(nom);
  }
}

TEST_F(DossiersSpeciaux, SettingTheDataFolderCreatesIt) {
  Ref<TDossierSpecial> d = Dossiers();
  const String dossier = Racine + u"/autre/donnees/";
  EXPECT_TRUE(d->SetDossierDonnees(dossier));
  EXPECT_EQ(d->GetDossierDonnees(), dossier);
  EXPECT_TRUE(std::filesystem::is_directory(Utf8Encode(dossier)));
  Poser("fichier", "x");
  // A file stands where a folder would be needed, so sous cannot be created, and the setter
  // returns false instead of throwing.
  EXPECT_FALSE(d->SetDossierDonnees(Racine + u"/fichier/sous/"));
}

TEST_F(DossiersSpeciaux, SettingsListKeepsOneFilePerLevel) {
  DefinirCheminExecutable(u"/opt/solvara/ControleurSV");
  Ref<TDossierSpecial> d = Dossiers();
  Ref<IListePersistanceParametresApplicatif> liste(::Creer<TListePersistanceParametresApplicatif>());
  Ref<IPersistanceParametresApplicatif> executable = CreerParametresPourExecutable(d, nullptr);
  EXPECT_EQ(executable->GetNiveau(), NDS_Application);
  EXPECT_EQ(static_cast<TPersistanceParametresApplicatif*>(executable.get())->NomFichier(),
            Racine + u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/ControleurSV.xcfg");
  Ref<IPersistanceParametresApplicatif> config = CreerParametresDansDossierSpecial(d, NDS_ApplicationCommun, 0, nullptr);
  EXPECT_EQ(config->GetNiveau(), NDS_ApplicationCommun);
  EXPECT_EQ(static_cast<TPersistanceParametresApplicatif*>(config.get())->NomFichier(),
            Racine + u"/var/lib/Kelvane/SOLVARA/CONTROLEUR/TOUTES VERSIONS/FR/config.xcfg");

  liste->Ajouter(executable);
  liste->Ajouter(config);
  EXPECT_EQ(liste->Obtenir(NDS_Application).get(), executable.get());
  EXPECT_EQ(liste->Obtenir(NDS_ApplicationCommun).get(), config.get());
  EXPECT_EQ(liste->Obtenir(NDS_Produit).get(), nullptr);
  Ref<IPersistanceParametresApplicatif> second =
      TPersistanceParametresApplicatif::CreerDansDossier(Racine + u"/ailleurs", NDS_Application, nullptr);
  // A level holds one entry: the second is refused by exception and the first stays in place.
  EXPECT_THROW(liste->Ajouter(second), EListError);
  EXPECT_EQ(liste->Obtenir(NDS_Application).get(), executable.get());
  DefinirCheminExecutable(String());
}

TEST_F(DossiersSpeciaux, RegistryValuesAndTheSessionArea) {
  TRegistreApplication r;
  r.EcrireUserClef(u"Software\\Essai", u"Nom", u"Valeur é");
  EXPECT_FALSE(r.WasError());
  EXPECT_EQ(r.LireUserClef(u"Software\\Essai", u"nom"), u"Valeur é");
  EXPECT_EQ(r.LireClef(u"Software\\Essai", u"Nom"), u"");
  EXPECT_TRUE(r.WasError());
  EXPECT_EQ(r.ErrorMessage(), u"OpenKey failed for path \"Software\\Essai\"");
  EXPECT_EQ(r.LireUserClef(u"Software\\Essai", u"Autre"), u"");
  EXPECT_EQ(r.ErrorMessage(), u"Key \"Autre\" not found in path \"Software\\Essai\"");
  // A value longer than 16383 bytes is not read.
  r.EcrireUserClef(u"Software\\Essai", u"Long", String(9000, u'x'));
  EXPECT_FALSE(r.WasError());
  // 9000 characters take 18000 bytes, over the limit. The write still succeeds and the failure
  // shows only on reading. WasError speaks of the latest call, as the next successful read clears
  // it.
  EXPECT_EQ(r.LireUserClef(u"Software\\Essai", u"Long"), u"");
  EXPECT_TRUE(r.WasError());
  EXPECT_EQ(r.LireUserClef(u"Software\\Essai", u"Nom"), u"Valeur é");
  EXPECT_FALSE(r.WasError());

  // Nothing is kept before the root is set.
  EcrireValeurSession(u"Onglet", u"3");
  // Without a root the write is dropped silently and the read gives an empty text. The root set
  // next holds the product name and the first two version numbers, with session values in its
  // Session subkey.
  EXPECT_EQ(LireValeurSession(u"Onglet"), u"");
  DefinirRacineRegistre(CreerInformationApplication());
  EXPECT_EQ(RacineRegistreApplication(), u"Software\\Kelvane\\SOLVARA\\12.0\\");
  EcrireValeurSession(u"Onglet", u"3");
  EXPECT_EQ(LireValeurSession(u"Onglet"), u"3");
  EXPECT_EQ(RegistreApplication()->LireUserClef(u"Software\\Kelvane\\SOLVARA\\12.0\\Session", u"Onglet"), u"3");
}
