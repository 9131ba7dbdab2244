/*
 * Extracts proxy settings from preference lines by plain text matching, without parsing
 * JavaScript. Each line is matched against a table of prefixes and cut at its quotes, and the
 * piece holding the value goes into the field the table points to. The result can then be joined
 * into one proxy string.
 */
#include "internet/acces/PrefsFirefox.h"

#include "foundation/support/String.h"

namespace {

// The pieces of a line cut at every double quote.
std::vector<String> Morceaux(const String& ALigne) {
  std::vector<String> morceaux(1);
  for (char16_t c : ALigne) {
    if (c == u'"')
      morceaux.emplace_back();
    else
      morceaux.back() += c;
  }
  return morceaux;
}

// A port's piece without its ",", " ", ";" and ")".
String NettoyerPort(const String& AMorceau) {
  String port;
  for (char16_t c : AMorceau)
    if (c != u',' && c != u' ' && c != u';' && c != u')') port += c;
  return port;
}

String Joindre(const String& AHote, const String& APort) {
  if (AHote.empty()) return String();
  return APort.empty() || APort == u"0" ? AHote : AHote + u":" + APort;
}

}  // namespace

TypeProxyFirefox LirePrefsFirefox(const std::vector<String>& ALignes) {
  struct TypeCle {
    std::u16string_view Debut;
    String TypeProxyFirefox::*Champ;
    bool Port;
  };
  // The closing quote is part of each prefix, which keeps "http" from also matching "http_port";
  // at most one row therefore fits a line.
  static const TypeCle kCles[] = {
      {u"user_pref(\"network.proxy.http\"", &TypeProxyFirefox::HoteHttp, false},
      {u"user_pref(\"network.proxy.http_port\"", &TypeProxyFirefox::PortHttp, true},
      {u"user_pref(\"network.proxy.no_proxies_on\"", &TypeProxyFirefox::PasDeProxyPour, false},
      {u"user_pref(\"network.proxy.ssl\"", &TypeProxyFirefox::HoteHttps, false},
      {u"user_pref(\"network.proxy.ssl_port\"", &TypeProxyFirefox::PortHttps, true},
      {u"user_pref(\"network.proxy.autoconfig_url\"", &TypeProxyFirefox::UrlScript, false},
  };
  TypeProxyFirefox proxy;
  for (const String& ligne : ALignes) {
    for (const TypeCle& cle : kCles) {
      if (ligne.compare(0, cle.Debut.size(), cle.Debut) != 0) continue;
      // In user_pref("network.proxy.http_port", 3128); the third piece is ", 3128);", which cleans
      // to 3128. A quoted host comes one piece later, after the comma.
      const std::vector<String> morceaux = Morceaux(ligne);
      // The host: the fourth piece; the port: the third, cleaned.
      const size_t indice = cle.Port ? 2 : 3;
      // A later line with the same key overwrites the earlier value.
      if (morceaux.size() > indice)
        proxy.*cle.Champ = Trim(cle.Port ? NettoyerPort(morceaux[indice]) : morceaux[indice]);
      break;
    }
  }
  return proxy;
}

String ServeurProxyFirefox(const TypeProxyFirefox& AProxy) {
  const String http = Joindre(AProxy.HoteHttp, AProxy.PortHttp);
  const String https = Joindre(AProxy.HoteHttps, AProxy.PortHttps);
  if (SameText(http, https)) return http;
  // Hosts a:3128 and b:3129 give "http=a:3128;https=b:3129".
  String serveur = u"http=" + http;
  if (!https.empty()) serveur += u";https=" + https;
  return serveur;
}
