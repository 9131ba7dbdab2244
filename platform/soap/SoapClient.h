#pragma once
// The caller's side of a call: the request envelope of an operation, and the reading of its
// response (a fault raised as SoapFault, with the class of a remotable exception when its detail
// names one).
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/SoapRegistry.h"

namespace soap {

// AArguments: one value per parameter of the operation (out-only ones are not written).
std::string WriteRequest(const SoapService& AService, const SoapOperation& AOperation,
                         const std::vector<SoapValue>& AArguments);
// The SOAP action of an operation: the port's namespace, "#" and the operation's name.
std::u16string SoapAction(const SoapService& AService, const SoapOperation& AOperation);
// Fills the result and the out parameters of ACall (its arguments sized to the parameters).
void ReadResponse(std::string_view AResponse, const SoapService& AService, SoapCall& ACall);

}  // namespace soap
