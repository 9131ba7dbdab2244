#pragma once
// Treatments answering a text loaded once, and the WSDL treatment that names the request's host
// in that text. Plain classes until the HTTP router gives them their base. Main thread only.
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"

struct IConnexionHttp;

class TTraitementRequeteHttpAvecReponsePrechargee {
 public:
  explicit TTraitementRequeteHttpAvecReponsePrechargee(String AReponse) : FReponse(std::move(AReponse)) {}
  virtual ~TTraitementRequeteHttpAvecReponsePrechargee() = default;
  virtual void ComposerReponse(IConnexionHttp* AConnexion);
  const String& Reponse() const { return FReponse; }

 protected:
  String FReponse;
};

DECLARE_EXCEPTION(ERessourceIntrouvable, Exception)

class TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource : public TTraitementRequeteHttpAvecReponsePrechargee {
 public:
  // The embedded file of that name as text, its byte-order mark deciding the encoding (UTF-8,
  // UTF-16 either way; none: the program's 8-bit code page). Raises ERessourceIntrouvable.
  explicit TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource(const String& ANomRessource);
};

// "{RequestHost}" in the text becomes the request's Host header when that is a valid host[:port],
// else the local address and port; "text/xml", charset "utf-8".
class TTraitementRequeteWsdl : public TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource {
 public:
  using TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource::TTraitementRequeteHttpAvecReponsePrechargeeDepuisRessource;
  void ComposerReponse(IConnexionHttp* AConnexion) override;
  void Remplacer(String AReponse) { FReponse = std::move(AReponse); }
};
