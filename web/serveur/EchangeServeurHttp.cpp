/*
 * Keeps one request's received body and the response being built for it, until that response is
 * passed to the structure the listener sends. Response headers sit in slots by number, so setting
 * one again replaces it and an empty value means it is not sent. Status, headers and body may be
 * set in pieces, but PreparerStructureReponse must run before the request goes back for sending.
 * Without an attached request, lookups give 0 or an empty text.
 */
#include "web/serveur/EchangeServeurHttp.h"

#include <strings.h>

#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "web/serveur/ConnexionHttp.h"

std::string VersAscii(std::u16string_view ATexte) {
  std::string resultat(ATexte.size(), '?');
  for (std::size_t i = 0; i < ATexte.size(); ++i)
    if (ATexte[i] < 128) resultat[i] = static_cast<char>(ATexte[i]);
  return resultat;
}

namespace {

// The header getters return references, so an invalid number needs an empty string that outlives
// the call.
const std::string CVide;

// Works character by character, so the "&" of an inserted entity is not escaped again: "a<b" gives
// "a&lt;b". Quotes are left alone, which suits text between tags but not an attribute value.
String EchapperXml(std::u16string_view ATexte) {
  String resultat;
  for (char16_t c : ATexte) {
    switch (c) {
      case u'&': resultat += u"&amp;"; break;
      case u'<': resultat += u"&lt;"; break;
      case u'>': resultat += u"&gt;"; break;
      default: resultat += c;
    }
  }
  return resultat;
}

}  // namespace

UInt64 TEchangeServeurHttp::GetIdRequete() const { return FRequete ? FRequete->IdRequete : 0; }

std::string TEchangeServeurHttp::GetEnteteRequete(Integer AEntete) const {
  const char* nom = NomEnteteRequeteHttp(AEntete);
  if (FRequete == nullptr || *nom == '\0') return std::string();
  // When a header occurs several times, the first one in the request's list is returned.
  for (const auto& [n, v] : FRequete->Entetes)
    if (strcasecmp(n.c_str(), nom) == 0) return v;
  return std::string();
}

std::string TEchangeServeurHttp::GetEnteteInconnu(std::string_view ANom) const {
  if (FRequete == nullptr) return std::string();
  const std::string nom(ANom);
  // Names that have a number are turned away, to be read through GetEnteteRequete.
  if (NumeroEnteteRequeteHttp(nom) >= 0) return std::string();
  for (const auto& [n, v] : FRequete->Entetes)
    if (strcasecmp(n.c_str(), nom.c_str()) == 0) return v;
  return std::string();
}

const std::string& TEchangeServeurHttp::GetEnteteReponse(Integer AEntete) const {
  return AEntete >= 0 && AEntete < HttpHeaderResponseMaximum ? FEntetesReponse[AEntete] : CVide;
}

void TEchangeServeurHttp::SetEnteteReponse(Integer AEntete, std::u16string_view AValeur) {
  // A number outside the table is ignored here and reads as empty in the getter.
  if (AEntete >= 0 && AEntete < HttpHeaderResponseMaximum) FEntetesReponse[AEntete] = VersAscii(AValeur);
}

const std::string& TEchangeServeurHttp::GetAutreEnteteReponse(Byte AEntete) const {
  return AEntete < 2 ? FAutresEntetes[AEntete] : CVide;
}

void TEchangeServeurHttp::SetAutreEnteteReponse(Byte AEntete, std::u16string_view AValeur) {
  if (AEntete < 2) FAutresEntetes[AEntete] = VersAscii(AValeur);
}

void TEchangeServeurHttp::AjouterCorpsRecu(const Byte* ADonnees, std::size_t ANombre) {
  if (ANombre != 0) FCorpsRecu.insert(FCorpsRecu.end(), ADonnees, ADonnees + ANombre);
}

void TEchangeServeurHttp::PrendreCorpsRecu(TBytes&& ACorps) {
  // Moving spares a copy of a large body. If pieces were already added, the new bytes are appended
  // to keep their order.
  if (FCorpsRecu.empty()) {
    FCorpsRecu = std::move(ACorps);
  } else {
    AjouterCorpsRecu(ACorps.data(), ACorps.size());
  }
  ACorps.clear();
  // Asks for the caller's buffer to be given back, so the request does not keep memory for bytes
  // now held here.
  ACorps.shrink_to_fit();
}

void TEchangeServeurHttp::SetStatut(Word AStatut, std::u16string_view ARaison) {
  FStatut = AStatut;
  FRaison = VersAscii(ARaison);
}

void TEchangeServeurHttp::SetCorpsReponse(TBytes ACorps, std::u16string_view ATypeContenu) {
  FCorpsReponse = std::move(ACorps);
  FCorpsDefini = true;
  // The size is read from the member, because ACorps was emptied by the move above.
  SetEnteteReponse(HttpHeaderContentLength, IntToStr(static_cast<Int64>(FCorpsReponse.size())));
  SetEnteteReponse(HttpHeaderContentType, ATypeContenu);
}

void TEchangeServeurHttp::PreparerStructureReponse() {
  if (FRequete == nullptr) return;
  FRequete->Statut = FStatut != 0 ? FStatut : 200;
  // Cleared first so that preparing twice does not send each header twice.
  FRequete->EntetesReponse.clear();
  for (Integer i = 0; i < HttpHeaderResponseMaximum; ++i)
    if (!FEntetesReponse[i].empty()) FRequete->EntetesReponse.emplace_back(NomEnteteReponseHttp(i), FEntetesReponse[i]);
  // The names must stand in the order of the slots of FAutresEntetes, since the same index reads
  // both.
  static constexpr const char* CAutres[] = {"Proxy-Connection", "Content-Disposition"};
  for (Byte i = 0; i < 2; ++i)
    if (!FAutresEntetes[i].empty()) FRequete->EntetesReponse.emplace_back(CAutres[i], FAutresEntetes[i]);
  // The body is spent from here on, and GetCorpsReponse returns nothing more.
  FRequete->CorpsReponse = std::move(FCorpsReponse);
  FCorpsReponse.clear();
  FRequete->Deconnecter = Deconnecter;
}

void TEchangeServeurHttp::RepondreErreurInterne(const String& AMessage) {
  SetStatut(500, u"Internal Server Error");
  const String page =
      u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
      u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
      u"<head>\r\n"
      u"<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />\r\n"
      u"<title>Internal Server Error</title>\r\n"
      u"</head>\r\n"
      u"<body>\r\n"
      u"<p>" + EchapperXml(AMessage) + u"</p>\r\n"
      u"</body>\r\n"
      u"</html>\r\n";
  const std::string octets = Utf8Encode(page);
  // Setting a body makes this page win over any stream or response text a treatment had prepared.
  SetCorpsReponse(TBytes(octets.begin(), octets.end()), u"text/html; charset=utf-8");
}
