// libFuzzer target of the HTTP text routines: random bytes read as a date, a path, a multipart
// body with its boundary, form and URL parameters and a forwarded-for chain must end in a result
// or a conversion error, never in a crash or a sanitizer report. A normalised path never climbs
// above its root.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "web/http/DecodageUrl.h"
#include "web/http/UtilitaireConnexionHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view octets(reinterpret_cast<const char*>(AData), ASize);
  // The first line is the boundary or the name; the rest the body.
  const std::size_t finLigne = octets.find('\n');
  const std::string_view tete = octets.substr(0, finLigne);
  const std::string_view reste = finLigne == std::string_view::npos ? std::string_view() : octets.substr(finLigne + 1);
  const String texte = Utf8Decode(octets);
  const String nom = Utf8Decode(tete);

  try {
    (void)TUtilitaireConnexionHttp::RFC1123_StrToDate(texte);
  } catch (const EConvertError&) {
  }
  const String chemin = TUtilitaireConnexionHttp::AbsolutisePath(texte);
  if (chemin.find(u"/../") != String::npos || chemin.starts_with(u"../") || chemin.ends_with(u"/.."))
    __builtin_trap();

  std::string valeur;
  String fichier;
  TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(nom, tete, valeur, fichier, reste);
  if (valeur.size() > reste.size()) __builtin_trap();

  String parametre;
  TUtilitaireConnexionHttp::ExtraireParametreHttp(Utf8Decode(reste), nom, parametre);
  String requete = Utf8Decode(reste);
  const std::size_t avant = requete.size();
  ExtraireParametreUrl(nom, requete, true, parametre);
  if (requete.size() > avant) __builtin_trap();
  (void)DecoderUrl(texte, URL_DONT_UNESCAPE_EXTRA_INFO);
  if (UrlUnescape(octets).size() > octets.size()) __builtin_trap();
  (void)TUtilitaireConnexionHttp::ExtraireChaineProxy(nom, Utf8Decode(reste));
  return 0;
}
