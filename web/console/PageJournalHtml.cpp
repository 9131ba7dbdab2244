#include "web/console/PageJournalHtml.h"

#include <algorithm>

#include "foundation/support/Exception.h"
#include "platform/xslt/XsltTransform.h"
#include "web/compression/CompresseurHttp.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// The weight the Accept list gives AType ("text/xml"): its own entry, else its family's "text/*",
// else "*/*"; 0 when none names it. The list is read with the same bounds as Accept-Encoding.
double Poids(const TListeFormatsCompressionHttp& AListe, const String& AType) {
  const String famille = AType.substr(0, AType.find(u'/')) + u"/*";
  double poids[3] = {-1, -1, -1};
  for (int i = 0; i < AListe.Nombre(); ++i) {
    const TFormatCompressionHttp& entree = AListe.Element(i);
    const int rang = SameText(entree.Nom(), AType) ? 0 : SameText(entree.Nom(), famille) ? 1 : entree.Nom() == u"*/*" ? 2 : -1;
    if (rang >= 0 && poids[rang] < 0) poids[rang] = entree.Poids();
  }
  for (double p : poids)
    if (p >= 0) return p;
  return 0;
}

}  // namespace

bool XmlBrutDemande(IConnexionHttp* AConnexion) {
  if (SameText(AConnexion->GetParametre(u"f"), u"xml")) return true;
  const String accept = AConnexion->GetAccept();
  if (accept.empty()) return true;
  const auto liste = TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(accept);
  return Poids(*liste, u"text/html") <= std::max(Poids(*liste, u"text/xml"), Poids(*liste, u"application/xml"));
}

std::string JournalEnHtml(std::string_view AJournal, std::string_view AFeuilleStyle, const String& ARacine) {
  try {
    return XsltTransform(AJournal, AFeuilleStyle, {{"racine", Utf8Encode(ARacine)}});
  } catch (const XsltError& e) {
    throw Exception(Utf8Decode(e.what()));
  }
}
