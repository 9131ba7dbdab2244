#include "platform/xml/DomNode.h"

#include <cstdint>

#include "platform/xml/DomInternal.h"

namespace {

// Handles of a node, counted in its application field.
std::intptr_t Compteur(xmlNodePtr ANoeud) { return reinterpret_cast<std::intptr_t>(ANoeud->_private); }
std::intptr_t Ajuster(xmlNodePtr ANoeud, std::intptr_t ADelta) {
  ANoeud->_private = reinterpret_cast<void*>(Compteur(ANoeud) + ADelta);
  return Compteur(ANoeud);
}

bool EstParent(xmlNodePtr ANoeud) {
  return ANoeud->type == XML_ELEMENT_NODE || ANoeud->type == XML_DOCUMENT_NODE || ANoeud->type == XML_DOCUMENT_FRAG_NODE;
}

// Is any node of this subtree (attributes included) held by a handle?
bool Reference(xmlNodePtr ARacine) {
  std::vector<xmlNodePtr> pile{ARacine};
  while (!pile.empty()) {
    xmlNodePtr n = pile.back();
    pile.pop_back();
    if (Compteur(n) != 0) return true;
    if (n->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      if (Compteur(reinterpret_cast<xmlNodePtr>(a)) != 0) return true;
    for (xmlNodePtr c = n->children; c; c = c->next) pile.push_back(c);
  }
  return false;
}

void AffecterValeurAttribut(xmlNodePtr AAttribut, const std::string& AValeur) {
  xmlFreeNodeList(AAttribut->children);
  AAttribut->children = AAttribut->last = nullptr;
  xmlNodePtr t = xmlNewDocText(AAttribut->doc, DomX(AValeur));
  t->parent = AAttribut;
  AAttribut->children = AAttribut->last = t;
}

void TexteDescendant(xmlNodePtr ANoeud, std::string& ATexte) {
  for (xmlNodePtr c = ANoeud->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) ATexte += DomS(c->content);
    else if (c->type == XML_ELEMENT_NODE) TexteDescendant(c, ATexte);
  }
}

// "xmlns" or "xmlns:p": a namespace declaration; APrefixe receives p ("" for the default one).
bool EstDeclaration(const std::string& ANom, std::string& APrefixe) {
  if (ANom == "xmlns") {
    APrefixe.clear();
    return true;
  }
  if (ANom.compare(0, 6, "xmlns:") == 0) {
    APrefixe = ANom.substr(6);
    return true;
  }
  return false;
}

xmlNsPtr* ChercherDeclaration(xmlNodePtr AElement, const std::string& APrefixe) {
  for (xmlNsPtr* p = &AElement->nsDef; *p; p = &(*p)->next)
    if (DomS((*p)->prefix) == APrefixe) return p;
  return nullptr;
}

xmlNodePtr ChercherAttribut(xmlNodePtr AElement, const std::string& ANom) {
  for (xmlAttrPtr a = AElement->properties; a; a = a->next)
    if (DomNomQualifie(reinterpret_cast<xmlNodePtr>(a)) == ANom) return reinterpret_cast<xmlNodePtr>(a);
  return nullptr;
}

// Links without the merging of neighbour text nodes that libxml2's own insertions do.
void Lier(xmlNodePtr AParent, xmlNodePtr ANoeud, xmlNodePtr AAvant) {
  ANoeud->parent = AParent;
  if (AAvant) {
    ANoeud->next = AAvant;
    ANoeud->prev = AAvant->prev;
    if (AAvant->prev) AAvant->prev->next = ANoeud;
    else AParent->children = ANoeud;
    AAvant->prev = ANoeud;
  } else {
    ANoeud->next = nullptr;
    ANoeud->prev = AParent->last;
    if (AParent->last) AParent->last->next = ANoeud;
    else AParent->children = ANoeud;
    AParent->last = ANoeud;
  }
}

std::u16string Nom16(xmlNodePtr ANoeud) { return DomU16(DomNomQualifie(ANoeud)); }

}  // namespace

