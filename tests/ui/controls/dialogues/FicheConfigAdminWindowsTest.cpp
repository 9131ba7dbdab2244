// The administration tool's skinned window, offscreen: with the frame an administration screen
// registers (a double here) it applies the request, shows itself only when a page remains, passes
// its key releases on and closes only when the frame agrees; without one it holds the tool's own
// pages. The shield comes from the resource module.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

#include "application/outils/Administrateur.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/dialogues/BouclierAdministrateur.h"
#include "ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h"
#include "ui/controls/fenetres/KvFrame.h"

namespace {

// The frame an administration screen would register.
class TFrameDouble : public TKvSkinFrame, public IFrameConfigAdminWindows {
 public:
  using TKvSkinFrame::TKvSkinFrame;
  bool AppliquerParametres(const TypeParamConfigAdminWindows& AParametres) override {
    Titres->push_back(AParametres.Titre);
    return AvecPage;
  }
  void TraiterToucheRelachee(uint16_t& AKey, TShiftState) override { Touches.push_back(AKey); }
  bool PeutFermer() override {
    ++DemandesFermeture;
    return Fermable;
  }
  bool AvecPage = true;
  bool Fermable = false;
  // The requests' titles, kept by the test (the frame goes with its window).
  std::vector<std::u16string>* Titres = nullptr;
  std::vector<uint16_t> Touches;
  int DemandesFermeture = 0;
};

class FicheConfigAdminWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    FAncienne = DefinirCreationFrameConfigAdminWindows([this](TWinControl* AParent, TKvbsSkinData* ASkin) {
      auto frame = CreerKvFrame<TFrameDouble>(AParent, ASkin);
      frame->AvecPage = FAvecPage;
      frame->Titres = &FTitres;
      FFrame = frame.get();
      return std::unique_ptr<TWinControl>(std::move(frame));
    });
  }
  void TearDown() override { DefinirCreationFrameConfigAdminWindows(FAncienne); }

  // The skinned window shown now, if any.
  static TFicheConfigAdminWindowsSkinnee* FicheOuverte() {
    for (TCustomForm* forme : TCustomForm::Formes())
      if (auto* fiche = dynamic_cast<TFicheConfigAdminWindowsSkinnee*>(forme); fiche != nullptr && fiche->Visible()) return fiche;
    return nullptr;
  }
  // Shows the request; AAction runs at every tick of the loop while the window is open, with the
  // tick's number (a window still open after 1000 ticks is closed and the test fails).
  void Afficher(const TypeParamConfigAdminWindows& AParametres,
                const std::function<void(TFicheConfigAdminWindowsSkinnee&, int ATour)>& AAction) {
    TTimer minuterie;
    minuterie.SetInterval(5);
    int tour = 0;
    minuterie.SetOnTimer([&] {
      TFicheConfigAdminWindowsSkinnee* fiche = FicheOuverte();
      if (fiche == nullptr) return;
      if (tour == 0) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
      }
      if (++tour == 1000) {
        ADD_FAILURE() << "the window stayed open";
        FFrame->Fermable = true;
        fiche->Close();
        return;
      }
      AAction(*fiche, tour);
    });
    minuterie.SetEnabled(true);
    AfficherConfigAdminWindowsSkinnee(nullptr, AParametres);
  }

  TApplication Application;
  TCreationFrameConfigAdminWindows FAncienne;
  TFrameDouble* FFrame = nullptr;
  bool FAvecPage = true;
  std::vector<std::u16string> FTitres;
};

}  // namespace

