// A SOAP call carrying an array of 10,000 and 1,000,000 integers dispatched through the runtime
// to a declared service (envelope parsed, values checked and converted, call replayed through the
// declaration, response written), against libxml2 parsing the same request bytes into a tree.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "bench/commun/Operations.h"
#include "bench/commun/ServiceSoapBanc.h"
#include "platform/soap/SoapInvoker.h"

namespace {

void BM_AppelSoap(benchmark::State& AEtat) {
  TRegistreInvocationSoap registre;
  EnregistrerServiceBanc(registre);
  const std::string requete = RequeteSoapBanc(AEtat.range(0));
  const std::string attendu = ">" + std::to_string(AEtat.range(0) * (AEtat.range(0) - 1) / 2) + "<";
  // The array is far larger than an administration request may be: no bound on its nodes.
  soap::SoapInvoker invocateur(registre.Registre(), 0);
  for (auto _ : AEtat) {
    const soap::SoapResponse r = invocateur.Dispatch(requete, u"urn:bench-Port#Sommer");
    if (r.Fault || r.Body.find(attendu) == std::string::npos) AEtat.SkipWithError("wrong response");
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

void BM_AppelSoap_Base(benchmark::State& AEtat) {
  const std::string requete = RequeteSoapBanc(AEtat.range(0));
  for (auto _ : AEtat) {
    xmlDocPtr d = xmlReadMemory(requete.data(), static_cast<int>(requete.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (d == nullptr) AEtat.SkipWithError("parse failed");
    xmlFreeDoc(d);
  }
  CompterOperations(AEtat, static_cast<double>(AEtat.range(0)));
}

BENCHMARK(BM_AppelSoap)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppelSoap_Base)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
