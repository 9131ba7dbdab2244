// The functional rights of the planning client: the 32-byte sets and their reading as the 81
// Booleans (the conversion of a set without the marker bit, the masks of the levels), and the
// default sets.
#include "admin/droits/DroitsFonctionnels.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Indexes = std::set<int>;

// Turns the Boolean array into the set of its true indexes, so a failed comparison lists the
// differing rights by number.
Indexes Vrais(const TypeDroitsFonctionnels& ADroits) {
  Indexes r;
  for (int i = 0; i < NombreDroitsFonctionnels; ++i)
    if (ADroits[i]) r.insert(i);
  return r;
}

// Both ends are included: {12, 29} gives 18 indexes and {32, 32} just one.
Indexes Intervalles(std::initializer_list<std::pair<int, int>> AIntervalles) {
  Indexes r;
  for (const auto& [debut, fin] : AIntervalles)
    for (int n = debut; n <= fin; ++n) r.insert(n);
  return r;
}

TypeEnsembleDroits Ensemble(std::initializer_list<int> ADroits) {
  TypeEnsembleDroits e;
  e.Inclure(ADroits);
  return e;
}

// Reads a stored array at a given level through a group, as the indexes left true. The other slot
// is filled with 0xFF so that a reading from the wrong one would show up as extra rights.
Indexes Lus(TypeGenreAutorisation AAutorisation, const TByteDynArray& AStocke) {
  TypeGroupeUtilisateurs g{};
  g.Autorisations = AAutorisation;
  g.Droits[GCM_QUILLO] = AStocke;
  g.Droits[GCM_VIESCOLAIRE] = TByteDynArray(32, 0xFF);  // never read
  TypeDroitsFonctionnels droits;
  // Starts from all true, so a Boolean the reading fails to write appears in the result instead of
  // passing for a cleared right.
  droits.fill(true);
  LireDroitsFonctionnelsGroupe(g, droits);
  return Vrais(droits);
}

}  // namespace

TEST(DroitsFonctionnels, SetsAreThe32BytesOfTheFileAndAnyArrayIsReadSafely) {
  TypeEnsembleDroits e = Ensemble({1, 8, 54, 255});
  const TByteDynArray t = EnsembleDroitsVersTableau(e);
  ASSERT_EQ(t.size(), 32u);
  // Bit n sits in byte n / 8 with weight 1 << (n % 8): bit 54 is in byte 6 as 0x40, and 255 in
  // byte 31 as 0x80.
  EXPECT_EQ(t[0], 0x02);
  EXPECT_EQ(t[1], 0x01);
  EXPECT_EQ(t[6], 0x40);
  EXPECT_EQ(t[31], 0x80);
  EXPECT_EQ(TableauVersEnsembleDroits(t), e);
  struct Cas {
    const char* Nom;
    TByteDynArray Tableau;
    TypeEnsembleDroits Attendu;
  };
  TByteDynArray long40(40, 0);
  long40[0] = 0x04;
  long40[35] = 0xFF;  // past the 32 bytes: never read
  const Cas cas[] = {
      {"empty", {}, {}},
      {"shorter, padded with zeros", {0x02, 0x01}, Ensemble({1, 8})},
      {"longer, its first 32 bytes", long40, Ensemble({2})},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(TableauVersEnsembleDroits(c.Tableau), c.Attendu);
  }
}

