/*
 * Writes the WSDL document that describes the services of a registry. Generer first learns whether
 * any service is document/literal, then builds schemas, messages, port types, bindings and
 * services as separate texts and joins them last. Prefixe hands out namespace prefixes on demand
 * while those texts are built and collects their declarations, which is why the root element can
 * only be written at the end. The sets of names already written keep what several services share
 * from being defined twice.
 */
#include "platform/soap/WsdlGenerator.h"

#include <map>

#include "platform/commun/Utf.h"
#include "platform/soap/SoapEncoding.h"

namespace soap {

namespace {

using detail::Escaped;

class Wsdl {
 public:
  explicit Wsdl(const SoapRegistry& ARegistry) : FRegistry(ARegistry) {}

  std::u16string Generer(std::u16string_view ARacine) {
    // Must be settled before the first call to Type: one literal service switches all the arrays
    // of the document to the literal form, whichever service uses them.
    for (const SoapService* s : FRegistry.Services()) FLitteral = FLitteral || s->Document();
    std::u16string schemas;
    // Grouped by namespace because a schema has a single target namespace. The map also orders the
    // schemas by namespace, not by registration.
    std::map<std::u16string, std::u16string> parNamespace;
    for (const SoapType* t : FRegistry.Types()) parNamespace[t->Namespace] += Type(*t);
    for (const SoapService* s : FRegistry.Services()) {
      // Several services may list the same exception; only the first insertion of its name writes
      // the description.
      for (const SoapException* e : s->Exceptions)
        if (FExceptionsDecrites.insert(e->Name).second) {
          parNamespace[e->Namespace] += u"<xs:complexType name=\"" + Escaped(e->Name) +
                                        u"\"><xs:sequence><xs:element name=\"Message\" type=\"xs:string\"/></xs:sequence></xs:complexType>";
          // A literal fault names the element of its detail.
          if (FLitteral)
            parNamespace[e->Namespace] += u"<xs:element name=\"" + Escaped(e->Name) + u"\" type=\"" + Prefixe(e->Namespace) +
                                          u":" + Escaped(e->Name) + u"\"/>";
        }
      // The operation elements join the types and exceptions of the same namespace in one schema.
      if (s->Document()) parNamespace[s->Namespace] += Enveloppes(*s);
    }
    // Each schema imports the namespaces its types may name: the SOAP encoding (encoded arrays)
    // and the other schemas of the document, so that a strict reader resolves every reference.
    for (const auto& [ns, corps] : parNamespace) {
      std::u16string imports = FLitteral ? std::u16string() : u"<xs:import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\"/>";
      for (const auto& autre : parNamespace)
        if (autre.first != ns) imports += u"<xs:import namespace=\"" + Escaped(autre.first) + u"\"/>";
      schemas += u"<xs:schema targetNamespace=\"" + Escaped(ns) + u"\" xmlns=\"" + Escaped(ns) + u"\">" + imports + corps +
                 u"</xs:schema>";
    }

    // One pass over the services fills four texts, so that the document can list all messages
    // first, then port types, bindings and services.
    std::u16string messages, portTypes, bindings, services;
    for (const SoapService* s : FRegistry.Services()) Service(*s, ARacine, messages, portTypes, bindings, services);

    std::u16string d = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                       u"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" name=\"Services\" "
                       u"targetNamespace=\"http://tempuri.org/\" xmlns:tns=\"http://tempuri.org/\" "
                       u"xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                       u"xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
                       u"xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                       u"xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\"";
    // By now every call to Prefixe has been made, so no declaration is missing from the root
    // element.
    d += FDeclarations;
    d += u">\r\n<types>" + schemas + u"</types>\r\n" + messages + portTypes + bindings + services + u"</definitions>\r\n";
    return d;
  }

 private:
  // The prefix of a namespace, declared once on the document.
  std::u16string Prefixe(const std::u16string& ANamespace) {
    // The xs prefix is part of the fixed header and takes no number.
    if (ANamespace == kXsdNamespace) return u"xs";
    auto it = FPrefixes.find(ANamespace);
    if (it != FPrefixes.end()) return it->second;
    // Numbers follow first use: the first namespace asked for gets ns1, the next ns2. The size
    // must be read before the insertion below.
    const std::u16string p = u"ns" + Utf16(std::to_string(FPrefixes.size() + 1));
    FPrefixes.emplace(ANamespace, p);
    FDeclarations += u" xmlns:" + p + u"=\"" + Escaped(ANamespace) + u"\"";
    return p;
  }
  std::u16string Nom(const SoapType& AType) { return Prefixe(AType.Namespace) + u":" + Escaped(AType.Name); }

