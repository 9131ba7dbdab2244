// The wait screen with its trace: its size from what it shows, the trace's order, AttendreFin
// ended by the button or by hiding the screen, the other windows disabled while it shows, and the
// message left on screen until the user closes it; the logo of the wait windows read from the
// resource module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QTest>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/ressources/Ressources.h"
#include "resources/images/ImagesNommees.h"
#include "ui/controls/patience/KvEcranPatience.h"
#include "ui/controls/patience/Patienter.h"
#include "ui/controls/patience/TextesPatience.h"

namespace {

class FichePatience : public ::testing::Test {
 protected:
  TApplication Application;
};

std::vector<TFichePatience*> Ecrans() {
  std::vector<TFichePatience*> ecrans;
  for (TCustomForm* f : TCustomForm::Formes())
    if (auto* e = dynamic_cast<TFichePatience*>(f)) ecrans.push_back(e);
  return ecrans;
}

// A press and release of the left button on the button, in its active window (the button takes
// the focus at the press).
void Cliquer(TKvbsSkinButton* ABouton) {
  QWidget* fenetre = ABouton->Handle()->window();
  fenetre->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre, 2000));
  ABouton->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ABouton->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Runs AAction from the loop once the screen waits for its end (its button enabled), posting itself
// again until then: showing the screen may already handle messages.
void QuandAttendreFin(std::function<TFichePatience*()> AEcran, std::function<void(TFichePatience*)> AAction) {
  TApplication::PosterAppel([AEcran, AAction] {
    TFichePatience* ecran = AEcran();
    if (ecran != nullptr && ecran->BtnInterrompre()->EnabledPropre()) AAction(ecran);
    else QuandAttendreFin(AEcran, AAction);
  });
}

}  // namespace

TEST_F(FichePatience, ShownItTakesItsSizeFromItsParts) {
  const struct {
    bool Jauge, Interruptible, Trace;
    int Hauteur, LargeurMin;
    bool Bouton;
    const char16_t* Legende;
  } cas[] = {
      // The button of a screen that cannot be interrupted is still disabled when it shows.
      {false, false, true, 351, 590, true, u"&Fermer"},
      {true, true, false, 140, 250, true, u"&Interrompre"},
      {false, true, true, 396, 590, true, u"&Interrompre"},
      {true, false, false, 95, 250, false, u"&Fermer"},
  };
  for (const auto& c : cas) {
    auto fiche = CreerFichePatience(nullptr, u"Contrôleur", u"Vérification", c.Jauge, c.Interruptible, c.Trace, false);
    ASSERT_NE(fiche, nullptr);
    fiche->Show();
    EXPECT_EQ(fiche->ClientHeight(), c.Hauteur) << c.Hauteur;
    EXPECT_GE(fiche->ClientWidth(), c.LargeurMin) << c.Hauteur;
    EXPECT_LT(fiche->ClientWidth(), c.LargeurMin + 1) << "a short text keeps the least width";
    EXPECT_EQ(fiche->PanelBouton()->Visible(), c.Bouton) << c.Hauteur;
    EXPECT_EQ(fiche->BtnInterrompre()->Caption(), c.Legende) << c.Hauteur;
    EXPECT_EQ(fiche->Barre()->Caption(), u"Contrôleur");
    EXPECT_EQ(fiche->PanelTexte()->Caption(), u"Vérification");
  }
  // A long text widens it beyond the least width (still within the screen).
  const std::u16string long_(60, u'W');
  auto large = CreerFichePatience(nullptr, u"C", long_, false, false, true, false);
  large->Show();
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = large->PanelTexte()->Font;
  EXPECT_EQ(large->ClientWidth(), mesure.Canvas().TextWidth(long_) + 30);
}

