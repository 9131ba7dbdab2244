// The lock button of the administration window: the delay menu opened by a right click below the
// button (real menu window, keys through QTest, a real settings file), the countdown panel beside
// it on the test clock, the button's state, and the button with its panel against its reference.
#include <gtest/gtest.h>

#include <QTest>

#include "application/verrouillage/fenetre/BoutonVerrouillage.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/application_verrouillage/Verrouillage.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/menus/KvPopupMenu.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/PanelArrondi.h"

namespace {

// A window holding the lock button at (150, 5), the lock on a settings file, the image cache published.
class BoutonVerrouillage : public Verrouillage {
 protected:
  void SetUp() override {
    Verrouillage::SetUp();
    InstallerModuleRessources();
    Cache = Ref<IGestionCacheImages>(Creer<TGestionCacheImages>());
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::iid, Cache.get());
    PoserDelai("180");
    Verrou = Ref<TVerrouillageApplicationSV>(Creer<TVerrouillageApplicationSV>(Fichier()));
    Fenetre = std::make_unique<TPanel>();
    Fenetre->BevelOuter = TBevelCut::bvNone;
    Fenetre->SetColor(clWhite);
    Fenetre->SetBounds(100, 100, 200, 28);
    Bouton = new TKvFlatBoutonImage(Fenetre.get());
    Fenetre->Posseder(std::unique_ptr<TWinControl>(Bouton));
    Bouton->SetBounds(150, 5, 18, 18);
  }
  void TearDown() override {
    Attache.reset();
    Fenetre.reset();
    Verrou = nullptr;
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::iid);
    Cache = nullptr;
    Verrouillage::TearDown();
  }
  void Attacher(bool ADecompte, bool AElargir) {
    Attache = std::make_unique<TBoutonVerrouillage>(Verrou, *Bouton, ADecompte, AElargir);
    Fenetre->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fenetre->Handle()));
  }
  // A right click on the button; AAction runs while a menu is open, then Escape closes it unless
  // AAction chose an item. Answers whether a menu opened.
  bool ClicDroit(const std::function<void(TFenetreMenu&)>& AAction, bool AChoisit = false) {
    bool ouvert = false;
    TApplication::PosterAppel([&] {
      TFenetreMenu* f = TFenetreMenu::Courante();
      if (f == nullptr) return;
      ouvert = true;
      AAction(*f);
      if (!AChoisit) QTest::keyClick(f->ClientHandle(), Qt::Key_Escape);
    });
    QTest::mouseClick(Bouton->Handle(), Qt::RightButton, {}, QPoint(5, 5));
    // The chosen item is clicked from the loop once the menu has closed.
    Application->ProcessMessages();
    return ouvert;
  }
  struct TItemVu {
    std::u16string Libelle;
    int Tag;
    bool Coche;
  };
  static std::vector<TItemVu> Items(TFenetreMenu& AFenetre) {
    std::vector<TItemVu> items;
    for (int i = 0; i < AFenetre.NombreItems(); ++i)
      items.push_back({AFenetre.Item(i)->Caption(), AFenetre.Item(i)->Tag, !AFenetre.Item(i)->Bitmap.Empty()});
    return items;
  }
  static std::vector<std::u16string> Coches(const std::vector<TItemVu>& AItems) {
    std::vector<std::u16string> coches;
    for (const TItemVu& i : AItems)
      if (i.Coche) coches.push_back(i.Libelle);
    return coches;
  }

  Ref<IGestionCacheImages> Cache;
  Ref<TVerrouillageApplicationSV> Verrou;
  std::unique_ptr<TPanel> Fenetre;
  TKvFlatBoutonImage* Bouton = nullptr;
  std::unique_ptr<TBoutonVerrouillage> Attache;
};

TEST_F(BoutonVerrouillage, UnClicDroitOuvreLesDelaisSousLeBoutonEtLeChoixEstSauveEtCoche) {
  Horloge.reset();
  Attacher(false, false);
  Verrou->SetVerrouille(true);
  Verrou->SetVerrouille(false);
  std::vector<TItemVu> vus;
  TPoint coin;
  ASSERT_TRUE(ClicDroit([&](TFenetreMenu& f) {
    vus = Items(f);
    coin = {f.Left(), f.Top()};
    // "10 min", the third: chosen with the keyboard.
    f.SetItemIndex(2);
    QTest::keyClick(f.ClientHandle(), Qt::Key_Return);
  }, true));
  std::vector<std::u16string> libelles;
  std::vector<int> tags;
  for (const TItemVu& i : vus) {
    libelles.push_back(i.Libelle);
    tags.push_back(i.Tag);
  }
  EXPECT_EQ(libelles, (std::vector<std::u16string>{u"3 min", u"5 min", u"10 min", u"20 min", u"30 min", u"60 min"}));
  EXPECT_EQ(tags, (std::vector<int>{180, 300, 600, 1200, 1800, 3600}));
  EXPECT_EQ(Coches(vus), (std::vector<std::u16string>{u"3 min"}));
  const TPoint dessous = Bouton->ClientToScreen({0, Bouton->Height()});
  EXPECT_EQ(coin.X, dessous.X);
  EXPECT_EQ(coin.Y, dessous.Y);
  // Saved in the settings file, and checked at the next opening.
  EXPECT_EQ(Verrou->Delai(), 600u);
  EXPECT_EQ(Ref<TVerrouillageApplicationSV>(Creer<TVerrouillageApplicationSV>(Fichier()))->Delai(), 600u);
  ASSERT_TRUE(ClicDroit([&](TFenetreMenu& f) { vus = Items(f); }));
  EXPECT_EQ(Coches(vus), (std::vector<std::u16string>{u"10 min"}));
  // Locked, a right click opens nothing.
  Verrou->SetVerrouille(true);
  EXPECT_FALSE(ClicDroit([](TFenetreMenu&) {}));
}