void DomTree::LibererSiDetache(xmlNodePtr ANoeud) {
  xmlNodePtr racine = ANoeud;
  while (racine->parent) racine = racine->parent;
  if (racine->type == XML_DOCUMENT_NODE || racine->type == XML_HTML_DOCUMENT_NODE) return;
  if (Reference(racine)) return;
  xmlFreeNode(racine);
}

void DomTree::Detacher(xmlNodePtr ANoeud) {
  xmlUnlinkNode(ANoeud);
  if (ANoeud->type == XML_ELEMENT_NODE) {
    // Declarations the node used from its former ancestors now go on the node itself.
    xmlReconciliateNs(doc, ANoeud);
  } else if (ANoeud->type == XML_ATTRIBUTE_NODE && ANoeud->ns) {
    xmlNsPtr copie = xmlNewNs(nullptr, ANoeud->ns->href, ANoeud->ns->prefix);
    retiredNs.push_back(copie);
    ANoeud->ns = copie;
  }
  LibererSiDetache(ANoeud);
}

// ----- handles

DomNode::DomNode(std::shared_ptr<DomTree> ATree, _xmlNode* ANode) : FTree(std::move(ATree)), FNode(ANode) {
  if (FNode) Ajuster(FNode, 1);
}
DomNode::DomNode(const DomNode& AAutre) : FTree(AAutre.FTree), FNode(AAutre.FNode) {
  if (FNode) Ajuster(FNode, 1);
}
DomNode::DomNode(DomNode&& AAutre) noexcept : FTree(std::move(AAutre.FTree)), FNode(AAutre.FNode) {
  AAutre.FNode = nullptr;
}
DomNode& DomNode::operator=(const DomNode& AAutre) {
  DomNode copie(AAutre);
  std::swap(FTree, copie.FTree);
  std::swap(FNode, copie.FNode);
  return *this;
}
DomNode& DomNode::operator=(DomNode&& AAutre) noexcept {
  std::swap(FTree, AAutre.FTree);
  std::swap(FNode, AAutre.FNode);
  return *this;
}
DomNode::~DomNode() {
  if (FNode && Ajuster(FNode, -1) == 0) FTree->LibererSiDetache(FNode);
}

_xmlNode* DomNode::Verifier() const {
  if (!FNode) DomRaiseKind(DomErrorKind::NullNode, u"");
  return FNode;
}

DomNodeType DomNode::nodeType() const {
  if (!FNode) return DomNodeType::Invalid;
  switch (FNode->type) {
    case XML_ELEMENT_NODE: return DomNodeType::Element;
    case XML_ATTRIBUTE_NODE: return DomNodeType::Attribute;
    case XML_TEXT_NODE: return DomNodeType::Text;
    case XML_CDATA_SECTION_NODE: return DomNodeType::CDataSection;
    case XML_ENTITY_REF_NODE: return DomNodeType::EntityReference;
    case XML_ENTITY_NODE: return DomNodeType::Entity;
    case XML_PI_NODE: return DomNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return DomNodeType::Comment;
    case XML_DOCUMENT_NODE: return DomNodeType::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return DomNodeType::DocumentType;
    case XML_DOCUMENT_FRAG_NODE: return DomNodeType::DocumentFragment;
    case XML_NOTATION_NODE: return DomNodeType::Notation;
    default: return DomNodeType::Invalid;
  }
}

std::u16string DomNode::nodeName() const {
  if (!FNode) return {};
  switch (FNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return Nom16(FNode);
    case XML_TEXT_NODE: return u"#text";
    case XML_CDATA_SECTION_NODE: return u"#cdata-section";
    case XML_COMMENT_NODE: return u"#comment";
    case XML_DOCUMENT_NODE: return u"#document";
    case XML_DOCUMENT_FRAG_NODE: return u"#document-fragment";
    default: return DomU16(FNode->name);
  }
}

std::u16string DomNode::baseName() const {
  if (!FNode) return {};
  if (FNode->type != XML_ELEMENT_NODE && FNode->type != XML_ATTRIBUTE_NODE) return nodeName();
  std::string nom = DomS(FNode->name);
  if (!FNode->ns) {
    const std::size_t p = nom.find(':');
    if (p != std::string::npos) nom.erase(0, p + 1);
  }
  return DomU16(nom);
}