TEST_F(FichePatience, TheTraceTakesNewTextAfterOrBeforeTheFormer) {
  for (bool enTete : {false, true}) {
    auto fiche = CreerFichePatience(nullptr, u"C", u"T", false, true, true, enTete);
    fiche->Show();
    fiche->AjouterTrace(u"un\n");
    fiche->AjouterTrace(u"deux\n");
    EXPECT_EQ(fiche->Memo1()->Text(), enTete ? u"deux\nun\n" : u"un\ndeux\n");
    EXPECT_EQ(fiche->Memo1()->Lines().front(), enTete ? u"deux" : u"un");
  }
}

TEST_F(FichePatience, TheButtonOrHidingTheScreenEndsTheWaitAndTheOtherWindowsComeBack) {
  TCustomForm autre;
  autre.Show();
  const struct {
    const char* Nom;
    bool ParBouton;
  } cas[] = {{"button", true}, {"hidden", false}};
  for (const auto& c : cas) {
    auto fiche = CreerFichePatience(nullptr, u"C", u"T", false, false, true, false);
    fiche->Show();
    EXPECT_FALSE(autre.EnabledPropre()) << c.Nom;
    bool actifPendant = false;
    TFichePatience* f = fiche.get();
    QuandAttendreFin([f] { return f; }, [&](TFichePatience* AEcran) {
      actifPendant = AEcran->Visible();
      if (c.ParBouton) Cliquer(AEcran->BtnInterrompre());
      else AEcran->Hide();
    });
    fiche->AttendreFin();
    EXPECT_TRUE(actifPendant) << c.Nom;
    EXPECT_TRUE(fiche->Interrompu()) << c.Nom;
    EXPECT_EQ(fiche->BtnInterrompre()->Caption(), u"&Fermer") << c.Nom;
    EXPECT_EQ(fiche->Memo1()->Text(), u"Fin de traitement\n") << c.Nom;
    fiche->Hide();
    EXPECT_TRUE(autre.EnabledPropre()) << c.Nom;
  }
  // Freed while shown, it enables them again too.
  auto fiche = CreerFichePatience(nullptr, u"C", u"T", false, false, true, false);
  fiche->Show();
  EXPECT_FALSE(autre.EnabledPropre());
  fiche.reset();
  EXPECT_TRUE(autre.EnabledPropre());
}

TEST_F(FichePatience, AMessageStaysOnScreenWithItsTraceUntilClosed) {
  std::u16string trace, texte;
  bool visible = false;
  int ouverts = 0;
  QuandAttendreFin(
      [] {
        const auto ecrans = Ecrans();
        return ecrans.empty() ? nullptr : ecrans.front();
      },
      [&](TFichePatience* AEcran) {
        ouverts = static_cast<int>(Ecrans().size());
        visible = AEcran->Visible();
        texte = AEcran->PanelTexte()->Caption();
        trace = AEcran->Memo1()->Text();
        Cliquer(AEcran->BtnInterrompre());
      });
  AfficherMessageTrace(nullptr, u"Contrôleur", u"Erreur Base de données", u"Table illisible");
  EXPECT_EQ(ouverts, 1);
  EXPECT_TRUE(visible);
  EXPECT_EQ(texte, u"Erreur Base de données");
  EXPECT_EQ(trace, u"Table illisible\nFin de traitement\n");
  EXPECT_TRUE(Ecrans().empty());
}

TEST(LogoPatience, TheWaitWindowsShowTheLogoOfTheResourceModule) {
  TApplication application;
  const std::string programme =
      (std::filesystem::temp_directory_path() / ("solvara-logo-" + std::to_string(::getpid()))).string();
  GenererModuleImages(programme + ".images");
  TRessources::Instance().SetModulePrincipal(TModuleRessources::OuvrirModuleProgramme(programme));
  const TBitmap logo = ChargerLogoPatience();
  EXPECT_EQ(logo.Width(), KCoteLogoPatience);
  TPatienter petite(u"Lecture");
  EXPECT_EQ(petite.Image1()->Picture().Width(), KCoteLogoPatience);
  TRessources::Instance().Vider();
  std::filesystem::remove_all(programme + ".images");
}
