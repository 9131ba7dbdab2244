/*
 * Checks the field descriptors built from the type information of TypeFicheTest: their names,
 * offsets, text forms and comparators. The fixture owns one descriptor set per test, and lookups
 * hand out pointers into it, so two lookups of one field can be compared by address. The same set
 * feeds a debug stream, whose bytes are decoded back into strings, and the comparators that order
 * two records by a list of named keys. Key lists that cannot become a comparator must raise an
 * exception with an exact message.
 */
#include <gtest/gtest.h>

#include "store/tables/ComparateurChamps.h"
#include "store/tables/InfosChamps.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

class InfosChampsTest : public ::testing::Test {
 protected:
  TInfosChamps FInfos{TypeInfo<TypeFicheTest>()};
};

TEST_F(InfosChampsTest, NestedFieldsHaveDottedNamesAndAbsoluteOffsets) {
  TInfoChamp* adresse = FInfos.GetInfoChamp(u"Adresse");
  TInfoChamp* ville = FInfos.GetInfoChamp(u"Adresse.Ville");
  ASSERT_NE(adresse, nullptr);
  ASSERT_NE(ville, nullptr);
  EXPECT_EQ(ville->Parent(), adresse);
  // The offset of Ville within TypeAdresseTest is added to that of its parent, so the result
  // applies directly to the address of the whole record.
  EXPECT_EQ(ville->Offset(), Integer(offsetof(TypeFicheTest, Adresse) + offsetof(TypeAdresseTest, Ville)));
  EXPECT_EQ(FInfos.GetInfoChamp(u"nom"), FInfos.GetInfoChamp(u"Nom")) << "names ignore case";
  EXPECT_EQ(FInfos.GetInfoChamp(u"Inconnu"), nullptr);
  // The @0 holds as long as Nom stays the first field of TypeFicheTest.
  EXPECT_EQ(FInfos.GetInfoChamp(u"Nom")->ToString(), u"Nom @0 : tkString");
}

TEST_F(InfosChampsTest, ArraysGetOneDescriptorPerIndexName) {
  const std::vector<TInfoChamp*> droits = FInfos.GetChamps(u"Droits[*]");
  // Asserted before droits[2] is read. An unknown name gives an empty list rather than a null
  // entry, and a plain name a list of one.
  ASSERT_EQ(droits.size(), 3u);
  EXPECT_EQ(droits[0]->NomChamp(), u"Droits[A]");
  EXPECT_EQ(droits[2]->NomChamp(), u"Droits[C]");
  EXPECT_EQ(droits[1]->Offset(), droits[0]->Offset() + 1);
  EXPECT_TRUE(FInfos.GetChamps(u"Absent[*]").empty());
  EXPECT_EQ(FInfos.GetChamps(u"Nom").size(), 1u);

  ASSERT_NE(FInfos.GetInfoChamp(u"Notes[0]"), nullptr) << "a range 1..3 is named from 0";
  EXPECT_NE(FInfos.GetInfoChamp(u"Notes[2]"), nullptr);
  EXPECT_EQ(FInfos.GetInfoChamp(u"Notes[3]"), nullptr);
  // Index 2 lies two elements past the start of Notes: 2 * 4 = 8 bytes.
  EXPECT_EQ(FInfos.GetInfoChamp(u"Notes[2]")->Offset(), FInfos.GetInfoChamp(u"Notes")->Offset() + 8);
  EXPECT_NE(FInfos.GetInfoChamp(u"Guid.D4[7]"), nullptr);
}

