#pragma once
// The caller's side of the runtime as a whole: SoapProxy writes the request envelope of an
// operation, hands it to its transport (the runtime's web node), and reads the answer, raising the
// fault it carries as SoapFault.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/SoapRegistry.h"

namespace soap {

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;
  // Before each call: the action of the operation (SoapAction) and the service's invoke options
  // (ioSoap12 chooses the envelope version).
  virtual void BeforeExecute(const std::u16string& AAction, unsigned AOptions) = 0;
  // Posts the request envelope; returns the answer envelope (a fault included).
  virtual std::string Execute(const std::string& ARequest) = 0;
};

class SoapProxy {
 public:
  SoapProxy(const SoapService& AService, std::unique_ptr<SoapTransport> ATransport);
  // One call of the operation named AOperation (std::invalid_argument when the service has none):
  // the result and the out parameters, or the answer's fault raised as SoapFault.
  SoapCall Call(std::u16string_view AOperation, const std::vector<SoapValue>& AArguments);
  SoapTransport& Transport() { return *FTransport; }

 private:
  const SoapService& FService;
  std::unique_ptr<SoapTransport> FTransport;
};

}  // namespace soap
