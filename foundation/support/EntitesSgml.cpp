/*
 * Converts SGML entities between their named, numeric and plain forms, from a table kept as two
 * maps, code to name and name to code. The scans share two helpers, Terminer to find the ';' and
 * CodeNumerique to check the number, and both raise on bad input, so no half-converted text is
 * returned. DecoderEntites works in stages: names to codes, codes to characters, then back to
 * names for the codes it keeps. RemplacerCaracteresNonEncodables goes the other way, using a round
 * trip to find what an encoding cannot hold.
 */
#include "foundation/support/EntitesSgml.h"

#include <set>

#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(EntiteSgml_RS_EntiteNonTerminee_SD,
               u"Une entité n'est pas terminée dans la chaîne '%0:s' à la position %1:d");
RESOURCESTRING(EntiteSgml_RS_EntiteHorsBorne_SSD, u"L'entité '&#%0:s;' est invalide, chaîne '%1:s', position %2:d");
RESOURCESTRING(EntiteSgml_RS_EntiteInconnue_S, u"L'entité '%s' est inconnue");

namespace {

// The code of the text between "&#" and ";": decimal, or hexadecimal after "$", "x" or "X" with
// upper-case digits; false outside 0..65535.
bool LireCode(std::u16string_view ATexte, Cardinal& ACode) {
  // "65" and "x41" both give 65. A prefix alone, an empty text and lower-case hexadecimal digits
  // are refused.
  unsigned base = 10;
  if (!ATexte.empty() && (ATexte[0] == u'$' || ATexte[0] == u'x' || ATexte[0] == u'X')) {
    base = 16;
    ATexte.remove_prefix(1);
  }
  if (ATexte.empty()) return false;
  Cardinal v = 0;
  for (char16_t c : ATexte) {
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    v = v * base + d;
    // Tested after each digit, so v cannot overflow however long the number is: it is at most
    // 65535 * 16 + 15 = 1048575 here.
    if (v > 0xFFFF) return false;
  }
  ACode = v;
  return true;
}

struct Entite {
  size_t Debut;  // the "&"
  size_t Fin;    // the ";"
};

Entite Terminer(std::u16string_view AChaine, size_t ADebut) {
  // Takes the first ';' after the '&', whatever lies between: in "a & b;" the entity is "& b;",
  // which is then looked up as a name.
  const size_t fin = AChaine.find(u';', ADebut + 1);
  if (fin == std::u16string_view::npos) {
    throw EConvertError(EntiteSgml_RS_EntiteNonTerminee_SD, {AChaine, static_cast<Integer>(ADebut + 1)});
  }
  return {ADebut, fin};
}

Cardinal CodeNumerique(std::u16string_view AChaine, const Entite& AEntite) {
  // AEntite must start with "&#": the 2 skips it, and the ';' is left out. For "&#;" the length is
  // 0 and LireCode refuses it.
  const std::u16string_view nombre = AChaine.substr(AEntite.Debut + 2, AEntite.Fin - AEntite.Debut - 2);
  Cardinal code;
  if (!LireCode(nombre, code)) {
    throw EConvertError(EntiteSgml_RS_EntiteHorsBorne_SSD, {nombre, AChaine, static_cast<Integer>(AEntite.Debut + 1)});
  }
  return code;
}

String EntiteNumerique(Cardinal ACode) { return u"&#" + UIntToStr(ACode) + u";"; }

}  // namespace

TEntitesSgml::TEntitesSgml() {
  SetVal(34, u"&quot;");
  SetVal(38, u"&amp;");
  SetVal(60, u"&lt;");
  SetVal(62, u"&gt;");
}

void TEntitesSgml::SetVal(Cardinal ACaractere, const String& AValeur) {
  FDict[ACaractere] = AValeur;
  FRevDict[AValeur] = ACaractere;
}

String TEntitesSgml::EntiteDuCaractere(Cardinal ACaractere) const {
  auto it = FDict.find(ACaractere);
  return it != FDict.end() ? it->second : EntiteNumerique(ACaractere);
}

