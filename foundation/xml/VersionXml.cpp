/*
 * Stores the numbers of a version as child elements, in their order, and reads them back in
 * document order. Writing removes the earlier element first, so saving again does not pile up
 * versions.
 */
#include "foundation/xml/VersionXml.h"

#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"

DomNode SerialiserVersionDansXml(const TypeVersion& AVersion, const DomNode& ANoeud) {
  for (DomNode n = ANoeud.firstChild(); n; n = n.nextSibling())
    if (n.nodeType() == DomNodeType::Element && n.nodeName() == u"TypeVersion") {
      ANoeud.removeChild(n);
      // The loop must end here, since n has just been detached and no longer leads to the next
      // child.
      break;
    }
  const DomDocument doc = ANoeud.ownerDocument();
  DomNode version = ANoeud.appendChild(doc.createElement(u"TypeVersion"));
  for (Byte numero : AVersion.Numeros) version.appendChild(doc.createElement(u"Numero")).setText(IntToStr(numero));
  return version;
}

TypeVersion DeserialiserVersionDepuisXml(const DomNode& ANoeud) {
  TypeVersion lue;
  // A "Numero" without text selects nothing and adds no number; 300 is kept as 44.
  if (DomNode version = ANoeud.selectSingleNode(u"TypeVersion"))
    for (const DomNode& texte : version.selectNodes(u"Numero/text()"))
      lue.Numeros.push_back(static_cast<Byte>(StrToInt64(texte.nodeValue())));
  return lue;
}
