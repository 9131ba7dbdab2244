#pragma once
// Nodes of the XML DOM layer. A DomNode is a small value handle: copies refer to the same node (so
// even a const handle changes its node), and any handle keeps the node's document alive, so a node
// removed from its tree (or created and never inserted) stays usable for as long as a handle refers
// to it. A default-constructed handle is no node; operations on it raise DomErrorKind::NullNode,
// queries give empty results.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct _xmlNode;
class DomDocument;
class DomNodeList;
struct DomTree;

// The DOM node types, with their DOM numbers.
enum class DomNodeType {
  Invalid = 0,
  Element = 1,
  Attribute = 2,
  Text = 3,
  CDataSection = 4,
  EntityReference = 5,
  Entity = 6,
  ProcessingInstruction = 7,
  Comment = 8,
  Document = 9,
  DocumentType = 10,
  DocumentFragment = 11,
  Notation = 12,
};

class DomNode {
 public:
  DomNode() = default;
  DomNode(const DomNode& AAutre);
  DomNode(DomNode&& AAutre) noexcept;
  DomNode& operator=(const DomNode& AAutre);
  DomNode& operator=(DomNode&& AAutre) noexcept;
  ~DomNode();

  explicit operator bool() const { return FNode != nullptr; }
  bool isNull() const { return FNode == nullptr; }
  friend bool operator==(const DomNode& A, const DomNode& B) { return A.FNode == B.FNode; }

  DomNodeType nodeType() const;
  // Qualified name of an element or attribute, target of a processing instruction, "#text",
  // "#cdata-section", "#comment", "#document".
  std::u16string nodeName() const;
  std::u16string baseName() const;  // local part of the name
  std::u16string prefix() const;
  std::u16string namespaceURI() const;
  // Content of a text, CDATA, comment, processing instruction or attribute; empty otherwise.
  std::u16string nodeValue() const;
  void setNodeValue(const std::u16string& AValue) const;
  // All the text below the node (text and CDATA, in document order); an attribute's value.
  std::u16string text() const;
  // On an element or the document: replaces the children by one text node (none for empty text).
  // On any other node: sets its value.
  void setText(const std::u16string& AText) const;

  DomNode parentNode() const;  // none for attributes, the document and nodes out of any tree
  DomNode firstChild() const;
  DomNode lastChild() const;
  DomNode previousSibling() const;
  DomNode nextSibling() const;
  bool hasChildNodes() const;
  // A snapshot of the children in order (later changes do not alter the list).
  DomNodeList childNodes() const;
  DomDocument ownerDocument() const;

  DomNode appendChild(const DomNode& ANode) const;
  // Inserts before ARef, or at the end when ARef is no node.
  DomNode insertBefore(const DomNode& ANode, const DomNode& ARef) const;
  DomNode removeChild(const DomNode& AChild) const;
  DomNode replaceChild(const DomNode& ANew, const DomNode& AOld) const;
  DomNode cloneNode(bool ADeep) const;

  // Attributes (elements only; other nodes have none).
  DomNodeList attributes() const;
  bool hasAttribute(const std::u16string& AName) const;
  std::u16string getAttribute(const std::u16string& AName) const;  // empty when absent
  DomNode getAttributeNode(const std::u16string& AName) const;
  void setAttribute(const std::u16string& AName, const std::u16string& AValue) const;
  void removeAttribute(const std::u16string& AName) const;  // nothing when absent
  std::u16string getAttributeNS(const std::u16string& AUri, const std::u16string& ALocalName) const;
  void setAttributeNS(const std::u16string& AUri, const std::u16string& AQualifiedName, const std::u16string& AValue) const;
  // Descendant elements with that qualified name ("*" for all), in document order.
  DomNodeList getElementsByTagName(const std::u16string& AName) const;

  // XPath 1.0 from this node; prefixes are those bound on the document (setSelectionNamespaces).
  DomNodeList selectNodes(const std::u16string& AXPath) const;
  DomNode selectSingleNode(const std::u16string& AXPath) const;

  // The node as XML text (the whole document, declaration included, for the document node).
  std::u16string xml() const;

  _xmlNode* handle() const { return FNode; }  // for the layer itself

 private:
  friend class DomDocument;
  friend struct DomAcces;
  DomNode(std::shared_ptr<DomTree> ATree, _xmlNode* ANode);
  _xmlNode* Verifier() const;

  std::shared_ptr<DomTree> FTree;
  _xmlNode* FNode = nullptr;
};

class DomNodeList {
 public:
  DomNodeList() = default;
  explicit DomNodeList(std::vector<DomNode> ANodes) : FNodes(std::move(ANodes)) {}
  int length() const { return static_cast<int>(FNodes.size()); }
  // The node at that 0-based index; no node outside the list.
  DomNode item(int AIndex) const;
  auto begin() const { return FNodes.begin(); }
  auto end() const { return FNodes.end(); }

 private:
  std::vector<DomNode> FNodes;
};
