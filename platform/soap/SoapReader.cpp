/*
 * Turns envelope bytes into SoapValue trees, guided by the SoapType the caller expects. The
 * constructor parses the document, settles the SOAP version, finds the body, then walks it once to
 * index the identified elements and set the reading budget. Read descends through ReadAt, which
 * follows a reference, checks the declared type and calls itself for struct fields and array
 * items. These calls share FBudget, which bounds how many elements are read, and FResolving, which
 * detects cycles. Bad input raises SoapFault, so a caller gets a complete value or none.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/commun/Utf.h"
#include "platform/soap/SoapEncoding.h"

namespace soap::detail {

namespace {

// Values nested deeper than this (through structs, arrays or references) are refused.
constexpr int kMaxDepth = 64;

// Removes the four XML white space characters at both ends. The result is a view, valid only as
// long as the text it was given.
std::u16string_view Trim(std::u16string_view AText) {
  auto blanc = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!AText.empty() && blanc(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && blanc(AText.back())) AText.remove_suffix(1);
  return AText;
}

bool IsAscii(std::u16string_view AText) {
  for (char16_t c : AText)
    if (c > 0x7F) return false;
  return true;
}

// The whole trimmed text must be a decimal number that fits 64 bits: "12x", an empty text and an
// overflow return false. The result must be tested before AValue is used as a number.
bool ParseInteger(std::u16string_view AText, std::int64_t& AValue) {
  AText = Trim(AText);
  if (AText.empty() || !IsAscii(AText)) return false;
  // Each UTF-16 unit becomes one char without loss, because the text was just checked to be ASCII.
  std::string texte(AText.begin(), AText.end());
  const char* debut = texte.data();
  // std::from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand.
  if (*debut == '+') ++debut;
  const char* fin = texte.data() + texte.size();
  const auto [p, erreur] = std::from_chars(debut, fin, AValue);
  return erreur == std::errc() && p == fin;
}

// The XML Schema names for infinity and not-a-number are matched first, with their exact case,
// since the character filter below would refuse their letters.
bool ParseDouble(std::u16string_view AText, double& AValue) {
  AText = Trim(AText);
  if (AText == u"INF" || AText == u"+INF") {
    AValue = std::numeric_limits<double>::infinity();
    return true;
  }
  if (AText == u"-INF") {
    AValue = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (AText == u"NaN") {
    AValue = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (AText.empty() || !IsAscii(AText)) return false;
  std::string texte(AText.begin(), AText.end());
  const char* debut = texte.data();
  if (*debut == '+') ++debut;
  const char* fin = texte.data() + texte.size();
  // Only the XML Schema forms: digits, sign, point, exponent (no "inf", "nan" or hexadecimal).
  for (const char* c = debut; c < fin; ++c)
    if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '-' || *c == '+')) return false;
  const auto [p, erreur] = std::from_chars(debut, fin, AValue);
  return erreur == std::errc() && p == fin;
}

bool IsTrue(std::u16string_view AText) {
  AText = Trim(AText);
  return AText == u"true" || AText == u"1";
}

// The XML Schema names a value of this kind may carry in its xsi:type.
bool CompatibleSimple(SoapKind AKind, std::u16string_view AName) {
  switch (AKind) {
    case SoapKind::String: return AName == u"string" || AName == u"normalizedString" || AName == u"token";
    case SoapKind::Integer:
      // Only the name is judged here. A value declared unsignedLong must still fit 64 signed bits
      // and the expected type's Min and Max in ReadAt.
      return IntegerType(AName) != nullptr || AName == u"integer" || AName == u"unsignedLong" ||
             AName == u"nonNegativeInteger" || AName == u"positiveInteger";
    case SoapKind::Boolean: return AName == u"boolean";
    case SoapKind::Double: return AName == u"double" || AName == u"float" || AName == u"decimal";
    case SoapKind::DateTime: return AName == u"dateTime";
    default: return false;
  }
}

// Enumeration is left out on purpose of CheckType: its xsi:type must be its own namespace and
// name, as for a struct, although its content is plain text.
bool IsSimple(SoapKind AKind) {
  return AKind == SoapKind::String || AKind == SoapKind::Integer || AKind == SoapKind::Boolean ||
         AKind == SoapKind::Double || AKind == SoapKind::DateTime;
}

}  // namespace

void ClientFault(std::u16string AMessage) { throw SoapFault(SoapFaultCode::Client, std::move(AMessage)); }

// Text and comments between the elements, such as indentation, are skipped.
std::vector<DomNode> SoapReader::Children(const DomNode& ANode) {
  std::vector<DomNode> r;
  for (DomNode c = ANode.firstChild(); c; c = c.nextSibling())
    if (c.nodeType() == DomNodeType::Element) r.push_back(c);
  return r;
}

SoapReader::SoapReader(std::string_view ABytes, std::size_t AMaxNodes) : FDocument(DomDocument::Create()) {
  bool lu = false;
  // Parser exceptions are folded into a false result, so that callers have only SoapFault to
  // handle.
  try {
    lu = FDocument.loadBytes(ABytes, AMaxNodes);
  } catch (const std::exception&) {
    lu = false;
  }
  // The parser's reason text is what tells an oversized message from a malformed one. If its
  // wording changed, a large envelope would be reported as malformed.
  if (!lu && AMaxNodes != 0 && FDocument.parseError().reason.starts_with(u"too many nodes"))
    ClientFault(u"SOAP envelope too large: more than " + Utf16(std::to_string(AMaxNodes)) + u" XML nodes");
  if (!lu) ClientFault(u"Malformed SOAP envelope: the message is not well-formed XML");
  const DomNode racine = FDocument.documentElement();
  if (!racine || racine.baseName() != u"Envelope") ClientFault(u"Malformed SOAP envelope: no Envelope element");
  const std::u16string ns = racine.namespaceURI();
  // The root's namespace alone decides the version.
  if (ns == kEnvelope12) FSoap12 = true;
  else if (ns != kEnvelope11)
    throw SoapFault(SoapFaultCode::VersionMismatch, u"Unknown SOAP envelope namespace");
  for (const DomNode& c : Children(racine)) {
    // The body must be in the same namespace as the envelope; a header before it is passed over.
    if (c.baseName() == u"Body" && c.namespaceURI() == ns) {
      FBody = c;
      break;
    }
  }
  if (!FBody) ClientFault(u"Malformed SOAP envelope: no Body element");
  const std::vector<DomNode> enfants = Children(FBody);
  // Only the first element is the call. Its later siblings can hold multi-reference values, which
  // the walk below reaches because it starts from all the body's children.
  if (!enfants.empty()) FFirst = enfants.front();
  // One walk over the body: the identified values, and the count of elements.
  std::size_t elements = 0;
  // An explicit stack keeps deeply nested XML from consuming the call stack.
  std::vector<DomNode> pile = enfants;
  while (!pile.empty()) {
    DomNode n = pile.back();
    pile.pop_back();
    ++elements;
    // SOAP 1.2 puts the id in its encoding namespace, while SOAP 1.1 uses a plain attribute.
    std::u16string id = FSoap12 ? n.getAttributeNS(kEncoding12, u"id") : n.getAttribute(u"id");
    // emplace keeps the first element met for an id. As the stack takes the last sibling first,
    // the later of two siblings with one id is kept.
    if (!id.empty()) FIds.emplace(std::move(id), n);
    for (DomNode c : Children(n)) pile.push_back(std::move(c));
  }
  // A body of 10 elements allows 56 reads. The budget covers the reader's whole life and is not
  // renewed between calls to Read.
  FBudget = 4 * elements + 16;
}

// Climbs from the element towards the root, so the nearest declaration wins. An empty prefix with
// no default namespace gives an empty name instead of a fault.
std::u16string SoapReader::LookupNamespace(const DomNode& AElement, const std::u16string& APrefix) {
  if (APrefix == u"xml") return u"http://www.w3.org/XML/1998/namespace";
  const std::u16string attribut = APrefix.empty() ? u"xmlns" : u"xmlns:" + APrefix;
  for (DomNode n = AElement; n && n.nodeType() == DomNodeType::Element; n = n.parentNode())
    if (n.hasAttribute(attribut)) return n.getAttribute(attribut);
  if (APrefix.empty()) return {};
  ClientFault(u"Unbound namespace prefix \"" + APrefix + u"\"");
}

// An element without a reference is returned as it is. Otherwise "#id1" is looked up as "id1"
// among the ids of the body, and a single step is followed.
DomNode SoapReader::Resolve(const DomNode& AElement) {
  std::u16string cible;
  if (AElement.hasAttribute(u"href")) {
    cible = AElement.getAttribute(u"href");
    if (cible.empty() || cible.front() != u'#') ClientFault(u"Unsupported reference \"" + cible + u"\"");
    cible.erase(0, 1);
  } else {
    cible = AElement.getAttributeNS(kEncoding12, u"ref");
    if (cible.empty()) return AElement;
  }
  const auto it = FIds.find(cible);
  if (it == FIds.end()) ClientFault(u"Reference to an unknown value \"" + cible + u"\"");
  return it->second;
}

// The type attribute is optional, and an element without one passes. The prefix is resolved from
// this element, which is the target when a reference was followed, because the declarations in
// scope may differ there.
void SoapReader::CheckType(const DomNode& AElement, const SoapType& AType) {
  const std::u16string qname = AElement.getAttributeNS(kXsi, u"type");
  if (qname.empty()) return;
  const std::size_t deuxPoints = qname.find(u':');
  const std::u16string prefixe = deuxPoints == std::u16string::npos ? std::u16string() : qname.substr(0, deuxPoints);
  const std::u16string nom = deuxPoints == std::u16string::npos ? qname : qname.substr(deuxPoints + 1);
  const std::u16string ns = LookupNamespace(AElement, prefixe);
  bool correct;
  // Simple types are accepted from the schema namespace or either encoding namespace. An array may
  // carry the generic SOAP 1.1 Array name or its own; other types must match exactly.
  if (IsSimple(AType.Kind))
    correct = (ns == kXsdNamespace || ns == kEncoding11 || ns == kEncoding12) && CompatibleSimple(AType.Kind, nom);
  else if (AType.Kind == SoapKind::Array)
    correct = (ns == kEncoding11 && nom == u"Array") || (ns == AType.Namespace && nom == AType.Name);
  else
    correct = ns == AType.Namespace && nom == AType.Name;
  if (!correct) ClientFault(u"Wrong type for element \"" + AElement.baseName() + u"\": " + qname + u" where " + AType.Name + u" is expected");
}

SoapValue SoapReader::Read(const DomNode& AElement, const SoapType& AType) { return ReadAt(AElement, AType, 0); }

SoapValue SoapReader::ReadAt(const DomNode& AReference, const SoapType& AType, int ADepth) {
  // The top value has depth 0, so depth 64 is still read and 65 is refused.
  if (ADepth > kMaxDepth) ClientFault(u"Value nested too deeply");
  if (FBudget == 0) ClientFault(u"Too many values referenced for the size of the message");
  --FBudget;
  const DomNode element = Resolve(AReference);
  // The key is the resolved node, so that different references to one value are recognised as the
  // same.
  void* cle = element.handle();
  if (FResolving.count(cle)) ClientFault(u"Circular reference");
  // Takes the node off the current path on return and on a fault alike. The set thus holds only
  // the values being read, and two sibling fields may refer to the same one. It is declared after
  // the circularity check so that a refused inner read leaves the outer entry in place.
  struct Garde {
    std::set<void*>& Ensemble;
    void* Cle;
    ~Garde() { Ensemble.erase(Cle); }
  } garde{FResolving, cle};
  FResolving.insert(cle);

  SoapValue v;
  v.Kind = AType.Kind;
  const std::u16string nil = element.getAttributeNS(kXsi, u"nil");
  // Handled before the type check, so a nil element's declared type is not examined. Only a struct
  // stays nil; other kinds become their blank value.
  if (nil == u"true" || nil == u"1") {
    v = SoapValue::Blank(AType);
    v.Nil = AType.Kind == SoapKind::Struct;
    return v;
  }
  CheckType(element, AType);
  const std::u16string nom = element.baseName();
  if (IsSimple(AType.Kind) || AType.Kind == SoapKind::Enumeration) {
    if (!Children(element).empty()) ClientFault(u"Wrong type for element \"" + nom + u"\": a simple value is expected");
  }
  const std::u16string texte = IsSimple(AType.Kind) || AType.Kind == SoapKind::Enumeration ? element.text() : std::u16string();
  switch (AType.Kind) {
    // Strings keep their white space, unlike the numbers, booleans and enumerations.
    case SoapKind::String: v.Text = texte; break;
    case SoapKind::Integer:
      if (!ParseInteger(texte, v.Integer)) ClientFault(u"Wrong type for element \"" + nom + u"\": an integer is expected");
      if (v.Integer < AType.Min || v.Integer > AType.Max) ClientFault(u"Value of element \"" + nom + u"\" out of range");
      break;
    case SoapKind::Boolean: {
      const std::u16string_view t = Trim(texte);
      if (t != u"true" && t != u"false" && t != u"1" && t != u"0")
        ClientFault(u"Wrong type for element \"" + nom + u"\": a boolean is expected");
      v.Boolean = IsTrue(t);
      break;
    }
    case SoapKind::Double:
      if (!ParseDouble(texte, v.Double)) ClientFault(u"Wrong type for element \"" + nom + u"\": a number is expected");
      break;
    case SoapKind::DateTime:
      if (!SoapDateTime::Parse(texte, v.DateTime)) ClientFault(u"Wrong type for element \"" + nom + u"\": a dateTime is expected");
      break;
    case SoapKind::Enumeration: {
      const std::u16string_view t = Trim(texte);
      // The match is exact and case-sensitive. The position is kept as well: the third value gives
      // Integer 2.
      std::size_t i = 0;
      while (i < AType.Values.size() && AType.Values[i] != t) ++i;
      if (i == AType.Values.size()) ClientFault(u"Unknown value \"" + std::u16string(t) + u"\" of " + AType.Name);
      v.Text = AType.Values[i];
      v.Integer = static_cast<std::int64_t>(i);
      break;
    }
    case SoapKind::Struct: {
      const std::vector<DomNode> enfants = Children(element);
      // Following the type's order makes Items[i] belong to Fields[i], whatever the order in the
      // message. A missing field is blank, an unknown child is ignored, and the last of several
      // children with one name is used.
      for (const SoapField& f : AType.Fields) {
        DomNode trouve;
        for (const DomNode& c : enfants)
          if (c.baseName() == f.Name) trouve = c;
        v.Items.push_back(trouve ? ReadAt(trouve, *f.Type, ADepth + 1) : SoapValue::Blank(*f.Type));
      }
      break;
    }
    case SoapKind::Array: {
      if (!element.getAttributeNS(kEncoding11, u"offset").empty())
        ClientFault(u"Partially transmitted arrays are not supported");
      const std::vector<DomNode> enfants = Children(element);
      // The declared size is only checked against the elements present, never reserved.
      std::u16string declare = element.getAttributeNS(kEncoding11, u"arrayType");
      // For "xsd:int[3]" the bracket is at 7 and the length 10, so one character, "3", is parsed.
      // "xsd:int[]" fails the length test and leaves the size at -1, meaning undeclared.
      const std::size_t crochet = declare.rfind(u'[');
      std::int64_t taille = -1;
      if (crochet != std::u16string::npos && declare.size() > crochet + 2 && declare.back() == u']')
        ParseInteger(std::u16string_view(declare).substr(crochet + 1, declare.size() - crochet - 2), taille);
      if (FSoap12) ParseInteger(element.getAttributeNS(kEncoding12, u"arraySize"), taille);
      // Fewer elements than declared are accepted, and the array then holds just those present.
      if (taille >= 0 && static_cast<std::size_t>(taille) < enfants.size())
        ClientFault(u"Array \"" + nom + u"\" holds more elements than its declared size");
      for (const DomNode& c : enfants) {
        if (!c.getAttributeNS(kEncoding11, u"position").empty()) ClientFault(u"Sparse arrays are not supported");
        // Items are taken by position; their element names are not looked at.
        v.Items.push_back(ReadAt(c, *AType.Element, ADepth + 1));
      }
      break;
    }
  }
  return v;
}

}  // namespace soap::detail
