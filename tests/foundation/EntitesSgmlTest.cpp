#include <gtest/gtest.h>

#include "foundation/support/Encodage.h"
#include "foundation/support/EntitesSgml.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

namespace {

String MessageDe(const TEntitesSgml& AEntites, const char16_t* ATexte) {
  try {
    AEntites.RemplacerNomsEntitesParCodes(ATexte);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"(pas d'erreur)";
}

TEST(EntitesSgml, TablesBothWays) {
  TEntitesSgml sgml;
  TEntitesXml xml;
  EXPECT_EQ(sgml.EntiteDuCaractere(233), u"&#233;");
  EXPECT_EQ(sgml.EntiteDuCaractere(39), u"&#39;");
  EXPECT_EQ(xml.EntiteDuCaractere(39), u"&apos;");
  EXPECT_EQ(xml.EntiteDuCaractere(38), u"&amp;");
  Cardinal code = 0;
  EXPECT_TRUE(sgml.CodeDeLEntite(u"&lt;", code));
  EXPECT_EQ(code, 60u);
  EXPECT_FALSE(sgml.CodeDeLEntite(u"&apos;", code));
  sgml.SetVal(233, u"&eacute;");
  EXPECT_EQ(sgml.EntiteDuCaractere(233), u"&eacute;");
  EXPECT_EQ(sgml.RemplacerNomsEntitesParCodes(u"&eacute;t&eacute;"), u"&#233;t&#233;");
  EXPECT_TRUE(xml.Is<TEntitesSgml>());
}

TEST(EntitesSgml, NamesToCodesAndBack) {
  TEntitesSgml e;
  EXPECT_EQ(e.RemplacerNomsEntitesParCodes(u"a &lt; b"), u"a &#60; b");
  EXPECT_EQ(e.RemplacerNomsEntitesParCodes(u"&#233;&#x41;&#$FF; sans"), u"&#233;&#x41;&#$FF; sans");
  EXPECT_EQ(e.RemplacerCodesEntitesParNoms(u"&#60;&#233;&#x26;"), u"&lt;&#233;&amp;");

  EXPECT_EQ(MessageDe(e, u"x &foo; y"), S("L'entité '&foo;' est inconnue"));
  EXPECT_EQ(MessageDe(e, u"x & y"), S("Une entité n'est pas terminée dans la chaîne 'x & y' à la position 3"));
  EXPECT_EQ(MessageDe(e, u"&#70000;"), S("L'entité '&#70000;' est invalide, chaîne '&#70000;', position 1"));
  EXPECT_EQ(MessageDe(e, u"a&#;"), S("L'entité '&#;' est invalide, chaîne 'a&#;', position 2"));
  EXPECT_EQ(MessageDe(e, u"&#-1;"), S("L'entité '&#-1;' est invalide, chaîne '&#-1;', position 1"));
  EXPECT_EQ(MessageDe(e, u"&#xff;"), S("L'entité '&#xff;' est invalide, chaîne '&#xff;', position 1"));
  EXPECT_EQ(MessageDe(e, u"&#99999999999999999999;").substr(0, 9), S("L'entité "));
  EXPECT_THROW(e.RemplacerCodesEntitesParNoms(u"a &#60"), EConvertError);
}

TEST(EntitesSgml, DecoderEntites) {
  TEntitesSgml e;
  EXPECT_EQ(DecoderEntites(u"&lt;&#233;", e, true), S("&lt;é"));
  EXPECT_EQ(DecoderEntites(u"&lt;&#233;", e, false), S("<é"));
  EXPECT_EQ(DecoderEntites(u"&#38;&#65;&#xE9;x", e, true), S("&amp;&#65;éx"));
  EXPECT_EQ(DecoderEntites(u"sans entité", e, false), S("sans entité"));
  EXPECT_THROW(DecoderEntites(u"a & b", e, false), EConvertError);
}

TEST(EntitesSgml, NonEncodableCharactersBecomeEntities) {
  TEntitesSgml e;
  EXPECT_EQ(RemplacerCaracteresNonEncodables(S("coût"), TEncoding::ASCII(), e), u"co&#251;t");
  EXPECT_EQ(RemplacerCaracteresNonEncodables(S("é é € 😀"), TEncoding::ASCII(), e), u"&#233; &#233; &#8364; &#128512;");
  EXPECT_EQ(RemplacerCaracteresNonEncodables(S("é €"), TEncoding::ANSI(), e), S("é €"));
  e.SetVal(8364, u"&euro;");
  EXPECT_EQ(RemplacerCaracteresNonEncodables(S("5 €"), TEncoding::ASCII(), e), u"5 &euro;");
}

}  // namespace
