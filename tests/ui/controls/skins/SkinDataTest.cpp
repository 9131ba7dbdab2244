// Skin data (colour sets applied from untouched copies, pictures kept, fonts, named pictures) and
// the skin's way down the controls (cascade, lazy search, reset, handlers).
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Olive's shades and a colour between them.
const std::vector<TColor> KPixelsOlive{0xE5FFFE, 0x8DD9D6, 0x3EB3AF, 0x1C8C89, 0x0A6663, 0x50A0A0, 0xFF00FF};

// A skin with three pack pictures ("bouton", then two that keep their colours) and one named
// picture, all drawn in Olive.
std::unique_ptr<TKvbsSkinData> SkinOlive() {
  auto skin = std::make_unique<TKvbsSkinData>();
  skin->AddPicture(u"bouton", Rangee(KPixelsOlive));
  skin->AddPicture(u"BoutonMASK", Rangee(KPixelsOlive));
  skin->AddPicture(u"Ci_Logo", Rangee(KPixelsOlive));
  skin->AjouterImage(std::make_unique<TBitmap>(Rangee(KPixelsOlive)), u"Croix", false);
  skin->SetSkinJeuxCouleurs(Jeu(u"Olive"));
  return skin;
}

TEST(KvbsSkinData, TheFirstSetRecoloursNothingAndASetThenAnotherEqualsTheOtherAlone) {
  auto direct = SkinOlive();
  EXPECT_EQ(Couleurs(direct->Pictures()[0]), KPixelsOlive);
  EXPECT_EQ(direct->JeuReference().Nom, u"Olive");
  direct->SetSkinJeuxCouleurs(Jeu(u"Souris"));
  auto deuxFois = SkinOlive();
  deuxFois->SetSkinJeuxCouleurs(Jeu(u"Azur"));
  EXPECT_EQ(Couleurs(deuxFois->Pictures()[0])[3], 0xD37320);
  deuxFois->SetSkinJeuxCouleurs(Jeu(u"Souris"));
  EXPECT_EQ(deuxFois->SkinJeuxCouleurs().Nom, u"Souris");
  EXPECT_EQ(Couleurs(deuxFois->Pictures()[0]), Couleurs(direct->Pictures()[0]));
  EXPECT_EQ(Couleurs(*deuxFois->ChercherImage(u"croix")), Couleurs(*direct->ChercherImage(u"CROIX")));
  EXPECT_NE(Couleurs(direct->Pictures()[0]), KPixelsOlive);
  // Masks and "ci_" pictures keep their colours, whatever the case of their names.
  EXPECT_EQ(Couleurs(deuxFois->Pictures()[1]), KPixelsOlive);
  EXPECT_EQ(Couleurs(deuxFois->Pictures()[2]), KPixelsOlive);
  // The same set again gives the same pixels.
  const std::vector<TColor> avant = Couleurs(direct->Pictures()[0]);
  direct->SetSkinJeuxCouleurs(Jeu(u"Souris"));
  EXPECT_EQ(Couleurs(direct->Pictures()[0]), avant);
}

TEST(KvbsSkinData, AnEmptyBitmapStopsTheListAndTheCallAnswersFalse) {
  TKvbsSkinData skin;
  TBitmap premier = Rangee({0x1C8C89}), vide, dernier = Rangee({0x1C8C89});
  const TJeuxCouleurs azur = Jeu(u"Azur");
  EXPECT_FALSE(skin.ChangerCouleursImages({TListeImages{{&premier, &vide, &dernier}}}, Jeu(u"Olive"), &azur, false));
  EXPECT_EQ(Couleurs(premier)[0], 0xD37320);
  EXPECT_EQ(Couleurs(dernier)[0], 0x1C8C89);
  EXPECT_TRUE(skin.ChangerCouleursImages({TListeImages{}}, Jeu(u"Olive"), &azur, false));
  EXPECT_TRUE(skin.ChangerCouleurImage(TListeImages{{&dernier}}, 0x1C8C89, clBlack, false));
  EXPECT_EQ(Couleurs(dernier)[0], clBlack);
}

