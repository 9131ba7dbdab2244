/*
 * Splits an URL into the fields of TypeUrlDecomposee, joins them back into text, builds a basic
 * authorization header from the credentials, and composes the messages of EExceptionWinhttp. The
 * splitting itself is left to WinHttpCrackUrl, whose UTF-8 components Remplir copies into the
 * record; the scheme as written is kept apart in Protocole. The Try methods report failure by
 * their result, and the static wrappers turn it into an exception carrying
 * ERROR_WINHTTP_INVALID_URL.
 */
#include "web/serveur/UrlDecomposee.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winhttp/ErreursWinHttp.h"
#include "platform/winhttp/WinHttp.h"

RESOURCESTRING(UrlDecomposee_RS_EchecRequeteHttp, u"Échec de la requête http (0x%0:.8x) : %1:s");
RESOURCESTRING(SessionWinHttp_RS_EchecWinhttp, u"Échec de la requête http");
RESOURCESTRING(SessionWinHttp_RS_WinHttpInvalidHeader, u"Entête HTTP invalide.");
RESOURCESTRING(SessionWinHttp_RS_WinHttpAutoProxyServiceError, u"Auncun proxy n'a pu être localisé pour l'URL spécifiée.");
RESOURCESTRING(SessionWinHttp_RS_WinHttpClientCertNoPrivateKey,
               u"Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée.");
RESOURCESTRING(SessionWinHttp_RS_WinHttpClientCertNoAccessPrivateKey,
               u"L'application n'a pas les privilèges requis pour accéder à la clé privée associée au certificat client.");
RESOURCESTRING(SessionWinHttp_RS_AutreErreurWinHttp, u"Erreur non précisée.");

