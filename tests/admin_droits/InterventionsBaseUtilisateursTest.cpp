// The controller's rights hook: the administration group at its full rights, and the stored
// rights of older files brought up step by step, by version and level.
#include "admin/droits/InterventionsBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include "store/netbase/InfosNetBase.h"

namespace {

// Both ends of a pair are included, so {29, 29} is the single right 29 and {42, 49} is the eight
// rights 42 to 49.
TypeEnsembleDroits Droits(std::initializer_list<std::pair<int, int>> AIntervalles) {
  return TypeEnsembleDroits::Intervalles(AIntervalles);
}

// The file object as the hook sees it: the version read.
class TInfosEssai : public TObjetInterfacable, public IInfosNetBase {
  INTERFACES(TInfosEssai, TObjetInterfacable, IInfosNetBase)

 public:
  explicit TInfosEssai(TypeVersion AVersion) : TObjetInterfacable(true), FVersion(std::move(AVersion)) {}
  Byte GetProduitLu() override { return 4; }
  // The version read and the content version below give the same value, so a test chooses the age
  // of the file with the constructor's one argument.
  TypeVersion GetVersionLue() override { return FVersion; }
  TypeVersion GetVersionContenu() override { return FVersion; }
  TypeVersion GetVersionApplication() override { return TypeVersion({4, 0, 0, 2}); }
  Cardinal GetEtat() override { return 0; }
  Integer GetValeurConstruction() override { return 0; }
  bool GetModeLectureNouveauContenu() override { return false; }
  bool GetFlag0() override { return false; }
  bool GetFlag1() override { return false; }
  void SetFlag0(bool) override {}
  void SetFlag1(bool) override {}

 private:
  TypeVersion FVersion;
};

}  // namespace