std::u16string DomNode::prefix() const {
  if (!FNode || (FNode->type != XML_ELEMENT_NODE && FNode->type != XML_ATTRIBUTE_NODE)) return {};
  if (FNode->ns) return DomU16(FNode->ns->prefix);
  const std::string nom = DomS(FNode->name);
  const std::size_t p = nom.find(':');
  return p == std::string::npos ? std::u16string() : DomU16(nom.substr(0, p));
}

std::u16string DomNode::namespaceURI() const {
  if (!FNode || (FNode->type != XML_ELEMENT_NODE && FNode->type != XML_ATTRIBUTE_NODE) || !FNode->ns) return {};
  return DomU16(FNode->ns->href);
}

std::u16string DomNode::nodeValue() const {
  if (!FNode) return {};
  switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return DomU16(FNode->content);
    case XML_ATTRIBUTE_NODE: return DomU16(DomValeurAttribut(FNode));
    default: return {};
  }
}

void DomNode::setNodeValue(const std::u16string& AValue) const {
  xmlNodePtr n = Verifier();
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContent(n, DomX(DomU8(AValue))); break;
    case XML_ATTRIBUTE_NODE: AffecterValeurAttribut(n, DomU8(AValue)); break;
    default: DomRaiseKind(DomErrorKind::InvalidOperation, u"nodeValue", nodeName());
  }
}

std::u16string DomNode::text() const {
  if (!FNode) return {};
  if (EstParent(FNode)) {
    std::string t;
    TexteDescendant(FNode, t);
    return DomU16(t);
  }
  return nodeValue();
}

void DomNode::setText(const std::u16string& AText) const {
  xmlNodePtr n = Verifier();
  if (n->type != XML_ELEMENT_NODE) {
    setNodeValue(AText);
    return;
  }
  while (xmlNodePtr c = n->children) FTree->Detacher(c);
  if (!AText.empty()) Lier(n, xmlNewDocText(n->doc, DomX(DomU8(AText))), nullptr);
}

DomNode DomNode::parentNode() const {
  if (!FNode || FNode->type == XML_ATTRIBUTE_NODE) return {};
  return DomAcces::Noeud(FTree, FNode->parent);
}
DomNode DomNode::firstChild() const {
  if (!FNode || !EstParent(FNode)) return {};
  return DomAcces::Noeud(FTree, FNode->children);
}
DomNode DomNode::lastChild() const {
  if (!FNode || !EstParent(FNode)) return {};
  return DomAcces::Noeud(FTree, FNode->last);
}
DomNode DomNode::previousSibling() const {
  if (!FNode || FNode->type == XML_ATTRIBUTE_NODE) return {};
  return DomAcces::Noeud(FTree, FNode->prev);
}
DomNode DomNode::nextSibling() const {
  if (!FNode || FNode->type == XML_ATTRIBUTE_NODE) return {};
  return DomAcces::Noeud(FTree, FNode->next);
}
bool DomNode::hasChildNodes() const { return FNode && EstParent(FNode) && FNode->children; }

DomNodeList DomNode::childNodes() const {
  std::vector<DomNode> liste;
  if (FNode && EstParent(FNode))
    for (xmlNodePtr c = FNode->children; c; c = c->next) liste.push_back(DomAcces::Noeud(FTree, c));
  return DomNodeList(std::move(liste));
}

DomDocument DomNode::ownerDocument() const {
  if (!FNode) return {};
  std::shared_ptr<DomDocumentState> etat = FTree->owner.lock();
  if (!etat || etat->tree != FTree) etat = DomAcces::NouvelEtat(FTree);  // the document was reloaded since
  return DomAcces::Document(std::move(etat));
}

// ----- structure