TEST_F(BoutonVerrouillage, LeDecompteSeTientAGaucheDuBoutonEtSuitLHorlogeDeTest) {
  Attacher(true, true);
  TKvPanelArrondi* panneau = Attache->Panneau();
  ASSERT_NE(panneau, nullptr);
  EXPECT_EQ(panneau->Name, u"PanelDelaiAvantVerrouillage");
  EXPECT_EQ(panneau->Parent(), Fenetre.get());
  // The parent grew by the panel's width, the button moved right by it, the panel took its place.
  EXPECT_EQ(Fenetre->Width(), 240);
  EXPECT_EQ(Bouton->Left(), 190);
  const TRect attendu = Bounds(150, 5, 40, 18);
  EXPECT_EQ(panneau->BoundsRect(), attendu);
  EXPECT_EQ(panneau->Hint(), u"Délai avant verrouillage");
  EXPECT_EQ(panneau->Arrondi().GetLargeurBordure(), 1u);
  EXPECT_TRUE(panneau->Arrondi().GetBordure());
  EXPECT_EQ(panneau->Arrondi().GetCouleurBordure()->GetCouleur(false), TColor(0xB3B3B3));
  EXPECT_TRUE(Bouton->Visible());

  Verrou->SetVerrouille(true);
  EXPECT_EQ(panneau->Caption(), u"0:00");
  Horloge->Avancer(500);
  EXPECT_EQ(panneau->Caption(), u"off");
  Verrou->SetDelai(300);
  Verrou->SetVerrouille(false);
  // The countdown reads the test clock from the unlock on.
  const TDateTime deverrouillage = Verrou->HeureVerrouillage() - 300 / 86400.0;
  const int64_t depart = Horloge->Maintenant();
  Attache->Maintenant = [&] { return deverrouillage + double(Horloge->Maintenant() - depart) / 86400000.0; };
  Horloge->Avancer(499);
  EXPECT_EQ(panneau->Caption(), u"off");
  Horloge->Avancer(1);
  EXPECT_EQ(panneau->Caption(), u"04'59''");
  // Without widening, nothing moves.
  Attache.reset();
  Fenetre.reset();
  Fenetre = std::make_unique<TPanel>();
  Fenetre->SetBounds(0, 0, 200, 28);
  Bouton = new TKvFlatBoutonImage(Fenetre.get());
  Fenetre->Posseder(std::unique_ptr<TWinControl>(Bouton));
  Bouton->SetBounds(150, 5, 18, 18);
  Attacher(true, false);
  EXPECT_EQ(Fenetre->Width(), 200);
  EXPECT_EQ(Bouton->Left(), 150);
  EXPECT_EQ(Attache->Panneau()->BoundsRect(), Bounds(110, 5, 40, 18));
}

TEST_F(BoutonVerrouillage, LeMenuPrendLesCouleursDuSkinDesFenetres) {
  // Without a skin manager, the menu's own colours.
  Attacher(false, false);
  const TColor propre = Attache->Menu().Color;
  Attache.reset();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionSkin::iid, gestion.get());
  const TJeuxCouleurs jeu = gestion->GetSkinData(1)->SkinJeuxCouleurs();
  Attacher(false, false);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::iid);
  EXPECT_NE(propre, jeu.CouleurClaire);
  EXPECT_EQ(Attache->Menu().Color, jeu.CouleurClaire);
  EXPECT_EQ(Attache->Menu().BarColor, jeu.CouleurClaire);
  EXPECT_EQ(Attache->Menu().SelectedColor, jeu.CouleurFoncee);
  EXPECT_EQ(Attache->Menu().SelectedBorderColor, jeu.CouleurMoyen1);
  EXPECT_FALSE(Attache->Menu().Degrade);
}

TEST_F(BoutonVerrouillage, LeBoutonMontreLEtatDuVerrou) {
  Attacher(false, false);
  const struct {
    bool Verrouille;
    const char16_t* Image;
    const char16_t* Conseil;
  } cas[] = {{true, u"VerrouillerApplicationDeverrouiller",
              u"Déverrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage automatique."},
             {false, u"VerrouillerApplication",
              u"Verrouiller l'accès à l'application.\r\nClic droit pour paramétrer le délais de verrouillage automatique."}};
  for (const auto& c : cas) {
    Verrou->SetVerrouille(c.Verrouille);
    Attache->MettreAJourBouton();
    EXPECT_EQ(Bouton->Down(), c.Verrouille);
    EXPECT_EQ(Bouton->Hint(), c.Conseil);
    ASSERT_NE(Bouton->Image(), nullptr);
    EXPECT_TRUE(MemesPixels(*Bouton->Image(), ChargerImageRessource(TClasseGraphique::Png, c.Image)))
        << c.Verrouille;
  }
  // The two pictures differ.
  EXPECT_FALSE(MemesPixels(ChargerImageRessource(TClasseGraphique::Png, u"VerrouillerApplication"),
                           ChargerImageRessource(TClasseGraphique::Png, u"VerrouillerApplicationDeverrouiller")));
}

TEST_F(BoutonVerrouillage, LeBoutonEtSonDecompteCorrespondentALaReference) {
  Attacher(true, true);
  Verrou->SetVerrouille(true);
  Attache->MettreAJourBouton();
  Horloge->Avancer(500);
  QCoreApplication::processEvents();
  EXPECT_EQ(ComparerAReference(Fenetre->Capturer(), "verrouillage-bouton-decompte.png"), "");
}

}  // namespace