bool TEntitesSgml::CodeDeLEntite(std::u16string_view AEntite, Cardinal& ACode) const {
  // The map's std::less<> lets the view be searched without building a String. The match is
  // case-sensitive: "&Eacute;" and "&eacute;" are two names.
  auto it = FRevDict.find(AEntite);
  if (it == FRevDict.end()) return false;
  ACode = it->second;
  return true;
}

String TEntitesSgml::RemplacerNomsEntitesParCodes(std::u16string_view AChaine) const {
  String r;
  size_t pos = 0;
  for (;;) {
    // "a&lt;b" gives "a&#60;b": the text before the entity is copied, then its replacement, and
    // the scan resumes after the ';'.
    const size_t et = AChaine.find(u'&', pos);
    if (et == std::u16string_view::npos) break;
    const Entite e = Terminer(AChaine, et);
    r.append(AChaine.substr(pos, et - pos));
    if (et + 1 < AChaine.size() && AChaine[et + 1] == u'#') {
      // The value is dropped; the call is there for the error it raises on a bad number, which
      // lets DecoderEntites count on checked entities.
      CodeNumerique(AChaine, e);
      r.append(AChaine.substr(et, e.Fin - et + 1));
    } else {
      const std::u16string_view nom = AChaine.substr(et, e.Fin - et + 1);
      Cardinal code;
      if (!CodeDeLEntite(nom, code)) throw EConvertError(EntiteSgml_RS_EntiteInconnue_S, {nom});
      r += EntiteNumerique(code);
    }
    pos = e.Fin + 1;
  }
  r.append(AChaine.substr(pos));
  return r;
}

String TEntitesSgml::RemplacerCodesEntitesParNoms(std::u16string_view AChaine) const {
  String r;
  size_t pos = 0;
  for (;;) {
    // Looks for "&#" and not '&', so named entities and bare ampersands pass through untouched.
    const size_t et = AChaine.find(u"&#", pos);
    if (et == std::u16string_view::npos) break;
    const Entite e = Terminer(AChaine, et);
    const Cardinal code = CodeNumerique(AChaine, e);
    r.append(AChaine.substr(pos, et - pos));
    auto it = FDict.find(code);
    // "&#x3C;" gives "&lt;", while a code without a name keeps its own spelling, hexadecimal
    // included.
    if (it != FDict.end()) r += it->second;
    else r.append(AChaine.substr(et, e.Fin - et + 1));
    pos = e.Fin + 1;
  }
  r.append(AChaine.substr(pos));
  return r;
}

TEntitesXml::TEntitesXml() { SetVal(39, u"&apos;"); }