DomNode DomNode::insertBefore(const DomNode& ANode, const DomNode& ARef) const {
  xmlNodePtr parent = Verifier();
  xmlNodePtr n = ANode.FNode;
  if (!n) DomRaiseKind(DomErrorKind::NullNode, u"");
  if (n->doc != FTree->doc) DomRaiseKind(DomErrorKind::WrongDocument, u"", ANode.nodeName());
  if (!EstParent(parent)) DomRaiseKind(DomErrorKind::Hierarchy, u"this node has no children", nodeName());
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE: break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
      if (parent->type != XML_DOCUMENT_NODE) break;
      [[fallthrough]];
    default: DomRaiseKind(DomErrorKind::Hierarchy, u"this kind of node cannot go there", ANode.nodeName());
  }
  for (xmlNodePtr p = parent; p; p = p->parent)
    if (p == n) DomRaiseKind(DomErrorKind::Hierarchy, u"a node cannot go inside itself", ANode.nodeName());
  xmlNodePtr avant = ARef.FNode;
  if (avant && (avant->parent != parent || avant->type == XML_ATTRIBUTE_NODE))
    DomRaiseKind(DomErrorKind::Hierarchy, u"the reference node is not a child of this node", ARef.nodeName());
  if (parent->type == XML_DOCUMENT_NODE && n->type == XML_ELEMENT_NODE) {
    xmlNodePtr racine = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent));
    if (racine && racine != n) DomRaiseKind(DomErrorKind::Hierarchy, u"the document already has an element", ANode.nodeName());
  }
  if (avant == n) return ANode;
  xmlNodePtr ancienneRacine = nullptr;
  if (n->parent) {
    for (ancienneRacine = n->parent; ancienneRacine->parent;) ancienneRacine = ancienneRacine->parent;
    xmlUnlinkNode(n);
  }
  Lier(parent, n, avant);
  if (n->type == XML_ELEMENT_NODE) xmlReconciliateNs(FTree->doc, n);
  // A subtree out of the document that the node leaves may now be unreachable.
  if (ancienneRacine && ancienneRacine != n) FTree->LibererSiDetache(ancienneRacine);
  return ANode;
}

DomNode DomNode::appendChild(const DomNode& ANode) const { return insertBefore(ANode, DomNode()); }

DomNode DomNode::removeChild(const DomNode& AChild) const {
  xmlNodePtr parent = Verifier();
  xmlNodePtr n = AChild.FNode;
  if (!n) DomRaiseKind(DomErrorKind::NullNode, u"");
  if (n->parent != parent || n->type == XML_ATTRIBUTE_NODE)
    DomRaiseKind(DomErrorKind::Hierarchy, u"the node is not a child of this node", AChild.nodeName());
  FTree->Detacher(n);
  return AChild;
}

DomNode DomNode::replaceChild(const DomNode& ANew, const DomNode& AOld) const {
  xmlNodePtr parent = Verifier();
  xmlNodePtr ancien = AOld.FNode;
  if (!ancien || !ANew.FNode) DomRaiseKind(DomErrorKind::NullNode, u"");
  if (ancien->parent != parent || ancien->type == XML_ATTRIBUTE_NODE)
    DomRaiseKind(DomErrorKind::Hierarchy, u"the node is not a child of this node", AOld.nodeName());
  if (ANew.FNode == ancien) return AOld;
  // The old document element must leave before the new one comes.
  if (parent->type == XML_DOCUMENT_NODE && ancien->type == XML_ELEMENT_NODE && ANew.FNode->type == XML_ELEMENT_NODE) {
    if (ANew.FNode->doc != FTree->doc) DomRaiseKind(DomErrorKind::WrongDocument, u"", ANew.nodeName());
    DomNode suivant = AOld.nextSibling();
    removeChild(AOld);
    insertBefore(ANew, suivant == ANew ? ANew.nextSibling() : suivant);
    return AOld;
  }
  insertBefore(ANew, AOld);
  removeChild(AOld);
  return AOld;
}

DomNode DomNode::cloneNode(bool ADeep) const {
  xmlNodePtr n = Verifier();
  if (n->type == XML_DOCUMENT_NODE) DomRaiseKind(DomErrorKind::InvalidOperation, u"cloneNode", u"#document");
  xmlNodePtr copie = xmlDocCopyNode(n, FTree->doc, ADeep ? 1 : 2);
  if (!copie) throw std::bad_alloc();
  return DomAcces::Noeud(FTree, copie);
}

