#pragma once
// Tables of SGML character entities in both directions, and the conversions between named,
// numeric and plain forms. Entity texts are kept whole ("&amp;").
#include <map>
#include <string_view>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

class TEncoding;

class TEntitesSgml : public TObject {
  DECLARE_CLASS(TEntitesSgml, TObject)

 public:
  // Holds "&quot;" (34), "&amp;" (38), "&lt;" (60) and "&gt;" (62).
  TEntitesSgml();

  // Adds or replaces the pair in both directions.
  void SetVal(Cardinal ACaractere, const String& AValeur);
  // The named entity of the character, else "&#" decimal code ";".
  String EntiteDuCaractere(Cardinal ACaractere) const;
  // False when the table does not hold the entity text.
  bool CodeDeLEntite(std::u16string_view AEntite, Cardinal& ACode) const;

  // Every named entity becomes "&#" decimal code ";"; numeric entities (decimal, or hexadecimal
  // after "$", "x" or "X", upper-case digits) stay. Raises EConvertError on an entity without its
  // ";", a number outside 0..65535, or a name the table does not hold.
  String RemplacerNomsEntitesParCodes(std::u16string_view AChaine) const;
  // Every numeric entity whose code has a name becomes that name (same errors).
  String RemplacerCodesEntitesParNoms(std::u16string_view AChaine) const;

 private:
  std::map<Cardinal, String> FDict;
  std::map<String, Cardinal, std::less<>> FRevDict;
};

// Adds "&apos;" (39).
class TEntitesXml : public TEntitesSgml {
  DECLARE_CLASS(TEntitesXml, TEntitesSgml)

 public:
  TEntitesXml();
};

// The 252 named character entities of HTML 4: Latin-1 (160 to 255), the Greek letters, the
// punctuation, letter-like, arrow, mathematical and technical symbols, the lozenge and card suits,
// and the special characters (ligatures, quotes, dashes, spaces and joiners, euro...).
class TEntitesHtml : public TEntitesSgml {
  DECLARE_CLASS(TEntitesHtml, TEntitesSgml)

 public:
  TEntitesHtml();
};

// The shared HTML table (made on first use, never changed).
const TEntitesSgml& EntitesHtmlParDefaut();

// Named entities to characters; with AGarderAscii the codes below 128 stay as entities (named when
// the table has a name for them). Raises as RemplacerNomsEntitesParCodes.
String DecoderEntites(std::u16string_view AChaine, const TEntitesSgml& AEntites, bool AGarderAscii);

// Every character of S that the encoding cannot hold becomes its entity.
String RemplacerCaracteresNonEncodables(std::u16string_view S, const TEncoding* AEncodage, const TEntitesSgml& AEntites);
