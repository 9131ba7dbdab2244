#pragma once
// Inside the SOAP runtime: the envelope's namespaces, the writer and the reader of rpc/encoded and
// document/literal messages shared by the invoker and the client side. Not for use outside
// platform/soap.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/soap/SoapRegistry.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNode.h"

namespace soap::detail {

inline constexpr char16_t kEnvelope11[] = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char16_t kEnvelope12[] = u"http://www.w3.org/2003/05/soap-envelope";
inline constexpr char16_t kEncoding11[] = u"http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char16_t kEncoding12[] = u"http://www.w3.org/2003/05/soap-encoding";
inline constexpr char16_t kXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Text escaped for an element's content or an attribute value between double quotes.
void AppendEscaped(std::u16string& AOut, std::u16string_view AText);
std::u16string Escaped(std::u16string_view AText);

// Writes one envelope. Values of remotable types declare their namespace's prefix on the element
// that uses it. Literal (document/literal, wrapped): no type attributes nor encoding style, an
// array is its "item" elements, structs are always inline.
class SoapWriter {
 public:
  SoapWriter(bool ASoap12, bool AMultiRef, bool ALitteral = false);
  void BeginElement(std::u16string_view AName, std::u16string_view ANamespace);  // the operation element
  void EndElement(std::u16string_view AName);
  void Value(std::u16string_view AName, const SoapType& AType, const SoapValue& AValue);
  void Fault(const SoapFault& AFault, const SoapException* AException);
  // The whole envelope in UTF-8.
  std::string Finish();

 private:
  void WriteValue(std::u16string& AOut, std::u16string_view AName, const SoapType& AType, const SoapValue& AValue, int ADepth);
  void WriteFields(std::u16string& AOut, const SoapType& AType, const SoapValue& AValue, int ADepth);
  // "xsd:int", or "NSk:Name" with the declaration of NSk appended to ADeclarations.
  std::u16string QualifiedName(const SoapType& AType, std::u16string& ADeclarations);
  bool FSoap12;
  bool FMultiRef;
  bool FLitteral;
  int FNextId = 1;
  int FNextPrefix = 1;
  std::u16string FBody;
  std::u16string FRefs;  // multi-reference values, written after the operation element
  std::u16string FPrefixOperation;
};

// Reads one envelope. Every failure raises SoapFault (Client, or VersionMismatch).
class SoapReader {
 public:
  // A malformed document, a root that is no envelope or a missing body raises, and so does a
  // document of more than AMaxNodes nodes (see DomDocument::loadBytes; 0: no bound).
  explicit SoapReader(std::string_view ABytes, std::size_t AMaxNodes = 0);
  bool Soap12() const { return FSoap12; }
  // The body's first element (the operation element, or a fault); none for an empty body.
  const DomNode& First() const { return FFirst; }
  const DomNode& Body() const { return FBody; }
  // A value of that type read from an element (href / ref followed).
  SoapValue Read(const DomNode& AElement, const SoapType& AType);
  // The element children of a node, in order.
  static std::vector<DomNode> Children(const DomNode& ANode);

 private:
  SoapValue ReadAt(const DomNode& AElement, const SoapType& AType, int ADepth);
  DomNode Resolve(const DomNode& AElement);
  void CheckType(const DomNode& AElement, const SoapType& AType);
  // The namespace a prefix is bound to where the element stands; raises when unbound.
  std::u16string LookupNamespace(const DomNode& AElement, const std::u16string& APrefix);
  DomDocument FDocument;
  bool FSoap12 = false;
  DomNode FBody;
  DomNode FFirst;
  std::map<std::u16string, DomNode> FIds;
  std::set<void*> FResolving;
  // Values a message may yield: a few times its elements, so that references to one value from
  // many places cannot multiply what is built.
  std::size_t FBudget = 0;
};

[[noreturn]] void ClientFault(std::u16string AMessage);

}  // namespace soap::detail
