/*
 * Answers exchanges with a text held in memory. The text is read from an embedded resource and
 * decoded once, at construction, and ComposerReponse then hands the same FReponse to the exchange
 * at each call. The WSDL variant first works out the host from the exchange and sends the text
 * that InsererHoteWsdl makes with it.
 */
#include "web/traitements/TraitementRequeteWsdl.h"

#include "foundation/support/Encodage.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "web/serveur/ConnexionHttp.h"
#include "web/soap/HoteWsdl.h"

namespace {

String TexteRessource(const String& ANom) {
  const std::optional<std::string_view> octets = TRessourcesEmbarquees::Chercher(ANom);
  if (!octets) throw ERessourceIntrouvable(u"Ressource introuvable : %s", {ANom});
  std::string_view o = *octets;
  const TEncoding* encodage = TEncoding::Default();
  if (o.starts_with("\xEF\xBB\xBF")) {
    encodage = TEncoding::UTF8();
    // Dropping the three bytes of the mark keeps it from being decoded into a first character of
    // the text.
    o.remove_prefix(3);
  } else if (o.starts_with("\xFF\xFE")) {
    encodage = TEncoding::Unicode();
    o.remove_prefix(2);
  } else if (o.starts_with("\xFE\xFF")) {
    encodage = TEncoding::BigEndianUnicode();
    o.remove_prefix(2);
  }
  return encodage->GetString(o);
}

}  // namespace

void TTraitementRequeteHttpAvecReponsePrechargee::ComposerReponse(IConnexionHttp* AConnexion) { AConnexion->SetReponse(FReponse); }

TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource::TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource(
    const String& ANomRessource)
    : TTraitementRequeteHttpAvecReponsePrechargee(TexteRessource(ANomRessource)) {}

void TTraitementRequeteWsdl::ComposerReponse(IConnexionHttp* AConnexion) {
  const String hote = HoteWsdl(AConnexion->GetEnteteConnu(HttpHeaderHost), AConnexion->GetIpLocale(), AConnexion->GetPortLocal());
  AConnexion->SetReponse(InsererHoteWsdl(FReponse, hote));
  AConnexion->SetTypeContenu(u"text/xml");
  AConnexion->SetJeuCaracteres(u"utf-8");
}
