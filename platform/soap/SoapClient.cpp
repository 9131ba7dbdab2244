/*
 * Builds the envelope that calls an operation and decodes the answer to it. Both directions walk
 * the operation's parameter list, so a value's index in Arguments is its parameter's index,
 * whether it goes in or out. Reading looks for a fault first, then checks the response element,
 * then fills the result and the out parameters.
 */
#include "platform/soap/SoapClient.h"

#include "platform/soap/SoapEncoding.h"

namespace soap {

using detail::SoapReader;

std::string WriteRequest(const SoapService& AService, const SoapOperation& AOperation,
                         const std::vector<SoapValue>& AArguments) {
  detail::SoapWriter w(AService.Soap12(), (AService.Options & ioMultiRef) != 0, AService.Document());
  w.BeginElement(AOperation.Name, AService.Namespace);
  for (std::size_t i = 0; i < AOperation.Parameters.size(); ++i) {
    const SoapParameter& p = AOperation.Parameters[i];
    if (!p.In) continue;
    // Out-only parameters still occupy an index, so AArguments must hold a place for them. A list
    // that is too short is filled up with blank values of the declared type.
    w.Value(p.Name, *p.Type, i < AArguments.size() ? AArguments[i] : SoapValue::Blank(*p.Type));
  }
  w.EndElement(AOperation.Name);
  return w.Finish();
}

std::u16string SoapAction(const SoapService& AService, const SoapOperation& AOperation) {
  return AService.Namespace + u"#" + AOperation.Name;
}

namespace {

// Matches the local name only, whatever the prefix or namespace, and returns an empty node when
// there is no such child.
DomNode Enfant(const DomNode& ANode, std::u16string_view ANom) {
  for (const DomNode& c : SoapReader::Children(ANode))
    if (c.baseName() == ANom) return c;
  return {};
}

[[noreturn]] void LeverFaute(const DomNode& AFaute, bool ASoap12) {
  std::u16string code = ASoap12 ? Enfant(Enfant(AFaute, u"Code"), u"Value").text() : Enfant(AFaute, u"faultcode").text();
  // Drops the namespace prefix: "soap:Client" becomes "Client", and a code without a colon stays
  // whole. SOAP 1.2's "Sender" counts as Client; codes not recognised below become Server.
  code.erase(0, code.find(u':') == std::u16string::npos ? 0 : code.find(u':') + 1);
  const SoapFaultCode c = code == u"Client" || code == u"Sender"    ? SoapFaultCode::Client
                          : code == u"VersionMismatch"              ? SoapFaultCode::VersionMismatch
                                                                    : SoapFaultCode::Server;
  const std::u16string message =
      ASoap12 ? Enfant(Enfant(AFaute, u"Reason"), u"Text").text() : Enfant(AFaute, u"faultstring").text();
  const DomNode detail = Enfant(AFaute, ASoap12 ? u"Detail" : u"detail");
  std::u16string classe;
  if (detail) {
    const std::vector<DomNode> d = SoapReader::Children(detail);
    // The name of the first element in the detail is taken as the exception class; without one it
    // stays empty.
    if (!d.empty()) classe = d.front().baseName();
  }
  throw SoapFault(c, message, classe);
}

}  // namespace

void ReadResponse(std::string_view AResponse, const SoapService& AService, SoapCall& ACall) {
  SoapReader lecteur(AResponse);
  const DomNode& premier = lecteur.First();
  if (!premier) detail::ClientFault(u"Empty SOAP body");
  if (premier.baseName() == u"Fault" && premier.namespaceURI() == (lecteur.Soap12() ? detail::kEnvelope12 : detail::kEnvelope11))
    LeverFaute(premier, lecteur.Soap12());
  const SoapOperation& op = *ACall.Operation;
  // An operation Add must answer with AddResponse in the service's namespace.
  if (premier.baseName() != op.Name + u"Response" || premier.namespaceURI() != AService.Namespace)
    detail::ClientFault(u"Unexpected response element \"" + premier.baseName() + u"\"");
  // Resizing keeps the values already there, so in-only arguments come through unchanged.
  ACall.Arguments.resize(op.Parameters.size());
  const std::vector<DomNode> parties = SoapReader::Children(premier);
  if (op.Result) {
    // The result is the part named "return", else the first part.
    DomNode r = Enfant(premier, u"return");
    if (!r && !parties.empty()) r = parties.front();
    ACall.Result = r ? lecteur.Read(r, *op.Result) : SoapValue::Blank(*op.Result);
  }
  for (std::size_t i = 0; i < op.Parameters.size(); ++i) {
    const SoapParameter& p = op.Parameters[i];
    if (!p.Out) continue;
    const DomNode partie = Enfant(premier, p.Name);
    // A part absent from the response gives a blank value, which replaces what the caller had put
    // in that argument.
    ACall.Arguments[i] = partie ? lecteur.Read(partie, *p.Type) : SoapValue::Blank(*p.Type);
  }
}

}  // namespace soap