TEST_F(InfosChampsTest, ByteArraysCompareAsBlobsAndDumpsFollowTheFilter) {
  EXPECT_NE(FInfos.GetInfoChamp(u"Blob")->Comparateur(), nullptr);

  TypeFicheTest fiche{};
  fiche.Nom = TypeChaineCourte60Ansi(u"Durand");
  fiche.Adresse.Ville = u"Lyon";
  fiche.Droits[B] = true;
  fiche.Guid = TGUID::Parse("{00000000-0000-0000-0000-0000000000AB}");
  EXPECT_EQ(FInfos.GetInfoChamp(u"Droits[B]")->StrContenuChamp(&fiche), u"True");
  EXPECT_EQ(FInfos.GetInfoChamp(u"Guid")->StrContenuChamp(&fiche), u"{00000000-0000-0000-0000-0000000000AB}");

  TDebugStream noms;
  FInfos.AjouterNomsChamps(noms, mfStd);
  const std::vector<String> items = TDebugStream::Decoder(noms.Octets().data(), Integer(noms.Octets().size()));
  // The " @" after the name ends the match there: without it, a search for Adresse would also
  // accept an item starting with "Adresse.Ville".
  auto montre = [&](const String& nom) {
    for (const String& i : items)
      if (i.rfind(nom + u" @", 0) == 0) return true;
    return false;
  };
  EXPECT_FALSE(montre(u"Adresse")) << "a record without representation shows its fields instead";
  EXPECT_TRUE(montre(u"Adresse.Ville"));
  EXPECT_TRUE(montre(u"Guid")) << "a record with a representation shows itself";
  EXPECT_FALSE(montre(u"Guid.D1"));

  TDebugStream valeurs;
  FInfos.AjouterStrContenu(&fiche, valeurs, mfStd);
  // Names and values go through the same filter, so both dumps must hold the same number of items.
  EXPECT_EQ(TDebugStream::Decoder(valeurs.Octets().data(), Integer(valeurs.Octets().size())).size(), items.size());
}

TEST(DebugStream, DecodingStopsAtANegativeOrOverlongCount) {
  TDebugStream flux;
  flux.AjouterChaine(u"été");
  flux.AjouterChaine(u"");
  TBytes octets = flux.Octets();
  // Four 0xFF bytes read as a count of -1. The strings decoded before it are kept, and the 0x41
  // behind it must not come out as text.
  for (Byte b : {0xFF, 0xFF, 0xFF, 0xFF, 0x41}) octets.push_back(b);
  EXPECT_EQ(TDebugStream::Decoder(octets.data(), Integer(octets.size())), (std::vector<String>{u"été", u""}));
  // The count announces 10 but a single byte follows, so not even the part at hand is returned.
  TBytes tronque{10, 0, 0, 0, 'a'};
  EXPECT_TRUE(TDebugStream::Decoder(tronque.data(), Integer(tronque.size())).empty());
}

TEST_F(InfosChampsTest, ComparatorOrdersByItsKeysAndNamesThem) {
  const TComparateurChamps c = TComparateurChamps::CreerDepuisChamps({u"Nom", u"!Date"}, FInfos);
  EXPECT_EQ(c.ToString(), u"[Nom, !Date]");
  TypeFicheTest a{}, b{};
  a.Nom = TypeChaineCourte60Ansi(u"Martin");
  b.Nom = TypeChaineCourte60Ansi(u"Martin");
  a.Date = 10;
  b.Date = 20;
  // The names are equal, so the date decides: 10 against 20 would give -1, and the "!" turns that
  // into 1.
  EXPECT_EQ(c.ComparerArticles(&a, &b), 1) << "later dates first";
  EXPECT_EQ(c.ComparerArticles(&a, &b, 1), 0) << "level 1 compares the first key only";
  b.Nom = TypeChaineCourte60Ansi(u"Nadal");
  // Martin sorts before Nadal, so the first key settles the order although the dates alone would
  // still give 1.
  EXPECT_EQ(c.ComparerArticles(&a, &b), -1);
  // The comparator refers to the descriptors of FInfos itself, so that set has to outlive it.
  EXPECT_EQ(c.GetChamps()[1], FInfos.GetInfoChamp(u"Date"));
  EXPECT_EQ(TComparateurChamps::CreerDepuisInfosChamps({nullptr}).ToString(), u"[(nil)]");
}

TEST_F(InfosChampsTest, ComparatorRefusesUnknownFieldsAndFieldsWithoutComparer) {
  try {
    TComparateurChamps::CreerDepuisChamps({u"Nom", u"!X"}, FInfos);
    FAIL();
  } catch (const EExceptionErreurCreationIndex& e) {
    // The "!" is taken off before the lookup, so the message names X and not !X.
    EXPECT_EQ(e.Message(), S("Erreur lors de la création de l'index : Champ \"X\" inexistant ou infos RTTI non "
                             "renseignées ! : "));
  }
  try {
    TComparateurChamps::CreerDepuisChamps({u"Adresse"}, FInfos);
    FAIL();
  } catch (const EExceptionErreurCreationIndex& e) {
    // Adresse does exist, but a field without a comparator cannot serve as a key, hence a
    // different message.
    EXPECT_EQ(e.Message(), S("Erreur lors de la création de l'index : par de comparateur pour le champ \"Adresse\""));
  }
}

}  // namespace