  // Returns the schema declaration of a type, or empty text for the simple kinds, which XML Schema
  // already defines. It reads FLitteral to choose the form of arrays.
  std::u16string Type(const SoapType& AType) {
    const std::u16string nom = Escaped(AType.Name);
    switch (AType.Kind) {
      case SoapKind::Enumeration: {
        std::u16string r = u"<xs:simpleType name=\"" + nom + u"\"><xs:restriction base=\"xs:string\">";
        for (const std::u16string& v : AType.Values) r += u"<xs:enumeration value=\"" + Escaped(v) + u"\"/>";
        return r + u"</xs:restriction></xs:simpleType>";
      }
      case SoapKind::Struct: {
        std::u16string r = u"<xs:complexType name=\"" + nom + u"\"><xs:sequence>";
        // An xs:sequence fixes the order of its elements, and the writer sends struct fields in
        // this same order.
        for (const SoapField& f : AType.Fields)
          r += u"<xs:element name=\"" + Escaped(f.Name) + u"\" type=\"" + Nom(*f.Type) + u"\"/>";
        return r + u"</xs:sequence></xs:complexType>";
      }
      case SoapKind::Array:
        // Matches the literal arrays of the writer: any number of "item" elements, none included.
        if (FLitteral)
          return u"<xs:complexType name=\"" + nom + u"\"><xs:sequence><xs:element name=\"item\" type=\"" + Nom(*AType.Element) +
                 u"\" minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType>";
        // An encoded array restricts soapenc:Array and names its element type in wsdl:arrayType,
        // for example "xs:int[]"; the empty brackets leave the length open.
        return u"<xs:complexType name=\"" + nom +
               u"\"><xs:complexContent><xs:restriction base=\"soapenc:Array\"><xs:sequence/>"
               u"<xs:attribute ref=\"soapenc:arrayType\" wsdl:arrayType=\"" +
               Nom(*AType.Element) + u"[]\"/></xs:restriction></xs:complexContent></xs:complexType>";
      default:
        return {};
    }
  }

  // The wrapping elements of a document/literal service: one per operation, holding its in
  // parameters, and one per reply ("...Response"), holding the result ("return") and the out
  // parameters.
  std::u16string Enveloppes(const SoapService& AService) {
    std::u16string r;
    const auto element = [&](const std::u16string& ANom, const SoapType& AType) {
      return u"<xs:element name=\"" + Escaped(ANom) + u"\" type=\"" + Nom(AType) + u"\"/>";
    };
    for (const SoapOperation& op : AService.Operations) {
      r += u"<xs:element name=\"" + Escaped(op.Name) + u"\"><xs:complexType><xs:sequence>";
      // A parameter that is both In and Out appears here and again in the reply.
      for (const SoapParameter& p : op.Parameters)
        if (p.In) r += element(p.Name, *p.Type);
      // For an operation named Add this closes the element Add and opens AddResponse, the two
      // names the message parts in Service refer to.
      r += u"</xs:sequence></xs:complexType></xs:element><xs:element name=\"" + Escaped(op.Name) +
           u"Response\"><xs:complexType><xs:sequence>";
      // A null Result stands for an operation without a return value; the reply then holds only
      // the out parameters, if any.
      if (op.Result) r += element(u"return", *op.Result);
      for (const SoapParameter& p : op.Parameters)
        if (p.Out) r += element(p.Name, *p.Type);
      r += u"</xs:sequence></xs:complexType></xs:element>";
    }
    return r;
  }

