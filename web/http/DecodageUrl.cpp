/*
 * Turns percent-escaped URL text into plain text and takes single parameters out of a query. The
 * text goes to UTF-8 bytes, is unescaped byte by byte and is decoded once at the end, so a
 * character spread over several escapes, such as %C3%A9, comes out whole. Parameter values take
 * the same path once their plus signs are replaced.
 */
#include "web/http/DecodageUrl.h"

#include "foundation/support/String.h"

namespace {

int ValeurHexa(char AC) {
  if (AC >= '0' && AC <= '9') return AC - '0';
  if (AC >= 'a' && AC <= 'f') return AC - 'a' + 10;
  if (AC >= 'A' && AC <= 'F') return AC - 'A' + 10;
  return -1;
}

}  // namespace

std::string UrlUnescape(std::string_view AOctets, Cardinal AFlags) {
  std::string resultat;
  resultat.reserve(AOctets.size());
  for (std::size_t i = 0; i < AOctets.size(); ++i) {
    const char c = AOctets[i];
    if ((AFlags & URL_DONT_UNESCAPE_EXTRA_INFO) != 0 && (c == '?' || c == '#')) {
      resultat.append(AOctets.substr(i));
      break;
    }
    // Both digits must exist: in a text ending in %4 the % is copied as it stands.
    if (c == '%' && i + 2 < AOctets.size()) {
      const int fort = ValeurHexa(AOctets[i + 1]);
      const int faible = ValeurHexa(AOctets[i + 2]);
      if (fort >= 0 && faible >= 0) {
        resultat.push_back(static_cast<char>(fort * 16 + faible));
        i += 2;
        continue;
      }
    }
    resultat.push_back(c);
  }
  return resultat;
}

String DecoderUrl(std::u16string_view ATexte, Cardinal AFlags) {
  return Utf8Decode(UrlUnescape(Utf8Encode(ATexte), AFlags));
}

String DecoderParametreUrl(std::u16string_view ATexte) {
  // The plus signs go first: once unescaped, a %2B is itself a plus and would turn into a blank
  // too.
  return DecoderUrl(StringReplaceAll(ATexte, u"+", u"%20"));
}

void ExtraireParametreUrl(std::u16string_view ANom, String& ARequete, bool ADecoder, String& AValeur) {
  AValeur.clear();
  String cle = u"?" + String(ANom) + u"=";
  std::size_t debut = ARequete.find(cle);
  if (debut == String::npos) {
    cle[0] = u'&';
    debut = ARequete.find(cle);
  }
  if (debut == String::npos) return;
  const std::size_t debutValeur = debut + cle.size();
  const std::size_t fin = ARequete.find(u'&', debutValeur);
  if (fin == String::npos) {
    AValeur = ARequete.substr(debutValeur);
    ARequete.erase(debut);
  } else {
    AValeur = ARequete.substr(debutValeur, fin - debutValeur);
    // The separator before the name stays and the one after the value goes: taking a out of
    // ?a=1&b=2 leaves ?b=2.
    ARequete = ARequete.substr(0, debut + 1) + ARequete.substr(fin + 1);
  }
  if (ADecoder) AValeur = DecoderParametreUrl(AValeur);
}
