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

TEST(EntitesSgml, TheHtmlTableHoldsTheEntitiesOfEveryFamily) {
  const TEntitesHtml html;
  const struct {
    const char16_t* Nom;
    Cardinal Code;
  } cas[] = {
      {u"&quot;", 34},    {u"&nbsp;", 160},    {u"&yuml;", 255},   {u"&OElig;", 338},  {u"&fnof;", 402},
      {u"&Alpha;", 913},  {u"&Omega;", 937},   {u"&sigmaf;", 962}, {u"&piv;", 982},    {u"&ensp;", 8194},
      {u"&zwj;", 8205},   {u"&rlm;", 8207},    {u"&Prime;", 8243}, {u"&frasl;", 8260}, {u"&weierp;", 8472},
      {u"&alefsym;", 8501}, {u"&crarr;", 8629}, {u"&hArr;", 8660}, {u"&forall;", 8704}, {u"&sdot;", 8901},
      {u"&lceil;", 8968}, {u"&rang;", 9002},   {u"&loz;", 9674},   {u"&spades;", 9824}, {u"&diams;", 9830},
      {u"&euro;", 8364},
  };
  for (const auto& c : cas) {
    Cardinal code = 0;
    EXPECT_TRUE(html.CodeDeLEntite(c.Nom, code)) << String(c.Nom).size();
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(html.EntiteDuCaractere(c.Code), c.Nom);
  }
  // Names are case-sensitive: "&Alpha;" and "&alpha;" are two letters, "&ALPHA;" none.
  Cardinal code = 0;
  EXPECT_FALSE(html.CodeDeLEntite(u"&ALPHA;", code));
  EXPECT_EQ(DecoderEntites(u"&alpha;&Alpha;&hearts;", html, false), u"αΑ♥");
}
