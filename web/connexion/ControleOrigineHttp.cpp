#include "web/connexion/ControleOrigineHttp.h"

#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// "host[:port]" or "[v6][:port]" split; false when the text is not of that form.
bool SeparerHotePort(const String& ATexte, String& AHote, String& APort) {
  if (ATexte.empty()) return false;
  if (ATexte.front() == u'[') {
    const std::size_t fin = ATexte.find(u']');
    if (fin == String::npos) return false;
    AHote = ATexte.substr(1, fin - 1);
    const String reste = ATexte.substr(fin + 1);
    if (reste.empty()) APort.clear();
    else if (reste.front() == u':') APort = reste.substr(1);
    else return false;
  } else {
    const std::size_t deuxPoints = ATexte.find(u':');
    if (deuxPoints != String::npos && ATexte.find(u':', deuxPoints + 1) != String::npos) return false;
    AHote = ATexte.substr(0, deuxPoints);
    APort = deuxPoints == String::npos ? String() : ATexte.substr(deuxPoints + 1);
  }
  for (char16_t c : APort)
    if (c < u'0' || c > u'9') return false;
  return !AHote.empty();
}

// The host part names the address the connection reached, or an allowed name; the port (80 when
// absent) is the one it reached.
bool HoteAutorise(IConnexionHttp* AConnexion, const String& AHotePort, const TOriginesAutorisees& AAutorisees) {
  String hote;
  String port;
  if (!SeparerHotePort(AHotePort, hote, port)) return false;
  if ((port.empty() ? String(u"80") : port) != AConnexion->GetPortLocal()) return false;
  const String locale = AConnexion->GetIpLocale();
  if (SameText(hote, locale)) return true;
  if (EstAdresseBouclage(locale) && SameText(hote, u"localhost")) return true;
  for (const String& nom : AAutorisees.NomsHote)
    if (SameText(hote, nom)) return true;
  return false;
}

}  // namespace

bool EstAdresseBouclage(const String& AAdresse) {
  String a = LowerCase(AAdresse);
  if (a.starts_with(u"[") && a.ends_with(u"]")) a = a.substr(1, a.size() - 2);
  if (a == u"localhost" || a == u"::1") return true;
  if (a.starts_with(u"::ffff:")) a = a.substr(7);
  if (!a.starts_with(u"127.")) return false;
  int points = 0;
  for (char16_t c : a) {
    if (c == u'.') ++points;
    else if (c < u'0' || c > u'9') return false;
  }
  return points == 3;
}

String RefusOrigine(IConnexionHttp* AConnexion, const TOriginesAutorisees& AAutorisees) {
  const String hote = Trim(AConnexion->GetEnteteConnu(HttpHeaderHost));
  // Browsers always name the host; a client without one names no other site either.
  if (!hote.empty() && !HoteAutorise(AConnexion, hote, AAutorisees)) return Format(u"Hôte refusé : %s", {hote});
  // Sent by browsers: only what the user asked for ("none") or what a page of the console asked.
  const String site = LowerCase(Trim(AConnexion->GetEntete(u"Sec-Fetch-Site")));
  if (!site.empty() && site != u"same-origin" && site != u"none") return Format(u"Requête d'un autre site : %s", {site});
  const String origine = Trim(AConnexion->GetEntete(u"Origin"));
  if (!origine.empty()) {
    const String schema = AConnexion->EstHttps() ? u"https://" : u"http://";
    const bool memeOrigine = origine.size() > schema.size() && SameText(origine.substr(0, schema.size()), schema) &&
                             HoteAutorise(AConnexion, origine.substr(schema.size()), AAutorisees) &&
                             (hote.empty() || SameText(origine.substr(schema.size()), hote));
    if (!memeOrigine) return Format(u"Origine refusée : %s", {origine});
  }
  return String();
}