namespace {

// The system's text comes first; the program's own strings serve for a code the system has no text
// for, with a general text as the last resort.
String TexteCode(Cardinal ACode) {
  const std::string systeme = WinHttpTexteErreurSysteme(ACode);
  if (!systeme.empty()) return Utf8Decode(systeme);
  switch (ACode) {
    case ERROR_WINHTTP_INVALID_HEADER:
      return SessionWinHttp_RS_WinHttpInvalidHeader.Texte();
    case ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR:
      return SessionWinHttp_RS_WinHttpAutoProxyServiceError.Texte();
    case ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY:
      return SessionWinHttp_RS_WinHttpClientCertNoPrivateKey.Texte();
    case ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY:
      return SessionWinHttp_RS_WinHttpClientCertNoAccessPrivateKey.Texte();
    default:
      return SessionWinHttp_RS_AutreErreurWinHttp.Texte();
  }
}

String MessageCode(Cardinal ACode) {
  // Code 0 carries no system error, so the sentence is given without number or cause.
  if (ACode == 0) return SessionWinHttp_RS_EchecWinhttp.Texte();
  // The code is padded to eight hexadecimal digits: 12005 (2EE5 in hexadecimal) is shown with four
  // leading zeros.
  return Format(UrlDecomposee_RS_EchecRequeteHttp.Texte(), {ACode, TexteCode(ACode)});
}

// Leaves Protocole alone: each caller sets it, since one keeps the scheme as typed and the other
// takes the parsed one.
void Remplir(TypeUrlDecomposee& AUrl, const TComposantsUrl& AComposants) {
  AUrl.Https = AComposants.Securise;
  AUrl.NomServeur = Utf8Decode(AComposants.NomServeur);
  AUrl.PortTcp = AComposants.PortTcp;
  AUrl.Identifiant = Utf8Decode(AComposants.Identifiant);
  AUrl.MotDePasse = Utf8Decode(AComposants.MotDePasse);
  AUrl.ParamUrl = Utf8Decode(AComposants.Chemin);
  AUrl.ExtraInfo = Utf8Decode(AComposants.ExtraInfo);
}

bool EstAlphanumerique(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

}  // namespace

EExceptionWinhttp::EExceptionWinhttp(Cardinal ACode) : Exception(MessageCode(ACode)), Code(ACode) {}

EExceptionWinhttp::EExceptionWinhttp(Cardinal ACode, const String& ATexte)
    : Exception(Format(UrlDecomposee_RS_EchecRequeteHttp.Texte(), {ACode, ATexte})), Code(ACode) {}

bool TypeUrlDecomposee::TrySetUrlComplete(const String& AUrl) {
  Protocole.clear();
  std::size_t fin = 0;
  while (fin < AUrl.size() && EstAlphanumerique(AUrl[fin])) ++fin;
  // A text whose leading letters and digits are not followed by a colon is handed on unchanged,
  // with Protocole empty.
  String texte = AUrl;
  if (fin < AUrl.size() && AUrl[fin] == u':') {
    Protocole = AUrl.substr(0, fin);
    if (!SameText(Protocole, u"https")) texte = u"http" + AUrl.substr(fin);
  }
  TComposantsUrl composants;
  std::string erreur;
  if (!WinHttpCrackUrl(Utf8Encode(texte), composants, erreur)) return false;
  Remplir(*this, composants);
  return true;
}

bool TypeUrlDecomposee::TryGetUrlComplete(String& AUrl) const {
  AUrl = Https ? u"https://" : u"http://";
  // A password without a user name is not written.
  if (!Identifiant.empty()) {
    AUrl += Identifiant;
    if (!MotDePasse.empty()) AUrl += u":" + MotDePasse;
    AUrl += u"@";
  }
  // A name holding a colon is an IPv6 address and needs brackets, or its colons would be read as
  // the port separator: "::1" gives "[::1]".
  AUrl += NomServeur.find(u':') != String::npos ? u"[" + NomServeur + u"]" : NomServeur;
  // Port 0 (not set) and the default port of the scheme chosen by Https are left out. With Https
  // false, 80 disappears but 443 is written as ":443".
  if (PortTcp != 0 && PortTcp != (Https ? 443 : 80)) AUrl += u":" + IntToStr(PortTcp);
  AUrl += ParamUrl + ExtraInfo;
  if (!Protocole.empty()) AUrl = Protocole + AUrl.substr(AUrl.find(u':'));
  return true;
}

String TypeUrlDecomposee::AutentificationBasique() const {
  if (Identifiant.empty()) return String();
  // The colon is written even when the password is empty, as the basic scheme expects.
  const std::string base64 = WinHttpBase64(AnsiEncode(Identifiant + u":" + MotDePasse));
  String resultat = u"Authorization: Basic ";
  for (std::size_t i = 0; i < base64.size(); i += 76) {
    if (i > 0) resultat += u"\r\n";
    resultat += Utf8Decode(base64.substr(i, 76));
  }
  return resultat;
}

void TypeUrlDecomposee::SetUrlComplete(TypeUrlDecomposee& AUrl, const String& AUrlComplete) {
  if (!AUrl.TrySetUrlComplete(AUrlComplete)) throw EExceptionWinhttp(ERROR_WINHTTP_INVALID_URL);
}

String TypeUrlDecomposee::GetUrlComplete(const TypeUrlDecomposee& AUrl) {
  String resultat;
  if (!AUrl.TryGetUrlComplete(resultat)) throw EExceptionWinhttp(ERROR_WINHTTP_INVALID_URL);
  return resultat;
}

void TypeUrlDecomposee::SetUrlRequeteHttp(TypeUrlDecomposee& AUrl, const String& AUrlComplete) {
  TComposantsUrl composants;
  std::string erreur;
  // Unlike TrySetUrlComplete, the text is passed on without replacing its scheme. The throw comes
  // before Remplir, so AUrl is unchanged on failure.
  if (!WinHttpCrackUrl(Utf8Encode(AUrlComplete), composants, erreur))
    throw EExceptionWinhttp(ERROR_WINHTTP_INVALID_URL, Utf8Decode(erreur));
  Remplir(AUrl, composants);
  AUrl.Protocole = Utf8Decode(composants.Protocole);
}
