/*
 * Checks the names, titles and version texts that the application gives about itself. An
 * information object holds a kind and a version; its titles combine the product name, a prefix or
 * suffix for the kind, an optional text from an IFournisseurChaineVS and the version. That
 * provider is either passed in or found in the shared extension dictionary, where settings files
 * also find the version they write, so a test that publishes something there must remove it again.
 */
#include "application/information/InformationApplication.h"

#include <gtest/gtest.h>

#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/ThreadPrincipal.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class TFournisseur : public TObjetInterfacable, public IFournisseurChaineVS {
  INTERFACES(TFournisseur, TObjetInterfacable, IFournisseurChaineVS)

 public:
  explicit TFournisseur(String ATexte) : TObjetInterfacable(true), FTexte(std::move(ATexte)) {}
  String ChaineVS() override { return FTexte; }

 protected:
  ~TFournisseur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  String FTexte;
};

Ref<IInformationApplication> Information(TypeGenreApplicationKelvane AGenre, TypeVersion AVersion) {
  return Ref<IInformationApplication>(::Creer<TInformationApplicationSV>(AGenre, AVersion));
}

}  // namespace

TEST(InformationApplication, YearTextOfAVersionNumber) {
  // Numbers up to 3 stay as they are; from 4 on, 2002 is added, so 4 gives 2006, 12 gives 2014 and
  // 255 gives 2257.
  const std::pair<Integer, const char16_t*> cas[] = {{0, u"0"}, {3, u"3"}, {4, u"2006"}, {12, u"2014"}, {255, u"2257"}};
  for (auto [numero, attendu] : cas) EXPECT_EQ(AnneeDeVersion(numero), attendu) << numero;
}

TEST(InformationApplication, TitleOfEachKind) {
  const std::pair<TypeGenreApplicationKelvane, const char16_t*> cas[] = {
      {GAI_Monoposte, u"SOLVARA Monoposte"},   {GAI_Client, u"Client SOLVARA"},
      {GAI_ServeurDonnees, u"Serveur SOLVARA"}, {GAI_Relais, u"SOLVARA Relais"},
      {GAI_ServeurHttp, u"SOLVARA.net"},        {GAI_Controleur, u"Contrôleur SOLVARA"},
      {GAI_ServiceWeb, u"Service web SOLVARA"}, {GAI_AdminControleur, u"SOLVARA"},
      {GAI_Vernolia, u"SOLVARA"},               {GAI_Indefini, u"Application SOLVARA"},
      {static_cast<TypeGenreApplicationKelvane>(200), u"SOLVARA"}};
  // The value 200 lies outside the named kinds: the title is then the bare product name, unlike
  // GAI_Indefini, which has a title of its own, while the code falls back to INDEFINI.
  for (auto [genre, attendu] : cas) EXPECT_EQ(TitreSelonGenre(u"SOLVARA", genre), attendu) << int(genre);
  EXPECT_EQ(CodeGenreApplication(GAI_ServeurHttp), u"POINTNET");
  EXPECT_EQ(CodeGenreApplication(static_cast<TypeGenreApplicationKelvane>(200)), u"INDEFINI");
}

TEST(InformationApplication, TheControllersInformation) {
  Ref<IInformationApplication> i = CreerInformationApplication();
  EXPECT_EQ(i->GetGenre(), GAI_Controleur);
  EXPECT_EQ(i->GetVersion(), (TypeVersion{12, 0, 2}));
  EXPECT_EQ(i->GetNom(), u"SOLVARA");
  EXPECT_EQ(i->GetNomProduit(), u"SOLVARA");
  EXPECT_EQ(i->GetTitreApplication(), u"Contrôleur SOLVARA");
  EXPECT_EQ(i->GetAnnee(), u"2014");
  EXPECT_EQ(i->GetTitreProduit(), u"SOLVARA 2014");
  EXPECT_EQ(i->GetCodeGenre(), u"CONTROLEUR");
  EXPECT_EQ(i->GetLangue(), u"fr");
  EXPECT_EQ(i->GetModeDossier(), 4);
  // The second argument shifts the first, with 1 as the lower bound: 2 - 5 = -3 becomes 1, and 2 +
  // 1 gives 3.
  EXPECT_EQ(i->NombreNumeros(2, -5), 1);
  EXPECT_EQ(i->NombreNumeros(2, 1), 3);

  // The language follows the current country when the object is made, hence the new object. The
  // country is set back to 0 so that later tests get French again.
  DefinirPaysCourant(6);
  EXPECT_EQ(CreerInformationApplication()->GetLangue(), u"en");
  DefinirPaysCourant(0);
}