TEST(DroitsFonctionnels, TheTableGivesEachIndexItsBitBothWays) {
  // A few rows of the table, each way.
  struct Cas {
    int Index, Bit;
  };
  for (const Cas& c : {Cas{4, 5}, Cas{5, 100}, Cas{6, 102}, Cas{12, 6}, Cas{34, 33}, Cas{35, 28}, Cas{36, 103},
                       Cas{41, 56}, Cas{56, 54}, Cas{69, 153}, Cas{76, 151}, Cas{80, 154}}) {
    SCOPED_TRACE(c.Index);
    TypeDroitsFonctionnels seul{};
    seul[c.Index] = true;
    // The writing adds no marker of its own: index 4 alone gives bit 5 alone. Bit 54 comes out
    // only when index 56 is true.
    EXPECT_EQ(DroitsFonctionnelsVersEnsemble(seul), Ensemble({c.Bit}));
    TypeDroitsFonctionnels lus;
    // With the marker, bit for bit (bits 1 and 2 bring companions: not among these).
    EnsembleVersDroitsFonctionnels(Ensemble({c.Bit, BitMarqueurDroits}), lus);
    // The marker is itself the Boolean 56, hence its presence in each result; for the row {56, 54}
    // the two merge into one element.
    EXPECT_EQ(Vrais(lus), (Indexes{c.Index, 56}));
  }
  EXPECT_EQ(std::u16string(DefinitionsDroitsFonctionnels[IndexDroitServiceWeb].Libelle), u"Utiliser le Service web");
  // Indexes 1 and 56 have a bit but no label, so a null Libelle doesn't mean an unused index.
  EXPECT_EQ(DefinitionsDroitsFonctionnels[1].Libelle, nullptr);
  EXPECT_EQ(DefinitionsDroitsFonctionnels[56].Libelle, nullptr);
  // Every Boolean true and back: the bits of the table, nothing else (0, 29, 104-150, 155-255 dropped).
  TypeDroitsFonctionnels tous;
  tous.fill(true);
  const TypeEnsembleDroits e = DroitsFonctionnelsVersEnsemble(tous);
  // 28 + 45 + 4 + 4 bits make 81, one for each Boolean.
  EXPECT_EQ(e, TypeEnsembleDroits::Intervalles({{1, 28}, {30, 74}, {100, 103}, {151, 154}}));
  TypeDroitsFonctionnels relus;
  // The round trip is exact because the set holds bit 54, which avoids the conversion, and the
  // companions of bits 1 and 2 are already in it.
  EnsembleVersDroitsFonctionnels(e, relus);
  EXPECT_EQ(relus, tous);
}

