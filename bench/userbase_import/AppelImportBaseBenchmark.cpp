// The largest remote service call a client sends the controller: the import of a whole user base
// (IServiceImportBaseUtilisateurs::RecupererDonnees given the export of a base of N users made by
// the project's generator, each with an assignment), encoded by the service's proxy and carried by
// a TOrdreInvocationService, as the order's serialised bytes. Baseline: the export alone written
// into memory. The counter "octets" gives the order's size; an order past the bound the
// controller puts on its class (TailleMaxOrdreBaseUtilisateurs) stops the case in error.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "application/dossiers/DossierSpecial.h"
#include "bench/commun/BaseUtilisateursGeneree.h"
#include "bench/commun/DossierBanc.h"
#include "bench/commun/Operations.h"
#include "comm/distant/InterlocuteurDistant.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/proxies/NetInvocateurService.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "foundation/serialisation/FluxSerialisable.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"

namespace {

const std::filesystem::path& Dossier() {
  static const banc::TDossierBanc dossier("solvara-bench-appel-import");
  return dossier.Chemin();
}

// A far end that keeps the call it is given instead of sending it.
class TBoutCapture : public TInterlocuteurDistant {
 public:
  TBoutCapture() : TInterlocuteurDistant(1) {}
  void EnvoyerRequete(TBytes& AMessage, Integer, TBytes&, bool) override {
    Message = std::move(AMessage);
    AMessage.clear();
    throw Exception(u"gardé");
  }
  void TraiterRequete(TBytes&, TBytes&) override {}
  TBytes Message;
};

// The export of a generated base of AN users, as a client reads it to send.
void ExporterBaseGeneree(Integer AN, TFluxSerialisable& AFlux) {
  const std::filesystem::path chemin = Dossier() / ("base-" + std::to_string(AN) + ".profils");
  if (!std::filesystem::exists(chemin)) banc::GenererBaseUtilisateurs(Utf8Decode(chemin.string()), AN);
  Ref<TInstanciateurBaseUTIServeur> instanciateur(Creer<TInstanciateurBaseUTIServeur>(Byte(1)));
  Ref<TGestionBaseUtilisateurs> g(Creer<TGestionBaseUtilisateurs>(
      Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(instanciateur.get())), String(), nullptr, nullptr));
  g->SetNomFichier(Utf8Decode(chemin.string()));
  g->Instancier();
  g->Charger(false);
  g->ExporterVersFlux(&AFlux, false);
  g->Liberer();
}

void AppelImportBase(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TFluxSerialisable flux;
  ExporterBaseGeneree(n, flux);
  Ref<TBoutCapture> bout(Creer<TBoutCapture>());
  Ref<IProxyServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Pour<IServiceImportBaseUtilisateurs>();
  proxy->SetInvocateur(Ref<IInvocateurService>(Creer<TNetInvocateurService>(
      Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(bout.get())), GUID_LISTE_PROXIES_SERVICES, 0x10)));
  Ref<IServiceImportBaseUtilisateurs> service = Supports<IServiceImportBaseUtilisateurs>(proxy);
  std::size_t octets = 0;
  for (auto _ : AEtat) {
    Cardinal gc = 0, gm = 0, uc = 0, um = 0;
    try {
      service->RecupererDonnees(&flux, true, true, gc, gm, uc, um);
    } catch (const Exception&) {
    }
    TOrdreReseauPossede ordre(Creer<TOrdreInvocationService>(Ref<IInterlocuteur>(static_cast<TInterlocuteur*>(bout.get()))));
    static_cast<TOrdreInvocationService&>(*ordre).Requete = std::move(bout->Message);
    octets = SerialiserRequeteOrdre(*ordre, nullptr, true).size();
  }
  AEtat.counters["octets"] = static_cast<double>(octets);
  AEtat.counters["octets/item"] = static_cast<double>(octets) / static_cast<double>(n);
  if (octets == 0 || octets > TailleMaxOrdreBaseUtilisateurs)
    AEtat.SkipWithError("the call's order is empty or past the bound of its class");
  CompterOperations(AEtat, static_cast<double>(n));
}

void AppelImportBase_Base(benchmark::State& AEtat) {
  const auto n = static_cast<Integer>(AEtat.range(0));
  TFluxSerialisable export_;
  ExporterBaseGeneree(n, export_);
  for (auto _ : AEtat) {
    TFluxSerialisable flux;
    flux.Write(export_.Memory(), export_.Size());
    benchmark::DoNotOptimize(flux.Size());
  }
  AEtat.counters["octets"] = static_cast<double>(export_.Size());
  CompterOperations(AEtat, static_cast<double>(n));
}

#define SV_TAILLES_APPEL ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(AppelImportBase) SV_TAILLES_APPEL;
BENCHMARK(AppelImportBase_Base) SV_TAILLES_APPEL;

}  // namespace