TEST_F(FicheConfigAdminWindows, TheScreensFrameTakesTheRequestTheKeysAndTheCloseDecision) {
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Réglages \"proxy\" -x";
  std::vector<uint16_t> touches;
  int demandes = 0;
  bool ouverte = false;
  Afficher(requete, [&](TFicheConfigAdminWindowsSkinnee& AFiche, int ATour) {
    if (ATour == 1) {
      ouverte = true;
      EXPECT_EQ(AFiche.Barre()->Caption(), requete.Titre);
      EXPECT_EQ(AFiche.ControleFrame(), static_cast<TWinControl*>(FFrame));
      EXPECT_EQ(FFrame->Align(), TAlign::alClient);
      EXPECT_EQ(AFiche.ClientWidth(), 892);
      QTest::keyClick(AFiche.Handle()->windowHandle(), Qt::Key_F5);  // VK_F1 + 4
      touches = FFrame->Touches;
      AFiche.Close();
    } else if (ATour == 2) {
      // Refused while the frame says no.
      demandes = FFrame->DemandesFermeture;
      FFrame->Fermable = true;
      AFiche.Close();
    }
  });
  ASSERT_TRUE(ouverte);
  EXPECT_EQ(touches, std::vector<uint16_t>{VK_F1 + 4});
  EXPECT_EQ(demandes, 1);
  // Freed once closed.
  EXPECT_EQ(FicheOuverte(), nullptr);
  for (TCustomForm* forme : TCustomForm::Formes()) EXPECT_EQ(dynamic_cast<TFicheConfigAdminWindowsSkinnee*>(forme), nullptr);
}

TEST_F(FicheConfigAdminWindows, WithoutAPageToShowTheWindowNeverOpens) {
  FAvecPage = false;
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Service";
  bool ouverte = false;
  Afficher(requete, [&](TFicheConfigAdminWindowsSkinnee& AFiche, int) {
    ouverte = true;
    FFrame->Fermable = true;
    AFiche.Close();
  });
  EXPECT_FALSE(ouverte);
  EXPECT_EQ(FTitres, std::vector<std::u16string>{u"Service"});
}

TEST_F(FicheConfigAdminWindows, InstalledItIsWhereAnAdministratorsLaunchOpensTheRequest) {
  EnregistrerFenetreConfigAdminWindowsSkinnee();
  DefinirTestAdministrateur(true);
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Lancement";
  requete.Affichages = BitAffichage(cawServices);
  bool ouverte = false;
  // No second process: the window of this process opens at once.
  TTimer minuterie;
  minuterie.SetInterval(5);
  minuterie.SetOnTimer([&] {
    if (TFicheConfigAdminWindowsSkinnee* fiche = FicheOuverte()) {
      ouverte = true;
      FFrame->Fermable = true;
      fiche->Close();
    }
  });
  minuterie.SetEnabled(true);
  LancerConfigAdminWindows(nullptr, requete);
  ReinitialiserTestAdministrateur();
  DefinirFenetreConfigAdminLocale(nullptr);
  EXPECT_TRUE(ouverte);
  EXPECT_EQ(FTitres, std::vector<std::u16string>{u"Lancement"});
}

TEST_F(FicheConfigAdminWindows, WithoutAScreensFrameTheWindowHoldsTheToolsPages) {
  DefinirCreationFrameConfigAdminWindows(nullptr);
  auto fiche = CreerForme<TFicheConfigAdminWindowsSkinnee>();
  ASSERT_NE(fiche->Frame(), nullptr);
  TypeParamConfigAdminWindows requete;
  requete.Titre = u"Outil";
  requete.Affichages = BitAffichage(cawServices);
  ASSERT_TRUE(fiche->Initialiser(requete));
  auto* onglets = fiche->ControleFrame()->ClientHandle()->findChild<QTabWidget*>();
  ASSERT_NE(onglets, nullptr);
  ASSERT_EQ(onglets->count(), 1);
  EXPECT_EQ(onglets->tabText(0), QStringLiteral("Services Windows"));
  EXPECT_TRUE(fiche->Frame()->PeutFermer());
}

TEST(BouclierAdministrateur, TheShieldIsA16PixelIconWithAlpha) {
  InstallerModuleRessources();
  TBitmap icone;
  ASSERT_TRUE(ObtenirIconeBouclier(icone));
  TBitmap bouclier(3, 3);
  ASSERT_TRUE(ChargerBitmapBouclier(bouclier));
  EXPECT_EQ(bouclier.Width(), 16);
  EXPECT_EQ(bouclier.Height(), 16);
  EXPECT_TRUE(bouclier.AlphaFormat());
  // Transparent in the corner, opaque in the middle.
  EXPECT_EQ(bouclier.ScanLine(0)[0].Reserved, 0);
  EXPECT_EQ(bouclier.ScanLine(8)[8].Reserved, 0xFF);
}