TEST(KvbsSkinData, SevenFontsAndPicturesAddedRecolouredFromOlive) {
  TKvbsSkinData skin;
  EXPECT_EQ(skin.GetPolice(3).Style, unsigned(fsBold));
  EXPECT_EQ(skin.GetPolice(3).Color, clWhite);
  EXPECT_EQ(skin.GetPolice(0).Name, u"Arial");
  EXPECT_EQ(skin.GetPolice(5).Style, unsigned(fsBold));
  EXPECT_THROW(skin.GetPolice(7), std::out_of_range);
  skin.SetSkinJeuxCouleurs(Jeu(u"Olive"));
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  skin.AjouterImage(std::make_unique<TBitmap>(Rangee({0x1C8C89})), u"Recoloree", true);
  skin.AjouterImage(std::make_unique<TBitmap>(Rangee({0x1C8C89})), u"Telle", false);
  EXPECT_EQ(Couleurs(*skin.ChercherImage(u"recoloree"))[0], 0xD37320);
  EXPECT_TRUE(skin.ChercherImage(u"Telle")->Transparent);
  EXPECT_EQ(skin.ChercherImage(u"Absente"), nullptr);
  // A later set starts again from the untouched copy of the picture as it was added.
  skin.SetSkinJeuxCouleurs(Jeu(u"Olive"));
  EXPECT_EQ(Couleurs(*skin.ChercherImage(u"Telle"))[0], 0x1C8C89);
}

TEST(Skinnable, ASkinReachesAButtonThroughAPlainPanel) {
  TKvbsSkinData skin;
  TControleKv fiche;
  auto* panneau = Enfant<TPanel>(&fiche);
  auto* bouton = Enfant<TControleKv>(panneau);
  auto* pack = Enfant<TPanneauPack>(panneau);
  fiche.SetKvSkinData(&skin);
  EXPECT_EQ(bouton->GetKvSkinData(), &skin);
  EXPECT_EQ(pack->GetKvSkinData(), &skin);
  TKvbsSkinData* trouve = nullptr;
  EXPECT_TRUE(TOutilSkinnable::ChercherSkinData(panneau, trouve));
  EXPECT_EQ(trouve, &skin);
}

TEST(Skinnable, AChildKeepsItsOwnSkinUntilTheParentIsResetWithItsChildren) {
  TKvbsSkinData premier, second;
  TControleKv fiche;
  auto* enfant = Enfant<TControleKv>(&fiche);
  auto* petit = Enfant<TControleKv>(enfant);
  enfant->SetKvSkinData(&premier);
  EXPECT_EQ(petit->GetKvSkinData(), &premier);
  fiche.SetKvSkinData(&second);
  EXPECT_EQ(enfant->GetKvSkinData(), &premier);
  EXPECT_EQ(petit->GetKvSkinData(), &premier);
  fiche.ResetSkinData(false);
  EXPECT_FALSE(fiche.IsInitialized());
  EXPECT_EQ(enfant->GetKvSkinData(), &premier);
  fiche.SetKvSkinData(&second);
  fiche.ResetSkinData(true);
  EXPECT_EQ(enfant->GetKvSkinData(), nullptr);
  EXPECT_EQ(petit->GetKvSkinData(), nullptr);
  // A control without skin takes its nearest initialised ancestor's when asked.
  fiche.SetKvSkinData(&second);
  petit->ResetSkinData(false);
  enfant->ResetSkinData(false);
  EXPECT_TRUE(petit->FSkinnable->Init());
  EXPECT_EQ(petit->GetKvSkinData(), &second);
}

TEST(Skinnable, TheSameSkinTwiceCallsAnOwnControlsHandlerOnceAndAPackControlsTwice) {
  TKvbsSkinData skin;
  TControleKv propre;
  TPanneauPack pack;
  for (int i = 0; i < 2; ++i) {
    propre.SetKvSkinData(&skin);
    pack.SetKvSkinData(&skin);
  }
  EXPECT_EQ(propre.Appels, 1);
  EXPECT_EQ(pack.Appels, 2);
  pack.ResetSkinData(false);
  EXPECT_EQ(pack.SkinData(), nullptr);
  EXPECT_EQ(pack.SkinIndex(), -1);
  EXPECT_EQ(pack.Appels, 2);
  // A pack skin that is not one of the program's cannot be read as such.
  TbsSkinData etrangere;
  pack.SetSkinData(&etrangere);
  EXPECT_THROW(pack.GetKvSkinData(), EInvalidCast);
  pack.SetSkinData(nullptr);
  // Interfaces answered without counting.
  EXPECT_TRUE(Supports<ISkinnable>(static_cast<IInterface*>(static_cast<ISkinnable*>(&propre))));
}

}  // namespace
