// A SOAP call carrying an array of 10,000 and 1,000,000 integers dispatched through the runtime
// to a declared service (envelope parsed, values checked and converted, call replayed through the
// declaration, response written), against libxml2 parsing the same request bytes into a tree.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "foundation/objets/ObjetInterfacable.h"
#include "platform/soap/SoapInvoker.h"
#include "web/soap/InvocationSoap.h"

namespace {

#define IBENCHSOAP_METHODES(M) M(Int64, Sommer, (const std::vector<Int64>& AValeurs), (AValeurs))
DECLARE_INTERFACE_INVOCABLE(IBenchSoap, "{3C1F7A20-9B4E-4D61-8E27-5AD0C94B1E73}", IBENCHSOAP_METHODES)

class TBenchSoap : public TObjetInterfacable, public IBenchSoap {
  DECLARE_CLASS(TBenchSoap, TObjetInterfacable)
  INTERFACES(TBenchSoap, TObjetInterfacable, IBenchSoap)

 public:
  TBenchSoap() : TObjetInterfacable(true) {}
  Int64 Sommer(const std::vector<Int64>& AValeurs) override {
    Int64 s = 0;
    for (Int64 v : AValeurs) s += v;
    return s;
  }
};

std::string Requete(std::int64_t ANombre) {
  std::string r =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body><NS1:Sommer xmlns:NS1=\"urn:bench-Port\">"
      "<AValeurs xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:long[" +
      std::to_string(ANombre) + "]\">";
  for (std::int64_t i = 0; i < ANombre; ++i) r += "<item>" + std::to_string(i) + "</item>";
  return r + "</AValeurs></NS1:Sommer></soapenv:Body></soapenv:Envelope>";
}

void BM_AppelSoap(benchmark::State& AEtat) {
  TRegistreInvocationSoap registre;
  registre.EnregistrerInterface<IBenchSoap>(u"urn:bench-Port", soap::ioDefault);
  registre.EnregistrerClasse<IBenchSoap, TBenchSoap>();
  const std::string requete = Requete(AEtat.range(0));
  const std::string attendu = ">" + std::to_string(AEtat.range(0) * (AEtat.range(0) - 1) / 2) + "<";
  // The array is far larger than an administration request may be: no bound on its nodes.
  soap::SoapInvoker invocateur(registre.Registre(), 0);
  for (auto _ : AEtat) {
    const soap::SoapResponse r = invocateur.Dispatch(requete, u"urn:bench-Port#Sommer");
    if (r.Fault || r.Body.find(attendu) == std::string::npos) AEtat.SkipWithError("wrong response");
  }
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
}

void BM_AppelSoap_Base(benchmark::State& AEtat) {
  const std::string requete = Requete(AEtat.range(0));
  for (auto _ : AEtat) {
    xmlDocPtr d = xmlReadMemory(requete.data(), static_cast<int>(requete.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (d == nullptr) AEtat.SkipWithError("parse failed");
    xmlFreeDoc(d);
  }
  AEtat.SetItemsProcessed(static_cast<int64_t>(AEtat.iterations()) * AEtat.range(0));
}

BENCHMARK(BM_AppelSoap)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppelSoap_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
