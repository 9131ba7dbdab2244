#pragma once
// The program's invocable services served through the SOAP runtime: an interface declared once
// (DECLARE_INTERFACE_INVOCABLE) gives the operations, their parameter names, passing modes and
// types; its description drives the reading and writing of calls and the WSDL. Remotable types
// are described records (structs), enumerations (by name), std::vector (arrays), TXSDateTime
// (dateTime), strings, integers, Booleans and reals; remotable exceptions are exception classes
// whose class a fault carries.
#include <functional>
#include <map>
#include <memory>

#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/Exception.h"
#include "foundation/types/TypeInfo.h"

namespace soap {
class SoapRegistry;
struct SoapType;
struct SoapValue;
struct SoapCall;
}  // namespace soap

DECLARE_EXCEPTION(ETypeNonDistant, Exception)

class TRegistreInvocationSoap {
 public:
  TRegistreInvocationSoap();
  ~TRegistreInvocationSoap();
  TRegistreInvocationSoap(const TRegistreInvocationSoap&) = delete;
  TRegistreInvocationSoap& operator=(const TRegistreInvocationSoap&) = delete;

  soap::SoapRegistry& Registre() { return *FRegistre; }

  // Registers a remotable type under its declared name (or ANom, for arrays whose declared name is
  // generic) in that XML namespace. Types an interface uses that were not registered are
  // registered with the interface, in its port's namespace. Raises ETypeNonDistant for a type the
  // messages cannot carry.
  template <class T>
  void EnregistrerType(const String& ANamespace, const String& ANom = String()) {
    EnregistrerTypeInfo(TypeInfo<T>(), ANamespace, ANom);
  }
  const soap::SoapType* EnregistrerTypeInfo(PTypeInfo AType, const String& ANamespace, const String& ANom = String());

  // A remotable exception class: raised by any operation, it reaches the caller as a fault
  // carrying its class name (a class derived from it travels as it). AInterface, when given, is a
  // registered interface whose operations the WSDL shows raising it.
  void EnregistrerException(TClass AClasse, const String& ANamespace, const TGUID& AInterface = TGUID{});
  template <class E>
  void EnregistrerException(const String& ANamespace, const TGUID& AInterface = TGUID{}) {
    EnregistrerException(E::StaticClass(), ANamespace, AInterface);
  }

  // The interface under its declared name as port name, with its port namespace and invoke
  // options (soap::SoapInvokeOption bits). Raises EArgumentException for an interface never
  // declared invocable.
  template <class I>
  void EnregistrerInterface(const String& ANamespacePort, unsigned AOptions) {
    EnregistrerInterfaceGuid(I::iid, ANamespacePort, AOptions);
  }
  void EnregistrerInterfaceGuid(const TGUID& AIid, const String& ANamespacePort, unsigned AOptions);
  template <class I>
  void DefinirOptions(unsigned AOptions) {
    DefinirOptionsGuid(I::iid, AOptions);
  }
  void DefinirOptionsGuid(const TGUID& AIid, unsigned AOptions);

  // The implementing class of a registered interface: one instance a call.
  template <class I, class T>
  void EnregistrerClasse() {
    EnregistrerClasseGuid(I::iid, []() -> Ref<IInterface> {
      Ref<I> objet(static_cast<I*>(Creer<T>()));
      return Ref<IInterface>(static_cast<IInterface*>(objet.get()));
    });
  }
  // AFabrique gives a new object as the interface of that GUID.
  void EnregistrerClasseGuid(const TGUID& AIid, std::function<Ref<IInterface>()> AFabrique);

  // The class name a fault carries for that exception: the nearest registered class it derives
  // from; empty when none.
  String ClasseDistante(const Exception& AErreur) const;

 private:
  struct TService;
  void Appeler(const TService& AService, soap::SoapCall& AAppel) const;
  TService& Service(const TGUID& AIid);
  std::unique_ptr<soap::SoapRegistry> FRegistre;
  std::map<PTypeInfo, const soap::SoapType*> FTypes;
  std::map<TClass, String> FExceptions;
  std::vector<std::unique_ptr<TService>> FServices;
};
