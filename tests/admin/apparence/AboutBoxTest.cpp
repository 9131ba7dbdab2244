// The logos by kind of application and the about box: its texts, its layout, its logo read from the
// resources or missing, what its two addresses open, and its look against a reference picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "admin/apparence/AboutBox.h"
#include "admin/apparence/GestionLogo.h"
#include "admin/apparence/GestionSkinSV.h"
#include "application/information/InformationApplication.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/ressources/Ressources.h"
#include "tests/admin/apparence/ModuleEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/platform/vcl/LanceurDouble.h"
#include "tests/ui/controls/skins/OutilsTest.h"

namespace fs = std::filesystem;

namespace {

// The about logo of the controller, a JPEG of 40 × 30 in a language module of the test's own.
constexpr int KLargeurLogo = 40, KHauteurLogo = 30;

// Each test starts with an application published as the controller in version 12.0.2, a language
// module on disk holding one logo, and a skin manager. The main and language modules and the
// extension dictionary are process-wide. TearDown withdraws the last two but leaves the main
// module as it stands, so a test that swaps it puts it back itself.
class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    // The process id keeps two runs at the same time out of each other's folder.
    FDossier = fs::temp_directory_path() / ("solvara-logos-" + std::to_string(::getpid()));
    fs::create_directories(FDossier / "JPEG");
    TBitmap logo(KLargeurLogo, KHauteurLogo);
    logo.Canvas().Brush.Color = 0x3060C0;
    logo.Canvas().FillRect(Rect(0, 0, KLargeurLogo, KHauteurLogo));
    logo.LibererCanvas();
    const TOctets jpeg = EncoderJpeg(logo);
    // The file sits under its resource kind and bears the bare resource name, without an
    // extension. The stream is a temporary, so it is flushed and closed at the end of this
    // statement, before the folder is opened as a module.
    std::ofstream(FDossier / "JPEG" / "APropos_SVControleur", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    TRessources::Instance().SetModuleLangue(TModuleRessources::OuvrirDossier(FDossier.string()));
    // The fixture's own reference keeps the object alive for as long as it is published; TearDown
    // withdraws it before the member is released.
    FInformation = Ref<IInformationApplication>(Creer<TInformationApplicationSV>(GAI_Controleur, TypeVersion{12, 0, 2}));
    TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::iid, FInformation.get());
    // Comes after the main module is installed, because building this manager fails when the
    // common skin cannot be found.
    FGestion = CreerGestionSkinSV();
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::iid);
    TRessources::Instance().SetModuleLangue(nullptr);
    // With an error code the removal cannot throw out of TearDown; a folder that cannot be deleted
    // is left behind.
    std::error_code erreur;
    fs::remove_all(FDossier, erreur);
  }
  // The box as the program makes it, with skin 1 of the controller's skin manager.
  std::unique_ptr<TWinControl> CreerBoite() {
    // The factory ignores the control it is handed and the box comes back as a plain TWinControl,
    // which is why the tests cast it to reach its labels and button.
    return FGestion->CreerFiche([](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TAboutBox>(); });
  }

  fs::path FDossier;
  Ref<IInformationApplication> FInformation;
  Ref<IGestionSkin> FGestion;
};

}  // namespace

TEST(AboutBoxTextes, ProductVersionAndLanguageEdition) {
  struct TCasProduit {
    TypeVersion Version;
    const char16_t* Attendu;
  };
  // From major version 4 the year replaces the major number, and both cases here fit 2002 plus the
  // major: 12 gives 2014, 4 gives 2006. What follows loses its trailing zeros but keeps inner
  // ones, so 12.0.2 ends in "0.2" and 12 alone has no suffix. Versions 3 and 2 are written as
  // exactly four numbers: 3.1 is padded with zeros and the fifth number of 2.1.4.5.6 is dropped.
  const TCasProduit produits[] = {
      {{12, 0, 2}, u"SOLVARA 2014 - 0.2"},
      {{12}, u"SOLVARA 2014"},
      {{4, 1}, u"SOLVARA 2006 - 1"},
      {{3, 1}, u"SOLVARA 3.1.0.0"},
      {{2, 1, 4, 5, 6}, u"SOLVARA 2.1.4.5"},
  };
  for (const TCasProduit& c : produits) EXPECT_EQ(TexteProduitEtVersion(u"SOLVARA", c.Version), c.Attendu) << Utf8Encode(c.Attendu);
  struct TCasEdition {
    int Edition;
    const char16_t* Attendu;
  };
  // 2 and -1 have no language of their own: the text then stops after "Version réseau" instead of
  // failing.
  const TCasEdition editions[] = {{0, u"Version réseau française"}, {6, u"Version réseau anglaise"},
                                  {1, u"Version réseau italienne"}, {2, u"Version réseau"},
                                  {-1, u"Version réseau"}};
  for (const TCasEdition& c : editions) EXPECT_EQ(TexteVersionEtEdition(c.Edition), c.Attendu) << c.Edition;
}

