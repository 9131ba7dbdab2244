/*
 * Pins down the memory image, cutting, length checks and type attributes of the fixed-size short
 * strings. The UTF-16 records are filled through their constructor or Affecter, then examined as
 * raw bytes, as fields and as text. The attributes found through TypeInfo are exercised with the
 * address of a record, since they work on untyped memory. One last case covers the ANSI form.
 */
#include "comm/fil/TypeChaineCourte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/types/ChaineCourte.h"

namespace {

TEST(TypeChaineCourte, LayoutIsLengthThenUnitsZeroPadded) {
  TypeChaineCourte60 c(u"Clé");
  Byte octets[sizeof c];
  std::memcpy(octets, &c, sizeof c);
  // A 16-bit length comes first, low byte first, then one 16-bit unit per character, so é (0xE9)
  // takes two bytes like the others.
  const Byte attendu[] = {3, 0, 'C', 0, 'l', 0, 0xE9, 0};
  EXPECT_EQ(std::memcmp(octets, attendu, sizeof attendu), 0);
  for (std::size_t i = sizeof attendu; i < sizeof c; ++i) ASSERT_EQ(octets[i], 0) << i;
}

TEST(TypeChaineCourte, LongTextIsCutAndShorterOneClearsTheRest) {
  const String soixanteDix(70, u'x');
  TypeChaineCourte60 c(soixanteDix + u"yz");
  EXPECT_EQ(c.FLongueur, 60);
  EXPECT_EQ(c.Texte(), String(60, u'x'));
  c.Affecter(u"ab");
  EXPECT_EQ(c.Texte(), u"ab");
  // Units 2 to 59 held x before the shorter text. They must go back to zero, or the record's bytes
  // would still depend on its former content.
  EXPECT_EQ(c.FCaracteres[2], 0);
  EXPECT_EQ(c.FCaracteres[59], 0);
  EXPECT_EQ(TypeChaineCourte200(String(300, u'a')).FLongueur, 200);
}

TEST(TypeChaineCourte, LengthBeyondTheSizeRaises) {
  TypeChaineCourte60 c60;
  // Writing the field directly bypasses the cutting done on assignment, as a record filled from
  // raw bytes could.
  c60.FLongueur = 61;
  try {
    c60.Texte();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), S("Une chaîne courte de taille 61 ne peut être traitée en tant que TypeChaineCourte60"));
  }
  TypeChaineCourte128 c128;
  c128.FLongueur = 0xFFFF;
  EXPECT_THROW(c128.Texte(), EConvertError);
  // The bound is inclusive: a completely full record of 128 units is still valid.
  c128.FLongueur = 128;
  EXPECT_EQ(c128.Texte().size(), 128u);
}

TEST(TypeChaineCourte, AttributesCompareSerialiseAndShow) {
  PTypeInfo info = TypeInfo<TypeChaineCourte128>();
  // 2 bytes of length plus 128 units of 2 bytes make 258.
  EXPECT_EQ(info->Taille, 258);
  TypeChaineCourte128 a(u"Dupont"), b(u"DUPONT"), c(u"Durand");
  EXPECT_EQ(info->DefaultComparer(&a, &b), 0);
  EXPECT_LT(info->DefaultComparer(&a, &c), 0);
  EXPECT_EQ(ValeurVersTexte(info, &a), u"Dupont");
  ASSERT_TRUE(FromStrinRepr(info->DefaultStringRepr, &c, String(130, u'z')));
  EXPECT_EQ(c.FLongueur, 128);

  // Written as a formatter string; a longer string read back is cut to the size.
  TMemoryStream flux;
  std::unique_ptr<TBinaryFormatter, void (*)(TBinaryFormatter*)> f{Creer<TBinaryFormatter>(nullptr, &flux, false),
                                                                     [](TBinaryFormatter* x) { x->Free(); }};
  TypeChaineCourte60 ecrit(u"Élodie");
  TSerialiseur_ serialiser = TypeInfo<TypeChaineCourte60>()->DefaultSerializer;
  serialiser(mSerialise, &ecrit, static_cast<IFormatter*>(f.get()));
  // A 90-unit string goes in as plain text, because a TypeChaineCourte60 could never write more
  // than 60 units itself.
  f->EcrireString(String(90, u'q'));
  flux.SetPosition(0);
  TypeChaineCourte60 lu, long60;
  serialiser(mDeserialise, &lu, static_cast<IFormatter*>(f.get()));
  serialiser(mDeserialise, &long60, static_cast<IFormatter*>(f.get()));
  EXPECT_EQ(lu.Texte(), S("Élodie"));
  EXPECT_EQ(long60.Texte(), String(60, u'q'));
}

TEST(ChaineCourteAnsi, LengthByteBeyondTheSizeRaises) {
  TypeChaineCourte31Ansi c(u"poste-12");
  EXPECT_EQ(c.Texte(), u"poste-12");
  c.Longueur = 32;
  try {
    c.Texte();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(),
              S("Une chaîne courte ANSI de taille 32 ne peut être traitée en tant que TypeChaineCourte31Ansi"));
  }
}

}  // namespace
