/*
 * Keeps the whitespace texts of a document in step with the elements added and removed. The layout
 * it maintains is one text before each child, holding a line break and the child's tabs, and a
 * last text that puts the parent's closing tag at the parent's own level. The AjouterElement
 * overloads all end in the first one, and both adding and removing take their depth from
 * Indentation.
 */
#include "foundation/xml/MiseEnFormeXml.h"

#include "foundation/xml/RoutinesXml.h"

namespace {
// A negative level counts as 0, since the cast to an unsigned size would otherwise ask for a huge
// string. Level 2 gives CR LF and two tabs.
String Retrait(Integer ANiveau) { return u"\r\n" + String(static_cast<std::size_t>(ANiveau < 0 ? 0 : ANiveau), u'\t'); }

bool EstTexte(const DomNode& ANoeud) { return ANoeud.nodeType() == DomNodeType::Text; }
bool EstCommentaire(const DomNode& ANoeud) { return ANoeud.nodeType() == DomNodeType::Comment; }
}  // namespace

Integer TXMLFormateur::Indentation(const DomNode& ANoeud) {
  Integer n = 0;
  // The walk also ends at a missing parent, so a detached node counts just the ancestors it has.
  for (DomNode p = ANoeud.parentNode(); p && p.nodeType() != DomNodeType::Document; p = p.parentNode()) ++n;
  return n;
}

DomNode TXMLFormateur::AjouterElement(const DomNode& AParent, const DomNode& ANoeud, const DomNode& AAvant) {
  const Integer niveau = Indentation(AParent);
  DomDocument doc = DocumentDuNoeud(AParent);
  if (!AParent.hasChildNodes()) {
    AParent.appendChild(doc.createTextNode(Retrait(niveau + 1)));
  } else if (!AAvant) {
    DomNode dernier = AParent.lastChild();
    // The last text was indenting the closing tag; one more tab makes it fit the new child. With
    // the parent at level 1, CR LF and one tab become CR LF and two, and a fresh closing text
    // follows the child.
    if (EstTexte(dernier)) dernier.setNodeValue(dernier.nodeValue() + u"\t");
  }
  if (AAvant) {
    AParent.insertBefore(ANoeud, AAvant);
    // The text already in front of AAvant now serves ANoeud, so the new one goes between the two.
    AParent.insertBefore(doc.createTextNode(Retrait(niveau + 1)), AAvant);
  } else {
    AParent.appendChild(ANoeud);
    AParent.appendChild(doc.createTextNode(Retrait(niveau)));
  }
  return ANoeud;
}

DomNode TXMLFormateur::AjouterElement(const DomNode& AParent, const DomNode& ANoeud, Integer APosition) {
  // Positions count whitespace texts as well as elements: the first element added to an empty
  // parent sits at position 1, behind its line break.
  return AjouterElement(AParent, ANoeud, APosition < 0 ? DomNode() : AParent.childNodes().item(APosition));
}

DomNode TXMLFormateur::AjouterElement(const DomNode& AParent, const String& ABalise, Integer APosition) {
  return AjouterElement(AParent, DocumentDuNoeud(AParent).createElement(ABalise), APosition);
}

void TXMLFormateur::SupprimerElement(const DomNode& ANoeud) {
  DomNode parent = ANoeud.parentNode();
  if (!parent) return;
  DomNode precedent = ANoeud.previousSibling(), suivant = ANoeud.nextSibling();

  // The last child: the text before it now carries the parent's closing tag.
  if (precedent && !suivant && EstTexte(precedent)) {
    precedent.setNodeValue(Retrait(Indentation(parent)));
    parent.removeChild(ANoeud);
    return;
  }
  DomNode commentaireAvant = precedent, commentaireApres = suivant;
  while (commentaireAvant && EstTexte(commentaireAvant)) commentaireAvant = commentaireAvant.previousSibling();
  while (commentaireApres && EstTexte(commentaireApres)) commentaireApres = commentaireApres.nextSibling();
  const bool commentAvant = commentaireAvant && EstCommentaire(commentaireAvant);
  const bool commentApres = commentaireApres && EstCommentaire(commentaireApres);

  // A comment above the node goes with it.
  if (commentAvant && (commentApres || !suivant)) {
    // The sibling is asked of ANoeud again on each turn, because a removed text no longer has
    // siblings.
    for (DomNode t = ANoeud.previousSibling(); t && EstTexte(t); t = ANoeud.previousSibling()) parent.removeChild(t);
    SupprimerElement(commentaireAvant);
    parent.removeChild(ANoeud);
    return;
  }
  // A first node followed by a comment takes that comment with it.
  if (commentApres && !precedent) {
    for (DomNode t = ANoeud.nextSibling(); t && EstTexte(t); t = ANoeud.nextSibling()) parent.removeChild(t);
    SupprimerElement(commentaireApres);
    parent.removeChild(ANoeud);
    return;
  }
  // One of the two surrounding texts must go, or a blank line would remain. The following one is
  // kept because its tabs already suit what comes next, be it a sibling or the closing tag.
  if (precedent && suivant && EstTexte(precedent) && EstTexte(suivant)) parent.removeChild(precedent);
  parent.removeChild(ANoeud);
}
