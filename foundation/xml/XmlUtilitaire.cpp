/*
 * Finds child nodes by name and loads XML documents from a text or a file. GetFirst places a
 * cursor that GetNext moves on, and GetNoeudTexte and GetAttribut find their node through
 * GetNoeud. The TXmlUtilitaireDonnee constructors create the document, fill it when there is input
 * and keep its root element; a load that returns false is raised through LeverErreurXml.
 */
#include "foundation/xml/XmlUtilitaire.h"

#include <filesystem>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/xml/ErreurXml.h"
#include "foundation/support/HttpChaine.h"
#include "foundation/support/String.h"

namespace {
void Declarer(const DomDocument& ADocument) {
  const DomNode premier = ADocument.node().firstChild();
  const DomNode declaration =
      ADocument.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\"");
  // An existing declaration is replaced, whatever encoding it named, as XML allows only one and
  // only at the very start.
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
  // A cursor that has run out stays out, so calling again after a false result is harmless. The
  // parent is not used: the search follows the siblings of ACourant.
  if (!ACourant) return false;
  for (ACourant = ACourant.nextSibling(); ACourant; ACourant = ACourant.nextSibling())
    if (ACourant.nodeName() == ANom) return true;
  return false;
}

bool TXmlUtilitaire::GetNoeud(DomNode& ANoeud, const DomNode& AParent, const String& ANom) {
  // The empty name lets GetNoeudTexte and GetAttribut read the given node itself.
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
  ATexte = AjusterRetoursChariotParDefaut(n.text());
  return true;
}

bool TXmlUtilitaire::GetAttribut(String& ATexte, const DomNode& AParent, const String& ANomAttribut, const String& ANom) {
  try {
    DomNode n;
    // On false ATexte keeps its former value, unlike in GetNoeudTexte, which clears it first.
    if (!GetNoeud(n, AParent, ANom) || !n.hasAttribute(ANomAttribut)) return false;
    ATexte = n.getAttribute(ANomAttribut);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TXmlUtilitaireDonnee::TXmlUtilitaireDonnee(const String& ATexte) : FDocument(DomDocument::Create()) {
  // An empty text is not well-formed XML, so it skips the parser and leaves FRacine without a
  // node.
  if (!ATexte.empty() && !FDocument.loadXML(THttpChaine::SupprimerCaracteresInterditsXml(ATexte)))
    LeverErreurXml(FDocument.parseError());
  FRacine = FDocument.documentElement();
}

TXmlUtilitaireDonnee::TXmlUtilitaireDonnee(const String& ANomFichier, bool AEstDocumentXml)
    : FDocument(DomDocument::Create()) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no file instead of throwing.
  if (std::filesystem::is_regular_file(std::filesystem::path(Utf8Encode(ANomFichier)), ec) &&
      !FDocument.load(ANomFichier))
    LeverErreurXml(FDocument.parseError());
  // Without a file the document then holds just the declaration, and FRacine is none.
  if (AEstDocumentXml) Declarer(FDocument);
  FRacine = FDocument.documentElement();
}
