// Writing a tree as XML text. Own serialiser rather than libxml2's, so that line breaks in text stay
// as they are (indentation text nodes keep their CR LF), declarations of namespaces are written where
// a node needs them, and characters XML 1.0 forbids never reach a file that could not be read back.
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cctype>
#include <memory>

#include "platform/xml/DomInternal.h"

namespace {

const std::string CEspaceXml = "http://www.w3.org/XML/1998/namespace";

class Ecrivain {
 public:
  std::string sortie;

  void Noeud(xmlNodePtr ANoeud) {
    switch (ANoeud->type) {
      case XML_DOCUMENT_NODE:
      case XML_HTML_DOCUMENT_NODE:
        for (xmlNodePtr n = ANoeud->children; n; n = n->next) {
          if (n->type == XML_DTD_NODE) continue;
          Noeud(n);
          sortie += "\r\n";
        }
        break;
      case XML_DOCUMENT_FRAG_NODE:
        for (xmlNodePtr n = ANoeud->children; n; n = n->next) Noeud(n);
        break;
      case XML_ELEMENT_NODE: Element(ANoeud); break;
      case XML_ATTRIBUTE_NODE:
        sortie += DomNomQualifie(ANoeud);
        sortie += "=\"";
        Texte(DomValeurAttribut(ANoeud), true);
        sortie += '"';
        break;
      case XML_TEXT_NODE: Texte(DomS(ANoeud->content), false); break;
      case XML_CDATA_SECTION_NODE: {
        std::string c = Propre(DomS(ANoeud->content));
        sortie += "<![CDATA[";
        for (std::size_t p; (p = c.find("]]>")) != std::string::npos; c.erase(0, p + 2)) sortie += c.substr(0, p + 2) + "]]><![CDATA[";
        sortie += c + "]]>";
        break;
      }
      case XML_COMMENT_NODE: {
        std::string c = Propre(DomS(ANoeud->content));
        for (std::size_t p; (p = c.find("--")) != std::string::npos;) c.insert(p + 1, " ");
        if (!c.empty() && c.back() == '-') c += ' ';
        sortie += "<!--" + c + "-->";
        break;
      }
      case XML_PI_NODE:
        sortie += "<?" + DomS(ANoeud->name);
        if (ANoeud->content && *ANoeud->content) sortie += " " + Propre(DomS(ANoeud->content));
        sortie += "?>";
        break;
      case XML_ENTITY_REF_NODE: sortie += "&" + DomS(ANoeud->name) + ";"; break;
      default: break;
    }
  }