TEST(InterventionsBaseUtilisateurs, OlderStoredRightsAreBroughtUpInOrder) {
  // What every file before 3.0.2.0 gains in step 3 whatever it held.
  const std::initializer_list<std::pair<int, int>> etape3 = {{42, 49}, {62, 65}, {69, 71}, {153, 153}};
  struct Cas {
    const char* Nom;
    TypeVersion Version;
    TypeGenreAutorisation Niveau;
    TypeEnsembleDroits Avant, Apres;
  };
  const Cas cas[] = {
      {"1.0.0.6 modification holding 29 and 34", {1, 0, 0, 6}, GA_Modif, Droits({{29, 29}, {34, 34}}),
       Droits({{29, 29}, {35, 35}, {42, 49}, {55, 59}, {61, 65}, {69, 71}, {153, 153}})},
      {"1.0.0.6 modification without 29", {1, 0, 0, 6}, GA_Modif, Droits({{34, 34}}),
       Droits({{35, 35}, {42, 49}, {56, 59}, {61, 65}, {69, 71}, {153, 153}})},
      {"1.0.0.5 consultation holding 56-59", {1, 0, 0, 5}, GA_Consult, Droits({{56, 59}}),
       Droits({{42, 49}, {55, 55}, {61, 65}, {69, 71}, {153, 153}})},
      {"1.0.0.1 adds 5", {1, 0, 0, 1}, GA_Consult, {}, Droits({{5, 5}, {42, 49}, {61, 65}, {69, 71}, {153, 153}})},
      {"1.0.0.8 modification adds 60, so 67 and 68", {1, 0, 0, 8}, GA_Modif, {},
       Droits({{42, 49}, {60, 65}, {67, 71}, {153, 153}})},
      {"1.0.0.8 consultation loses 60", {1, 0, 0, 8}, GA_ModifRestreinte, Droits({{60, 60}}),
       Droits({{42, 49}, {61, 65}, {69, 71}, {153, 153}})},
      {"1.0 is 1.0.0.0: only 61 then step 3", {1, 0}, GA_Modif, {}, Droits({{42, 49}, {61, 65}, {69, 71}, {153, 153}})},
      // 63 becomes 37, inverted away; step 3 brings 63 back.
      {"3.0.0.0 modification holding 63", {3, 0, 0, 0}, GA_Modif, Droits({{63, 63}}), Droits(etape3)},
      {"3.0.0.0 modification holding 62", {3, 0, 0, 0}, GA_Modif, Droits({{62, 62}}),
       Droits({{36, 37}, {42, 49}, {62, 65}, {69, 71}, {153, 153}})},
      {"3.0.0.0 modification holding 62 and 37", {3, 0, 0, 0}, GA_Modif, Droits({{37, 37}, {62, 62}}),
       Droits({{36, 36}, {42, 49}, {62, 65}, {69, 71}, {153, 153}})},
      {"3.0.0.0 consultation: no exchange", {3, 0, 0, 0}, GA_Consult, Droits({{63, 63}}), Droits(etape3)},
      {"3.0.0.1 modification: no exchange", {3, 0, 0, 1}, GA_Modif, Droits({{62, 62}}), Droits(etape3)},
      {"2.5 gives the parents' and calendars' companions", {2, 5}, GA_Modif,
       Droits({{18, 20}, {60, 60}}), Droits({{18, 20}, {38, 40}, {42, 49}, {60, 60}, {62, 65}, {67, 71}, {153, 153}})},
      {"3.0.2.0: only step 3.2", {3, 0, 2, 0}, GA_Modif, Droits({{20, 20}}),
       Droits({{20, 20}, {42, 49}, {69, 71}, {153, 153}})},
      {"3.0.2.1 holding 46 gets 153", {3, 0, 2, 1}, GA_Modif, Droits({{46, 46}}), Droits({{46, 46}, {153, 153}})},
      {"4.0.0.1 without 46: unchanged", {4, 0, 0, 1}, GA_Modif, Droits({{1, 33}}), Droits({{1, 33}})},
      {"4.0.0.2 holding 46: unchanged", {4, 0, 0, 2}, GA_Modif, Droits({{46, 46}}), Droits({{46, 46}})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The update is a function of version, level and held set alone, so the rows are independent
    // and may be reordered.
    EXPECT_EQ(EnsembleDroitsMisAJour(c.Version, c.Niveau, c.Avant), c.Apres);
  }
}

TEST(InterventionsBaseUtilisateurs, TheHookRewritesTheGroupRecordAs32Bytes) {
  Ref<TInterventionsBaseUtilisateursSV> hook(Creer<TInterventionsBaseUtilisateursSV>(nullptr));
  Ref<TInfosEssai> infos(Creer<TInfosEssai>(TypeVersion({1, 0, 0, 6})));
  TypeGroupeUtilisateurs g{};
  g.Autorisations = GA_Modif;
  // Right n is bit n % 8 of byte n / 8: byte 4 starts at 32, and 0x24 sets its bits 2 and 5, hence
  // 32 + 2 and 32 + 5.
  g.Droits[GCM_QUILLO] = {0, 0, 0, 0, 0x24};  // 34 and 37 (the short array of an old file)
  g.Droits[GCM_VIESCOLAIRE] = {0x01};
  hook->MettreAJourDroitsGroupe(infos.get(), g);
  ASSERT_EQ(g.Droits[GCM_QUILLO].size(), 32u);
  EXPECT_EQ(TableauVersEnsembleDroits(g.Droits[GCM_QUILLO]),
            Droits({{35, 35}, {37, 37}, {42, 49}, {56, 59}, {61, 65}, {69, 71}, {153, 153}}));
  // The other client's array is neither updated nor lengthened to 32 bytes.
  EXPECT_EQ(g.Droits[GCM_VIESCOLAIRE], (TByteDynArray{0x01}));

  // The administration group: exactly 1-74 and 150-154, whatever it held; other levels untouched.
  for (TByteDynArray stocke : {TByteDynArray{}, TByteDynArray(32, 0xFF), TByteDynArray(40, 0x01)}) {
    TypeGroupeUtilisateurs admin{};
    admin.Autorisations = GA_Admin;
    admin.Droits[GCM_QUILLO] = stocke;
    hook->AjusterGroupeAdministration(infos.get(), admin);
    // The arrays are compared byte for byte, so the length counts as well: the empty, the 32-byte
    // and the 40-byte input must all end as the same array.
    EXPECT_EQ(admin.Droits[GCM_QUILLO], EnsembleDroitsVersTableau(DroitsDefautAdministration));
  }
  TypeGroupeUtilisateurs autre{};
  autre.Autorisations = GA_Modif;
  autre.Droits[GCM_QUILLO] = {0x02};
  hook->AjusterGroupeAdministration(infos.get(), autre);
  // A group below the administration level keeps even its one-byte length, which shows that the
  // record is not rewritten at all.
  EXPECT_EQ(autre.Droits[GCM_QUILLO], (TByteDynArray{0x02}));

  // The base class does nothing.
  Ref<TInterventionsBaseUtilisateurs> neutre(Creer<TInterventionsBaseUtilisateurs>(nullptr));
  // The copy is compared with g, whose rights were already brought up to date above.
  TypeGroupeUtilisateurs intact = g;
  neutre->MettreAJourDroitsGroupe(infos.get(), intact);
  neutre->AjusterGroupeAdministration(infos.get(), intact);
  EXPECT_EQ(intact.Droits[GCM_QUILLO], g.Droits[GCM_QUILLO]);
}
