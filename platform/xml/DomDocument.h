#pragma once
// An XML document of the DOM layer: created empty, loaded from a file, bytes or text, built with the
// create operations, searched by XPath and saved with the encoding its declaration names.
//
// Loading never reads anything but the given input: no DTD, no external entity, no network. A
// document type declaration is refused (DomErrorKind::DtdProhibited), so no entity can be expanded.
//
// The XML declaration is the processing instruction "xml" at the top of the document, as loaded or
// as created with createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\"").
// Saving writes it as it stands and encodes the document with its encoding (UTF-8 when it names
// none, or when there is no declaration); a top-level node is followed by CR LF.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/DomError.h"
#include "platform/xml/DomNode.h"

struct DomDocumentState;

struct DomSaveOptions {
  // Write the byte-order mark (UTF-8: EF BB BF; UTF-16 always has one).
  bool byteOrderMark = false;
  // Encode with this encoding instead of the declared one (the declaration is not changed).
  std::u16string encoding;
};

class DomDocument {
 public:
  DomDocument() = default;  // no document
  static DomDocument Create();

  explicit operator bool() const { return FState != nullptr; }
  bool isNull() const { return FState == nullptr; }
  friend bool operator==(const DomDocument& A, const DomDocument& B) { return A.FState == B.FState; }

  // The document as a node (for selections, children, appendChild).
  DomNode node() const;
  DomNode documentElement() const;
  // Replaces the document element, or appends it when there is none.
  void setDocumentElement(const DomNode& AElement) const;

  DomNode createElement(const std::u16string& ATagName) const;
  DomNode createElementNS(const std::u16string& ANamespaceUri, const std::u16string& AQualifiedName) const;
  DomNode createTextNode(const std::u16string& AText) const;
  DomNode createComment(const std::u16string& AText) const;
  DomNode createCDATASection(const std::u16string& AText) const;
  DomNode createProcessingInstruction(const std::u16string& ATarget, const std::u16string& AData) const;
  DomNode createAttribute(const std::u16string& AName) const;
  // A copy of a node of any document, owned by this one and not yet inserted.
  DomNode importNode(const DomNode& ANode, bool ADeep) const;

  // Loading replaces the content; false with parseError() set when the input is not accepted (the
  // document is then empty). Nodes of the former content stay valid but belong to no tree.
  bool load(const std::u16string& AFileName) const;
  bool loadXML(std::u16string_view AText) const;  // the text's declared encoding is ignored
  bool loadBytes(std::string_view ABytes) const;   // encoding from the byte-order mark or declaration
  // The same, refused (DomErrorKind::Parse) as soon as the input holds more than AMaxNodes
  // elements, attributes, comments, processing instructions and CDATA sections together: the
  // tree of a text from a peer stays as small as the reader needs. 0: no bound.
  bool loadBytes(std::string_view ABytes, std::size_t AMaxNodes) const;
  const DomParseError& parseError() const;

  // Raises DomErrorKind::FileWrite or UnsupportedEncoding.
  void save(const std::u16string& AFileName, const DomSaveOptions& AOptions = {}) const;
  std::string saveToBytes(const DomSaveOptions& AOptions = {}) const;
  std::u16string xml() const;

  // Prefixes for XPath: "xmlns:a='uri1' xmlns:b='uri2'". Raises XPath on a malformed text.
  void setSelectionNamespaces(const std::u16string& ADeclarations) const;
  DomNodeList selectNodes(const std::u16string& AXPath) const { return node().selectNodes(AXPath); }
  DomNode selectSingleNode(const std::u16string& AXPath) const { return node().selectSingleNode(AXPath); }

 private:
  friend class DomNode;
  friend struct DomAcces;
  explicit DomDocument(std::shared_ptr<DomDocumentState> AState) : FState(std::move(AState)) {}
  DomDocumentState& Etat() const;

  std::shared_ptr<DomDocumentState> FState;
};