// ----- attributes

DomNodeList DomNode::attributes() const {
  std::vector<DomNode> liste;
  if (FNode && FNode->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = FNode->properties; a; a = a->next)
      liste.push_back(DomAcces::Noeud(FTree, reinterpret_cast<xmlNodePtr>(a)));
  return DomNodeList(std::move(liste));
}

bool DomNode::hasAttribute(const std::u16string& AName) const {
  if (!FNode || FNode->type != XML_ELEMENT_NODE) return false;
  const std::string nom = DomU8(AName);
  std::string prefixe;
  if (EstDeclaration(nom, prefixe)) return ChercherDeclaration(FNode, prefixe) != nullptr;
  return ChercherAttribut(FNode, nom) != nullptr;
}

std::u16string DomNode::getAttribute(const std::u16string& AName) const {
  if (!FNode || FNode->type != XML_ELEMENT_NODE) return {};
  const std::string nom = DomU8(AName);
  std::string prefixe;
  if (EstDeclaration(nom, prefixe)) {
    xmlNsPtr* ns = ChercherDeclaration(FNode, prefixe);
    return ns ? DomU16((*ns)->href) : std::u16string();
  }
  xmlNodePtr a = ChercherAttribut(FNode, nom);
  return a ? DomU16(DomValeurAttribut(a)) : std::u16string();
}

DomNode DomNode::getAttributeNode(const std::u16string& AName) const {
  if (!FNode || FNode->type != XML_ELEMENT_NODE) return {};
  return DomAcces::Noeud(FTree, ChercherAttribut(FNode, DomU8(AName)));
}

void DomNode::setAttribute(const std::u16string& AName, const std::u16string& AValue) const {
  xmlNodePtr n = Verifier();
  if (n->type != XML_ELEMENT_NODE) DomRaiseKind(DomErrorKind::InvalidOperation, u"setAttribute", nodeName());
  const std::string nom = DomU8(AName), valeur = DomU8(AValue);
  if (nom.empty() || xmlValidateQName(DomX(nom), 0) != 0) DomRaiseKind(DomErrorKind::InvalidName, u"", AName);
  std::string prefixe;
  if (EstDeclaration(nom, prefixe)) {
    if (xmlNsPtr* ns = ChercherDeclaration(n, prefixe)) {
      xmlFree(const_cast<xmlChar*>((*ns)->href));
      (*ns)->href = xmlStrdup(DomX(valeur));
    } else {
      xmlNewNs(n, DomX(valeur), prefixe.empty() ? nullptr : DomX(prefixe));
    }
    return;
  }
  if (xmlNodePtr a = ChercherAttribut(n, nom)) {
    AffecterValeurAttribut(a, valeur);
    return;
  }
  const std::size_t p = nom.find(':');
  xmlNsPtr ns = p == std::string::npos ? nullptr : xmlSearchNs(n->doc, n, DomX(nom.substr(0, p)));
  if (ns) xmlNewNsProp(n, ns, DomX(nom.substr(p + 1)), DomX(valeur));
  else xmlNewProp(n, DomX(nom), DomX(valeur));
}

void DomNode::removeAttribute(const std::u16string& AName) const {
  xmlNodePtr n = Verifier();
  if (n->type != XML_ELEMENT_NODE) DomRaiseKind(DomErrorKind::InvalidOperation, u"removeAttribute", nodeName());
  const std::string nom = DomU8(AName);
  std::string prefixe;
  if (EstDeclaration(nom, prefixe)) {
    if (xmlNsPtr* ns = ChercherDeclaration(n, prefixe)) {
      xmlNsPtr retire = *ns;
      *ns = retire->next;
      retire->next = nullptr;
      FTree->retiredNs.push_back(retire);  // nodes below may still point at it
    }
    return;
  }
  if (xmlNodePtr a = ChercherAttribut(n, nom)) FTree->Detacher(a);
}

