/*
 * Chooses the host and port to show in a WSDL text and writes them in place of its marker.
 * HoteWsdl keeps the request's Host header when EstHoteValide accepts its form, and otherwise
 * falls back to the local address and port. The checks concern syntax only: no name is looked up.
 */
#include "web/soap/HoteWsdl.h"

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/String.h"

namespace {

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }
bool EstLettre(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool EstPort(std::u16string_view APort) {
  // Five digits at most keep the value within 99999, so the sum cannot overflow. "65536" then
  // fails the range test, while "00080" passes as 80.
  if (APort.empty() || APort.size() > 5) return false;
  long valeur = 0;
  for (char16_t c : APort) {
    if (!EstChiffre(c)) return false;
    valeur = valeur * 10 + (c - u'0');
  }
  return valeur >= 1 && valeur <= 65535;
}

bool EstNomHote(std::u16string_view ANom) {
  // A trailing dot names the same host.
  if (!ANom.empty() && ANom.back() == u'.') ANom.remove_suffix(1);
  if (ANom.empty() || ANom.size() > 253) return false;
  std::size_t debut = 0;
  while (true) {
    std::size_t fin = ANom.find(u'.', debut);
    if (fin == std::u16string_view::npos) fin = ANom.size();
    const std::u16string_view label = ANom.substr(debut, fin - debut);
    // An empty label comes from a leading dot or from two dots in a row, so ".a" and "a..b" are
    // refused.
    if (label.empty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-') return false;
    for (char16_t c : label)
      if (!EstLettre(c) && !EstChiffre(c) && c != u'-') return false;
    if (fin == ANom.size()) return true;
    debut = fin + 1;
  }
}

// Tests the characters and the number of colons without parsing the groups: "::1" has two colons
// and passes, "1:2" has one and fails.
bool EstIpv6(std::u16string_view AAdresse) {
  if (AAdresse.size() < 2) return false;
  int deuxPoints = 0;
  for (char16_t c : AAdresse) {
    if (c == u':') ++deuxPoints;
    else if (!EstChiffre(c) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F') && c != u'.') return false;
  }
  return deuxPoints >= 2 && deuxPoints <= 7;
}

}  // namespace

bool EstHoteValide(std::u16string_view AHote) {
  if (AHote.empty()) return false;
  if (AHote.front() == u'[') {
    const std::size_t fin = AHote.find(u']');
    if (fin == std::u16string_view::npos || !EstIpv6(AHote.substr(1, fin - 1))) return false;
    const std::u16string_view reste = AHote.substr(fin + 1);
    return reste.empty() || (reste.front() == u':' && EstPort(reste.substr(1)));
  }
  // An IPv6 address without brackets is cut at its first colon and refused: "::1" leaves an empty
  // name.
  const std::size_t deuxPoints = AHote.find(u':');
  if (deuxPoints == std::u16string_view::npos) return EstNomHote(AHote);
  return EstNomHote(AHote.substr(0, deuxPoints)) && EstPort(AHote.substr(deuxPoints + 1));
}

String HoteWsdl(std::u16string_view AEnteteHost, const String& AAdresseLocale, const String& APortLocal) {
  const String hote = Trim(String(AEnteteHost));
  if (EstHoteValide(hote)) return hote;
  // A colon marks an IPv6 address, which needs brackets to keep it apart from the port: "::1" and
  // "8080" give "[::1]:8080".
  const bool ipv6 = AAdresseLocale.find(u':') != String::npos;
  return (ipv6 ? u"[" + AAdresseLocale + u"]" : AAdresseLocale) + u":" + APortLocal;
}

String InsererHoteWsdl(std::u16string_view AWsdl, std::u16string_view AHote) {
  static constexpr std::u16string_view kMarque = u"{RequestHost}";
  const String hote = EchapperXml(AHote, true);
  String r;
  std::size_t debut = 0;
  for (std::size_t p = AWsdl.find(kMarque); p != std::u16string_view::npos; p = AWsdl.find(kMarque, debut)) {
    r.append(AWsdl.substr(debut, p - debut));
    r += hote;
    // The search resumes after the marker in the source text, so inserted text is not searched
    // again.
    debut = p + kMarque.size();
  }
  r.append(AWsdl.substr(debut));
  return r;
}
