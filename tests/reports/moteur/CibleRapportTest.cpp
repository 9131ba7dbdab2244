/*
 * Checks how an image target turns format, orientation and resolution into page sizes, and how the
 * list of targets owns what it is given. Sizes go through a converter shared beyond the target, so
 * the first test installs one before asking for a size and removes it at the end.
 */
#include <gtest/gtest.h>

#include "reports/moteur/CibleRapport.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"

namespace {

TEST(CibleRapportImage, SizesPagesForTheDeviceFromTheScreenSize) {
  TRapport rapport;
  TCibleRapportImage cible(rapport);
  cible.SetPrinterDisponible(false);
  ASSERT_EQ(TConvertisseurUnitesImp::PixelsPerInchScreen(), (TypeResolutionImp{96, 96}));
  // Without a printer or an imposed resolution, the target works at 600 pixels per inch.
  EXPECT_EQ(cible.ResolutionPeripherique(), (TypeResolutionImp{600, 600}));
  // The document sizes convert through the converter of the generation.
  DefinirConvertisseurImp(cible.CreerConvertisseur());
  EXPECT_EQ(ConvertisseurImp().PixelsPerInchPrinter(), (TypeResolutionImp{600, 600}));
  cible.OptionsImage().RenduImage.FormatDocument = impA4;
  rapport.Options().Orientation = poLandscape;
  TypeTailleImp taille;
  cible.DonnerTaillePage(taille);
  // A4 is first taken in whole screen pixels, 794 by 1123, then scaled by 600 / 96: 4962.5 gives
  // 4963 and 7018.75 gives 7019. Converting straight from millimetres would give slightly smaller
  // numbers.
  EXPECT_EQ(taille, (TypeTailleImp{7019, 4963}));
  rapport.Options().Orientation = poPortrait;
  cible.DonnerTaillePapier(taille);
  EXPECT_EQ(taille, (TypeTailleImp{4963, 7019}));
  EXPECT_EQ(rapport.TaillePage(), taille);

  // A custom size stays as it is in landscape.
  cible.OptionsImage().RenduImage.FormatDocument = impPersonnalise;
  rapport.Options().Orientation = poLandscape;
  cible.SetResolutionImposee(TypeResolutionImp{96, 96});
  cible.DonnerTaillePage(taille);
  EXPECT_EQ(taille, (TypeTailleImp{1024, 768}));

  std::unique_ptr<TMetafile> page;
  std::unique_ptr<TMetafileCanvas> canvas;
  cible.CreerMetafileEtCanvas(page, canvas);
  ASSERT_TRUE(page && canvas);
  EXPECT_EQ(page->Width(), 1024);
  EXPECT_EQ(page->Height(), 768);
  // In hundredths of a millimetre: 1024 / 96 * 25.4 is 270.93 mm.
  EXPECT_EQ(page->MMWidth(), 27093);
  EXPECT_EQ(cible.CreerConvertisseur()->PixelsPerInchPrinter(), (TypeResolutionImp{96, 96}));
  EXPECT_FALSE(cible.Lancer());
  // Leaves no converter behind for the tests that run next in this process.
  DefinirConvertisseurImp(nullptr);
}

// A target that says when it goes.
class TCibleTemoin : public TCibleRapportImage {
 public:
  TCibleTemoin(TRapport& ARapport, int& ALiberees) : TCibleRapportImage(ARapport), FLiberees(ALiberees) {}
  ~TCibleTemoin() override { ++FLiberees; }

 private:
  int& FLiberees;
};

TEST(ListeCibleRapport, KeepsOneTargetPerKindAndNoneForNoKind) {
  TRapport rapport;
  // Declared before the list, so that it still exists if the list destroys targets at the end of
  // the test.
  int liberees = 0;
  TListeCibleRapport liste;
  liste.AjouterCible(std::make_unique<TCibleTemoin>(rapport, liberees), impCiblePDF);
  TCibleRapport* seconde = liste.AjouterCible(std::make_unique<TCibleTemoin>(rapport, liberees), impCiblePDF);
  // The second PDF target took the place of the first, which was destroyed at once; pointers to a
  // replaced target must not be kept.
  EXPECT_EQ(liberees, 1);
  EXPECT_EQ(liste.GetCibleRapport(impCiblePDF), seconde);
  EXPECT_EQ(liste.GetCibleRapport(impCibleImprimante), nullptr);
  // The list takes ownership here too, although this target can't be looked up afterwards.
  liste.AjouterCible(std::make_unique<TCibleTemoin>(rapport, liberees), impCibleAucune);
  EXPECT_EQ(liste.GetCibleRapport(impCibleAucune), nullptr);
  liste.Vider();
  EXPECT_EQ(liberees, 3);
  EXPECT_EQ(liste.GetCibleRapport(impCiblePDF), nullptr);
}

}  // namespace
