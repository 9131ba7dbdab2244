/*
 * Stores the types, exceptions and services that the SOAP runtime looks up, and owns them all.
 * Each is allocated separately, so the references and pointers handed out stay valid while the
 * vectors grow. Searches are linear, compare names exactly and return the first match. An
 * interface must be registered before its handler or options can be set by port name.
 */
#include "platform/soap/SoapRegistry.h"

#include <stdexcept>

#include "platform/commun/Utf.h"

namespace soap {

// The pointer leads into the Operations vector, so adding an operation afterwards may invalidate
// it.
const SoapOperation* SoapService::FindOperation(std::u16string_view AName) const {
  for (const SoapOperation& o : Operations)
    if (o.Name == AName) return &o;
  return nullptr;
}

SoapRegistry::SoapRegistry() = default;
SoapRegistry::~SoapRegistry() = default;

SoapType& SoapRegistry::RegisterType(const std::u16string& ANamespace, const std::u16string& AName, SoapKind AKind) {
  for (const std::unique_ptr<SoapType>& t : FTypes) {
    if (t->Namespace != ANamespace || t->Name != AName) continue;
    // Changing the kind would alter a type that other descriptions may already point to.
    if (t->Kind != AKind) throw std::invalid_argument("remotable type registered twice with two kinds: " + Utf8(AName));
    return *t;
  }
  auto t = std::make_unique<SoapType>();
  t->Kind = AKind;
  t->Name = AName;
  t->Namespace = ANamespace;
  FTypes.push_back(std::move(t));
  return *FTypes.back();
}

const SoapType* SoapRegistry::FindType(std::u16string_view ANamespace, std::u16string_view AName) const {
  for (const std::unique_ptr<SoapType>& t : FTypes)
    if (t->Namespace == ANamespace && t->Name == AName) return t.get();
  return nullptr;
}

std::vector<const SoapType*> SoapRegistry::Types() const {
  std::vector<const SoapType*> r;
  for (const std::unique_ptr<SoapType>& t : FTypes) r.push_back(t.get());
  return r;
}

// The name alone is the key: registering it again under another namespace returns the first entry
// unchanged. FindException depends on this, having only a class name to search by.
const SoapException* SoapRegistry::RegisterException(const std::u16string& ANamespace, const std::u16string& AName) {
  for (const std::unique_ptr<SoapException>& e : FExceptions)
    if (e->Name == AName) return e.get();
  FExceptions.push_back(std::make_unique<SoapException>(SoapException{AName, ANamespace}));
  return FExceptions.back().get();
}

const SoapException* SoapRegistry::FindException(std::u16string_view AName) const {
  for (const std::unique_ptr<SoapException>& e : FExceptions)
    if (e->Name == AName) return e.get();
  return nullptr;
}

SoapService& SoapRegistry::RegisterInterface(const std::u16string& APortName, const std::u16string& ANamespace,
                                             unsigned AOptions) {
  // All services are checked before one is changed, so a refused registration leaves the registry
  // as it was.
  for (const std::unique_ptr<SoapService>& s : FServices)
    if (s->Namespace == ANamespace && s->PortName != APortName)
      throw std::invalid_argument("two ports with one namespace: " + Utf8(ANamespace));
  for (const std::unique_ptr<SoapService>& s : FServices) {
    if (s->PortName != APortName) continue;
    // Registering a port again replaces its namespace and options but keeps its operations,
    // exceptions and handler.
    s->Namespace = ANamespace;
    s->Options = AOptions;
    return *s;
  }
  auto s = std::make_unique<SoapService>();
  s->PortName = APortName;
  s->Namespace = ANamespace;
  s->Options = AOptions;
  FServices.push_back(std::move(s));
  return *FServices.back();
}

// Raises for an unknown port, where FindByPort returns null.
SoapService& SoapRegistry::Service(const std::u16string& APortName) {
  for (const std::unique_ptr<SoapService>& s : FServices)
    if (s->PortName == APortName) return *s;
  throw std::invalid_argument("unknown port: " + Utf8(APortName));
}

void SoapRegistry::SetInvokeOptions(const std::u16string& APortName, unsigned AOptions) { Service(APortName).Options = AOptions; }

// Replaces an earlier handler. Until one is set, the invoker answers calls to this port with a
// server fault.
void SoapRegistry::RegisterHandler(const std::u16string& APortName, SoapHandler AHandler) {
  Service(APortName).Handler = std::move(AHandler);
}

// RegisterInterface refuses a namespace held by another port, which is what lets a namespace
// designate one service here.
const SoapService* SoapRegistry::FindByNamespace(std::u16string_view ANamespace) const {
  for (const std::unique_ptr<SoapService>& s : FServices)
    if (s->Namespace == ANamespace) return s.get();
  return nullptr;
}

const SoapService* SoapRegistry::FindByPort(std::u16string_view APortName) const {
  for (const std::unique_ptr<SoapService>& s : FServices)
    if (s->PortName == APortName) return s.get();
  return nullptr;
}

// Services come in registration order, and the registry keeps ownership of them.
std::vector<const SoapService*> SoapRegistry::Services() const {
  std::vector<const SoapService*> r;
  for (const std::unique_ptr<SoapService>& s : FServices) r.push_back(s.get());
  return r;
}

}  // namespace soap
