#include <gtest/gtest.h>

#include "foundation/support/Domaine.h"
#include "foundation/support/Exception.h"

namespace {

TypeDomaine Semaines(std::initializer_list<Integer> ASemaines) {
  TypeDomaine d;
  for (Integer s : ASemaines) d.Inclure(s);
  return d;
}

TypeDomaine Plein() {
  TypeDomaine d;
  for (Integer s = 1; s <= 52; ++s) d.Inclure(s);
  return d;
}

// Writes and reads 64-bit values as 8 little-endian bytes, as the binary formatter does.
struct FormateurOctets {
  std::string Octets;
  size_t Lu = 0;
  Integer EcrireInt64(Int64 AValeur) {
    for (int i = 0; i < 8; ++i) Octets.push_back(static_cast<char>(static_cast<UInt64>(AValeur) >> (8 * i)));
    return 8;
  }
  Integer LireInt64(Int64& AValeur) {
    UInt64 v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(Octets.at(Lu + i));
    Lu += 8;
    AValeur = static_cast<Int64>(v);
    return 8;
  }
};

TEST(Domaine, TextForm) {
  struct Cas {
    TypeDomaine domaine;
    const char16_t* texte;
  } cas[] = {{TypeDomaine(), u"[]"},
             {Semaines({1, 2, 3, 5, 7, 8}), u"[1..3,5,7..8]"},
             {Plein(), u"[1..52]"},
             {Semaines({52}), u"[52]"},
             {Semaines({1, 52}), u"[1,52]"},
             {Semaines({51, 52}), u"[51..52]"}};
  for (const Cas& c : cas) {
    EXPECT_EQ(c.domaine.ToString(), c.texte);
    EXPECT_EQ(TStringReprDomaine::ToStringRepr(c.domaine), c.texte);
    EXPECT_EQ(TypeDomaine::Parse(c.texte), c.domaine);
  }
  // Reading is lenient with blanks and single-week runs, strict otherwise.
  EXPECT_EQ(TypeDomaine::Parse(u" [ 3 , 1..2 , 4..4 ] "), Semaines({1, 2, 3, 4}));
  for (const char16_t* faux : {u"", u"[", u"1,2", u"[0]", u"[53]", u"[3..1]", u"[1,]", u"[1..]", u"[1]x", u"[1;2]"}) {
    TypeDomaine d;
    EXPECT_FALSE(TStringReprDomaine::FromStrinRepr(d, faux));
  }
  EXPECT_THROW(TypeDomaine::Parse(u"[1..99]"), EConvertError);
}

TEST(Domaine, LayoutAndComparison) {
  const TypeDomaine d = Semaines({1, 8, 52});
  EXPECT_EQ(d.EnEntier(), (1ull << 1) | (1ull << 8) | (1ull << 52));
  EXPECT_EQ(d.FSemaines[0], 0x02);
  EXPECT_EQ(d.FSemaines[1], 0x01);
  EXPECT_EQ(d.FSemaines[6], 0x10);
  EXPECT_EQ(d.Compter(), 3);
  EXPECT_EQ(d.Premiere(), 1);
  EXPECT_EQ(d.Derniere(), 52);
  EXPECT_EQ(TypeDomaine().Premiere(), 0);

  // Bit 0 and the spare bits take no part.
  const TypeDomaine bruit = TypeDomaine::DepuisEntier(d.EnEntier() | 1 | (0x7ull << 53) | (0xFFull << 56));
  EXPECT_EQ(TComparerDomaine::ComparerDomaines(d, bruit), 0);
  EXPECT_EQ(bruit.ToString(), u"[1,8,52]");
  EXPECT_EQ(d, bruit);

  TypeDomaine avant51;
  for (Integer s = 1; s <= 51; ++s) avant51.Inclure(s);
  EXPECT_EQ(TComparerDomaine::ComparerDomaines(Semaines({52}), avant51), 1);
  EXPECT_EQ(TComparerDomaine::ComparerDomaines(avant51, Semaines({52})), -1);
  const auto comparer = TComparerDomaine::GetComparateur();
  EXPECT_EQ(comparer(&avant51, &avant51), 0);

  EXPECT_THROW(TypeDomaine().Inclure(0), ERangeError);
  EXPECT_THROW(TypeDomaine().Inclure(53), ERangeError);
  EXPECT_FALSE(d.Contient(0));
  TypeDomaine e = d;
  e.Exclure(8);
  EXPECT_EQ(e, Semaines({1, 52}));
  EXPECT_EQ(Semaines({1, 2}) | Semaines({3}), Semaines({1, 2, 3}));
  EXPECT_EQ(Semaines({1, 2}) & Semaines({2, 3}), Semaines({2}));
  EXPECT_EQ(Semaines({1, 2}) - Semaines({2, 3}), Semaines({1}));
  EXPECT_TRUE((Semaines({1}) - Semaines({1})).EstVide());
}

TEST(Domaine, SerialisesAsEightLittleEndianBytes) {
  TypeDomaine d = Semaines({1, 2, 3, 5, 7, 8});
  FormateurOctets f;
  EXPECT_EQ(TSerializerDomaine::SerialiserDomaine(0, d, f), 8);
  EXPECT_EQ(f.Octets, std::string("\xAE\x01\0\0\0\0\0\0", 8));
  TypeDomaine relu;
  EXPECT_EQ(TSerializerDomaine::SerialiserDomaine(1, relu, f), 8);
  EXPECT_EQ(relu, d);
  EXPECT_EQ(TSerializerDomaine::SerialiserDomaine(2, relu, f), 0);
  EXPECT_EQ(f.Octets.size(), 8u);
}

}  // namespace