TEntitesHtml::TEntitesHtml() {
  // The place in this list is the code: entry i names 160 + i, so "eacute" at 73 is 233. Adding,
  // removing or moving a name shifts the codes of others, and the loop below counts on exactly 96.
  static constexpr const char16_t* Latin1[] = {
      u"nbsp", u"iexcl", u"cent", u"pound", u"curren", u"yen", u"brvbar", u"sect",
      u"uml", u"copy", u"ordf", u"laquo", u"not", u"shy", u"reg", u"macr",
      u"deg", u"plusmn", u"sup2", u"sup3", u"acute", u"micro", u"para", u"middot",
      u"cedil", u"sup1", u"ordm", u"raquo", u"frac14", u"frac12", u"frac34", u"iquest",
      u"Agrave", u"Aacute", u"Acirc", u"Atilde", u"Auml", u"Aring", u"AElig", u"Ccedil",
      u"Egrave", u"Eacute", u"Ecirc", u"Euml", u"Igrave", u"Iacute", u"Icirc", u"Iuml",
      u"ETH", u"Ntilde", u"Ograve", u"Oacute", u"Ocirc", u"Otilde", u"Ouml", u"times",
      u"Oslash", u"Ugrave", u"Uacute", u"Ucirc", u"Uuml", u"Yacute", u"THORN", u"szlig",
      u"agrave", u"aacute", u"acirc", u"atilde", u"auml", u"aring", u"aelig", u"ccedil",
      u"egrave", u"eacute", u"ecirc", u"euml", u"igrave", u"iacute", u"icirc", u"iuml",
      u"eth", u"ntilde", u"ograve", u"oacute", u"ocirc", u"otilde", u"ouml", u"divide",
      u"oslash", u"ugrave", u"uacute", u"ucirc", u"uuml", u"yacute", u"thorn", u"yuml",
  };
  for (Cardinal i = 0; i < 96; ++i) SetVal(160 + i, String(u"&") + Latin1[i] + u";");
  // These codes have gaps, so each is written beside its name. "&apos;" is not in this table, and
  // decoding it with this table raises an error.
  static constexpr struct {
    Cardinal Code;
    const char16_t* Nom;
  } Autres[] = {
      {338, u"OElig"}, {339, u"oelig"}, {352, u"Scaron"}, {353, u"scaron"},
      {376, u"Yuml"}, {402, u"fnof"}, {710, u"circ"}, {732, u"tilde"},
      {8211, u"ndash"}, {8212, u"mdash"}, {8216, u"lsquo"}, {8217, u"rsquo"},
      {8218, u"sbquo"}, {8220, u"ldquo"}, {8221, u"rdquo"}, {8222, u"bdquo"},
      {8224, u"dagger"}, {8225, u"Dagger"}, {8226, u"bull"}, {8230, u"hellip"},
      {8240, u"permil"}, {8249, u"lsaquo"}, {8250, u"rsaquo"}, {8364, u"euro"},
      {8482, u"trade"},
      // Greek letters.
      {913, u"Alpha"}, {914, u"Beta"}, {915, u"Gamma"}, {916, u"Delta"}, {917, u"Epsilon"}, {918, u"Zeta"},
      {919, u"Eta"}, {920, u"Theta"}, {921, u"Iota"}, {922, u"Kappa"}, {923, u"Lambda"}, {924, u"Mu"},
      {925, u"Nu"}, {926, u"Xi"}, {927, u"Omicron"}, {928, u"Pi"}, {929, u"Rho"}, {931, u"Sigma"},
      {932, u"Tau"}, {933, u"Upsilon"}, {934, u"Phi"}, {935, u"Chi"}, {936, u"Psi"}, {937, u"Omega"},
      {945, u"alpha"}, {946, u"beta"}, {947, u"gamma"}, {948, u"delta"}, {949, u"epsilon"}, {950, u"zeta"},
      {951, u"eta"}, {952, u"theta"}, {953, u"iota"}, {954, u"kappa"}, {955, u"lambda"}, {956, u"mu"},
      {957, u"nu"}, {958, u"xi"}, {959, u"omicron"}, {960, u"pi"}, {961, u"rho"}, {962, u"sigmaf"},
      {963, u"sigma"}, {964, u"tau"}, {965, u"upsilon"}, {966, u"phi"}, {967, u"chi"}, {968, u"psi"},
      {969, u"omega"}, {977, u"thetasym"}, {978, u"upsih"}, {982, u"piv"},
      // Spaces and joiners, general punctuation, letter-like symbols.
      {8194, u"ensp"}, {8195, u"emsp"}, {8201, u"thinsp"}, {8204, u"zwnj"}, {8205, u"zwj"}, {8206, u"lrm"},
      {8207, u"rlm"}, {8242, u"prime"}, {8243, u"Prime"}, {8254, u"oline"}, {8260, u"frasl"},
      {8465, u"image"}, {8472, u"weierp"}, {8476, u"real"}, {8501, u"alefsym"},
      // Arrows.
      {8592, u"larr"}, {8593, u"uarr"}, {8594, u"rarr"}, {8595, u"darr"}, {8596, u"harr"}, {8629, u"crarr"},
      {8656, u"lArr"}, {8657, u"uArr"}, {8658, u"rArr"}, {8659, u"dArr"}, {8660, u"hArr"},
      // Mathematical operators.
      {8704, u"forall"}, {8706, u"part"}, {8707, u"exist"}, {8709, u"empty"}, {8711, u"nabla"}, {8712, u"isin"},
      {8713, u"notin"}, {8715, u"ni"}, {8719, u"prod"}, {8721, u"sum"}, {8722, u"minus"}, {8727, u"lowast"},
      {8730, u"radic"}, {8733, u"prop"}, {8734, u"infin"}, {8736, u"ang"}, {8743, u"and"}, {8744, u"or"},
      {8745, u"cap"}, {8746, u"cup"}, {8747, u"int"}, {8756, u"there4"}, {8764, u"sim"}, {8773, u"cong"},
      {8776, u"asymp"}, {8800, u"ne"}, {8801, u"equiv"}, {8804, u"le"}, {8805, u"ge"}, {8834, u"sub"},
      {8835, u"sup"}, {8836, u"nsub"}, {8838, u"sube"}, {8839, u"supe"}, {8853, u"oplus"}, {8855, u"otimes"},
      {8869, u"perp"}, {8901, u"sdot"},
      // Technical symbols, the lozenge and the card suits.
      {8968, u"lceil"}, {8969, u"rceil"}, {8970, u"lfloor"}, {8971, u"rfloor"}, {9001, u"lang"}, {9002, u"rang"},
      {9674, u"loz"}, {9824, u"spades"}, {9827, u"clubs"}, {9829, u"hearts"}, {9830, u"diams"},
  };
  for (const auto& a : Autres) SetVal(a.Code, String(u"&") + a.Nom + u";");
}

