#pragma once
// The invocation registry: services by namespace and port name, each with its invoke options,
// operations, implementing class (the handler a call is given to), remotable types and remotable
// exceptions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/SoapTypes.h"

namespace soap {

// Invoke options of a service, as bits.
enum SoapInvokeOption : unsigned {
  ioDefault = 0,
  ioSoap12 = 1,    // the service speaks SOAP 1.2 (else 1.1)
  ioMultiRef = 2,  // structs are written as multi-reference values (SOAP 1.1), else inline
  ioDocument = 4,  // document/literal (wrapped), else rpc/encoded
};

struct SoapParameter {
  std::u16string Name;
  const SoapType* Type = nullptr;
  bool In = true;
  bool Out = false;
};

struct SoapOperation {
  std::u16string Name;
  std::vector<SoapParameter> Parameters;
  const SoapType* Result = nullptr;  // none for a procedure
};

// One call as the implementing class receives it: a value per parameter (in parameters as read,
// the others blank); the class sets the result and the out parameters.
struct SoapCall {
  const SoapOperation* Operation = nullptr;
  std::vector<SoapValue> Arguments;
  SoapValue Result;
};
// Raises SoapFault to answer with a fault (a remotable exception names its class); any other
// exception becomes a server fault with its message.
using SoapHandler = std::function<void(SoapCall& ACall)>;

struct SoapException {
  std::u16string Name;
  std::u16string Namespace;
};

struct SoapService {
  std::u16string PortName;   // the interface's name, last segment of its endpoint
  std::u16string Namespace;  // the port's namespace: SOAP actions are Namespace + "#" + operation
  unsigned Options = ioDefault;
  std::vector<SoapOperation> Operations;
  std::vector<const SoapException*> Exceptions;  // the remotable exceptions its operations raise
  SoapHandler Handler;

  const SoapOperation* FindOperation(std::u16string_view AName) const;
  bool Soap12() const { return (Options & ioSoap12) != 0; }
  bool Document() const { return (Options & ioDocument) != 0; }
};

class SoapRegistry {
 public:
  SoapRegistry();
  ~SoapRegistry();
  SoapRegistry(const SoapRegistry&) = delete;
  SoapRegistry& operator=(const SoapRegistry&) = delete;

  // The remotable type of that name in that namespace; created blank with that kind on first
  // registration (the caller then fills it), the same type afterwards. Raises std::invalid_argument
  // when the name is already registered with another kind.
  SoapType& RegisterType(const std::u16string& ANamespace, const std::u16string& AName, SoapKind AKind);
  const SoapType* FindType(std::u16string_view ANamespace, std::u16string_view AName) const;
  // Types in the order of their registration.
  std::vector<const SoapType*> Types() const;

  const SoapException* RegisterException(const std::u16string& ANamespace, const std::u16string& AName);
  const SoapException* FindException(std::u16string_view AName) const;

  // A new service, or the one already registered under that port name (options replaced).
  // Raises std::invalid_argument when another port already has that namespace.
  SoapService& RegisterInterface(const std::u16string& APortName, const std::u16string& ANamespace, unsigned AOptions);
  void SetInvokeOptions(const std::u16string& APortName, unsigned AOptions);
  // The implementing class; raises std::invalid_argument for an unknown port.
  void RegisterHandler(const std::u16string& APortName, SoapHandler AHandler);
  const SoapService* FindByNamespace(std::u16string_view ANamespace) const;
  const SoapService* FindByPort(std::u16string_view APortName) const;
  // The service of that port, to complete; raises std::invalid_argument for an unknown port.
  SoapService& Service(const std::u16string& APortName);
  std::vector<const SoapService*> Services() const;

 private:
  std::vector<std::unique_ptr<SoapType>> FTypes;
  std::vector<std::unique_ptr<SoapException>> FExceptions;
  std::vector<std::unique_ptr<SoapService>> FServices;
};

}  // namespace soap
