/*
 * Decides by characters, lengths and simple structure whether a text may be used as a path,
 * service name, address or port. The functions keep no state and look up nothing on the machine;
 * the path check builds on the printable-text check.
 */
#include "application/outils/ValidationLigneDeCommande.h"

bool TexteImprimable(const String& ATexte, std::size_t AMax) {
  if (ATexte.size() > AMax) return false;
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    // Refuses the control characters below 0x20, 0x7F, and the second control range from 0x80 to
    // 0x9F.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= ATexte.size() || ATexte[i + 1] < 0xDC00 || ATexte[i + 1] > 0xDFFF) return false;
      // Skips the low half just checked, which the next turn would otherwise refuse as a lone
      // surrogate.
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

bool CheminAbsoluValide(const String& AChemin) {
  if (AChemin.empty() || AChemin[0] != u'/' || !TexteImprimable(AChemin, 4095)) return false;
  if (AChemin.find(u'"') != String::npos) return false;
  std::size_t debut = 1;
  // The bound is inclusive so that a trailing "/" yields a last, empty component: "/opt/x/" ends
  // with one at its size, 7, and passes, while "/opt//x" has one at 5 and is refused.
  while (debut <= AChemin.size()) {
    std::size_t fin = AChemin.find(u'/', debut);
    if (fin == String::npos) fin = AChemin.size();
    const std::u16string_view partie(AChemin.data() + debut, fin - debut);
    // A trailing "/" is allowed; an empty component elsewhere is not.
    if (partie.empty() && fin != AChemin.size() && AChemin.size() > 1) return false;
    if (partie == u"." || partie == u"..") return false;
    debut = fin + 1;
  }
  return true;
}

bool NomServiceValide(const String& ANom) {
  if (ANom.empty() || ANom.size() > 200 || ANom[0] == u'.') return false;
  for (char16_t c : ANom) {
    const bool permis = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'-' || c == u'.' || c == u'@';
    if (!permis) return false;
  }
  return true;
}

bool AdresseEcouteValide(const String& AAdresse) {
  if (AAdresse.empty() || AAdresse.size() > 253) return false;
  String adresse = AAdresse;
  if (adresse.front() == u'[') {
    if (adresse.size() < 3 || adresse.back() != u']') return false;
    // "[::1]" becomes "::1"; the minimum of three characters leaves at least one inside the
    // brackets.
    adresse = adresse.substr(1, adresse.size() - 2);
  }
  const bool ipv6 = adresse.find(u':') != String::npos;
  // A leading "-" could be taken for an option on a command line.
  if (adresse.front() == u'-' || adresse.front() == u'.') return false;
  for (char16_t c : adresse) {
    const bool hexa = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    const bool permis = ipv6 ? hexa || c == u':' || c == u'.'
                             : (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                                   c == u'-' || c == u'.';
    if (!permis) return false;
  }
  return true;
}

bool PortValide(const String& APort) {
  if (APort.empty() || APort.size() > 5) return false;
  Integer valeur = 0;
  for (char16_t c : APort) {
    if (c < u'0' || c > u'9') return false;
    // Five digits give at most 99999, so the sum cannot overflow before the range test; "00080"
    // reads as 80.
    valeur = valeur * 10 + (c - u'0');
  }
  return valeur >= 1 && valeur <= 65535;
}