std::u16string DomNode::getAttributeNS(const std::u16string& AUri, const std::u16string& ALocalName) const {
  if (!FNode || FNode->type != XML_ELEMENT_NODE) return {};
  const std::string uri = DomU8(AUri), local = DomU8(ALocalName);
  for (xmlAttrPtr a = FNode->properties; a; a = a->next)
    if (DomS(a->name) == local && (a->ns ? DomS(a->ns->href) == uri : uri.empty()))
      return DomU16(DomValeurAttribut(reinterpret_cast<xmlNodePtr>(a)));
  return {};
}

void DomNode::setAttributeNS(const std::u16string& AUri, const std::u16string& AQualifiedName, const std::u16string& AValue) const {
  if (AUri.empty() || AUri == u"http://www.w3.org/2000/xmlns/") {
    setAttribute(AQualifiedName, AValue);
    return;
  }
  xmlNodePtr n = Verifier();
  if (n->type != XML_ELEMENT_NODE) DomRaiseKind(DomErrorKind::InvalidOperation, u"setAttributeNS", nodeName());
  const std::string nom = DomU8(AQualifiedName), uri = DomU8(AUri), valeur = DomU8(AValue);
  if (nom.empty() || xmlValidateQName(DomX(nom), 0) != 0) DomRaiseKind(DomErrorKind::InvalidName, u"", AQualifiedName);
  const std::size_t p = nom.find(':');
  const std::string local = p == std::string::npos ? nom : nom.substr(p + 1);
  std::string prefixe = p == std::string::npos ? "ns" : nom.substr(0, p);
  xmlNsPtr ns = xmlSearchNs(n->doc, n, DomX(prefixe));
  if (!ns || DomS(ns->href) != uri) {
    ns = xmlSearchNsByHref(n->doc, n, DomX(uri));
    if (!ns || !ns->prefix) {
      // Declare the prefix here, numbered when this element already binds it to another URI.
      for (int i = 1; ChercherDeclaration(n, prefixe); ++i) prefixe = (p == std::string::npos ? "ns" : nom.substr(0, p)) + std::to_string(i);
      ns = xmlNewNs(n, DomX(uri), DomX(prefixe));
    }
  }
  xmlSetNsProp(n, ns, DomX(local), DomX(valeur));
}

DomNodeList DomNode::getElementsByTagName(const std::u16string& AName) const {
  std::vector<DomNode> liste;
  if (!FNode || !EstParent(FNode)) return DomNodeList();
  const std::string nom = DomU8(AName);
  const bool tous = nom == "*";
  std::vector<xmlNodePtr> pile;
  for (xmlNodePtr c = FNode->last; c; c = c->prev) pile.push_back(c);
  while (!pile.empty()) {
    xmlNodePtr e = pile.back();
    pile.pop_back();
    if (e->type != XML_ELEMENT_NODE) continue;
    if (tous || DomNomQualifie(e) == nom) liste.push_back(DomAcces::Noeud(FTree, e));
    for (xmlNodePtr c = e->last; c; c = c->prev) pile.push_back(c);
  }
  return DomNodeList(std::move(liste));
}

// ----- selection and text form

DomNodeList DomNode::selectNodes(const std::u16string& AXPath) const {
  xmlNodePtr n = Verifier();
  std::shared_ptr<DomDocumentState> etat = FTree->owner.lock();
  static const std::vector<std::pair<std::string, std::string>> aucun;
  std::vector<DomNode> liste;
  for (xmlNodePtr r : DomSelectionner(n, FTree->doc, AXPath, etat ? etat->selectionNs : aucun))
    liste.push_back(DomAcces::Noeud(FTree, r));
  return DomNodeList(std::move(liste));
}

DomNode DomNode::selectSingleNode(const std::u16string& AXPath) const { return selectNodes(AXPath).item(0); }

std::u16string DomNode::xml() const { return FNode ? DomU16(DomSerialiser(FNode)) : std::u16string(); }

DomNode DomNodeList::item(int AIndex) const {
  if (AIndex < 0 || AIndex >= length()) return {};
  return FNodes[static_cast<std::size_t>(AIndex)];
}
