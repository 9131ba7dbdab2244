/*
 * Builds a SOAP 1.1 or 1.2 message as UTF-16 text and returns it as UTF-8. The calls made before
 * Finish append to FBody: BeginElement, the values and EndElement, or a Fault. WriteValue does the
 * recursive work, and in multi-reference mode sends the content of structs to FRefs, which Finish
 * places after the body's own elements. Generated prefixes come from one counter, so no two of
 * them in a message are alike.
 */
#include <cmath>
#include <cstdio>

#include "platform/commun/Utf.h"
#include "platform/soap/SoapEncoding.h"

namespace soap::detail {

namespace {

// Structs inside structs deeper than this are refused rather than written without end.
constexpr int kMaxDepth = 64;

std::u16string Number(std::int64_t AValue) { return Utf16(std::to_string(AValue)); }

// Seventeen significant digits are enough for a double to read back as the same value; 0.1 comes
// out as 0.10000000000000001. XML Schema has its own spelling for the special values, so printf
// must not see them.
std::u16string DoubleText(double AValue) {
  if (std::isnan(AValue)) return u"NaN";
  if (std::isinf(AValue)) return AValue < 0 ? u"-INF" : u"INF";
  char tampon[40];
  const int n = std::snprintf(tampon, sizeof tampon, "%.17g", AValue);
  return Utf16(std::string_view(tampon, static_cast<std::size_t>(n)));
}

// Server leaves the switch and shares the final return with any value outside the enumeration.
const char16_t* FaultCodeName(SoapFaultCode ACode, bool ASoap12) {
  switch (ACode) {
    case SoapFaultCode::Client: return ASoap12 ? u"soapenv:Sender" : u"soapenv:Client";
    case SoapFaultCode::VersionMismatch: return u"soapenv:VersionMismatch";
    case SoapFaultCode::Server: break;
  }
  return ASoap12 ? u"soapenv:Receiver" : u"soapenv:Server";
}

}  // namespace

// Serves both element text and quoted attribute values, hence the escaping of the two quote
// characters.
void AppendEscaped(std::u16string& AOut, std::u16string_view AText) {
  for (char16_t c : AText) {
    switch (c) {
      case u'&': AOut += u"&amp;"; break;
      case u'<': AOut += u"&lt;"; break;
      case u'>': AOut += u"&gt;"; break;
      case u'"': AOut += u"&quot;"; break;
      case u'\'': AOut += u"&apos;"; break;
      // A raw carriage return would become a line feed when an XML reader normalises line ends;
      // the character reference survives.
      case u'\r': AOut += u"&#13;"; break;
      default:
        // Characters XML cannot carry are left out, so the message always reads back.
        if (c < 0x20 && c != u'\t' && c != u'\n') break;
        if (c == 0xFFFE || c == 0xFFFF) break;
        AOut += c;
    }
  }
}

std::u16string Escaped(std::u16string_view AText) {
  std::u16string r;
  AppendEscaped(r, AText);
  return r;
}

// Multi-reference output is kept only for encoded SOAP 1.1; asking for it with SOAP 1.2 or a
// literal message has no effect.
SoapWriter::SoapWriter(bool ASoap12, bool AMultiRef, bool ALitteral)
    : FSoap12(ASoap12), FMultiRef(AMultiRef && !ASoap12 && !ALitteral), FLitteral(ALitteral) {}

// Remembers its prefix for EndElement, so a second BeginElement before the matching EndElement
// would lose the first one. AName is written as it stands and must already be a valid XML name.
void SoapWriter::BeginElement(std::u16string_view AName, std::u16string_view ANamespace) {
  FPrefixOperation = u"NS" + Number(FNextPrefix++);
  FBody += u"<" + FPrefixOperation + u":" + std::u16string(AName) + u" xmlns:" + FPrefixOperation + u"=\"" +
           Escaped(ANamespace) + u"\"";
  if (!FLitteral) FBody += std::u16string(u" soapenv:encodingStyle=\"") + (FSoap12 ? kEncoding12 : kEncoding11) + u"\"";
  FBody += u">";
}

void SoapWriter::EndElement(std::u16string_view AName) {
  FBody += u"</" + FPrefixOperation + u":" + std::u16string(AName) + u">";
}

void SoapWriter::Value(std::u16string_view AName, const SoapType& AType, const SoapValue& AValue) {
  WriteValue(FBody, AName, AType, AValue, 0);
}

// Each call for a type outside XML Schema takes a new prefix and adds its declaration to
// ADeclarations, which the caller must write on the element that uses the name. The xsd prefix is
// declared on the envelope by Finish.
std::u16string SoapWriter::QualifiedName(const SoapType& AType, std::u16string& ADeclarations) {
  if (AType.Namespace == kXsdNamespace) return u"xsd:" + AType.Name;
  const std::u16string prefixe = u"NS" + Number(FNextPrefix++);
  ADeclarations += u" xmlns:" + prefixe + u"=\"" + Escaped(AType.Namespace) + u"\"";
  return prefixe + u":" + AType.Name;
}

void SoapWriter::WriteFields(std::u16string& AOut, const SoapType& AType, const SoapValue& AValue, int ADepth) {
  // The type drives the loop: with three fields and two items the third field is written blank,
  // and surplus items are ignored.
  for (std::size_t i = 0; i < AType.Fields.size(); ++i) {
    const SoapField& f = AType.Fields[i];
    WriteValue(AOut, f.Name, *f.Type, i < AValue.Items.size() ? AValue.Items[i] : SoapValue::Blank(*f.Type), ADepth + 1);
  }
}

void SoapWriter::WriteValue(std::u16string& AOut, std::u16string_view AName, const SoapType& AType, const SoapValue& AValue,
                            int ADepth) {
  // The depth starts at 0 and grows by one per field or array item, so 65 levels pass and the next
  // one throws.
  if (ADepth > kMaxDepth) throw SoapFault(SoapFaultCode::Server, u"Value nested too deeply");
  std::u16string declarations;
  const std::u16string type = FLitteral ? std::u16string() : QualifiedName(AType, declarations);
  const std::u16string nom(AName);
  // The opening tag of the value, with its type when encoded.
  const std::u16string ouverture = FLitteral ? u"<" + nom + u">" : u"<" + nom + u" xsi:type=\"" + type + u"\"" + declarations + u">";
  auto simple = [&](const std::u16string& ATexte) {
    AOut += ouverture;
    AppendEscaped(AOut, ATexte);
    AOut += u"</" + nom + u">";
  };
  switch (AType.Kind) {
    case SoapKind::String: simple(AValue.Text); return;
    case SoapKind::Integer: simple(Number(AValue.Integer)); return;
    case SoapKind::Boolean: simple(AValue.Boolean ? u"true" : u"false"); return;
    case SoapKind::Double: simple(DoubleText(AValue.Double)); return;
    case SoapKind::DateTime: simple(AValue.DateTime.ToText()); return;
    case SoapKind::Enumeration: {
      // The ordinal wins when it is in range; otherwise the name held in Text is written.
      if (AValue.Integer >= 0 && static_cast<std::size_t>(AValue.Integer) < AType.Values.size())
        simple(AType.Values[static_cast<std::size_t>(AValue.Integer)]);
      else
        simple(AValue.Text);
      return;
    }
    case SoapKind::Struct: {
      // Tested before the multi-reference case, so an absent struct uses up no id.
      if (AValue.Nil) {
        AOut += u"<" + nom + u" xsi:nil=\"true\"/>";
        return;
      }
      if (FMultiRef) {
        const std::u16string id = Number(FNextId++);
        AOut += u"<" + nom + u" href=\"#" + id + u"\"/>";
        // Only the href stays in place; the content goes to FRefs under the same id. A separate
        // buffer is needed because nested structs append their own finished elements to FRefs
        // meanwhile, and would land in the middle of this one. Inner structs thus come before the
        // outer one.
        std::u16string corps;
        corps += u"<" + type + u" id=\"" + id + u"\" xsi:type=\"" + type + u"\"" + declarations + u">";
        WriteFields(corps, AType, AValue, ADepth);
        corps += u"</" + type + u">";
        FRefs += corps;
        return;
      }
      AOut += ouverture;
      WriteFields(AOut, AType, AValue, ADepth);
      AOut += u"</" + nom + u">";
      return;
    }
    case SoapKind::Array: {
      if (FLitteral) {
        AOut += ouverture;
        for (const SoapValue& v : AValue.Items) WriteValue(AOut, u"item", *AType.Element, v, ADepth + 1);
        AOut += u"</" + nom + u">";
        return;
      }
      std::u16string elements;
      // The item type and count are declared on the array itself: three xsd:int items give
      // arrayType "xsd:int[3]" in SOAP 1.1, and itemType "xsd:int" with arraySize "3" in SOAP 1.2.
      const std::u16string typeElement = QualifiedName(*AType.Element, elements);
      const std::u16string nombre = Number(static_cast<std::int64_t>(AValue.Items.size()));
      if (FSoap12)
        AOut += u"<" + nom + u" enc:itemType=\"" + typeElement + u"\" enc:arraySize=\"" + nombre + u"\"" + elements + u">";
      else
        AOut += u"<" + nom + u" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"" + typeElement + u"[" + nombre + u"]\"" +
                elements + u">";
      for (const SoapValue& v : AValue.Items) WriteValue(AOut, u"item", *AType.Element, v, ADepth + 1);
      AOut += u"</" + nom + u">";
      return;
    }
  }
}

void SoapWriter::Fault(const SoapFault& AFault, const SoapException* AException) {
  std::u16string detail;
  // AException may be null, and the fault then has no detail element.
  if (AException) {
    const std::u16string prefixe = u"NS" + Number(FNextPrefix++);
    const std::u16string type = prefixe + u":" + AException->Name;
    detail = u"<" + type + u" xmlns:" + prefixe + u"=\"" + Escaped(AException->Namespace) + u"\" xsi:type=\"" + type +
             u"\"><Message xsi:type=\"xsd:string\">" + Escaped(AFault.Message()) + u"</Message></" + type + u">";
  }
  const std::u16string code = FaultCodeName(AFault.Code(), FSoap12);
  if (FSoap12) {
    FBody += u"<soapenv:Fault><soapenv:Code><soapenv:Value>" + code +
             u"</soapenv:Value></soapenv:Code><soapenv:Reason><soapenv:Text xml:lang=\"en\">" + Escaped(AFault.Message()) +
             u"</soapenv:Text></soapenv:Reason>";
    if (!detail.empty()) FBody += u"<soapenv:Detail>" + detail + u"</soapenv:Detail>";
  } else {
    FBody += u"<soapenv:Fault><faultcode>" + code + u"</faultcode><faultstring>" + Escaped(AFault.Message()) +
             u"</faultstring>";
    if (!detail.empty()) FBody += u"<detail>" + detail + u"</detail>";
  }
  FBody += u"</soapenv:Fault>";
}

// Declares the prefixes the other methods write without declaring: soapenv, xsd, xsi and the
// encoding one. FRefs goes inside the Body, so every href finds its id in the same message.
// Neither buffer is cleared.
std::string SoapWriter::Finish() {
  std::u16string texte = u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"";
  texte += FSoap12 ? kEnvelope12 : kEnvelope11;
  texte += u"\" xmlns:xsd=\"";
  texte += kXsdNamespace;
  texte += u"\" xmlns:xsi=\"";
  texte += kXsi;
  texte += FSoap12 ? u"\" xmlns:enc=\"" : u"\" xmlns:SOAP-ENC=\"";
  texte += FSoap12 ? kEncoding12 : kEncoding11;
  texte += u"\"><soapenv:Body>";
  texte += FBody;
  texte += FRefs;
  texte += u"</soapenv:Body></soapenv:Envelope>";
  return Utf8(texte);
}

}  // namespace soap::detail