TEST(GestionLogoNoms, ResourceNamesByKindOfApplication) {
  struct TCas {
    Byte Genre;
    const char16_t* Accueil;
    const char16_t* AccueilPetit;
    const char16_t* APropos;
  };
  // In this table the client alone has a different name for the small home logo. Kinds without
  // logos give empty names, not an error.
  const TCas cas[] = {
      {GAI_Monoposte, u"AccueilSVMonoposte", u"AccueilSVMonoposte", u"APropos_SVMonoposte"},
      {GAI_Client, u"AccueilSVClient", u"AccueilSVClientAvecBandeau", u"APropos_SVClient"},
      {GAI_ServeurDonnees, u"AccueilSVServeur", u"AccueilSVServeur", u"APropos_SVServeur"},
      {GAI_Relais, u"", u"", u""},
      {GAI_ServeurHttp, u"AccueilSVNet", u"AccueilSVNet", u"APropos_SVNet"},
      {GAI_Controleur, u"AccueilSVControleur", u"AccueilSVControleur", u"APropos_SVControleur"},
      {GAI_ServiceWeb, u"AccueilSVServiceWeb", u"AccueilSVServiceWeb", u"APropos_SVServiceWeb"},
      {GAI_AdminControleur, u"", u"", u""},
      // Only the low seven bits name the kind.
      {Byte(0x80 | GAI_Controleur), u"AccueilSVControleur", u"AccueilSVControleur", u"APropos_SVControleur"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(int(c.Genre));
    EXPECT_EQ(TGestionLogo::NomLogoAccueil(c.Genre, false), c.Accueil);
    EXPECT_EQ(TGestionLogo::NomLogoAccueil(c.Genre, true), c.AccueilPetit);
    EXPECT_EQ(TGestionLogo::NomLogoAPropos(c.Genre), c.APropos);
  }
}

TEST_F(AboutBoxTest, ALogoIsReadFromTheResourcesAndAMissingOneIsEmpty) {
  // The test's language module alone holds a logo.
  InstallerModuleVide();
  struct TCas {
    const char* Nom;
    Byte Genre;
    bool APropos;
    bool Present;
  };
  // The two absent cases differ: the controller's home logo has a name but no resource behind it,
  // while the relay has no resource name at all. Both must end in an empty bitmap.
  const TCas cas[] = {{"about logo of the controller", GAI_Controleur, true, true},
                      {"home logo not in the resources", GAI_Controleur, false, false},
                      {"kind without logo", GAI_Relais, true, false}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TGestionLogo logo(c.Genre);
    const TBitmap& image = c.APropos ? logo.GetGraphicAPropos() : logo.GetGraphic(false);
    EXPECT_EQ(image.Empty(), !c.Present);
    if (c.Present) {
      EXPECT_EQ(image.Width(), KLargeurLogo);
    }
  }
  // Without argument, the kind of the published application.
  EXPECT_EQ(TGestionLogo().GetGraphicAPropos().Height(), KHauteurLogo);
  // TearDown resets only the language module, so the main one emptied above is put back here.
  InstallerModuleComplet();
}

TEST_F(AboutBoxTest, TheBoxShowsTheControllersLogoAndTextsLaidOutFivePixelsApart) {
  std::unique_ptr<TWinControl> composant = CreerBoite();
  auto* boite = dynamic_cast<TAboutBox*>(composant.get());
  ASSERT_NE(boite, nullptr);
  // 6 is the English edition, as in the table of TexteVersionEtEdition; the Version label below
  // depends on it.
  boite->SetEditionLangue(6);
  EXPECT_EQ(boite->Caption(), u"A propos");
  EXPECT_EQ(boite->NomLogo(), u"APropos_SVControleur");
  EXPECT_EQ(boite->ImageLogo->Picture().Width(), KLargeurLogo);
  EXPECT_EQ(boite->ProductName->Caption(), u"SOLVARA 2014 - 0.2");
  EXPECT_EQ(boite->Version->Caption(), u"Version réseau anglaise");
  EXPECT_EQ(boite->Commentaires->Caption(), u"Pour toute information, veuillez contacter :");
  EXPECT_EQ(boite->OkButton->Caption(), u"Fermer");
  // Being both the default and the cancel button, it answers Enter as well as Escape, and both
  // close the box with the same result.
  EXPECT_EQ(boite->OkButton->ModalResult, mrCancel);
  EXPECT_TRUE(boite->OkButton->Cancel);
  EXPECT_TRUE(boite->OkButton->Default());
  EXPECT_EQ(boite->ClientWidth(), 345);
  // The gap is computed from the label's actual width, so the check holds whatever font the text
  // is measured with.
  EXPECT_EQ(boite->LabelWeb->Left(), boite->Label1->Left() + boite->Label1->Width() + 5);
  EXPECT_EQ(boite->LabelEMail->Left(), boite->Label2->Left() + boite->Label2->Width() + 5);
  EXPECT_EQ(boite->LabelWeb->Cursor(), crHandPoint);
  EXPECT_EQ(boite->PanelInformations->Top(), boite->PanelProduit->Top() + boite->PanelProduit->Height() + 5);
  EXPECT_EQ(boite->OkButton->Top(), boite->PanelInformations->Top() + boite->PanelInformations->Height() + 5);
  // The height fitted to hold the button with its margin.
  EXPECT_GE(boite->ClientHeight(), boite->OkButton->Top() + boite->OkButton->Height() + 5);
  // Together with the line above this leaves a range of ten pixels: for a button ending at 200,
  // client heights from 205 to 214 pass.
  EXPECT_LT(boite->ClientHeight(), boite->OkButton->Top() + boite->OkButton->Height() + 15);
  boite->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(boite->Handle()));
  // An empty string means the capture agrees with the reference; anything else is printed by the
  // failed expectation.
  EXPECT_EQ(ComparerAReference(boite->Capturer(), "apparence-a-propos.png"), "");
}

