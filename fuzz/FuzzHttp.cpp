// libFuzzer target of the HTTP text routines: random bytes read as a date, a path, a multipart
// body with its boundary, form and URL parameters and a forwarded-for chain must end in a result
// or a conversion error, never in a crash or a sanitizer report. A normalised path never climbs
// above its root. The same bytes are read as an Accept-Encoding header (weights in order, the
// identity coding added unless named), a list of address ranges, and passed through the filters
// of client values (which keep only their class).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "web/compression/CompresseurHttp.h"
#include "web/http/DecodageUrl.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/routage/TraitementRequeteHttp.h"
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

  const auto formats = TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(texte);
  if (formats->Nombre() == 0) __builtin_trap();
  for (int i = 1; i < formats->Nombre(); ++i)
    if (formats->Element(i).Poids() > formats->Element(i - 1).Poids()) __builtin_trap();
  if (!formats->Contient(u"identity") && !formats->Contient(u"*")) __builtin_trap();

  TPlagesAdressesIp plages;
  const bool valides = plages.Initialiser(texte);
  if (valides && texte.find(u';') == String::npos && !texte.empty() && plages.Nombre() != 1) __builtin_trap();
  (void)plages.ContientTexte(nom);

  const auto garde = [](const String& AValeur, std::u16string_view AGardes) {
    for (char16_t c : AValeur)
      if (c != u'?' && AGardes.find(c) == std::u16string_view::npos && !(c >= u'0' && c <= u'9') &&
          !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
        __builtin_trap();
  };
  garde(TFiltreFailleXSS::AutoriserAlphabetique(texte, u"?"), u"");
  garde(TFiltreFailleXSS::FiltrerURIPourLog(texte, u"?"), u".\\");
  garde(TFiltreFailleXSS::FiltrePourParametreSecuriteClientServeur(texte, u"?"), u".;:_");
  for (char16_t c : TFiltreFailleXSS::FiltrerXForwardedForPourLog(texte, u"?"))
    if (c == u'<' || c == u'>' || c == u'"' || c == u'&' || c == u'\'') __builtin_trap();
  if (TFiltreFailleXSS::AutoriserAlphabetique(texte, u"?").size() != texte.size()) __builtin_trap();
  return 0;
}