const TEntitesSgml& EntitesHtmlParDefaut() {
  static const TEntitesHtml table;
  return table;
}

String DecoderEntites(std::u16string_view AChaine, const TEntitesSgml& AEntites, bool AGarderAscii) {
  // Goes through numbers first so that one loop handles both forms, and an unknown name or a bad
  // number is raised before a character is decoded.
  const String numerique = AEntites.RemplacerNomsEntitesParCodes(AChaine);
  // Every "&" now opens a checked numeric entity.
  String r;
  bool gardees = false;
  size_t pos = 0;
  for (;;) {
    // Decoded characters go to r and this loop does not read them again, so "&amp;lt;" gives the
    // text "&lt;" and not '<'.
    const size_t et = numerique.find(u"&#", pos);
    if (et == String::npos) break;
    const Entite e = Terminer(numerique, et);
    const Cardinal code = CodeNumerique(numerique, e);
    r.append(numerique, pos, et - pos);
    if (AGarderAscii && code < 128) {
      r.append(numerique, et, e.Fin - et + 1);
      gardees = true;
    } else {
      // CodeNumerique refuses codes above 65535, so one UTF-16 unit is enough.
      r.push_back(static_cast<char16_t>(code));
    }
    pos = e.Fin + 1;
  }
  r.append(numerique, pos);
  // With "&lt;&eacute;" and AGarderAscii, r is "&#60;é" and this gives "&lt;é". Every '&' in r
  // then opens a kept entity, as 38 is itself below 128. With none kept the pass is skipped: a
  // decoded '&' standing before a '#' would be taken for a new entity.
  return gardees ? AEntites.RemplacerCodesEntitesParNoms(r) : r;
}

String RemplacerCaracteresNonEncodables(std::u16string_view S, const TEncoding* AEncodage, const TEntitesSgml& AEntites) {
  String r(S);
  std::set<Cardinal> faits;
  for (;;) {
    // Each turn finds the first character changed by the round trip and replaces all its
    // occurrences. "a€b€" in US-ASCII comes back as "a?b?": the first difference is at 1, code
    // 8364, and the HTML table makes it "a&euro;b&euro;", which the next turn finds unchanged. A
    // letter that only loses its accent counts as changed too.
    const String converti = ConvertirParEncodage(r, AEncodage);
    if (converti == r) break;
    size_t i = 0;
    while (i < r.size() && i < converti.size() && r[i] == converti[i]) ++i;
    if (i >= r.size()) break;
    // The whole character, a surrogate pair included.
    Cardinal code = r[i];
    size_t longueur = 1;
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < r.size() && r[i + 1] >= 0xDC00 && r[i + 1] <= 0xDFFF) {
      // For U+1F600, held as D83D DE00, this is 0x10000 + (0x3D << 10) + 0x200.
      code = 0x10000 + ((code - 0xD800) << 10) + (r[i + 1] - 0xDC00);
      longueur = 2;
    }
    // An encoding that cannot hold the entity text itself would loop for ever.
    if (!faits.insert(code).second) break;
    const String caractere = r.substr(i, longueur);
    r = StringReplaceAll(r, caractere, AEntites.EntiteDuCaractere(code));
  }
  return r;
}
