/*
 * Hands a finished report document to the secondary-thread HTTP service as an XML POST, and
 * ignores how it ends.
 */
#include "application/rapports/ServiceRapportErreur.h"

String TServiceRapportErreur::EnteteContenu() { return u"Content-Type: application/xml; charset=\"utf-8\""; }

// Only the address, document, header and verb go to the base class. The product, version and error
// values are kept for the accessors and add nothing to the request.
TServiceRapportErreur::TServiceRapportErreur(const String& AUrl, TBytes ADocument, String ANomProduit,
                                             String ANomComposant, String APaysDistrib, TypeVersion AVersion,
                                             String AAdresseErreur)
    : TServiceRequeteHttpThreadSecondaire(AUrl, std::move(ADocument), EnteteContenu(), u"POST"),
      FNomProduit(std::move(ANomProduit)),
      FNomComposant(std::move(ANomComposant)),
      FPaysDistrib(std::move(APaysDistrib)),
      FVersion(std::move(AVersion)),
      FAdresseErreur(std::move(AAdresseErreur)) {}

void TServiceRapportErreur::TraiterReponse(const TBytes&, const String&, Exception*) {
  // The answer of the report service is not used, and a failed post is dropped.
}
