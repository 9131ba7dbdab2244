#pragma once
// The SOAP invoker: reads a request, finds its service and operation, hands the call to the
// service's implementing class and writes the response, or a fault. It never raises: a malformed
// envelope, an unknown operation, a value of the wrong type or a failing service all become faults.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/soap/SoapRegistry.h"

namespace soap {

struct SoapResponse {
  std::string Body;     // the envelope, in UTF-8
  bool Soap12 = false;  // its version
  bool Fault = false;
  // "text/xml" (SOAP 1.1) or "application/soap+xml" (SOAP 1.2).
  const char* ContentType() const { return Soap12 ? "application/soap+xml" : "text/xml"; }
};

class SoapInvoker {
 public:
  // The nodes (elements, attributes...) a request may hold: the administration services take a
  // few values each, so a larger envelope is refused with a Client fault before its tree is built.
  static constexpr std::size_t kDefaultMaxNodes = 4096;

  // AMaxNodes: the bound above (0: none).
  explicit SoapInvoker(const SoapRegistry& ARegistry, std::size_t AMaxNodes = kDefaultMaxNodes)
      : FRegistry(ARegistry), FMaxNodes(AMaxNodes) {}
  // AAction: the SOAP action the transport carried (SOAPAction header, or the action parameter of
  // a SOAP 1.2 content type), quotes allowed, empty when none: "port namespace#operation". Without
  // one, the body's first element names the operation and its namespace the port.
  SoapResponse Dispatch(std::string_view ARequest, std::u16string_view AAction) const;

 private:
  const SoapRegistry& FRegistry;
  std::size_t FMaxNodes;
};

}  // namespace soap