  // Appends one service to the four texts. The parts find each other by name, so a name changed in
  // one place must change wherever it is referenced: port Calc gives port type Calc, binding
  // Calcbinding, service Calcservice and, for operation Add, messages Calc_AddRequest and
  // Calc_AddResponse.
  void Service(const SoapService& AService, std::u16string_view ARacine, std::u16string& AMessages,
               std::u16string& APortTypes, std::u16string& ABindings, std::u16string& AServices) {
    // Escaped once here and reused below; a second pass would escape the ampersands produced by
    // the first.
    const std::u16string port = Escaped(AService.PortName);
    const std::u16string sp = AService.Soap12() ? u"soap12" : u"soap";
    const std::u16string ns = Escaped(AService.Namespace);
    const bool litteral = AService.Document();
    const std::u16string style = litteral ? u"document" : u"rpc";
    // The same body element serves input and output. In rpc style it has to carry the namespace;
    // in document style the element named by the message part already does.
    const std::u16string corps =
        litteral ? u"<" + sp + u":body use=\"literal\"/>"
                 : u"<" + sp + u":body use=\"encoded\" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" namespace=\"" + ns + u"\"/>";
    APortTypes += u"<portType name=\"" + port + u"\">";
    ABindings += u"<binding name=\"" + port + u"binding\" type=\"tns:" + port + u"\"><" + sp + u":binding style=\"" + style +
                 u"\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>";
    for (const SoapOperation& op : AService.Operations) {
      const std::u16string nom = Escaped(op.Name);
      const std::u16string message = port + u"_" + nom;
      AMessages += u"<message name=\"" + message + u"Request\">";
      // Document style has one part, which names a wrapping element made by Enveloppes; rpc style
      // has one part per parameter, each with its type.
      if (litteral) {
        const std::u16string p = Prefixe(AService.Namespace);
        AMessages += u"<part name=\"parameters\" element=\"" + p + u":" + nom + u"\"/></message><message name=\"" + message +
                     u"Response\"><part name=\"parameters\" element=\"" + p + u":" + nom + u"Response\"/>";
      } else {
        for (const SoapParameter& p : op.Parameters)
          if (p.In) AMessages += u"<part name=\"" + Escaped(p.Name) + u"\" type=\"" + Nom(*p.Type) + u"\"/>";
        AMessages += u"</message><message name=\"" + message + u"Response\">";
        // The result goes before the out parameters, the order Enveloppes follows too.
        if (op.Result) AMessages += u"<part name=\"return\" type=\"" + Nom(*op.Result) + u"\"/>";
        for (const SoapParameter& p : op.Parameters)
          if (p.Out) AMessages += u"<part name=\"" + Escaped(p.Name) + u"\" type=\"" + Nom(*p.Type) + u"\"/>";
      }
      AMessages += u"</message>\r\n";
      APortTypes += u"<operation name=\"" + nom + u"\"><input message=\"tns:" + message + u"Request\"/><output message=\"tns:" +
                    message + u"Response\"/>";
      std::u16string fautes;
      // Exceptions are registered per service but WSDL attaches faults to operations, so the whole
      // list is repeated on each operation.
      for (const SoapException* e : AService.Exceptions) {
        APortTypes += u"<fault name=\"" + Escaped(e->Name) + u"\" message=\"tns:" + Escaped(e->Name) + u"\"/>";
        fautes += u"<fault name=\"" + Escaped(e->Name) + u"\"><" + sp + u":fault use=\"" + (litteral ? u"literal" : u"encoded") +
                  u"\" name=\"" + Escaped(e->Name) + u"\"" +
                  (litteral ? std::u16string()
                            : u" encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" namespace=\"" + ns + u"\"") +
                  u"/></fault>";
      }
      APortTypes += u"</operation>";
      ABindings += u"<operation name=\"" + nom + u"\"><" + sp + u":operation soapAction=\"" + ns + u"#" + nom + u"\" style=\"" +
                   style + u"\"/><input>" + corps + u"</input><output>" + corps + u"</output>" + fautes + u"</operation>";
    }
    // Fault messages carry no port name, so services share them, and FMessagesFautes keeps the
    // same message from being defined twice in the document.
    for (const SoapException* e : AService.Exceptions)
      if (FMessagesFautes.insert(e->Name).second)
        AMessages += u"<message name=\"" + Escaped(e->Name) + u"\"><part name=\"fault\" " + (litteral ? u"element" : u"type") +
                     u"=\"" + Prefixe(e->Namespace) + u":" + Escaped(e->Name) + u"\"/></message>\r\n";
    APortTypes += u"</portType>\r\n";
    ABindings += u"</binding>\r\n";
    // A slash is added after the root, so a root that already ends in one would give two.
    AServices += u"<service name=\"" + port + u"service\"><port name=\"" + port + u"Port\" binding=\"tns:" + port +
                 u"binding\"><" + sp + u":address location=\"" + Escaped(ARacine) + u"/" + port + u"\"/></port></service>\r\n";
  }

  // Held by reference, so the registry must outlive this object.
  const SoapRegistry& FRegistry;
  // Some service speaks document/literal: arrays are then sequences of "item" elements.
  bool FLitteral = false;
  // Prefix by namespace; each new entry is declared in FDeclarations in the same step, and the two
  // must stay in line.
  std::map<std::u16string, std::u16string> FPrefixes;
  std::u16string FDeclarations;
  std::set<std::u16string> FExceptionsDecrites;
  std::set<std::u16string> FMessagesFautes;
};

}  // namespace

// A fresh Wsdl for each call, so prefixes and the sets of names start empty.
std::string GenerateWsdl(const SoapRegistry& ARegistry, std::u16string_view AEndpointRoot) {
  return Utf8(Wsdl(ARegistry).Generer(AEndpointRoot));
}

}  // namespace soap