  // Without the characters XML 1.0 forbids (controls other than TAB, LF, CR; U+FFFE, U+FFFF).
  static std::string Propre(const std::string& ATexte) {
    std::string r;
    r.reserve(ATexte.size());
    for (std::size_t i = 0; i < ATexte.size(); ++i) {
      auto c = static_cast<unsigned char>(ATexte[i]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
      if (c == 0xEF && i + 2 < ATexte.size() && static_cast<unsigned char>(ATexte[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(ATexte[i + 2]) & 0xFE) == 0xBE) {
        i += 2;
        continue;
      }
      r += ATexte[i];
    }
    return r;
  }

 private:
  std::vector<std::pair<std::string, std::string>> FPortee;  // prefix -> URI declared so far

  bool Lie(const std::string& APrefixe, const std::string& AUri) const {
    if (APrefixe == "xml") return true;
    for (auto it = FPortee.rbegin(); it != FPortee.rend(); ++it)
      if (it->first == APrefixe) return it->second == AUri;
    return APrefixe.empty() && AUri.empty();
  }

  void Texte(const std::string& ATexte, bool AAttribut) {
    const std::string t = Propre(ATexte);
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      switch (c) {
        case '&': sortie += "&amp;"; break;
        case '<': sortie += "&lt;"; break;
        case '>': sortie += "&gt;"; break;
        case '"': sortie += AAttribut ? "&quot;" : "\""; break;
        case '\t': sortie += AAttribut ? "&#9;" : "\t"; break;
        case '\n': sortie += AAttribut ? "&#10;" : "\n"; break;
        case '\r':
          // A CR LF of text is written as it is (a reader sees a line break); a lone CR survives only as a reference.
          sortie += (!AAttribut && i + 1 < t.size() && t[i + 1] == '\n') ? "\r" : "&#13;";
          break;
        default: sortie += c;
      }
    }
  }

  void Element(xmlNodePtr ANoeud) {
    const std::size_t marque = FPortee.size();
    std::string declarations;
    auto declarer = [&](const std::string& APrefixe, const std::string& AUri) {
      declarations += APrefixe.empty() ? " xmlns=\"" : " xmlns:" + APrefixe + "=\"";
      std::swap(sortie, declarations);
      Texte(AUri, true);
      std::swap(sortie, declarations);
      declarations += '"';
      FPortee.emplace_back(APrefixe, AUri);
    };
    for (xmlNsPtr ns = ANoeud->nsDef; ns; ns = ns->next)
      if (!Lie(DomS(ns->prefix), DomS(ns->href))) declarer(DomS(ns->prefix), DomS(ns->href));
    if (ANoeud->ns) {
      if (!Lie(DomS(ANoeud->ns->prefix), DomS(ANoeud->ns->href))) declarer(DomS(ANoeud->ns->prefix), DomS(ANoeud->ns->href));
    } else if (DomS(ANoeud->name).find(':') == std::string::npos && !Lie("", "")) {
      declarer("", "");
    }
    for (xmlAttrPtr a = ANoeud->properties; a; a = a->next)
      if (a->ns && a->ns->prefix && !Lie(DomS(a->ns->prefix), DomS(a->ns->href)))
        declarer(DomS(a->ns->prefix), DomS(a->ns->href));

    const std::string nom = DomNomQualifie(ANoeud);
    sortie += "<" + nom + declarations;
    for (xmlAttrPtr a = ANoeud->properties; a; a = a->next) {
      sortie += ' ';
      Noeud(reinterpret_cast<xmlNodePtr>(a));
    }
    if (!ANoeud->children) {
      sortie += "/>";
    } else {
      sortie += '>';
      for (xmlNodePtr n = ANoeud->children; n; n = n->next) Noeud(n);
      sortie += "</" + nom + ">";
    }
    FPortee.resize(marque);
  }
};

std::string Majuscules(std::string ATexte) {
  for (char& c : ATexte) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ATexte;
}

}  // namespace

std::string DomSerialiser(xmlNodePtr ANoeud) {
  Ecrivain e;
  e.Noeud(ANoeud);
  return std::move(e.sortie);
}

std::string DomEncodageDeclare(xmlDocPtr ADoc) {
  xmlNodePtr n = ADoc ? ADoc->children : nullptr;
  if (!n || n->type != XML_PI_NODE || DomS(n->name) != "xml") return {};
  const std::string contenu = DomS(n->content);
  std::size_t p = contenu.find("encoding");
  if (p == std::string::npos) return {};
  p = contenu.find_first_of("\"'", p);
  if (p == std::string::npos) return {};
  std::size_t fin = contenu.find(contenu[p], p + 1);
  if (fin == std::string::npos) return {};
  return contenu.substr(p + 1, fin - p - 1);
}

std::string DomEncoder(const std::string& AUtf8, const std::string& AEncodage, bool AMarque) {
  const std::string nom = Majuscules(AEncodage);
  if (nom.empty() || nom == "UTF-8" || nom == "UTF8") return (AMarque ? "\xEF\xBB\xBF" : "") + AUtf8;
  const bool utf16 = nom == "UTF-16" || nom == "UTF-16LE" || nom == "UCS-2" || nom == "UNICODE";
  if (utf16 || nom == "UTF-16BE") {
    const std::u16string t = DomU16(AUtf8);
    std::string r = utf16 ? "\xFF\xFE" : "\xFE\xFF";
    r.reserve(2 + t.size() * 2);
    for (char16_t c : t) {
      const char bas = static_cast<char>(c & 0xFF), haut = static_cast<char>(c >> 8);
      r += utf16 ? bas : haut;
      r += utf16 ? haut : bas;
    }
    return r;
  }
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open(AEncodage.c_str(), &err), ucnv_close);
  if (U_FAILURE(err) || !conv) DomRaiseKind(DomErrorKind::UnsupportedEncoding, DomU16(AEncodage));
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &err);
  const std::u16string t = DomU16(AUtf8);
  std::string r(t.size() * 10 + 16, '\0');
  const int32_t n = ucnv_fromUChars(conv.get(), r.data(), static_cast<int32_t>(r.size()),
                                    reinterpret_cast<const UChar*>(t.data()), static_cast<int32_t>(t.size()), &err);
  if (U_FAILURE(err)) DomRaiseKind(DomErrorKind::UnsupportedEncoding, DomU16(AEncodage));
  r.resize(static_cast<std::size_t>(n));
  return r;
}
