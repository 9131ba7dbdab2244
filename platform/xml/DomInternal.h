#pragma once
// Inside of the DOM layer: the libxml2 tree behind the handles. Not for users of the layer.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/DomDocument.h"

// One libxml2 document; the handles keep it alive. A node out of the tree (created and not inserted,
// or removed) is freed, with what it holds, as soon as no handle refers to it or to anything below
// it: each node counts its handles in its _private field.
struct DomTree {
  explicit DomTree(xmlDocPtr ADoc) : doc(ADoc) {}
  DomTree(const DomTree&) = delete;
  DomTree& operator=(const DomTree&) = delete;
  ~DomTree();

  // Frees the subtree out of the document that holds ANode when no handle refers into it.
  void LibererSiDetache(xmlNodePtr ANode);
  // Takes a node out of its tree; it lives on while handles refer to it.
  void Detacher(xmlNodePtr ANode);

  xmlDocPtr doc;
  std::vector<xmlNsPtr> retiredNs;  // declarations taken off an element; nodes may still use them
  std::weak_ptr<DomDocumentState> owner;
};

struct DomDocumentState {
  std::shared_ptr<DomTree> tree;
  std::vector<std::pair<std::string, std::string>> selectionNs;  // prefix, URI (UTF-8)
  DomParseError parseError;
};

struct DomAcces {
  static DomNode Noeud(const std::shared_ptr<DomTree>& ATree, xmlNodePtr ANode) {
    return ANode ? DomNode(ATree, ANode) : DomNode();
  }
  static const std::shared_ptr<DomTree>& Arbre(const DomNode& ANode) { return ANode.FTree; }
  static DomDocument Document(std::shared_ptr<DomDocumentState> AState) { return DomDocument(std::move(AState)); }
  static std::shared_ptr<DomDocumentState> NouvelEtat(std::shared_ptr<DomTree> ATree);
};

// UTF-8 (libxml2's) <-> UTF-16; invalid sequences become U+FFFD.
std::string DomU8(std::u16string_view AText);
std::u16string DomU16(std::string_view AText);
inline std::u16string DomU16(const xmlChar* AText) {
  return AText ? DomU16(std::string_view(reinterpret_cast<const char*>(AText))) : std::u16string();
}
inline const xmlChar* DomX(const std::string& AText) { return reinterpret_cast<const xmlChar*>(AText.c_str()); }
inline std::string DomS(const xmlChar* AText) { return AText ? reinterpret_cast<const char*>(AText) : ""; }

// "prefix:name" of an element or attribute.
inline std::string DomNomQualifie(xmlNodePtr ANoeud) {
  std::string nom = DomS(ANoeud->name);
  if (ANoeud->ns && ANoeud->ns->prefix) return DomS(ANoeud->ns->prefix) + ":" + nom;
  return nom;
}
// The value of an attribute node.
inline std::string DomValeurAttribut(xmlNodePtr AAttribut) {
  std::string v;
  for (xmlNodePtr n = AAttribut->children; n; n = n->next) {
    if (n->type == XML_TEXT_NODE) v += DomS(n->content);
    else if (n->type == XML_ENTITY_REF_NODE) v += "&" + DomS(n->name) + ";";
  }
  return v;
}

[[noreturn]] void DomRaiseKind(DomErrorKind AKind, std::u16string AReason, std::u16string ASource = {});

// Serialisation (DomSerializer.cpp): the node as UTF-8 XML text, declarations added where needed.
std::string DomSerialiser(xmlNodePtr ANode);
// The encoding named by the declaration of the document ("" when none).
std::string DomEncodageDeclare(xmlDocPtr ADoc);
// The UTF-8 text in that encoding; characters it cannot hold become character references.
std::string DomEncoder(const std::string& AUtf8, const std::string& AEncoding, bool AByteOrderMark);

// Parsing (DomParser.cpp): a new document, or none with AErreur set; AMaxNoeuds: see
// DomDocument::loadBytes.
xmlDocPtr DomAnalyser(std::string_view ABytes, const std::string& AUrl, bool AForcerUtf8, DomParseError& AErreur,
                      std::size_t AMaxNoeuds = 0);

// XPath (DomXPath.cpp).
std::vector<xmlNodePtr> DomSelectionner(xmlNodePtr AContexte, xmlDocPtr ADoc, const std::u16string& AXPath,
                                        const std::vector<std::pair<std::string, std::string>>& ANamespaces);
