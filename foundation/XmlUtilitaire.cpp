/*
 * Finds child nodes by name, reads their text and attributes, and loads XML documents from a
 * string or a file. GetFirst and GetNext share the cursor ACourant, which the caller passes from
 * one to the other; GetNoeud builds on GetFirst, and the text and attribute readers build on
 * GetNoeud. Lookups report absence by returning false, while the TXmlUtilitaireDonnee constructors
 * raise on a parse error.
 */
#include "foundation/XmlUtilitaire.h"

#include <filesystem>

#include "foundation/ErreurXml.h"
#include "foundation/HttpChaine.h"
#include "foundation/String.h"

namespace {
// Every line break (CR, LF, CR LF, LF CR) becomes CR LF.
String RetoursChariotPlateforme(const String& ATexte) {
  String r;
  r.reserve(ATexte.size() + ATexte.size() / 16);
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c != u'\r' && c != u'\n') {
      r += c;
      continue;
    }
    // The second character of a pair is skipped only when it differs from the first: LF CR is one
    // break, but LF LF is two. CR CR LF also gives two, the lone CR and then the pair.
    if (i + 1 < ATexte.size() && (ATexte[i + 1] == u'\r' || ATexte[i + 1] == u'\n') && ATexte[i + 1] != c) ++i;
    r += u"\r\n";
  }
  return r;
}

void Declarer(const DomDocument& ADocument) {
  const DomNode premier = ADocument.node().firstChild();
  const DomNode declaration =
      ADocument.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\"");
  // An existing declaration is replaced, since XML allows only one and only at the very start.
  if (premier && premier.nodeType() == DomNodeType::ProcessingInstruction && premier.nodeName() == u"xml")
    ADocument.node().replaceChild(declaration, premier);
  else
    ADocument.node().insertBefore(declaration, premier);
}
}  // namespace

bool TXmlUtilitaire::GetFirst(DomNode& ACourant, const DomNode& ANoeud, const String& ANom) {
  for (ACourant = ANoeud.firstChild(); ACourant; ACourant = ACourant.nextSibling())
    if (ACourant.nodeName() == ANom) return true;
  return false;
}

bool TXmlUtilitaire::GetNext(DomNode& ACourant, const DomNode& /*ANoeud*/, const String& ANom) {
  // A search that has run out leaves ACourant null, so calling again keeps returning false.
  if (!ACourant) return false;
  for (ACourant = ACourant.nextSibling(); ACourant; ACourant = ACourant.nextSibling())
    if (ACourant.nodeName() == ANom) return true;
  return false;
}

bool TXmlUtilitaire::GetNoeud(DomNode& ANoeud, const DomNode& AParent, const String& ANom) {
  // An empty name designates the parent itself, which lets callers read the text or attributes of
  // a node they already hold.
  if (ANom.empty()) {
    ANoeud = AParent;
    return static_cast<bool>(ANoeud);
  }
  return GetFirst(ANoeud, AParent, ANom);
}

bool TXmlUtilitaire::GetNoeudTexte(String& ATexte, const DomNode& ANoeud, const String& ANom) {
  DomNode n;
  ATexte.clear();
  if (!GetNoeud(n, ANoeud, ANom)) return false;
  ATexte = RetoursChariotPlateforme(n.text());
  return true;
}

bool TXmlUtilitaire::GetAttribut(String& ATexte, const DomNode& AParent, const String& ANomAttribut, const String& ANom) {
  try {
    DomNode n;
    // On failure ATexte keeps its previous value, unlike in GetNoeudTexte, which clears it first.
    if (!GetNoeud(n, AParent, ANom) || !n.hasAttribute(ANomAttribut)) return false;
    ATexte = n.getAttribute(ANomAttribut);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TXmlUtilitaireDonnee::TXmlUtilitaireDonnee(const String& ATexte) : FDocument(DomDocument::Create()) {
  if (!ATexte.empty() && !FDocument.loadXML(THttpChaine::SupprimerCaracteresInterditsXml(ATexte)))
    LeverErreurXml(FDocument.parseError());
  FRacine = FDocument.documentElement();
}

TXmlUtilitaireDonnee::TXmlUtilitaireDonnee(const String& ANomFichier, bool AEstDocumentXml)
    : FDocument(DomDocument::Create()) {
  std::error_code ec;
  // A path that is not a regular file is no error: the document simply stays empty.
  if (std::filesystem::is_regular_file(std::filesystem::path(Utf8Encode(ANomFichier)), ec) &&
      !FDocument.load(ANomFichier))
    LeverErreurXml(FDocument.parseError());
  if (AEstDocumentXml) Declarer(FDocument);
  FRacine = FDocument.documentElement();
}
