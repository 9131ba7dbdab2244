#pragma once
// Errors of the XML DOM layer. Each carries what went wrong (its kind and the engine's reason) and
// where (file or expression, line and column), so a caller can tell the user something useful.
// A program installs its own raiser to turn them into its own exception type; without one, DomError
// is thrown.
#include <stdexcept>
#include <string>

enum class DomErrorKind {
  None,
  Parse,                // the text is not well-formed XML
  DtdProhibited,        // a document type declaration: refused, nothing of it is read
  FileRead,             // the file could not be read
  FileWrite,            // the file could not be written
  XPath,                // the expression is not valid, or does not select nodes
  InvalidName,          // not a valid XML name
  WrongDocument,        // the node belongs to another document
  Hierarchy,            // the node cannot go there (cycle, second root, not a child...)
  UnsupportedEncoding,  // no converter for the encoding
  NullNode,             // an operation on no node
  InvalidOperation,     // the operation does not apply to this kind of node
};

struct DomErrorInfo {
  DomErrorKind kind = DomErrorKind::None;
  std::u16string reason;  // the engine's own explanation, or a short detail
  std::u16string source;  // file name, or XPath expression, or the name at fault
  int line = 0;           // 1-based; 0 when unknown
  int column = 0;         // 1-based; 0 when unknown

  bool failed() const { return kind != DomErrorKind::None; }
  // A plain description: "<reason> (<source>, line L, column C)".
  std::u16string describe() const;
};

// The parse errors of a load, as the document keeps them.
using DomParseError = DomErrorInfo;

class DomError : public std::runtime_error {
 public:
  explicit DomError(DomErrorInfo AInfo);
  const DomErrorInfo& info() const { return FInfo; }

 private:
  DomErrorInfo FInfo;
};

// A raiser must not return (it throws); when it does, DomError is thrown after it.
using DomErrorRaiser = void (*)(const DomErrorInfo&);
void DomSetErrorRaiser(DomErrorRaiser ARaiser);
[[noreturn]] void DomRaise(DomErrorInfo AInfo);