TEST(InformationApplication, TitlesWithVersion) {
  Ref<IInformationApplication> i = CreerInformationApplication();
  Ref<IFournisseurChaineVS> vide(::Creer<TFournisseur>(String()));
  Ref<IFournisseurChaineVS> edition(::Creer<TFournisseur>(String(u"Édition test")));
  struct Cas {
    TypeVersion Version;
    Integer Nombre;
    Ref<IFournisseurChaineVS> Fournisseur;
    Integer Options;
    const char16_t* Attendu;
  };
  // Options: 1 leaves out the name but keeps the space before the version, 2 uses the title of the
  // kind instead of the product name, 4 lets the provider's text in. The count says how many
  // version numbers to show: for 12.0.2, 1 gives 2014 and 2 gives 2014 - 0, while 0 shows no
  // version. Versions below 4 are written with dots and show at least two numbers, so 2.5 appears
  // whole with a count of 1. An empty provider text adds no second space.
  const Cas cas[] = {
      {{12, 0, 2}, 4, nullptr, 6, u"Contrôleur SOLVARA 2014 - 0.2"},
      {{12, 0, 2}, 2, nullptr, 2, u"Contrôleur SOLVARA 2014 - 0"},
      {{12, 0, 2}, 1, nullptr, 0, u"SOLVARA 2014"},
      {{12, 0, 2}, 0, nullptr, 0, u"SOLVARA"},
      {{12, 0, 2}, 3, nullptr, 1, u" 2014 - 0.2"},
      {{2, 5}, 1, nullptr, 2, u"Contrôleur SOLVARA 2.5"},
      {{3, 1, 4, 1}, 3, nullptr, 0, u"SOLVARA 3.1.4"},
      {{12, 0, 2}, 4, vide, 6, u"Contrôleur SOLVARA 2014 - 0.2"},
      {{12, 0, 2}, 4, edition, 6, u"Contrôleur SOLVARA Édition test 2014 - 0.2"},
      {{12, 0, 2}, 4, edition, 2, u"Contrôleur SOLVARA 2014 - 0.2"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(i->TitreAvecVersion(c.Version, c.Nombre, c.Fournisseur, c.Options), c.Attendu) << Utf8Encode(c.Attendu);
  EXPECT_EQ(i->TitreVersion(4, nullptr, 6), u"Contrôleur SOLVARA 2014 - 0.2");

  // The kind passed in shapes the title even with options 0, and the product argument replaces the
  // object's own product name.
  EXPECT_EQ(i->TitreAutreApplication({12, 0, 2}, 2, nullptr, GAI_ServeurDonnees, PKV_SV, 0), u"Serveur SOLVARA 2014 - 0");
  EXPECT_EQ(i->TitreAutreApplication({3, 1, 7}, 2, nullptr, GAI_Client, PKV_MERIDO, 0), u"Client MERIDO 3.1");
  EXPECT_EQ(i->TitreAutreApplication({3, 1, 7}, 0, nullptr, GAI_Relais, PKV_TALMIRE, 0), u"TALMIRE Relais");
}

TEST(InformationApplication, PublishedProviderIsUsedWhenNoneIsPassed) {
  DefinirThreadPrincipal();
  Ref<IFournisseurChaineVS> fournisseur(::Creer<TFournisseur>(String(u"Campus")));
  TSingletonDictionnaireExtensions::AjouterExtension(IFournisseurChaineVS::iid, fournisseur.get());
  Ref<IInformationApplication> i = CreerInformationApplication();
  EXPECT_EQ(i->TitreVersion(1, nullptr, 6), u"Contrôleur SOLVARA Campus 2014");
  EXPECT_EQ(i->TitreVersion(1, nullptr, 2), u"Contrôleur SOLVARA 2014");
  // The dictionary outlives the test. Left there, this text would turn up in TitlesWithVersion,
  // which passes no provider with option 4 and expects none.
  TSingletonDictionnaireExtensions::SupprimerExtension(IFournisseurChaineVS::iid);
}

using InformationApplicationParametres = DossierTemporaire;

TEST_F(InformationApplicationParametres, SettingsFilesStampThePublishedVersion) {
  DefinirThreadPrincipal();
  Ref<IPersistanceParametresApplicatif> avant = TPersistanceParametresApplicatif::Creer(Chemin("a.xcfg"), nullptr);
  ASSERT_TRUE(avant->Sauvegarder());
  // With no information object published, the file keeps the default version. Once one is
  // published, its three numbers are written to the file as 12.3.7.
  EXPECT_EQ(avant->GetVersionFichier(), TypeVersion());

  Ref<IInformationApplication> i = Information(GAI_Controleur, {12, 3, 7});
  TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::iid, i.get());
  Ref<IPersistanceParametresApplicatif> p = TPersistanceParametresApplicatif::Creer(Chemin("b.xcfg"), nullptr);
  ASSERT_TRUE(p->Sauvegarder());
  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::iid);
  EXPECT_NE(Octets("b.xcfg").find("VERSION=\"12.3.7\""), std::string::npos) << Octets("b.xcfg");
}
