#pragma once
// The WSDL of the registered services: rpc/encoded, or document/literal (wrapped: one element per
// operation and per reply in the port's namespace) for a service registered with ioDocument; one
// port per service, each operation's SOAP action the port's namespace + "#" + its name, each
// port's address the endpoint root given by the caller + "/" + the port name.
#include <string>
#include <string_view>

#include "platform/soap/SoapRegistry.h"

namespace soap {

// AEndpointRoot: the URL the ports' addresses start with ("http://{RequestHost}/root"); it is
// escaped for XML like every other text of the document. The document is UTF-8.
std::string GenerateWsdl(const SoapRegistry& ARegistry, std::u16string_view AEndpointRoot);

}  // namespace soap