TEST_F(AboutBoxTest, WithoutItsLogoTheBoxOpensWithAnEmptyPicture) {
  // No module holds the logo (the program's own would: it is replaced by an empty one).
  TRessources::Instance().SetModuleLangue(nullptr);
  // The manager was built in SetUp, while the common skin was still there. Emptying the module now
  // takes away only what is read from here on, such as the logo; a manager created after this line
  // would fail.
  InstallerModuleVide();
  std::unique_ptr<TWinControl> composant = CreerBoite();
  auto* boite = dynamic_cast<TAboutBox*>(composant.get());
  ASSERT_NE(boite, nullptr);
  // The name follows from the kind of application, so it is given even though no picture answers
  // to it.
  EXPECT_EQ(boite->NomLogo(), u"APropos_SVControleur");
  EXPECT_TRUE(boite->ImageLogo->Picture().Empty());
  boite->Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(boite->Handle()));
  composant.reset();
  InstallerModuleComplet();
}

TEST_F(AboutBoxTest, ClickingTheAddressesOpensTheSiteAndAMailToSupport) {
  auto lanceur = std::make_unique<TLanceurDouble>();
  // Ownership goes to SetLanceur on the next line; this pointer is kept to read the recorded
  // commands afterwards.
  TLanceurDouble* double_ = lanceur.get();
  SetLanceur(std::move(lanceur));
  std::unique_ptr<TWinControl> composant = CreerBoite();
  auto* boite = dynamic_cast<TAboutBox*>(composant.get());
  ASSERT_NE(boite, nullptr);
  boite->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(boite->Handle()));
  QTest::mouseClick(boite->LabelWeb->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  QTest::mouseClick(boite->LabelEMail->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  const std::vector<TCommande> attendues{CommandeOuvrir("https://www.kelvane.com"), CommandeOuvrir("mailto:support@kelvane.fr")};
  // Comparing whole lists checks the order and the number too: one command for each click and
  // nothing else. It has to come before the launcher is replaced, since double_ is not to be used
  // after that.
  EXPECT_EQ(double_->Commandes, attendues);
  SetLanceur(nullptr);
}
