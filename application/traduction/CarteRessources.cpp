/*
 * Turns the program's registered resource strings into the text of a resource map, and reads such
 * a text back. The writer emits one define line per identifier, then a string table in the same
 * order with escaped values; the reader walks the define lines and hands its callback each name,
 * its identifier and a function that fetches the value on demand. Escaping and reading back are
 * inverses and must change together. Lookups between names and identifiers rest on the table of
 * identifiers, whose numbering goes down from 65535.
 */
#include "application/traduction/CarteRessources.h"

#include <map>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

namespace {

const std::map<String, Integer, std::less<>>& ParNom() {
  // Built once, on the first call, then only read. The transparent comparison lets a view be
  // looked up without making a String. If a name came twice, emplace would keep its first
  // identifier.
  static const std::map<String, Integer, std::less<>> table = [] {
    std::map<String, Integer, std::less<>> t;
    for (const TIdentifiantRessource& r : IdentifiantsRessources()) t.emplace(r.Nom, r.Id);
    return t;
  }();
  return table;
}

int ChiffreHexa(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value starting at APos (just after the opening quote) up to the closing quote; APos ends
// after it.
String LireValeur(std::u16string_view ATexte, std::size_t& APos) {
  String v;
  std::size_t i = APos;
  while (i < ATexte.size() && ATexte[i] != u'"') {
    char16_t c = ATexte[i++];
    // A backslash that is the last character of the text has nothing to escape and is kept as it
    // is.
    if (c != u'\\' || i >= ATexte.size()) {
      v += c;
      continue;
    }
    c = ATexte[i++];
    if (c == u'r') {
      v += u'\r';
    } else if (c == u'n') {
      v += u'\n';
    } else if (c == u't') {
      v += u'\t';
    } else if (c == u'x' && i + 4 <= ATexte.size() && ChiffreHexa(ATexte[i]) >= 0 && ChiffreHexa(ATexte[i + 1]) >= 0 &&
               ChiffreHexa(ATexte[i + 2]) >= 0 && ChiffreHexa(ATexte[i + 3]) >= 0) {
      // Exactly four digits make one UTF-16 unit: \x00E9 gives 0x00E9, é. With fewer than four
      // valid digits the branch below keeps just the x.
      v += static_cast<char16_t>(ChiffreHexa(ATexte[i]) << 12 | ChiffreHexa(ATexte[i + 1]) << 8 |
                                 ChiffreHexa(ATexte[i + 2]) << 4 | ChiffreHexa(ATexte[i + 3]));
      i += 4;
    } else {
      v += c;
    }
  }
  // Without a closing quote the value runs to the end of the text, and APos stays there instead of
  // passing it.
  APos = i < ATexte.size() ? i + 1 : i;
  return v;
}

}  // namespace

Integer IdentifiantDeRessource(std::u16string_view ANom) {
  auto it = ParNom().find(ANom);
  return it == ParNom().end() ? 0 : it->second;
}

String NomDeRessource(Integer AId) {
  const auto& t = IdentifiantsRessources();
  // The table runs from 65535 down without gaps.
  if (t.empty() || AId > 65535 || AId <= 65535 - static_cast<Integer>(t.size())) return String();
  // With three entries the valid identifiers are 65535, 65534 and 65533: 65534 gives index 1,
  // while 65532 is refused above because it equals 65535 - 3.
  return t[static_cast<std::size_t>(65535 - AId)].Nom;
}

String EchapperValeurCarte(std::u16string_view AValeur) {
  String r;
  r.reserve(AValeur.size());
  for (char16_t c : AValeur) {
    if (c == u'\r') {
      r += u"\\r";
    } else if (c == u'\n') {
      r += u"\\n";
    } else if (c == u'\t') {
      r += u"\\t";
    } else if (c == u'\\' || c == u'"') {
      r += u'\\';
      r += c;
    } else if (c < 0x20 || c >= 0x7F) {
      // The result holds only printable ASCII, so it does not depend on the encoding of the file.
      // The width is fixed at four because LireValeur takes four digits: a digit that follows in
      // the text is not swallowed.
      r += u"\\x" + IntToHex(c, 4);
    } else {
      r += c;
    }
  }
  return r;
}

String TexteCarteRessources() {
  String t;
  for (const TIdentifiantRessource& r : IdentifiantsRessources())
    t += u"#define " + String(r.Nom) + u" " + IntToStr(r.Id) + u"\r\n";
  t += u"\r\nSTRINGTABLE\r\nBEGIN\r\n";
  for (const TIdentifiantRessource& r : IdentifiantsRessources()) {
    // An identifier without a program string still gets its line, with an empty value. The tabs,
    // comma and L" written here are what LireCarteRessources searches for, character by character.
    const TResourceString* rs = ChercherChaineRessource(r.Nom);
    t += u"\t" + String(r.Nom) + u",\tL\"" + EchapperValeurCarte(rs != nullptr ? rs->Original() : u"") + u"\"\r\n";
  }
  t += u"END\r\n";
  return t;
}

std::vector<std::pair<String, String>> ChainesDuProgramme(std::vector<String>& AErreurs) {
  for (const TResourceString* rs : ListeChainesRessources()) {
    const TResourceString* premiere = ChercherChaineRessource(rs->Nom());
    // Several strings may share a name as long as their texts are equal. The identifier is checked
    // only for the string the lookup returns, so a missing one is reported once per name.
    if (premiere != rs) {
      if (premiere != nullptr && std::u16string_view(premiere->Original()) != rs->Original())
        AErreurs.push_back(String(rs->Nom()) + u" : deux textes différents pour un même nom");
    } else if (IdentifiantDeRessource(rs->Nom()) == 0) {
      AErreurs.push_back(String(rs->Nom()) + u" : chaîne de ressource sans identifiant");
    }
  }
  std::vector<std::pair<String, String>> chaines;
  for (const TIdentifiantRessource& r : IdentifiantsRessources())
    if (const TResourceString* rs = ChercherChaineRessource(r.Nom)) chaines.emplace_back(r.Nom, rs->Original());
  return chaines;
}

void LireCarteRessources(std::u16string_view ATexte, const TDefinitionCarte& ADefinition) {
  static constexpr std::u16string_view kDefine = u"#define ";
  // It moves only when a value is read, which keeps each search short when both parts of the map
  // have the same order. An entry placed before the last value read is not found and gives an
  // empty value.
  std::size_t recherche = 0;  // where the next value search starts
  std::size_t ligne = 0;
  while (ligne < ATexte.size()) {
    std::size_t fin = ATexte.find(u'\n', ligne);
    if (fin == std::u16string_view::npos) fin = ATexte.size();
    std::u16string_view l = ATexte.substr(ligne, fin - ligne);
    ligne = fin + 1;
    if (!l.empty() && l.back() == u'\r') l.remove_suffix(1);
    if (l.substr(0, kDefine.size()) != kDefine) continue;
    l.remove_prefix(kDefine.size());
    const std::size_t espace = l.find(u' ');
    if (espace == std::u16string_view::npos || espace == 0) continue;
    Integer id = 0;
    // Defines whose value is not a number from 1 to 65535 are skipped, as are other lines.
    // "#define NOM 65535" leaves "NOM 65535", cut at position 3.
    if (!TryStrToInt(Trim(l.substr(espace + 1)), id) || id <= 0 || id > 65535) continue;
    const String nom(l.substr(0, espace));
    // The value function refers to local variables of this loop, so the callback must use it
    // before returning and not keep it.
    ADefinition(nom, id, [&]() -> String {
      const String entree = u"\t" + nom + u",\tL\"";
      const std::size_t p = ATexte.find(entree, recherche);
      if (p == std::u16string_view::npos) return String();
      std::size_t pos = p + entree.size();
      String v = LireValeur(ATexte, pos);
      recherche = pos;
      return v;
    });
  }
}
