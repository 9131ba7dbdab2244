#include "web/serveur/UrlDecomposee.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winhttp/WinHttp.h"

RESOURCESTRING(UrlDecomposee_RS_EchecRequeteHttp, u"Échec de la requête http (0x%0:.8x) : %1:s");

namespace {
// The code of an URL that cannot be read.
constexpr Cardinal ERROR_WINHTTP_INVALID_URL = 12005;
}  // namespace

EExceptionWinhttp::EExceptionWinhttp(Cardinal ACode, const String& ATexte)
    : Exception(Format(UrlDecomposee_RS_EchecRequeteHttp.Texte(), {ACode, ATexte})), Code(ACode) {}

void TypeUrlDecomposee::SetUrlComplete(TypeUrlDecomposee& AUrl, const String& AUrlComplete) {
  TComposantsUrl composants;
  std::string erreur;
  if (!WinHttpCrackUrl(Utf8Encode(AUrlComplete), composants, erreur))
    throw EExceptionWinhttp(ERROR_WINHTTP_INVALID_URL, Utf8Decode(erreur));
  AUrl.Https = composants.Securise;
  AUrl.Protocole = Utf8Decode(composants.Protocole);
  AUrl.NomServeur = Utf8Decode(composants.NomServeur);
  AUrl.PortTcp = composants.PortTcp;
  AUrl.Identifiant = Utf8Decode(composants.Identifiant);
  AUrl.MotDePasse = Utf8Decode(composants.MotDePasse);
  AUrl.ParamUrl = Utf8Decode(composants.Chemin);
  AUrl.ExtraInfo = Utf8Decode(composants.ExtraInfo);
}

String TypeUrlDecomposee::GetUrlComplete(const TypeUrlDecomposee& AUrl) {
  String resultat = AUrl.Https ? u"https://" : u"http://";
  if (!AUrl.Identifiant.empty()) {
    resultat += AUrl.Identifiant;
    if (!AUrl.MotDePasse.empty()) resultat += u":" + AUrl.MotDePasse;
    resultat += u"@";
  }
  resultat += AUrl.NomServeur.find(u':') != String::npos ? u"[" + AUrl.NomServeur + u"]" : AUrl.NomServeur;
  if (AUrl.PortTcp != 0 && AUrl.PortTcp != (AUrl.Https ? 443 : 80)) resultat += u":" + IntToStr(AUrl.PortTcp);
  return resultat + AUrl.ParamUrl + AUrl.ExtraInfo;
}
