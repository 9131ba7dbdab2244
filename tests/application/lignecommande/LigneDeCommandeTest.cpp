/*
 * Checks how the command line is read and how a launch from a remote disk is recognised and shown.
 * The fixture replaces the process's arguments; TLigneDeCommande and CommutateurPresentPartout
 * read them directly, while TSingletonLancementADistance keeps a state that has to be reset
 * whenever arguments or options change. StrTitreApplicationSV turns that state into the window
 * title.
 */
#include "application/lignecommande/LigneDeCommande.h"

#include <gtest/gtest.h>

#include "application/lignecommande/KvPartition.h"
#include "application/lignecommande/LancementADistance.h"
#include "foundation/support/OptionsLibrairies.h"

namespace {

// Sets the arguments for one test and puts the process's back afterwards.
class LigneDeCommande : public ::testing::Test {
 protected:
  // Puts a program path in front, so the arguments given by a test count from 1. The singleton is
  // reset afterwards so that it does not go on describing the previous arguments.
  void Arguments(std::vector<String> AArguments) {
    AArguments.insert(AArguments.begin(), u"/opt/solvara/ControleurSV");
    DefinirArgumentsProcessus(std::move(AArguments));
    TSingletonLancementADistance::Reinitialiser();
  }
  void TearDown() override {
    DefinirArgumentsProcessus({});
    TSingletonLancementADistance::Reinitialiser();
    OptionsLibrairies().LancementADistance.Simuler = false;
  }
};

}  // namespace

TEST_F(LigneDeCommande, ArgumentsAfterTheCutOffAreNotCounted) {
  Arguments({u"a", u"--", u"-svc"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 1);
  EXPECT_EQ(TLigneDeCommande::ParamStr(1), u"a");
  EXPECT_EQ(TLigneDeCommande::ParamStr(2), u"");
  EXPECT_EQ(TLigneDeCommande::ParamStr(0), u"/opt/solvara/ControleurSV");
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"svc"));
  EXPECT_TRUE(CommutateurPresentPartout(u"svc"));
  EXPECT_TRUE(CommutateurPresentPartout(u"SVC"));

  Arguments({u"/SvC"});
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"svc"));
  EXPECT_TRUE(CommutateurPresentPartout(u"svc"));
  // A switch needs exactly one dash or slash in front: neither the bare word nor the double dash
  // counts.
  Arguments({u"svc", u"--svc"});
  EXPECT_FALSE(CommutateurPresentPartout(u"svc"));
}

TEST_F(LigneDeCommande, SwitchesAndTheirValues) {
  Arguments({u"-Port", u"8080", u"/autologin", u"-ExeOriginal", u"--", u"suite"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 4);
  // Filled beforehand to tell the two outcomes apart: a switch found without a value empties the
  // variable, while a missing switch leaves it untouched.
  String valeur = u"avant";
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"Port", valeur));
  EXPECT_EQ(valeur, u"8080");
  // The last switch before "--" has no value: the empty text, and still found.
  valeur = u"avant";
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"ExeOriginal", valeur));
  EXPECT_EQ(valeur, u"");
  valeur = u"avant";
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"Contexte", valeur));
  EXPECT_EQ(valeur, u"avant");
  EXPECT_TRUE(TLigneDeCommande::ParametrePresent(u"autologin"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"AutoLogin"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"port"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"8080"));
  EXPECT_TRUE(TLigneDeCommande::IemeParametreEst(3, u"autologin"));
  EXPECT_FALSE(TLigneDeCommande::IemeParametreEst(9, u"autologin"));
  EXPECT_EQ(TLigneDeCommande::ParamStr(-1), u"");

  Arguments({});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 0);
  Arguments({u"--", u"-Port", u"1"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 0);
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"Port", valeur));
}

TEST_F(LigneDeCommande, ProcessArgumentsAreReadFromTheSystem) {
  // An empty list stands for no replacement, so the real arguments come back. The test program's
  // own name must therefore contain tests_application.
  DefinirArgumentsProcessus({});
  const std::vector<String> arguments = ArgumentsProcessus();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find(u"tests_application"), String::npos);
}

TEST_F(LigneDeCommande, OriginalCommandLineLeavesOutTheLocalCopySwitches) {
  Arguments({u"-CopieLocale", u"-ExeOriginal", u"/mnt/partage/ControleurSV", u"-Contexte", u"C1", u"-Port", u"81",
             u"--", u"b"});
  const TLancementADistance& l = TSingletonLancementADistance::LancementADistance();
  EXPECT_TRUE(l.EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(l.ExeOriginalDistant(), u"/mnt/partage/ControleurSV");
  // The line starts with the original program. -CopieLocale goes, as do -ExeOriginal and -Contexte
  // with their values; the rest stays in order, including the cut-off and what follows it. A space
  // after each part explains the one at the end.
  EXPECT_EQ(l.LigneDeCommandeOriginale(), u"/mnt/partage/ControleurSV -Port 81 -- b ");
}

TEST_F(LigneDeCommande, WindowTitleTellsHowTheProgramWasLaunched) {
  Ref<IInformationApplication> i = CreerInformationApplication();
  Arguments({});
  EXPECT_EQ(StrTitreApplicationSV(i), u"Contrôleur SOLVARA 2014 - 0.2");
  Arguments({u"-CopieLocale"});
  EXPECT_EQ(StrTitreApplicationSV(i), u"Contrôleur SOLVARA 2014 - 0.2 - Lancé à distance");
  OptionsLibrairies().LancementADistance.Simuler = true;
  // The arguments are the same as before, but setting them again resets the singleton, so that the
  // changed option is taken into account. The two marks are independent, and the one with the star
  // comes from Simuler.
  Arguments({u"-CopieLocale"});
  EXPECT_EQ(StrTitreApplicationSV(i), u"Contrôleur SOLVARA 2014 - 0.2 - Lancé à distance - Lancé à distance *");
  Arguments({});
  EXPECT_EQ(StrTitreApplicationSV(i), u"Contrôleur SOLVARA 2014 - 0.2 - Lancé à distance *");
}

TEST(KvPartition, LocalFoldersAreNotRemote) {
  // An empty or missing path is answered with false or 0 rather than an exception.
  EXPECT_FALSE(TKvPartition::EstDisqueDistant(u""));
  EXPECT_FALSE(TKvPartition::EstDisqueDistant(u"/no/such/folder"));
  EXPECT_FALSE(TKvPartition::EstDisqueDistant(u"/proc"));
  EXPECT_EQ(TKvPartition::GetVolumeInformation(u""), 0u);
  EXPECT_EQ(TKvPartition::GetVolumeInformation(u"/no/such/folder"), 0u);
  // Two paths of one file system name the same volume.
  EXPECT_EQ(TKvPartition::GetVolumeInformation(u"/proc"), TKvPartition::GetVolumeInformation(u"/proc/self"));
}
