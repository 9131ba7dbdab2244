/*
 * Translates HTTP verbs and header names to and from the numbers IConnexionHttp speaks in. Verb
 * tables are indexed by those numbers directly; header names are split into a part common to both
 * directions and one part each for requests and responses. The lookups by name walk the same
 * tables, so the order of the entries must follow the enums.
 */
#include "web/serveur/ConnexionHttp.h"

#include <strings.h>

#include <string>

#include "foundation/support/String.h"

namespace {

// The three empty entries hold the places of numbers 0 to 2, which stand for no verb;
// NumeroVerbeHttp starts after them.
constexpr const char* CVerbes[] = {"",     "",      "",         "OPTIONS",   "GET",   "HEAD",  "POST",
                                   "PUT",  "DELETE", "TRACE",   "CONNECT",   "TRACK", "MOVE",  "COPY",
                                   "PROPFIND", "PROPPATCH", "MKCOL", "LOCK", "UNLOCK", "SEARCH"};

constexpr const char* CNomsVerbes[] = {
    "HttpVerbUnparsed", "HttpVerbUnknown", "HttpVerbInvalid",  "HttpVerbOPTIONS",   "HttpVerbGET",
    "HttpVerbHEAD",     "HttpVerbPOST",    "HttpVerbPUT",      "HttpVerbDELETE",    "HttpVerbTRACE",
    "HttpVerbCONNECT",  "HttpVerbTRACK",   "HttpVerbMOVE",     "HttpVerbCOPY",      "HttpVerbPROPFIND",
    "HttpVerbPROPPATCH", "HttpVerbMKCOL",  "HttpVerbLOCK",     "HttpVerbUNLOCK",    "HttpVerbSEARCH",
    "HttpVerbMaximum"};

constexpr const char* CEntetesCommuns[] = {
    "Cache-Control", "Connection",       "Date",             "Keep-Alive",      "Pragma",
    "Trailer",       "Transfer-Encoding", "Upgrade",         "Via",             "Warning",
    "Allow",         "Content-Length",   "Content-Type",     "Content-Encoding", "Content-Language",
    "Content-Location", "Content-MD5",   "Content-Range",    "Expires",         "Last-Modified"};

constexpr const char* CEntetesRequete[] = {
    "Accept",   "Accept-Charset", "Accept-Encoding", "Accept-Language", "Authorization",
    "Cookie",   "Expect",         "From",            "Host",            "If-Match",
    "If-Modified-Since", "If-None-Match", "If-Range", "If-Unmodified-Since", "Max-Forwards",
    "Proxy-Authorization", "Referer", "Range",       "TE",              "Translate",
    "User-Agent"};

constexpr const char* CEntetesReponse[] = {"Accept-Ranges", "Age",         "ETag",       "Location", "Proxy-Authenticate",
                                           "Retry-After",   "Server",      "Set-Cookie", "Vary",     "WWW-Authenticate"};

}  // namespace

Integer NumeroVerbeHttp(std::string_view AMethode) {
  if (AMethode.empty()) return HttpVerbUnparsed;
  // The comparison is exact: "GET" gives 4, "get" gives HttpVerbUnknown.
  for (Integer i = HttpVerbOPTIONS; i < HttpVerbMaximum; ++i)
    if (AMethode == CVerbes[i]) return i;
  return HttpVerbUnknown;
}

String NomVerbeHttp(Integer AVerbe) {
  // HttpVerbMaximum itself is let through, as CNomsVerbes has an entry for it, unlike CVerbes.
  if (AVerbe < 0 || AVerbe > HttpVerbMaximum) return String();
  return Utf8Decode(CNomsVerbes[AVerbe]);
}

const char* NomEnteteRequeteHttp(Integer AEntete) {
  if (AEntete < 0 || AEntete >= HttpHeaderRequestMaximum) return "";
  // Request numbers from 20 on restart at 0 in their own table: 24 gives entry 4, "Authorization".
  return AEntete < 20 ? CEntetesCommuns[AEntete] : CEntetesRequete[AEntete - 20];
}

const char* NomEnteteReponseHttp(Integer AEntete) {
  if (AEntete < 0 || AEntete >= HttpHeaderResponseMaximum) return "";
  // The same 24 gives "Proxy-Authenticate" here: from 20 on, a number has a meaning only with its
  // direction.
  return AEntete < 20 ? CEntetesCommuns[AEntete] : CEntetesReponse[AEntete - 20];
}

Integer NumeroEnteteRequeteHttp(std::string_view ANom) {
  // strcasecmp needs a terminated text, which a string_view does not promise.
  const std::string nom(ANom);
  for (Integer i = 0; i < HttpHeaderRequestMaximum; ++i)
    if (strcasecmp(nom.c_str(), NomEnteteRequeteHttp(i)) == 0) return i;
  return -1;
}
