/*
 * Answers one SOAP request from raw bytes to response bytes, using a registry it only reads.
 * Dispatch parses the envelope with SoapReader, picks the service and operation, reads the
 * arguments in declared order, runs the handler on them and writes the results with SoapWriter.
 * Failures met on the way are thrown as exceptions and turned into a fault envelope by Faute at
 * the catch that fits them. The response is written only after the handler has returned, so a
 * fault is not mixed with part of a result.
 */
#include "platform/soap/SoapInvoker.h"

#include <optional>

#include "platform/commun/Utf.h"
#include "platform/soap/SoapEncoding.h"

namespace soap {

namespace {

using detail::SoapReader;
using detail::SoapWriter;

// Strips spaces and double quotes from both ends, so "urn:a#Op" sent with its quotes becomes
// urn:a#Op. The result is a view into the caller's text.
std::u16string_view SansGuillemets(std::u16string_view AAction) {
  while (!AAction.empty() && (AAction.front() == u' ' || AAction.front() == u'"')) AAction.remove_prefix(1);
  while (!AAction.empty() && (AAction.back() == u' ' || AAction.back() == u'"')) AAction.remove_suffix(1);
  return AAction;
}

// AException may be null, when the fault has no registered exception class to describe.
SoapResponse Faute(bool ASoap12, const SoapFault& AFault, const SoapException* AException) {
  SoapWriter w(ASoap12, false);
  w.Fault(AFault, AException);
  return SoapResponse{w.Finish(), ASoap12, true};
}

}  // namespace

SoapResponse SoapInvoker::Dispatch(std::string_view ARequest, std::u16string_view AAction) const {
  bool soap12 = false;
  try {
    // Held in an optional so that it can be built inside the inner try and still outlive it: appel
    // below refers to a node stored in the reader.
    std::optional<SoapReader> lecteur;
    try {
      lecteur.emplace(ARequest, FMaxNodes);
    } catch (const SoapFault& f) {
      // The fault speaks the version of the request when it could tell it.
      if (f.Code() == SoapFaultCode::VersionMismatch) return Faute(false, f, nullptr);
      throw;
    }
    // A failure before this point is answered in SOAP 1.1, as soap12 is still false; later faults
    // use the request's own version.
    soap12 = lecteur->Soap12();
    const DomNode& appel = lecteur->First();
    if (!appel) detail::ClientFault(u"Empty SOAP body");

    const SoapService* service = nullptr;
    std::u16string operation;
    const std::u16string_view action = SansGuillemets(AAction);
    // The last # separates the two halves, so the namespace may itself contain one. An action
    // without # is treated like an absent one.
    const std::size_t diese = action.rfind(u'#');
    if (!action.empty() && diese != std::u16string_view::npos) {
      service = FRegistry.FindByNamespace(action.substr(0, diese));
      operation = action.substr(diese + 1);
      if (!service) detail::ClientFault(u"No service for the SOAP action \"" + std::u16string(action) + u"\"");
    } else {
      service = FRegistry.FindByNamespace(appel.namespaceURI());
      operation = appel.baseName();
      if (!service) detail::ClientFault(u"No service for the namespace \"" + appel.namespaceURI() + u"\"");
    }
    const SoapOperation* op = service->FindOperation(operation);
    if (!op) detail::ClientFault(u"Unknown operation \"" + operation + u"\" of " + service->PortName);
    if (service->Soap12() != soap12) {
      throw SoapFault(SoapFaultCode::VersionMismatch,
                      service->Soap12() ? u"The service speaks SOAP 1.2" : u"The service speaks SOAP 1.1");
    }
    if (!service->Handler) throw SoapFault(SoapFaultCode::Server, u"No class implements " + service->PortName);

    SoapCall call;
    call.Operation = op;
    const std::vector<DomNode> parties = SoapReader::Children(appel);
    // One value is pushed per declared parameter, so that index i matches op->Parameters[i] when
    // the out parameters are written below. A part that is missing, or whose parameter is not In,
    // gives a blank value; of two parts with the same name the last is read.
    for (const SoapParameter& p : op->Parameters) {
      DomNode partie;
      if (p.In)
        for (const DomNode& c : parties)
          if (c.baseName() == p.Name) partie = c;
      call.Arguments.push_back(partie ? lecteur->Read(partie, *p.Type) : SoapValue::Blank(*p.Type));
    }
    if (op->Result) call.Result = SoapValue::Blank(*op->Result);

    try {
      service->Handler(call);
    } catch (const SoapFault& f) {
      // Only faults raised by the handler have their class name looked up among the remotable
      // exceptions.
      return Faute(soap12, f, f.ClassName().empty() ? nullptr : FRegistry.FindException(f.ClassName()));
    } catch (const std::exception& e) {
      return Faute(soap12, SoapFault(SoapFaultCode::Server, Utf16(e.what())), nullptr);
    } catch (...) {
      return Faute(soap12, SoapFault(SoapFaultCode::Server, u"Unknown error"), nullptr);
    }

    SoapWriter w(soap12, (service->Options & ioMultiRef) != 0, service->Document());
    w.BeginElement(op->Name + u"Response", service->Namespace);
    // The result comes first under the fixed name "return", then the out parameters in declaration
    // order.
    if (op->Result) w.Value(u"return", *op->Result, call.Result);
    for (std::size_t i = 0; i < op->Parameters.size(); ++i)
      if (op->Parameters[i].Out) w.Value(op->Parameters[i].Name, *op->Parameters[i].Type, call.Arguments[i]);
    w.EndElement(op->Name + u"Response");
    return SoapResponse{w.Finish(), soap12, false};
  } catch (const SoapFault& f) {
    return Faute(soap12, f, nullptr);
  } catch (const std::exception& e) {
    return Faute(soap12, SoapFault(SoapFaultCode::Server, Utf16(e.what())), nullptr);
  }
}

}  // namespace soap