TEST(DroitsFonctionnels, ReadingConvertsASetWithoutTheMarkerAndMasksByLevel) {
  // What a set gains when bit 54 is absent, even from an empty array; 56 is the marker, added by
  // the conversion itself.
  const Indexes sansMarqueur = Intervalles({{12, 29}, {32, 32}, {36, 36}, {38, 40}, {56, 56}});
  TypeEnsembleDroits bit54sans1 = Ensemble({54, 2, 6, 28});
  TypeEnsembleDroits consultAvec6 = DroitsDefautConsultation;
  // Bit 6 is index 12, which the expected list lacks: the mask removes it while the 19 default
  // bits all remain.
  consultAvec6.Inclure(6);
  struct Cas {
    const char* Nom;
    TypeGenreAutorisation Niveau;
    TByteDynArray Stocke;
    Indexes Attendus;
  };
  const Cas cas[] = {
      {"all zeros, GA_Modif", GA_Modif, TByteDynArray(32, 0), sansMarqueur},
      {"empty array, GA_Admin", GA_Admin, {}, sansMarqueur},
      // Bit 1 brings 27 and 33 (indexes 33, 34), after the marker's additions.
      {"bit 1 without the marker", GA_Modif, EnsembleDroitsVersTableau(Ensemble({1})),
       [&] {
         Indexes r = sansMarqueur;
         // Index 0 is bit 1 itself; 33 and 34 are its two companions.
         r.insert({0, 33, 34});
         return r;
       }()},
      // With the marker and without bit 1: bit for bit (bit 2 still brings 24 and 25).
      {"bit 54 set, bit 1 clear", GA_Modif, EnsembleDroitsVersTableau(Ensemble({54, 6, 28})), Indexes{12, 35, 56}},
      {"bit 2 brings 24 and 25", GA_Modif, EnsembleDroitsVersTableau(bit54sans1), Indexes{1, 12, 30, 31, 35, 56}},
      // The consultation mask keeps 50-74 and 100-103 only.
      {"GA_Consult holding bit 6", GA_Consult, EnsembleDroitsVersTableau(consultAvec6),
       Indexes{5, 6, 7, 8, 9, 10, 11, 36, 37, 48, 50, 52, 53, 54, 55, 56, 64, 71, 74}},
      {"GA_ModifRestreinte with every bit", GA_ModifRestreinte, TByteDynArray(32, 0xFF),
       Intervalles({{5, 11}, {36, 37}, {41, 44}, {48, 56}, {62, 62}, {64, 64}, {71, 71}, {74, 75}, {77, 77}, {79, 79}})},
      // The administration mask stops at 74 and 150-154.
      {"GA_Admin with every bit", GA_Admin, TByteDynArray(32, 0xFF),
       [] {
         Indexes r = Intervalles({{0, 80}});
         // These four are the bits 100 to 103, which lie between the two ranges of the
         // administration mask.
         for (int i : {5, 6, 7, 36}) r.erase(i);
         return r;
       }()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(Lus(c.Niveau, c.Stocke), c.Attendus);
  }
}

TEST(DroitsFonctionnels, TheWebServiceRightIsOnlyEverReadForModificationLevels) {
  const TByteDynArray tous(32, 0xFF);
  for (TypeGenreAutorisation niveau : {GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult}) {
    SCOPED_TRACE(int(niveau));
    // GA_ModifRestreinte counts as no modification level here: its mask drops bit 28, so even a
    // full set reads without the right.
    EXPECT_EQ(Lus(niveau, tous).count(IndexDroitServiceWeb) == 1, EstNiveauModification(niveau));
  }
  // Bit 28 is the web-service right; bit 35 is "Autoriser la génération de pages HTML".
  EXPECT_TRUE(Lus(GA_Modif, EnsembleDroitsVersTableau(Ensemble({28, 54}))).count(IndexDroitServiceWeb));
  // Bit 54 keeps the conversion out, so the result depends on the other bit alone.
  EXPECT_FALSE(Lus(GA_Modif, EnsembleDroitsVersTableau(Ensemble({35, 54}))).count(IndexDroitServiceWeb));
}

// A default without the marker would be taken for an unconverted set when read, and would gain the
// conversion's extra rights. Bits 29 and 150, present in some defaults, match no Boolean and are
// lost if the set is rebuilt from the Booleans.
TEST(DroitsFonctionnels, EachLevelHasItsDefaultSetAndEveryDefaultHoldsTheMarker) {
  struct Cas {
    TypeGenreAutorisation Niveau;
    TypeEnsembleDroits Attendu;
  };
  for (const Cas& c : {Cas{GA_Admin, TypeEnsembleDroits::Intervalles({{1, 74}, {150, 154}})},
                       Cas{GA_Modif, TypeEnsembleDroits::Intervalles(
                                         {{1, 33}, {38, 40}, {42, 65}, {67, 71}, {73, 73}, {150, 153}})},
                       Cas{GA_ModifRestreinte, TypeEnsembleDroits::Intervalles({{50, 55}, {62, 65}, {67, 71}, {100, 103}})},
                       Cas{GA_Consult, TypeEnsembleDroits::Intervalles({{50, 55}, {62, 65}, {67, 71}, {100, 103}})}}) {
    SCOPED_TRACE(int(c.Niveau));
    EXPECT_EQ(DroitsParDefautAutorisation(c.Niveau), c.Attendu);
    EXPECT_TRUE(c.Attendu.Contient(BitMarqueurDroits));
  }
  // Wider than the consultation default: bits 56 to 61, 66 and 72 to 74 pass the mask when stored,
  // but are not given by default.
  EXPECT_EQ(MasqueDroitsConsultation, TypeEnsembleDroits::Intervalles({{50, 74}, {100, 103}}));
}
