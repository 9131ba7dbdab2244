/*
 * Ties a small invocable interface, its implementing class and a hand-written request together: a
 * registry filled by EnregistrerServiceBanc can map the envelope built by RequeteSoapBanc to
 * TBenchSoap, whose work is one pass over the decoded values.
 */
#pragma once
// The SOAP service the benchmarks call: the sum of an array of integers, and the request that
// carries ANombre of them.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "platform/soap/SoapRegistry.h"
#include "web/soap/InvocationSoap.h"

// RequeteSoapBanc spells the method and parameter names again as XML text, which the compiler does
// not check, so a rename here has to be made there too.
#define IBENCHSOAP_METHODES(M) M(Int64, Sommer, (const std::vector<Int64>& AValeurs), (AValeurs))
DECLARE_INTERFACE_INVOCABLE(IBenchSoap, "{3C1F7A20-9B4E-4D61-8E27-5AD0C94B1E73}", IBENCHSOAP_METHODES)

class TBenchSoap : public TObjetInterfacable, public IBenchSoap {
  DECLARE_CLASS(TBenchSoap, TObjetInterfacable)
  INTERFACES(TBenchSoap, TObjetInterfacable, IBenchSoap)

 public:
  TBenchSoap() : TObjetInterfacable(true) {}
  Int64 Sommer(const std::vector<Int64>& AValeurs) override {
    // An empty array gives 0.
    Int64 s = 0;
    for (Int64 v : AValeurs) s += v;
    return s;
  }
};

// The service registered under "urn:bench-Port", in the registry given.
inline void EnregistrerServiceBanc(TRegistreInvocationSoap& ARegistre) {
  ARegistre.EnregistrerInterface<IBenchSoap>(u"urn:bench-Port", soap::ioDefault);
  ARegistre.EnregistrerClasse<IBenchSoap, TBenchSoap>();
}

// The declared array length and the item count both come from ANombre: 3 gives xsd:long[3] with
// items 0, 1 and 2, whose sum is 3; 0 gives an empty array.
inline std::string RequeteSoapBanc(std::int64_t ANombre) {
  std::string r =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body><NS1:Sommer xmlns:NS1=\"urn:bench-Port\">"
      "<AValeurs xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:long[" +
      std::to_string(ANombre) + "]\">";
  for (std::int64_t i = 0; i < ANombre; ++i) r += "<item>" + std::to_string(i) + "</item>";
  return r + "</AValeurs></NS1:Sommer></soapenv:Body></soapenv:Envelope>";
}
